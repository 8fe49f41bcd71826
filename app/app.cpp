/*
 * Gathers the app's classes and services for the engine and writes the lesson table out as JSON.
 * app_classes() builds the registry from the four feature groups on first use and keeps it, while
 * install_app_services() works on the context it is given. dump_lessons() walks level_table(),
 * converts the profile of each row that has a lesson, and takes the menu's field names from that
 * same registry.
 */
#include "app/app.h"

#include <nlohmann/json.hpp>

#include "app/ads/ads.h"
#include "app/audio/audio.h"
#include "app/lessons/lesson_table.h"
#include "app/lessons/lessons.h"
#include "app/shell/shell.h"

namespace kc {

const ClassRegistry& app_classes() {
    // Built once, on the first call; callers may keep the reference, since the registry lives
    // until the process exits.
    static const ClassRegistry classes = [] {
        ClassRegistry r;
        register_ads(r);
        register_shell(r);
        register_lessons(r);
        register_audio(r);
        return r;
    }();
    return classes;
}

void install_app_services(Context& ctx) { install_ads(ctx); }

namespace {

using nlohmann::json;

const char* source_name(SkinSource s) { return s == SkinSource::card ? "card" : "counter"; }
const char* bound_name(LoopBound b) { return b == LoopBound::cards ? "cards" : "whole_array"; }
const char* buttons_name(Buttons b) {
    switch (b) {
        case Buttons::first: return "first";
        case Buttons::middle: return "middle";
        case Buttons::last: return "last";
    }
    return "";
}

json profile_json(const CarouselProfile& p) {
    json selectors = json::array();
    for (const CardSelector& s : p.selectors)
        selectors.push_back({{"name", s.name},
                             {"card", s.card},
                             {"skin", s.skin},
                             {"buttons", buttons_name(s.buttons)},
                             {"narrated", s.narrated},
                             {"hide_bound", s.hide_bound}});
    // A braced list of pairs that start with a string becomes a JSON object. Its keys come out
    // sorted, not in the order written here; arrays such as selectors keep their order.
    return {{"cards", p.cards},
            {"next_cycle", p.next_cycle},
            {"prev_wrap", p.prev_wrap},
            {"stop_bound", bound_name(p.stop_bound)},
            {"hide_bound", bound_name(p.hide_bound)},
            {"sources", {{"z", source_name(p.z)}, {"x", source_name(p.x)}, {"y", source_name(p.y)}}},
            {"next_button", p.next_button},
            {"prev_button", p.prev_button},
            {"narration", p.narration},
            {"has_back", p.has_back},
            {"back_key_stop", p.back_key_stop},
            {"menu_resets", p.menu_resets},
            {"selectors", selectors}};
}

}  // namespace

std::string dump_lessons() {
    json levels = json::array();
    for (const LevelRow& row : level_table()) {
        json level = {{"level", row.level}, {"screen", row.screen}, {"intro", row.intro}};
        // With no panels the key is left out altogether, so a reader must allow for its absence;
        // the lesson key works the same way.
        if (!row.panels.empty()) level["panels"] = row.panels;
        if (row.has_lesson())
            level["lesson"] = {{"class", row.lesson},
                               {"carousel", row.carousel},
                               {"card", row.card_static},
                               {"skin", row.skin_static},
                               {"profile", profile_json(*row.profile)}};
        levels.push_back(level);
    }
    json menu_fields = json::array();
    // The result of find() is used directly, so the name here must match the one the menu class is
    // registered under. An array keeps the order of the registry's field list.
    for (const FieldDef& f : app_classes().find("MainMenuManager")->fields) menu_fields.push_back(f.name);
    return json{{"levels", levels}, {"menu_fields", menu_fields}}.dump(1) + "\n";
}

}  // namespace kc
