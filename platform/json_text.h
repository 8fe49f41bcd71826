// JSON text as the scene loader reads it: at most kMaxJsonDepth arrays and
// objects inside each other (deeper would only exhaust the stack of the
// loader, which walks nodes by recursion), no NUL byte, and every error
// naming where it is.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kc {

inline constexpr int kMaxJsonDepth = 256;

// Throws LoadError "NAME: WHERE: what is wrong", WHERE a JSON path or a
// line and column.
nlohmann::json read_json(const std::string& text, const std::string& name);

}  // namespace kc
