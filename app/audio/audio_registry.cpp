/*
 * Registers the music and sound volume controllers under their class names, each with its slider
 * field and its SetVolume operation, for app_classes() to include.
 */
#include "app/audio/audio.h"
#include "app/audio/volume_controls.h"

namespace kc {

void register_audio(ClassRegistry& classes) {
    classes.add(ClassBuilder<volumeManager>("volumeManager")
                    .field("slider", &volumeManager::slider)
                    .op("SetVolume", &volumeManager::SetVolume)
                    .build());
    classes.add(ClassBuilder<soundManager>("soundManager")
                    .field("slider", &soundManager::slider)
                    .op("SetVolume", &soundManager::SetVolume)
                    .build());
}

}  // namespace kc
