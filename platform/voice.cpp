/*
 * Converts between WAV bytes and mono float clips, and cleans up recorded takes. decode_wav
 * collects the format and data chunks, checks them, then averages each frame's channels into one
 * sample; encode_wav writes 16-bit samples behind wav_header. prepare_take trims first, then cuts,
 * then sets the gain, so loudness is measured on just the samples that are kept. The functions
 * share no state and hand back new values, leaving the input clip as it was.
 */
#include "platform/voice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

namespace kc {

namespace {

void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xffff));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}
// Little-endian: the highest byte is taken first, so the bytes 34 12 give 0x1234. The index is not
// checked here, so the caller must know that at + bytes lies within b.
std::uint32_t get(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could sign-extend and set the bits
    // above it.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::optional<Clip> fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return std::nullopt;
}

float sample_at(std::string_view data, std::size_t at, int bits, bool is_float) {
    if (is_float) {
        float f;
        std::uint32_t u = get(data, at, 4);
        std::memcpy(&f, &u, 4);
        // A single NaN or infinity would spread through the mixdown and every later loudness sum,
        // so it becomes silence.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    // 8-bit WAV samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
    if (bits == 8) return (static_cast<float>(static_cast<unsigned char>(data[at])) - 128.0f) / 128.0f;
    std::uint32_t u = get(data, at, bits / 8);
    std::uint32_t sign = 1u << (bits - 1);
    // Flipping the sign bit and subtracting it extends the sign from any width: 16-bit 0xffff
    // becomes 0x7fff, less 0x8000 is -1. 64 bits are needed because for 32-bit samples sign is
    // 2^31.
    std::int64_t v = static_cast<std::int64_t>(u ^ sign) - static_cast<std::int64_t>(sign);
    return static_cast<float>(static_cast<double>(v) / static_cast<double>(sign));
}

// One second-order section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    // The history runs from one sample to the next, so samples must go in in order and each clip
    // needs a fresh section.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The order matters: x2 and y2 must take the old values before x1 and y1 are overwritten.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two K-weighting stages, designed for any sample rate.
std::pair<Biquad, Biquad> k_weighting(double rate) {
    const double pi = std::numbers::pi;
    // The tangent makes up for the frequency warping of the digital filter, so the corner stays at
    // the same frequency at any rate. At 8000 Hz, the lowest rate decode_wav accepts, its argument
    // is about 0.66, well short of pi/2.
    double k = std::tan(pi * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    // A high shelf: the gain is 1 at 0 Hz and vh, about 1.58, at half the sample rate.
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    // The first three coefficients sum to zero, so a constant offset in the recording dies away
    // instead of counting as loudness.
    Biquad high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    return {shelf, high};
}

// Takes power, not amplitude, hence 10 and not 20: a mean square of 0.5 gives about -3.7. The
// argument must be above zero.
double lufs(double mean_square) { return -0.691 + 10 * std::log10(mean_square); }

}  // namespace

std::string wav_header(int rate, int channels, std::uint32_t data) {
    std::string s = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 44 of header less 8 is 36.
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, static_cast<std::uint16_t>(channels));
    put32(s, static_cast<std::uint32_t>(rate));
    put32(s, static_cast<std::uint32_t>(rate * channels * 2));
    put16(s, static_cast<std::uint16_t>(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, data);
    return s;
}

std::string encode_wav(const Clip& clip) {
    std::string s = wav_header(clip.rate, 1, static_cast<std::uint32_t>(clip.samples.size() * 2));
    for (float f : clip.samples) {
        float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps 1.0 within 16 bits. decode_wav divides by 32768, so 1.0 comes
        // back as 32767/32768.
        auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
        put16(s, static_cast<std::uint16_t>(v));
    }
    return s;
}

std::optional<Clip> decode_wav(std::string_view b, std::string* why) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return fail(why, "not a WAV file (no RIFF/WAVE header)");
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::string_view data;
    bool have_fmt = false, have_data = false;
    // Chunks may come in any order, unknown ones are skipped, and the last of a repeated kind
    // counts. That is why the format is judged only after the loop.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        std::uint32_t size = get(b, at + 4, 4);
        // Compared with what is left rather than by adding to at, which could overflow where
        // size_t has 32 bits. The loop condition keeps the subtraction from wrapping.
        if (size > b.size() - at - 8)
            return fail(why, "chunk \"" + std::string(id) + "\" runs past the end of the file");
        std::string_view body = b.substr(at + 8, size);
        if (id == "fmt ") {
            if (size < 16) return fail(why, "the format chunk is too short");
            format = static_cast<int>(get(body, 0, 2));
            channels = static_cast<int>(get(body, 2, 2));
            rate = get(body, 4, 4);
            bits = static_cast<int>(get(body, 14, 2));
            // In the extensible format the real code is at byte 24. A chunk too short to hold it
            // keeps 0xfffe and is refused below.
            if (format == 0xfffe && size >= 26) format = static_cast<int>(get(body, 24, 2));
            have_fmt = true;
        } else if (id == "data") {
            data = body;
            have_data = true;
        }
        // Chunks are padded to an even length: a size of 5 takes 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (!have_fmt) return fail(why, "no format chunk");
    if (!have_data) return fail(why, "no data chunk");
    bool is_float = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !is_float)
        return fail(why, "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits");
    if (channels < 1 || channels > 8) return fail(why, "unsupported channel count " + std::to_string(channels));
    if (rate < 8000 || rate > 192000) return fail(why, "unsupported sample rate " + std::to_string(rate));
    std::size_t frame = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    Clip clip;
    clip.rate = static_cast<int>(rate);
    // The checks above keep frame from being zero. An incomplete last frame is dropped: 10 bytes
    // of 16-bit stereo make 2 frames.
    std::size_t frames = data.size() / frame;
    clip.samples.reserve(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sample_at(data, i * frame + static_cast<std::size_t>(c * bits / 8), bits, is_float);
        clip.samples.push_back(sum / static_cast<float>(channels));
    }
    return clip;
}

double integrated_loudness(const Clip& clip) {
    const double none = -std::numeric_limits<double>::infinity();
    if (clip.samples.empty() || clip.rate <= 0) return none;
    auto [shelf, high] = k_weighting(clip.rate);
    std::vector<double> sq;
    sq.reserve(clip.samples.size());
    for (float s : clip.samples) {
        double y = high.run(shelf.run(s));
        sq.push_back(y * y);
    }
    std::size_t block = static_cast<std::size_t>(clip.rate) * 4 / 10;
    // Blocks overlap by three quarters: at 44100 Hz a block is 17640 samples and a step 4410. The
    // minimum of 1 keeps the loop below moving at tiny rates.
    std::size_t step = std::max<std::size_t>(1, block / 4);
    std::vector<double> blocks;
    // A clip no longer than one block is measured whole, so a very short take still gets a
    // loudness.
    if (sq.size() <= block) {
        double sum = 0;
        for (double v : sq) sum += v;
        blocks.push_back(sum / static_cast<double>(sq.size()));
    } else {
        for (std::size_t start = 0; start + block <= sq.size(); start += step) {
            double sum = 0;
            for (std::size_t i = start; i < start + block; ++i) sum += sq[i];
            blocks.push_back(sum / static_cast<double>(block));
        }
    }
    // Averages power over the blocks louder than gate, and gives 0 when none is. Testing z > 0
    // first keeps zero out of the logarithm.
    auto gated_mean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double z : blocks)
            if (z > 0 && lufs(z) > gate) sum += z, ++n;
        return n ? sum / n : 0.0;
    };
    double above_absolute = gated_mean(-70);
    if (above_absolute <= 0) return none;
    // The second gate lies 10 below the loudness of the blocks that passed the first: at -20 it is
    // -30, so pauses don't pull the result down.
    double result = gated_mean(lufs(above_absolute) - 10);
    return result > 0 ? lufs(result) : none;
}

Clip trim_silence(const Clip& clip) {
    std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(clip.rate) / 100);  // 10 ms
    std::size_t count = clip.samples.size() / window;
    std::vector<double> rms(count);
    double loudest = 0;
    for (std::size_t w = 0; w < count; ++w) {
        double sum = 0;
        for (std::size_t i = w * window; i < (w + 1) * window; ++i) sum += double(clip.samples[i]) * clip.samples[i];
        rms[w] = std::sqrt(sum / static_cast<double>(window));
        loudest = std::max(loudest, rms[w]);
    }
    // Sound is what rises 40 dB over the floor below the loudest window, and
    // over -55 dBFS whatever the take.
    double threshold = std::max(loudest * 0.01, 0.0018);
    // first == count means no window was loud enough, which also covers a clip shorter than one
    // window.
    std::size_t first = count, last = 0;
    for (std::size_t w = 0; w < count; ++w)
        if (rms[w] > threshold) first = std::min(first, w), last = w;
    Clip out{clip.rate, {}};
    if (first == count) return out;
    std::size_t margin = 5;  // 50 ms either side
    // The test keeps the unsigned subtraction from wrapping when sound starts within the first 5
    // windows.
    std::size_t from = (first > margin ? first - margin : 0) * window;
    std::size_t to = std::min(clip.samples.size(), (last + 1 + margin) * window);
    out.samples.assign(clip.samples.begin() + static_cast<std::ptrdiff_t>(from),
                       clip.samples.begin() + static_cast<std::ptrdiff_t>(to));
    return out;
}

Clip normalise_loudness(const Clip& clip, double target) {
    double now = integrated_loudness(clip);
    // Silence measures -inf, which would make the gain infinite, so such a clip is returned
    // unchanged.
    if (!std::isfinite(now)) return clip;
    double gain = std::pow(10.0, (target - now) / 20.0);
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
    const double ceiling = 0.8912509;  // -1 dBFS
    // The ceiling wins over the target: a peak of 0.6 with a gain of 2 would reach 1.2, so the
    // gain drops to about 1.49 and the clip stays quieter than asked.
    if (peak > 0 && peak * gain > ceiling) gain = ceiling / peak;
    Clip out = clip;
    for (float& s : out.samples) s = static_cast<float>(s * gain);
    return out;
}

Clip prepare_take(const Clip& clip) {
    Clip out = trim_silence(clip);
    auto most = static_cast<std::size_t>(kMaxTakeSeconds * static_cast<float>(out.rate));
    // Cutting after the trim keeps leading silence from using up the allowed seconds.
    if (out.samples.size() > most) out.samples.resize(most);
    return normalise_loudness(out);
}

float peak_level(const std::vector<float>& samples, std::size_t window) {
    float peak = 0;
    // With fewer samples than window all of them are read; an empty vector gives 0.
    std::size_t from = samples.size() > window ? samples.size() - window : 0;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return std::min(peak, 1.0f);
}

}  // namespace kc
