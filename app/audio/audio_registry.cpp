#include "app/audio/audio.h"

namespace kc {

void register_audio(ClassRegistry&) {}

}  // namespace kc
