// JSON text as the scene loader reads it: at most kMaxJsonDepth arrays and
// objects inside each other (deeper would only exhaust the stack of the
// loader, which walks nodes by recursion), no NUL byte, and every error
// naming where it is.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kc {

inline constexpr int kMaxJsonDepth = 256;

// Throws LoadError "NAME: WHERE: what is wrong", WHERE a JSON path or a
// line and column.
nlohmann::json read_json(const std::string& text, const std::string& name);

// Reads a document that is an object with an array member `streamed` (a
// scene's "nodes") in pieces, never holding the whole of it: first `head`
// gets the object without that member (once every other member is read, so
// the array must come last), then `element` each element of the array, as
// soon as it is read. Returns false, having stopped, when the document has
// another shape (not an object, `streamed` not an array, or a member after
// it); read_json then reads it whole. Throws as read_json does when the text
// is faulty, after the pieces before the fault were passed on.
bool read_json_in_pieces(const std::string& text, const std::string& name, std::string_view streamed,
                         const std::function<void(const nlohmann::json&)>& head,
                         const std::function<void(const nlohmann::json&, std::size_t)>& element);

}  // namespace kc
