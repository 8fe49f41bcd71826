/*
 * Declares a registration function for each part of the shell, defined in the .cpp named beside
 * it, and register_shell(), which calls them all. The callers need only these declarations, not
 * the headers of the classes behind them.
 */
#pragma once

#include "platform/registry.h"

namespace kc {

void register_shell(ClassRegistry& classes);

void register_main_menu(ClassRegistry& classes);          // main_menu.cpp
void register_splash(ClassRegistry& classes);             // splash.cpp
void register_screen_utilities(ClassRegistry& classes);   // screen_utilities.cpp
void register_parental_gate(ClassRegistry& classes);      // parental_gate.cpp
void register_grown_up_settings(ClassRegistry& classes);  // grown_up_settings.cpp
void register_voice_recorder(ClassRegistry& classes);     // voice_recorder.cpp
void register_daily_limit(ClassRegistry& classes);        // daily_limit.cpp
void register_exploration_log(ClassRegistry& classes);    // exploration_log.cpp
void register_card_language(ClassRegistry& classes);      // card_language.cpp

}  // namespace kc
