#include "platform/json_text.h"

#include <optional>
#include <vector>

#include "platform/engine.h"

namespace kc {

namespace {

using nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<json>;

struct TooDeep {};

// Where a parser is, as a JSON path, kept up to date from its events. The
// keys of the open objects are kept in strings that are reused, not
// reallocated, as the parser goes from one object to the next.
class JsonPath {
public:
    void open(bool array) {
        if (depth_ == frames_.size()) frames_.emplace_back();
        Frame& f = frames_[depth_++];
        f.array = array;
        f.index = 0;
        f.key.clear();
        if (depth_ > static_cast<std::size_t>(kMaxJsonDepth)) throw TooDeep{};
    }
    void key(const std::string& k) { frames_[depth_ - 1].key = k; }
    void close() {
        --depth_;
        value_done();
    }
    void value_done() {
        if (depth_ && frames_[depth_ - 1].array) ++frames_[depth_ - 1].index;
    }
    // The arrays and objects open around the parser.
    std::size_t depth() const { return depth_; }

    // The path of the value being read; a path too long to read is cut in
    // the middle.
    std::string str() const {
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

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };
    std::vector<Frame> frames_;  // frames_[0, depth_) are open
    std::size_t depth_ = 0;
};

// Builds the whole document as nlohmann's own parser does, knowing where it is.
class WholeDocument {
public:
    WholeDocument(json& result, JsonPath& path) : dom_(result), path_(path) {}

    bool null() { return value(dom_.null()); }
    bool boolean(bool v) { return value(dom_.boolean(v)); }
    bool number_integer(json::number_integer_t v) { return value(dom_.number_integer(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(dom_.number_unsigned(v)); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value(dom_.number_float(v, s)); }
    bool string(json::string_t& v) { return value(dom_.string(v)); }
    bool binary(json::binary_t& v) { return value(dom_.binary(v)); }
    bool start_object(std::size_t n) { return path_.open(false), dom_.start_object(n); }
    bool key(json::string_t& k) { return path_.key(k), dom_.key(k); }
    bool end_object() { return close(dom_.end_object()); }
    bool start_array(std::size_t n) { return path_.open(true), dom_.start_array(n); }
    bool end_array() { return close(dom_.end_array()); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    bool value(bool ok) { return path_.value_done(), ok; }
    bool close(bool ok) { return path_.close(), ok; }
    DomBuilder dom_;
    JsonPath& path_;
};

// Hands a document {..., STREAMED: [ELEMENT, ...]} on in pieces: the other
// members, then each element. One piece at a time is built, by nlohmann's
// own builder.
class DocumentInPieces {
public:
    // A document of another shape: the caller reads it whole.
    struct OtherShape {};

    DocumentInPieces(JsonPath& path, std::string_view streamed, const std::function<void(const json&)>& head,
                     const std::function<void(const json&, std::size_t)>& element)
        : path_(path), streamed_(streamed), on_head_(head), on_element_(element) {}

    bool null() {
        return value([&](DomBuilder& b) { return b.null(); });
    }
    bool boolean(bool v) {
        return value([&](DomBuilder& b) { return b.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        return value([&](DomBuilder& b) { return b.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return value([&](DomBuilder& b) { return b.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return value([&](DomBuilder& b) { return b.number_float(v, s); });
    }
    bool string(json::string_t& v) {
        return value([&](DomBuilder& b) { return b.string(v); });
    }
    bool binary(json::binary_t& v) {
        return value([&](DomBuilder& b) { return b.binary(v); });
    }
    bool start_object(std::size_t n) {
        path_.open(false);
        return open(false, [&](DomBuilder& b) { return b.start_object(n); });
    }
    bool start_array(std::size_t n) {
        path_.open(true);
        return open(true, [&](DomBuilder& b) { return b.start_array(n); });
    }
    bool key(json::string_t& k) {
        path_.key(k);
        switch (state_) {
            case State::piece: return builder_->key(k);
            case State::members:
                if (k == streamed_) {
                    state_ = State::streamed_value;
                } else {
                    member_ = k;
                    state_ = State::member;
                }
                return true;
            default: throw OtherShape{};  // a member after the streamed array
        }
    }
    bool end_object() {
        return close([](DomBuilder& b) { return b.end_object(); });
    }
    bool end_array() {
        return close([](DomBuilder& b) { return b.end_array(); });
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    enum class State {
        document,        // before the document's object
        members,         // in it, between members
        member,          // after a member's key: its value is the next piece
        streamed_value,  // after the streamed member's key
        elements,        // in the streamed array, between elements
        piece,           // building a piece
        after_array,     // after the streamed array, before the object's end
    };

    // A value that is not an array or object.
    template <class Add>
    bool value(Add add) {
        bool ok = true;
        if (state_ == State::piece) {
            ok = add(*builder_);
        } else if (state_ == State::member || state_ == State::elements) {
            start_piece();
            add(*builder_);
            end_piece();
        } else {
            throw OtherShape{};
        }
        path_.value_done();
        return ok;
    }
    template <class Add>
    bool open(bool array, Add add) {
        switch (state_) {
            case State::document:
                if (array) throw OtherShape{};
                state_ = State::members;
                return true;
            case State::streamed_value:
                if (!array) throw OtherShape{};
                on_head_(head_);
                head_ = json();
                state_ = State::elements;
                return true;
            case State::member:
            case State::elements: start_piece(); [[fallthrough]];
            case State::piece: ++piece_depth_; return add(*builder_);
            default: throw OtherShape{};  // members, after_array: not after a key
        }
    }
    template <class Add>
    bool close(Add add) {
        switch (state_) {
            case State::piece:
                add(*builder_);
                if (--piece_depth_ == 0) end_piece();
                break;
            case State::elements: state_ = State::after_array; break;
            case State::members: on_head_(head_); break;  // the document's end, with no streamed member
            default: break;                               // after_array: the document's end
        }
        path_.close();
        return true;
    }

    void start_piece() {
        resume_ = state_;
        piece_ = json();
        builder_.emplace(piece_);
        state_ = State::piece;
    }
    void end_piece() {
        builder_.reset();
        state_ = resume_ == State::member ? State::members : State::elements;
        if (resume_ == State::member) head_[member_] = std::move(piece_);
        else on_element_(piece_, index_++);
        piece_ = json();
    }

    JsonPath& path_;
    std::string_view streamed_;
    const std::function<void(const json&)>& on_head_;
    const std::function<void(const json&, std::size_t)>& on_element_;
    State state_ = State::document;
    State resume_ = State::document;  // what a piece is read in: member or elements
    json head_ = json::object();
    std::string member_;
    json piece_;
    std::optional<DomBuilder> builder_;
    std::size_t piece_depth_ = 0;
    std::size_t index_ = 0;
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

// Parses `text` into `handler`, turning every fault into one LoadError.
template <class Handler>
void parse(const std::string& text, const std::string& name, Handler& handler, const JsonPath& where) {
    // The parser would stop at a NUL and take the rest of the file for absent.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        throw LoadError(name + ": " + line_and_column(text, nul) + ": a NUL byte; a scene file is UTF-8 text");
    try {
        json::sax_parse(text, &handler);
    } catch (const TooDeep&) {
        throw LoadError(name + ": " + where.str() + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " arrays and objects");
    } catch (const json::parse_error& e) {
        throw LoadError(name + ": not valid JSON: " + e.what());
    } catch (const json::exception& e) {
        throw LoadError(name + ": " + where.str() + ": " + without_tag(e.what()));
    }
}

}  // namespace

json read_json(const std::string& text, const std::string& name) {
    json doc;
    JsonPath where;
    WholeDocument handler(doc, where);
    parse(text, name, handler, where);
    return doc;
}

bool read_json_in_pieces(const std::string& text, const std::string& name, std::string_view streamed,
                         const std::function<void(const json&)>& head,
                         const std::function<void(const json&, std::size_t)>& element) {
    JsonPath where;
    DocumentInPieces handler(where, streamed, head, element);
    try {
        parse(text, name, handler, where);
    } catch (const DocumentInPieces::OtherShape&) {
        return false;
    }
    return true;
}

}  // namespace kc
