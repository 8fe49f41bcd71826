// Music and sound volume: each controller keeps the channel on its own node
// at the volume held in the preference store, read afresh on every frame.
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"

namespace kc {

// The part both controls share: the channel taken from the own node.
class StoredVolumeControl : public Controller {
public:
    void start() override;

protected:
    // Reads `key` (1 when absent) and gives it to the channel.
    void apply_stored(const char* key);

    Ref<AudioChannel> audio;
};

class volumeManager : public StoredVolumeControl {
public:
    static constexpr const char* key = "musicVol";

    void tick() override;
    void SetVolume(float vol);

    Ref<Slider> slider;

private:
    float musicSpeed = 1.0f;
};

class soundManager : public StoredVolumeControl {
public:
    static constexpr const char* key = "soundVol";

    void tick() override;
    void SetVolume(float vol);

    // Set in the scene for the slider's own position; never moved from here.
    Ref<Slider> slider;

private:
    float SoundSpeed = 1.0f;
};

}  // namespace kc
