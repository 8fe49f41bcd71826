/*
 * Plays the scene's sounds through SDL_mixer, decoding a file when it is first needed. play()
 * opens the device, gives the channel a Voice and gets samples from recording() or held(); held()
 * yields either a decoded chunk or music for the single music stream. Decoded files share a byte
 * budget kept by trim_chunks(), so a chunk that is not playing may be freed by the next decode.
 * Channels whose file is still on its way stay in waiting_ until play_arrived() plays them again.
 * Voices and waits are keyed by channel address, so reset() must run before another scene's
 * channels are used.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/content_arrival.h"
#include "platform/sdl/quiet_alsa.h"
#include "platform/sdl/release_memory.h"
#include "platform/sdl/rw_file.h"
#include "platform/sdl/sound_length.h"
#include "platform/sdl/vorbis_chunk.h"

namespace kc {

int mixer_volume(float volume) {
    // Written as a negation so that NaN, which fails every comparison, ends here too. Between the
    // ends the value is rounded: 0.5 gives 64 of 128, and anything under 1/256 gives 0.
    if (!(volume > 0)) return 0;
    if (volume >= 1) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

SdlAudio::SdlAudio(const StderrLog& log, bool mute, SoundBounds bounds) : log_(&log), mute_(mute), bounds_(bounds) {
    if (mute) log.info("sound is muted (--mute)");
}

bool SdlAudio::open_device() {
    if (tried_) return open_;
    // Set before the outcome is known, so a failed or muted attempt is not repeated and the
    // warning appears once.
    tried_ = true;
    if (mute_) return false;
    quiet_alsa_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, kDeviceChannels, 2048) != 0) {
        log_->warning(std::string("no sound device (") + SDL_GetError() + "); running without sound");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    open_ = true;
    allocated_ = Mix_AllocateChannels(16);
    return true;
}

SdlAudio::~SdlAudio() {
    // Chunks and music are loaded only after the device has opened, so without it there is nothing
    // to free. Otherwise playback halts first, then the samples go, and the mixer closes last.
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    drop_recordings();
    drop_joined();
    if (take_) Mix_FreeChunk(take_);
    for (auto& [file, h] : chunks_) {
        if (h.chunk) Mix_FreeChunk(h.chunk);
        if (h.music) Mix_FreeMusic(h.music);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

void SdlAudio::reset() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // This points into voices_, so it must not outlive the clear below. Decoded files and
    // recordings are kept: they are keyed by file or key, not by channel, and the next scene can
    // use them again.
    streaming_ = nullptr;
    drop_joined();
    voices_.clear();
    waiting_.clear();
    ahead_.clear();
}

SdlAudio::Voice& SdlAudio::voice(const AudioChannel& channel) {
    auto [it, added] = voices_.try_emplace(&channel);
    if (added) {
        // The size already counts the new entry, so the first voice gets channel 1. Indices stay
        // unique because voices are only ever removed all together. With 16 channels allocated,
        // the sixteenth voice gets index 16, which is out of range, and the count doubles to 32.
        int index = static_cast<int>(voices_.size());  // mixer channel 0 plays takes
        if (index >= allocated_) allocated_ = Mix_AllocateChannels(allocated_ * 2);
        it->second.mixer = index;
        apply_volume(it->second, mixer_volume(channel.volume()));
    }
    return it->second;
}

// A paused sound still counts as playing to SDL_mixer, which play() relies on to resume it. A
// music voice counts only while it owns the stream; otherwise another voice's music would be taken
// for its own.
bool SdlAudio::playing(const Voice& v) const {
    return v.music ? streaming_ == &v && Mix_PlayingMusic() : Mix_Playing(v.mixer);
}

namespace {

// Streamed music is read as it plays: four hours at 128 kbit/s.
constexpr std::size_t kMaxStreamedFileBytes = 256u << 20;

}  // namespace

SdlAudio::Held& SdlAudio::held(const std::string& file, bool music) {
    // The entry stays even when loading fails, with chunk and music both null, so later plays find
    // it and neither retry nor log again.
    auto [it, added] = chunks_.try_emplace(file);
    Held& h = it->second;
    // Stamped on hits as well as on loads; trim_chunks() frees the lowest stamp first.
    h.played = ++plays_;
    if (!added) return h;
    std::string why;
    SDL_RWops* in = open_content_rw(file, &why, music ? kMaxStreamedFileBytes : kMaxSoundFileBytes);
    auto seconds = in ? length_within(in, music ? bounds_.music : bounds_.sound, &why) : std::nullopt;
    // Music is streamed when it is too long or its file too large to decode whole. With the
    // default bounds a 45 s loop is streamed, while a 24 s loop in a small file goes on to the
    // decoded copy below.
    if (seconds && music && (*seconds > bounds_.held_music || SDL_RWsize(in) > Sint64(kMaxSoundFileBytes))) {
        h.music = Mix_LoadMUS_RW(in, 1);
        if (!h.music) log_->error("cannot load sound " + file + ": " + Mix_GetError());
        return h;
    }
    if (seconds && music) {
        if ((h.music = music_from_copy(file, in))) return h;
        // The failed attempt may have used up the open file, so it is opened again for decoding
        // into memory. If that fails too, clearing seconds skips the decode and the reason is
        // logged.
        if (!in && !(in = open_content_rw(file, &why, kMaxSoundFileBytes))) seconds.reset();
    }
    if (seconds) h.chunk = load_chunk(in, &why);
    if (!h.chunk) {
        log_->error("cannot load sound " + file + ": " + why);
        return h;
    }
    h.kept = music;
    if (!h.kept) chunk_bytes_ += h.chunk->alen;
    release_free_memory();  // the decoder's pieces
    // The new chunk is passed as the one to keep: it is not playing yet, so sounding() would not
    // protect it.
    trim_chunks(h.chunk);
    return h;
}

Mix_Music* SdlAudio::music_from_copy(const std::string& file, SDL_RWops*& in) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    const auto changed = std::filesystem::last_write_time(file, error);
    // Returning here leaves `in` open and untouched, so held() can decode from it directly.
    if (cache_folder_.empty() || !decodes_vorbis() || error || !Mix_QuerySpec(&rate, &format, &channels))
        return nullptr;
    const auto ticks = static_cast<long long>(changed.time_since_epoch().count());
    // Path, size, modification time and device rate and channels all go into the file name, so a
    // changed sound or device setting leads to a new copy instead of an old one.
    const std::string version = file + '|' + std::to_string(static_cast<unsigned long long>(size)) + '|' +
                                std::to_string(ticks) + '|' + std::to_string(rate) + 'x' + std::to_string(channels);
    char name[32];
    std::snprintf(name, sizeof name, "music-%016zx.wav", std::hash<std::string>{}(version));
    const std::string copy = cache_folder_ + "/" + name;
    std::string why;
    if (!std::filesystem::exists(copy, error)) {
        std::filesystem::create_directories(cache_folder_, error);
        // Ownership of the open file passes to the decoder, and the caller's pointer becomes null,
        // which tells held() to open it again.
        if (!decode_vorbis_to_wav(std::exchange(in, nullptr), copy, &why)) {
            log_->info("the music " + file + " plays from memory: " + why);
            return nullptr;
        }
    }
    if (in) SDL_RWclose(std::exchange(in, nullptr));
    Mix_Music* played = Mix_LoadMUS(copy.c_str());
    if (!played) {  // a copy damaged since: made again at the next start
        log_->info("the music " + file + " plays from memory: " + copy + ": " + Mix_GetError());
        std::filesystem::remove(copy, error);
    }
    return played;
}

// Mix_GetChunk() still reports a channel's last chunk after it has ended, so the channel must also
// be playing.
bool SdlAudio::sounding(const Mix_Chunk* c) const {
    for (int ch = 0; ch < allocated_; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
    return false;
}

// Frees one chunk per pass until the total fits. Four idle sounds of 300,000 bytes make 1,200,000,
// over the 1,048,576 allowed; dropping the oldest leaves 900,000 and the loop ends. When
// everything left is playing, kept or `keep`, it returns with the total still over budget.
void SdlAudio::trim_chunks(const Mix_Chunk* keep) {
    while (chunk_bytes_ > kSoundBudget) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            Mix_Chunk* c = it->second.chunk;
            if (!c || c == keep || it->second.kept) continue;
            if (!sounding(c) && (oldest == chunks_.end() || it->second.played < oldest->second.played)) oldest = it;
        }
        if (oldest == chunks_.end()) return;
        chunk_bytes_ -= oldest->second.chunk->alen;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);
    }
}

void SdlAudio::drop_recordings() {
    for (auto& [key, c] : recordings_)
        if (c) Mix_FreeChunk(c);  // also halts a channel still playing it
    recordings_.clear();
}

Mix_Chunk* SdlAudio::recording(RecordingStore& store, const std::string& key) {
    // A new generation means that any cached recording may be out of date, so all are dropped, not
    // just this key's.
    if (store.generation() != recordings_generation_) {
        drop_recordings();
        recordings_generation_ = store.generation();
    }
    auto found = recordings_.find(key);
    if (found != recordings_.end()) return found->second;
    Mix_Chunk* c = nullptr;
    if (auto file = store.file_for(key)) {
        std::string why;
        SDL_RWops* in = open_content_rw(*file, &why, kMaxSoundFileBytes);
        if (in && length_within(in, bounds_.sound, &why) && !(c = Mix_LoadWAV_RW(in, 1))) why = Mix_GetError();
        if (!c) store.mark_broken(key, why);
    }
    // Null is stored too, so a key without a usable recording is not looked up again within this
    // generation, and play() falls back to the file.
    recordings_[key] = c;
    return c;
}

void SdlAudio::play_take(const Clip& clip) {
    if (!open_device()) return;
    if (take_) Mix_FreeChunk(take_);
    std::string wav = encode_wav(clip);
    // Loading makes the mixer's own copy of the samples, so `wav` may go out of scope while the
    // take plays.
    take_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!take_) return log_->error(std::string("cannot play the take: ") + Mix_GetError());
    // The take's channel has no Voice, so send_volume() never reaches it and the mute flag is
    // applied here.
    Mix_Volume(kTakeChannel, muted_ ? 0 : MIX_MAX_VOLUME);
    Mix_PlayChannel(kTakeChannel, take_, 0);
}

void SdlAudio::play(const AudioChannel& channel, const std::string& base_dir, RecordingStore* recordings) {
    if (!channel.clip || !open_device()) return;
    // A new request replaces one still waiting, which would otherwise start the sound a second
    // time on arrival.
    waiting_.erase(&channel);
    Voice& v = voice(channel);
    // A paused sound goes on from where it stopped; if it is no longer held in the mixer, it
    // starts from the beginning below.
    if (v.paused) {
        v.paused = false;
        if (playing(v)) {
            if (v.music) Mix_ResumeMusic();
            else Mix_Resume(v.mixer);
            return;
        }
    }
    // Each voice is copied out as soon as it is decoded: decoding the next
    // may let the budget free it.
    std::string said;
    Mix_Chunk* c = nullptr;
    const std::vector<Sound::Voice> voices = channel.clip->voices();
    for (const Sound::Voice& part : voices) {
        Mix_Chunk* one = recordings ? recording(*recordings, part.recording_key) : nullptr;
        if (!one) {
            const std::string& file = part.file;
            std::string path = file.starts_with('/') ? file : base_dir + "/" + file;
            // One missing file puts off the whole sound, even if an earlier voice was ready, so
            // that the voices are never said in part.
            if (content_pending(path) && !chunks_.contains(path)) {
                Mix_HaltChannel(v.mixer);  // as a sound that starts would
                waiting_[&channel] = Waiting{base_dir, recordings};
                return;
            }
            Held& h = held(path, channel.loop && voices.size() == 1);
            if (h.music) return play_streamed(channel, v, h.music);
            one = h.chunk;
        }
        // A single voice plays the shared chunk itself. Several are strung together, each followed
        // by 29,400 bytes of silence: two voices of one second (88,200 bytes each) make 235,200
        // bytes. A voice that could not be loaded is left out and the others still play.
        if (voices.size() == 1) c = one;
        else if (one)
            said += std::string(reinterpret_cast<const char*>(one->abuf), one->alen) + std::string(kPauseBytes, '\0');
    }
    if (voices.size() > 1 && !said.empty()) c = joined(channel, said);
    if (!c) return;
    apply_volume(v, mixer_volume(channel.volume()));
    Mix_PlayChannel(v.mixer, c, channel.loop ? -1 : 0);
    queue_neighbours(channel, base_dir, recordings);
}

void SdlAudio::play_streamed(const AudioChannel& channel, Voice& v, Mix_Music* music) {
    v.music = music;
    // Must precede apply_volume(), since send_volume() sends a music voice's volume only if it
    // owns the stream. The voice that owned it before stops counting as playing.
    streaming_ = &v;
    v.volume = -1;  // sent to the music stream now
    apply_volume(v, mixer_volume(channel.volume()));
    if (Mix_PlayMusic(music, -1) != 0)
        log_->error("cannot stream the sound of " + channel.path() + ": " + Mix_GetError());
}

void SdlAudio::queue_neighbours(const AudioChannel& channel, const std::string& base_dir, RecordingStore* recordings) {
    ahead_.clear();
    const Node* parent = channel.node().parent();
    if (!parent || channel.loop) return;
    const auto& siblings = parent->children();
    auto at = std::find(siblings.begin(), siblings.end(), &channel.node()) - siblings.begin();
    // decode_ahead() takes from the back of the list, so what is pushed last goes first: from
    // position 3, the files of 2 are pushed, then those of 4, and 4 is decoded first.
    for (auto i : {at - 1, at + 1}) {  // the next one is decoded first
        if (i < 0 || i >= std::ssize(siblings)) continue;
        const AudioChannel* next = siblings[std::size_t(i)]->audio.get();
        if (!next || !next->clip || next->loop) continue;
        for (const Sound::Voice& part : next->clip->voices()) {  // the card language's, as play() says them
            if (recordings && recordings->has(part.recording_key)) continue;
            const std::string& file = part.file;
            std::string path = file.starts_with('/') ? file : base_dir + "/" + file;
            if (!chunks_.contains(path) && !content_pending(path)) ahead_.push_back(std::move(path));
        }
    }
}

// Does at most one file per call and returns true even if that file had been decoded meanwhile, so
// true means only that the list was not empty.
bool SdlAudio::decode_ahead() {
    if (ahead_.empty() || !open_) return false;
    std::string path = std::move(ahead_.back());
    ahead_.pop_back();
    if (!chunks_.contains(path)) chunk(path);
    return true;
}

Mix_Chunk* SdlAudio::joined(const AudioChannel& channel, const std::string& bytes) {
    // The budget does not count joined sounds (a third of a megabyte each), so
    // those of the other channels go once they are no longer playing.
    for (auto it = joined_.begin(); it != joined_.end();) {
        // This channel's own entry is passed over here because it is replaced just below.
        if (it->first == &channel || sounding(it->second)) {
            ++it;
            continue;
        }
        if (it->second) Mix_FreeChunk(it->second);
        it = joined_.erase(it);
    }
    Mix_Chunk*& held = joined_[&channel];
    if (held) Mix_FreeChunk(held);  // it could only be playing on this channel, which now says the new one
    auto* buffer = static_cast<Uint8*>(SDL_malloc(bytes.size()));
    if (buffer) std::memcpy(buffer, bytes.data(), bytes.size());
    held = buffer ? chunk_owning(buffer, static_cast<Uint32>(bytes.size())) : nullptr;
    // The chunk takes over the buffer; it is freed here only when no chunk was made.
    if (!held) SDL_free(buffer);
    return held;
}

void SdlAudio::drop_joined() {
    for (auto& [channel, c] : joined_)
        if (c) Mix_FreeChunk(c);
    joined_.clear();
}

void SdlAudio::play_arrived() {
    if (waiting_.empty()) return;
    // play() erases from waiting_ and may add the channel again if another file is still pending,
    // so the loop runs over a list taken out beforehand.
    auto waiting = std::exchange(waiting_, {});
    for (const auto& [channel, w] : waiting) play(*channel, w.base_dir, w.recordings);
}

void SdlAudio::stop(const AudioChannel& channel) {
    waiting_.erase(&channel);
    if (!open_) return;
    Voice& v = voice(channel);
    v.paused = false;
    // The music stream is shared, so it is halted only when this voice owns it.
    if (playing(v) && v.music) Mix_HaltMusic();
    Mix_HaltChannel(v.mixer);
}

void SdlAudio::pause(const AudioChannel& channel) {
    // Without this, a sound paused while waiting would start as soon as its file arrived.
    waiting_.erase(&channel);
    if (!open_) return;
    Voice& v = voice(channel);
    if (playing(v) && !v.paused) {
        if (v.music) Mix_PauseMusic();
        else Mix_Pause(v.mixer);
        v.paused = true;
    }
}

void SdlAudio::set_volume(const AudioChannel& channel, float volume) {
    if (!open_) return;
    apply_volume(voice(channel), mixer_volume(volume));
}

void SdlAudio::apply_volume(Voice& v, int volume) {
    // Skips repeated values. v.volume keeps the wanted volume even while muted, so unmuting can
    // restore it.
    if (v.volume == volume) return;
    v.volume = volume;
    send_volume(v);
}

void SdlAudio::send_volume(const Voice& v) const {
    int volume = muted_ ? 0 : v.volume;
    if (!v.music) Mix_Volume(v.mixer, volume);
    else if (streaming_ == &v) Mix_VolumeMusic(volume);
}

void SdlAudio::set_muted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    // The flag is kept even without a device; voices made later read it when their first volume is
    // sent.
    if (!open_) return;
    for (auto& [channel, v] : voices_) send_volume(v);
}

}  // namespace kc
