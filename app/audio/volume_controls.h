// Music and sound volume: each controller keeps the channel on its own node
// at the volume held in the preference store (settings::musicVol and
// settings::soundVol), read afresh on every frame.
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/settings.h"

namespace kc {

// The part both controls share: the channel taken from the own node, and
// the stored setting, looked up once; reading it on every frame is then only
// a check that the store has not changed.
class StoredVolumeControl : public Controller {
public:
    explicit StoredVolumeControl(const settings::Setting<float>& setting) : stored_(setting) {}
    void start() override;

protected:
    // Reads the setting (its default when absent) and gives it to the channel.
    void apply_stored();
    float stored() const { return stored_.read(ctx()); }
    void store(float vol) { stored_.setting().write(ctx(), vol); }

    Ref<AudioChannel> audio;

private:
    settings::Cached<float> stored_;
};

class volumeManager : public StoredVolumeControl {
public:
    volumeManager() : StoredVolumeControl(settings::musicVol) {}
    static constexpr bool pure_tick = true;
    void tick() override;
    void SetVolume(float vol);

    Ref<Slider> slider;

private:
    float musicSpeed = 1.0f;
};

class soundManager : public StoredVolumeControl {
public:
    soundManager() : StoredVolumeControl(settings::soundVol) {}
    static constexpr bool pure_tick = true;
    void tick() override;
    void SetVolume(float vol);

    // Set in the scene for the slider's own position; never moved from here.
    Ref<Slider> slider;

private:
    float SoundSpeed = 1.0f;
};

}  // namespace kc
