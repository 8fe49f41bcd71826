// A card lesson on a generated scene, driven one operation at a time, with
// the trace lines each operation produced and the lesson's statics readable
// in between.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lessons/lessons.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/prefs.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {

using Lines = std::vector<std::string>;

inline const ClassRegistry& lesson_classes() { return classes_of<register_carousel_lessons>(); }

// Array lengths by field name; a length below 0 leaves the field out of the
// scene (a missing reference).
using Lengths = std::map<std::string, int>;

// A scene with one lesson on the node "L": each array field gets `length`
// entries (unless `lengths` says otherwise), named after their index, so that
// the trace reads "hide L/card3", "stop L/voice3", "image L/z bg3".
inline std::string lesson_scene(const std::string& lesson, int length, const Lengths& lengths = {}) {
    using nlohmann::json;
    const ClassDef* def = lesson_classes().find(lesson);
    if (!def) return "{}";
    json pictures = json::object(), children = json::array(), fields = json::object();
    for (const FieldDef& f : def->fields) {
        auto it = lengths.find(f.name);
        const int n = it == lengths.end() ? length : it->second;
        if (n < 0) continue;
        json entries = json::array();
        switch (f.kind) {
            case FieldKind::node_array:
                for (int i = 0; i < n; ++i) {
                    children.push_back({{"name", "card" + std::to_string(i)}});
                    entries.push_back("L/card" + std::to_string(i));
                }
                fields[f.name] = entries;
                break;
            case FieldKind::audio_array:
                for (int i = 0; i < n; ++i) {
                    children.push_back({{"name", "voice" + std::to_string(i)}, {"audio", {{"clip", "voice"}}}});
                    entries.push_back("L/voice" + std::to_string(i));
                }
                fields[f.name] = entries;
                break;
            case FieldKind::picture_array:
                for (int i = 0; i < n; ++i) {
                    pictures[f.name + std::to_string(i)] = "pictures/" + f.name + std::to_string(i) + ".png";
                    entries.push_back(f.name + std::to_string(i));
                }
                fields[f.name] = entries;
                break;
            case FieldKind::image:
                children.push_back({{"name", f.name}, {"image", nullptr}});
                fields[f.name] = "L/" + f.name;
                break;
            default:
                children.push_back({{"name", f.name}});
                fields[f.name] = "L/" + f.name;
                break;
        }
    }
    json scene = {{"pictures", pictures},
                  {"sounds", {{"voice", "sounds/voice.ogg"}}},
                  {"nodes", json::array({{{"name", "L"},
                                          {"controllers", json::array({{{"class", lesson}, {"fields", fields}}})},
                                          {"children", children}}})}};
    return scene.dump();
}

class LessonRig {
public:
    // Every lesson starts at card 0, as at program start.
    LessonRig(std::string lesson, const std::string& scene)
        : lesson_(std::move(lesson)), backend_(out_), engine_(backend_, prefs_, lesson_classes()) {
        lesson_classes().restart_all();
        engine_.load_text(scene, "fixture.json");
        take();
    }

    Lines call(const std::string& op) {
        Controller* target = engine_.find_one(lesson_);
        if (!target) return {"no " + lesson_ + " in the scene"};
        const int index = target->def().op_index(op);
        if (index < 0) return {lesson_ + " has no operation " + op};
        engine_.call(*target, index, {});
        return take();
    }
    Lines calls(const std::vector<std::string>& ops) {
        Lines all;
        for (const auto& op : ops)
            for (auto& line : call(op)) all.push_back(line);
        return all;
    }
    // One frame, without its "frame" line.
    Lines tick() {
        engine_.run_frame();
        Lines lines = take();
        if (!lines.empty() && lines.front().rfind("frame ", 0) == 0) lines.erase(lines.begin());
        return lines;
    }
    HeadlessBackend& device() { return backend_; }

private:
    Lines take() {
        Lines lines;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        out_.str("");
        return lines;
    }

    std::string lesson_;
    std::ostringstream out_;
    HeadlessBackend backend_;
    MemoryPrefs prefs_;
    Engine engine_;
};

}  // namespace kc::testkit
