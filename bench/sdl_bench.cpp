// The windowed loop while nothing moves: the cost of one idle frame against
// a bare SDL2 loop that only takes its events, and the share of one core the
// program uses over ten seconds on the menu; what learning a sound's length
// costs beside decoding it. Run under a display (xvfb-run).
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_length.h"

namespace {

kc::SdlOptions menu_options() {
    kc::SdlOptions o;
    o.scene_file = KIDCARDS_CONTENT_DIR "/scene.json";
    o.mute = true;
    return o;
}

// What the baselines run on: a window with one presented picture, as the
// program has, and nothing else.
struct BareWindow {
    BareWindow() {
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("baseline", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE);
        renderer = SDL_CreateRenderer(window, -1, 0);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    ~BareWindow() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The baseline: a window and a renderer, and an event poll each frame.
void BM_BareSdlIdleFrame(benchmark::State& state) {
    BareWindow baseline;
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_BareSdlIdleFrame);

// The program on its menu: events, the engine's frame (every controller's
// tick), no redraw because nothing changed.
void BM_SdlAppIdleFrame(benchmark::State& state) {
    kc::SdlApp app(menu_options(), KIDCARDS_CONTENT_DIR, kc::app_classes(), kc::install_app_services);
    app.run(120);  // past the splash, in real time
    long long redraws = app.redraws();
    for (auto _ : state) app.step();
    state.counters["redraws"] = double(app.redraws() - redraws);
}
BENCHMARK(BM_SdlAppIdleFrame);

double cpu_seconds_rusage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// utime + stime from /proc/self/stat, in seconds (clock-tick resolution).
double cpu_seconds_proc() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoll(f);
        if (i == 15) stime = std::stoll(f);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Ten seconds of the program's loop on the menu: a frame, then sleep while
// it is idle, else to the next 1/60 s.
void BM_SdlAppIdleCpuShare(benchmark::State& state) {
    kc::SdlApp app(menu_options(), KIDCARDS_CONTENT_DIR, kc::app_classes(), kc::install_app_services);
    app.run(120);
    for (auto _ : state) {
        double cpu0 = cpu_seconds_rusage(), proc0 = cpu_seconds_proc();
        auto wall0 = std::chrono::steady_clock::now();
        long long redraws = app.redraws();
        auto end = wall0 + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && app.step()) {
            double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
            double sleep = std::min(left, app.idle_seconds().value_or(1.0 / 60));
            if (sleep > 0) SDL_WaitEventTimeout(nullptr, int(sleep * 1000) + 1);
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["core_percent"] = 100 * (cpu_seconds_rusage() - cpu0) / wall;
        state.counters["core_percent_proc_stat"] = 100 * (cpu_seconds_proc() - proc0) / wall;
        state.counters["wall_s"] = wall;
        state.counters["redraws"] = double(app.redraws() - redraws);
    }
}
BENCHMARK(BM_SdlAppIdleCpuShare)->Iterations(1)->Unit(benchmark::kSecond);

// The same ten seconds for the bare SDL2 loop: events, then sleep until the
// next 1/60 s. What the program costs above this is its own.
void BM_BareSdlIdleCpuShare(benchmark::State& state) {
    BareWindow baseline;
    for (auto _ : state) {
        double cpu0 = cpu_seconds_rusage(), proc0 = cpu_seconds_proc();
        auto wall0 = std::chrono::steady_clock::now();
        Uint64 next = SDL_GetTicks64();
        for (int frame = 0; frame < 600; ++frame) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) benchmark::DoNotOptimize(e);
            next += 1000 / 60;
            Uint64 now = SDL_GetTicks64();
            if (next > now) SDL_Delay(Uint32(next - now));
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["core_percent"] = 100 * (cpu_seconds_rusage() - cpu0) / wall;
        state.counters["core_percent_proc_stat"] = 100 * (cpu_seconds_proc() - proc0) / wall;
        state.counters["wall_s"] = wall;
    }
}
BENCHMARK(BM_BareSdlIdleCpuShare)->Iterations(1)->Unit(benchmark::kSecond);

// Every shipped sound (the cards' words, the intros, the music, the Urdu
// pack's), on a device opened as the program opens it, without a sound card.
struct ShippedSounds {
    ShippedSounds() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        Mix_OpenAudio(kc::SdlAudio::kDeviceRate, MIX_DEFAULT_FORMAT, kc::SdlAudio::kDeviceChannels, 2048);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(KIDCARDS_CONTENT_DIR))
            if (entry.path().extension() == ".ogg") files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
    }
    ~ShippedSounds() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::vector<std::string> files;
};

// The length of each, learnt as the program learns it before decoding.
void BM_SoundLength_Shipped(benchmark::State& state) {
    ShippedSounds sounds;
    for (auto _ : state)
        for (const std::string& file : sounds.files) {
            SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
            benchmark::DoNotOptimize(kc::sound_seconds(in, nullptr));
            SDL_RWclose(in);
        }
    state.SetItemsProcessed(state.iterations() * std::int64_t(sounds.files.size()));
}
BENCHMARK(BM_SoundLength_Shipped)->Unit(benchmark::kMillisecond);

// Each decoded whole, as a card's word is when it is played or decoded ahead.
void BM_SoundDecode_Shipped(benchmark::State& state) {
    ShippedSounds sounds;
    for (auto _ : state)
        for (const std::string& file : sounds.files) Mix_FreeChunk(Mix_LoadWAV(file.c_str()));
    state.SetItemsProcessed(state.iterations() * std::int64_t(sounds.files.size()));
}
BENCHMARK(BM_SoundDecode_Shipped)->Unit(benchmark::kMillisecond);

// An Ogg file's first 64 KB and then 2 GB of zeros (a hole in the file): no
// page near its end, which libvorbisfile would step back through for ever.
// Its length is given up after the bytes it is looked for in.
void BM_SoundLength_NoLastPage(benchmark::State& state) {
    ShippedSounds sounds;
    const std::string file = std::filesystem::temp_directory_path() / ("kidcards-bench-" + std::to_string(getpid()));
    {
        std::ifstream music(KIDCARDS_CONTENT_DIR "/sounds/music/loop.ogg", std::ios::binary);
        std::string head(65536, '\0');
        music.read(head.data(), std::streamsize(head.size()));
        std::ofstream(file, std::ios::binary) << head;
        std::filesystem::resize_file(file, std::uintmax_t(2) << 30);
    }
    for (auto _ : state) {
        SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
        benchmark::DoNotOptimize(kc::sound_seconds(in, nullptr));
        SDL_RWclose(in);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_SoundLength_NoLastPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
