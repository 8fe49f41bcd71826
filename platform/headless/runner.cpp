#include "platform/headless/runner.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <set>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace kc {

namespace {

struct ScriptError {
    std::string message;
};

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The text after the first `skip` words, with its own spacing kept.
std::string rest_after(const std::string& line, std::size_t skip) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? "" : line.substr(pos);
}

float parse_float(const std::string& s) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        throw ScriptError{"expected a number, found \"" + s + "\""};
    return v;
}

long long parse_count(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 100000000)
        throw ScriptError{"expected a frame count, found \"" + s + "\""};
    return v;
}

std::int32_t parse_int(const std::string& s) {
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw ScriptError{"expected a 32-bit integer, found \"" + s + "\""};
    return v;
}

void need(const std::vector<std::string>& w, std::size_t min, std::size_t max, const char* usage) {
    if (w.size() < min || w.size() > max) throw ScriptError{std::string("usage: ") + usage};
}

class Runner {
public:
    Runner(std::ostream& out, const ClassRegistry& classes, const RunnerOptions& options)
        : backend_(out), engine_(backend_, prefs_, classes, options.setup), options_(options) {}

    // The program starts at the first command that needs it, so that the
    // lines before it (pref, platform, ad, key, screen) set up the device.
    void ensure_loaded() {
        if (engine_.loaded()) return;
        if (!options_.scene_text.empty()) engine_.load_text(options_.scene_text, options_.scene_file);
        else engine_.load_file(options_.scene_file);
    }

    HeadlessBackend& backend() { return backend_; }
    Engine& engine() { return engine_; }
    MemoryPrefs& prefs() { return prefs_; }

    // Checks a line's form without running it.
    void check(const std::string& line) { execute(line, false); }
    void run(const std::string& line) { execute(line, true); }

private:
    void execute(const std::string& line, bool live) {
        auto w = words(line);
        const std::string& verb = w[0];
        static const std::set<std::string> needs_program = {"call", "click", "tick", "wait",
                                                             "slider", "restart", "camera"};
        if (live && needs_program.count(verb)) ensure_loaded();
        if (verb == "call") return call(line, w, live);
        if (verb == "click") {
            need(w, 2, 2, "click NODE_PATH");
            if (live) click(w[1]);
            return;
        }
        if (verb == "tick") {
            need(w, 1, 2, "tick [N]");
            long long n = w.size() == 2 ? parse_count(w[1]) : 1;
            if (live)
                for (long long i = 0; i < n; ++i) engine_.run_frame();
            return;
        }
        if (verb == "wait") {
            need(w, 2, 2, "wait SECONDS");
            float s = parse_float(w[1]);
            if (s < 0) throw ScriptError{"wait needs a number of seconds of 0 or more"};
            if (live) wait(s);
            return;
        }
        if (verb == "key") {
            need(w, 3, 3, "key back down|up");
            if (w[1] != "back" || (w[2] != "down" && w[2] != "up")) throw ScriptError{"usage: key back down|up"};
            if (live) backend_.set_back_held(w[2] == "down");
            return;
        }
        if (verb == "platform") {
            need(w, 2, 2, "platform android|other");
            if (w[1] != "android" && w[1] != "other") throw ScriptError{"usage: platform android|other"};
            if (live) backend_.set_android(w[1] == "android");
            return;
        }
        if (verb == "ad") {
            if (w.size() < 3) throw ScriptError{"usage: ad banner|interstitial|rewarded succeed|fail [TEXT]"};
            if (w[1] != "banner" && w[1] != "interstitial" && w[1] != "rewarded")
                throw ScriptError{"unknown ad format \"" + w[1] + "\" (banner, interstitial or rewarded)"};
            if (w[2] != "succeed" && w[2] != "fail") throw ScriptError{"expected succeed or fail, found \"" + w[2] + "\""};
            if (live) backend_.script_ad(w[1], AdOutcome{w[2] == "succeed", rest_after(line, 3)});
            return;
        }
        if (verb == "slider") {
            need(w, 3, 3, "slider NODE_PATH VALUE");
            float v = parse_float(w[2]);
            if (live) {
                Node* node = engine_.scene().find(w[1]);
                if (!node || !node->slider) throw ScriptError{"no slider at \"" + w[1] + "\""};
                engine_.move_slider(*node->slider, v);
            }
            return;
        }
        if (verb == "pref") {
            need(w, 4, 4, "pref KEY int|float VALUE");
            PrefValue value;
            if (w[2] == "int") value = parse_int(w[3]);
            else if (w[2] == "float") value = parse_float(w[3]);
            else throw ScriptError{"expected int or float, found \"" + w[2] + "\""};
            if (live) prefs_.set(w[1], value);
            return;
        }
        if (verb == "restart") {
            need(w, 1, 1, "restart");
            if (live) engine_.restart();
            return;
        }
        if (verb == "screen") {
            need(w, 3, 3, "screen WIDTH HEIGHT");
            int width = parse_int(w[1]), height = parse_int(w[2]);
            if (width <= 0 || height <= 0) throw ScriptError{"the screen size must be positive"};
            if (live) backend_.set_screen({width, height});
            return;
        }
        if (verb == "camera") {
            need(w, 2, 2, "camera ORTHOGRAPHIC_SIZE");
            float size = parse_float(w[1]);
            if (live) {
                if (!engine_.scene().camera) throw ScriptError{"the scene has no camera"};
                engine_.scene().camera->orthographic_size = size;
            }
            return;
        }
        throw ScriptError{"unknown command \"" + verb + "\""};
    }

    void call(const std::string& line, const std::vector<std::string>& w, bool live) {
        if (w.size() < 2) throw ScriptError{"usage: call CLASS.OPERATION [ARG]"};
        auto dot = w[1].find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == w[1].size())
            throw ScriptError{"expected CLASS.OPERATION, found \"" + w[1] + "\""};
        std::string cls = w[1].substr(0, dot), op = w[1].substr(dot + 1);
        const ClassDef* def = engine_.classes().find(cls);
        if (!def) throw ScriptError{"unknown class \"" + cls + "\""};
        int index = def->op_index(op);
        if (index < 0) throw ScriptError{"class \"" + cls + "\" has no operation \"" + op + "\""};
        const OpDef& od = def->ops[static_cast<std::size_t>(index)];
        OpArg arg;
        std::string text = rest_after(line, 2);
        if (od.arg == ArgKind::none && !text.empty()) throw ScriptError{w[1] + " takes no argument"};
        if (od.arg == ArgKind::number) {
            if (w.size() != 3) throw ScriptError{w[1] + " takes one number"};
            arg.number = parse_float(w[2]);
        }
        if (od.arg == ArgKind::text) arg.text = text;
        if (!live) return;
        auto found = engine_.find_all(cls);
        if (found.empty()) throw ScriptError{"the scene has no \"" + cls + "\" object"};
        if (found.size() > 1)
            throw ScriptError{"the scene has " + std::to_string(found.size()) + " \"" + cls + "\" objects"};
        engine_.call(*found.front(), index, arg);
    }

    void click(const std::string& path) {
        Node* node = engine_.scene().find(path);
        if (!node || path.empty()) throw ScriptError{"no node at \"" + path + "\""};
        if (!node->button) throw ScriptError{"node \"" + path + "\" has no button"};
        if (!engine_.click(*node)) backend_.line("ignored click " + path);
    }

    void wait(float seconds) {
        float start = engine_.frame() < 0 ? 0 : engine_.ctx().time();
        do {
            engine_.run_frame();
        } while (engine_.ctx().time() - start < seconds);
    }

    HeadlessBackend backend_;
    MemoryPrefs prefs_;
    Engine engine_;
    const RunnerOptions& options_;
};

bool skipped(const std::string& line) {
    auto first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

int run_script(std::istream& script, std::ostream& out, std::ostream& err, const ClassRegistry& classes,
               const RunnerOptions& options) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(script, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    Runner runner(out, classes, options);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (skipped(lines[i])) continue;
        try {
            runner.check(lines[i]);
        } catch (const ScriptError& e) {
            err << "error: " << i + 1 << ": " << e.message << "\n";
            return 2;
        }
    }
    try {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (skipped(lines[i])) continue;
            try {
                runner.run(lines[i]);
            } catch (const ScriptError& e) {
                out.flush();
                err << "error: " << i + 1 << ": " << e.message << "\n";
                return 2;
            }
        }
        runner.ensure_loaded();
    } catch (const LoadError& e) {
        out.flush();
        err << "error: " << e.what() << "\n";
        return 1;
    }
    runner.engine().shutdown();
    out.flush();
    return 0;
}

}  // namespace kc
