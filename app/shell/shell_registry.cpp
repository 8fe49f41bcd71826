/*
 * Adds the classes of all the shell's parts to one registry; a new part needs its call here.
 */
#include "app/shell/shell.h"

namespace kc {

void register_shell(ClassRegistry& classes) {
    register_main_menu(classes);
    register_splash(classes);
    register_screen_utilities(classes);
    register_parental_gate(classes);
    register_grown_up_settings(classes);
    register_voice_recorder(classes);
    register_daily_limit(classes);
    register_exploration_log(classes);
    register_card_language(classes);
}

}  // namespace kc
