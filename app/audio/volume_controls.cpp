#include "app/audio/volume_controls.h"

namespace kc {

void StoredVolumeControl::start() { audio.bind(node().audio.get(), "audio"); }

void StoredVolumeControl::apply_stored() {
    float vol = stored();
    audio->set_volume(vol);
}

void volumeManager::tick() {
    apply_stored();
    // The store is read again for the slider: nothing is kept between reads.
    slider->set_value(stored());
}

void volumeManager::SetVolume(float vol) {
    musicSpeed = vol;
    store(vol);
}

void soundManager::tick() { apply_stored(); }

void soundManager::SetVolume(float vol) {
    SoundSpeed = vol;
    store(vol);
}

}  // namespace kc
