// Music and sound volume: each controller keeps the channel on its own node
// at the volume held in the preference store, read afresh on every frame.
#pragma once

#include "platform/controller.h"
#include "platform/prefs.h"
#include "platform/ref.h"

namespace kc {

// The part both controls share: the channel taken from the own node, and
// the store's key, looked up once; reading it on every frame is then only a
// check that the store has not changed.
class StoredVolumeControl : public Controller {
public:
    explicit StoredVolumeControl(const char* key) : stored_(key) {}
    void start() override;

protected:
    // Reads the key (1 when absent) and gives it to the channel.
    void apply_stored();
    float stored() const { return ctx().pref_float(stored_, 1.0f); }

    Ref<AudioChannel> audio;

private:
    PrefKey stored_;
};

class volumeManager : public StoredVolumeControl {
public:
    static constexpr const char* key = "musicVol";

    volumeManager() : StoredVolumeControl(key) {}
    static constexpr bool pure_tick = true;
    void tick() override;
    void SetVolume(float vol);

    Ref<Slider> slider;

private:
    float musicSpeed = 1.0f;
};

class soundManager : public StoredVolumeControl {
public:
    static constexpr const char* key = "soundVol";

    soundManager() : StoredVolumeControl(key) {}
    static constexpr bool pure_tick = true;
    void tick() override;
    void SetVolume(float vol);

    // Set in the scene for the slider's own position; never moved from here.
    Ref<Slider> slider;

private:
    float SoundSpeed = 1.0f;
};

}  // namespace kc
