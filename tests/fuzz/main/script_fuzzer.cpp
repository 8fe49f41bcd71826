/*
 * Passes each generated input to the script target as a string view.
 */
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kc::fuzz::script({reinterpret_cast<const char*>(data), size});
    return 0;
}
