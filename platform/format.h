// Numbers as text.
#pragma once

#include <string>

namespace kc {

// The shortest text that reads back to the same 32-bit float.
std::string shortest(float value);
// General format with at most `digits` significant digits ("1.3", "0.01666667").
std::string general(float value, int digits = 7);

}  // namespace kc
