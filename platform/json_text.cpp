#include "platform/json_text.h"

#include <vector>

#include "platform/engine.h"

namespace kc {

namespace {

using nlohmann::json;

// Where the parser is, as a JSON path, kept up to date from its events.
class PathTracker {
public:
    bool on_event(json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                frames_.push_back({event == json::parse_event_t::array_start, 0, ""});
                if (frames_.size() > static_cast<std::size_t>(kMaxJsonDepth)) throw TooDeep{};
                break;
            case json::parse_event_t::key: frames_.back().key = parsed.get<std::string>(); break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                frames_.pop_back();
                element_done();
                break;
            case json::parse_event_t::value: element_done(); break;
        }
        return true;
    }

    // The path of the value being read; a path too long to read is cut in
    // the middle.
    std::string path() const {
        std::string out;
        const std::size_t n = frames_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (n > 12 && i == 6) {
                out += "/... " + std::to_string(n - 12) + " more ...";
                i = n - 6;
            }
            const Frame& f = frames_[i];
            out += "/" + (f.array ? std::to_string(f.index) : f.key);
        }
        return out.empty() ? "/" : out;
    }

    struct TooDeep {};

private:
    struct Frame {
        bool array;
        std::size_t index;
        std::string key;
    };
    void element_done() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }
    std::vector<Frame> frames_;
};

std::string line_and_column(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's text after its "[json.exception...] " tag.
std::string without_tag(const std::string& what) {
    auto end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

json read_json(const std::string& text, const std::string& name) {
    // The parser would stop at a NUL and take the rest of the file for absent.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        throw LoadError(name + ": " + line_and_column(text, nul) + ": a NUL byte; a scene file is UTF-8 text");
    PathTracker where;
    try {
        return json::parse(text, [&](int, json::parse_event_t event, json& parsed) {
            return where.on_event(event, parsed);
        });
    } catch (const PathTracker::TooDeep&) {
        throw LoadError(name + ": " + where.path() + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " arrays and objects");
    } catch (const json::parse_error& e) {
        throw LoadError(name + ": not valid JSON: " + e.what());
    } catch (const json::exception& e) {
        throw LoadError(name + ": " + where.path() + ": " + without_tag(e.what()));
    }
}

}  // namespace kc
