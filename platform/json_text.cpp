#include "platform/json_text.h"

#include <vector>

#include "platform/engine.h"

namespace kc {

namespace {

using nlohmann::json;

// Builds the document as nlohmann's own parser does, and knows where the
// parser is, as a JSON path, for an error that names it. The keys of the
// open objects are kept in strings that are reused, not reallocated, as the
// parser goes from one object to the next.
class PathTrackingParser {
public:
    explicit PathTrackingParser(json& result) : dom_(result) {}

    bool null() { return value_done(dom_.null()); }
    bool boolean(bool v) { return value_done(dom_.boolean(v)); }
    bool number_integer(json::number_integer_t v) { return value_done(dom_.number_integer(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value_done(dom_.number_unsigned(v)); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value_done(dom_.number_float(v, s)); }
    bool string(json::string_t& v) { return value_done(dom_.string(v)); }
    bool binary(json::binary_t& v) { return value_done(dom_.binary(v)); }
    bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
    bool key(json::string_t& k) {
        frames_[depth_ - 1].key = k;
        return dom_.key(k);
    }
    bool end_object() { return close(dom_.end_object()); }
    bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
    bool end_array() { return close(dom_.end_array()); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        return dom_.parse_error(position, token, e);
    }

    // The path of the value being read; a path too long to read is cut in
    // the middle.
    std::string path() const {
        std::string out;
        const std::size_t n = depth_;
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
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };
    bool open(bool array) {
        if (depth_ == frames_.size()) frames_.emplace_back();
        Frame& f = frames_[depth_++];
        f.array = array;
        f.index = 0;
        f.key.clear();
        if (depth_ > static_cast<std::size_t>(kMaxJsonDepth)) throw TooDeep{};
        return true;
    }
    bool close(bool ok) {
        --depth_;
        return value_done(ok);
    }
    bool value_done(bool ok) {
        if (depth_ && frames_[depth_ - 1].array) ++frames_[depth_ - 1].index;
        return ok;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Frame> frames_;  // frames_[0, depth_) are open
    std::size_t depth_ = 0;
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
    json doc;
    PathTrackingParser where(doc);
    try {
        json::sax_parse(text, &where);
        return doc;
    } catch (const PathTrackingParser::TooDeep&) {
        throw LoadError(name + ": " + where.path() + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " arrays and objects");
    } catch (const json::parse_error& e) {
        throw LoadError(name + ": not valid JSON: " + e.what());
    } catch (const json::exception& e) {
        throw LoadError(name + ": " + where.path() + ": " + without_tag(e.what()));
    }
}

}  // namespace kc
