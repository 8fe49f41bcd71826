// A recorded voice: mono samples, their WAV form, and the clean-up a take
// gets before it is kept (silence trimmed, loudness matched to the shipped
// voices).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kc {

struct Clip {
    int rate = 44100;
    std::vector<float> samples;  // mono, -1..1
    float seconds() const { return rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(rate) : 0; }
};

// The loudness every kept recording is brought to, that of the shipped voices.
inline constexpr double kVoiceLoudness = -16.0;
// The longest take, in seconds.
inline constexpr float kMaxTakeSeconds = 3.0f;

// 16-bit PCM, mono.
std::string encode_wav(const Clip& clip);
// The 44-byte header of a WAV file of `data` bytes of 16-bit PCM.
std::string wav_header(int rate, int channels, std::uint32_t data);
// Reads 8, 16, 24 or 32-bit PCM or 32-bit float WAV, any channel count
// (mixed down to mono), 8 to 192 kHz. On failure says why in `why`.
std::optional<Clip> decode_wav(std::string_view bytes, std::string* why = nullptr);

// Integrated loudness (ITU-R BS.1770: K-weighting, 400 ms blocks, absolute
// and relative gates) in LUFS; -inf for silence.
double integrated_loudness(const Clip& clip);
// The clip without its silent start and end (a short margin kept); empty if
// nothing in it rises above the noise floor.
Clip trim_silence(const Clip& clip);
// The clip brought to `target` LUFS, its peak kept at or under -1 dBFS.
Clip normalise_loudness(const Clip& clip, double target = kVoiceLoudness);
// What a take becomes before it is offered: trimmed, cut to the longest
// take, then normalised.
Clip prepare_take(const Clip& clip);

// The peak level of the last `window` samples, 0..1 (for a level meter).
float peak_level(const std::vector<float>& samples, std::size_t window);

}  // namespace kc
