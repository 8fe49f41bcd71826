// What the fuzzers drive, one function each: the libFuzzer programs in
// tests/fuzz/main/ call them with generated inputs, and fuzz_tests runs them
// over every file of tests/fuzz/corpus/, where each input that once crashed
// is kept. A broken promise aborts.
#pragma once

#include <string_view>

namespace kc::fuzz {

// The preference reader; what it reads writes back and reads again the same.
void prefs(std::string_view text);
// A scene file through loading, creation and three frames of the app.
void scene(std::string_view text);
// A headless script against a small scene of the app.
void script(std::string_view text);

}  // namespace kc::fuzz
