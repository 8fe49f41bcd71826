#include "platform/sdl/quiet_alsa.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

namespace kc {

#ifdef __linux__
namespace {

// alsa-lib's snd_lib_error_handler_t, declared here so that building needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

}  // namespace
#endif

void quiet_alsa_messages() {
#ifdef __linux__
    // The handle stays open: the handler must outlive every ALSA call SDL makes.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    auto set_handler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler) set_handler(drop_alsa_message);
#endif
}

}  // namespace kc
