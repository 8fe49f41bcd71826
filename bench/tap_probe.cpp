// Starts a program and taps it as a finger would, timing from outside what
// the finger gets back:
//   - from the tap (an XTest press and release at the point) to the first
//     picture on screen that differs from the one before it anywhere but
//     in the tapped box (where a button's own pressed look shows), the
//     window's pixels polled every --poll milliseconds;
//   - from the tap to the first sound: with SDL's disk audio driver
//     (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=--audio), which writes the
//     stream at the pace it plays, until a byte that is not silence is
//     written after the point the stream had reached at the tap (the file
//     polled every millisecond; --audio-rate bytes a second, for waiting
//     until the last tap's sound has ended).
// Each --tap NAME:X,Y,W,H (window pixels: the box tapped at its centre) is
// tapped in order, --gap seconds apart, the whole list --rounds times.
// A finger falls at any moment of the sound device's cycle (the disk driver
// writes one buffer every --cycle milliseconds: 2048 samples at 44.1 kHz),
// and the first sound waits for the next buffer: taps at a fixed pace would
// fall at nearly the same moment of it for every tap of one kind, and a
// kind's sound figure would be the phase it happened to get. So with
// --audio each tap waits for a buffer to be written and then falls at an
// even step of the cycle: in round r of R, (r + 1/2) / R of it after the
// write, the same steps for every kind of tap and every program.
// Needs an X display with the XTEST extension (Xvfb has it). Prints a line
// for each tap:
//   tap=next changed_ms=14.2 sound_ms=48.0
//
//   tap_probe --title Kidcards [--settle 3] [--gap 1.5] [--rounds 3] [--cycle 46.44] [--poll 3]
//             [--audio FILE --audio-rate 88200] --tap NAME:X,Y,W,H ... -- PROGRAM ARGS...
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/x_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Tap {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

std::optional<Tap> parse_tap(const std::string& text) {
    Tap t;
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    t.name = text.substr(0, colon);
    if (std::sscanf(text.c_str() + colon + 1, "%d,%d,%d,%d", &t.x, &t.y, &t.w, &t.h) != 4) return std::nullopt;
    return t;
}

// The window's pixels as the server holds them, row by row.
struct Picture {
    int w = 0, h = 0, bytes_per_pixel = 0, pitch = 0;
    std::vector<char> data;
};

std::optional<Picture> grab(Display* d, Window win) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a)) return std::nullopt;
    XImage* img = XGetImage(d, win, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img) return std::nullopt;
    Picture p{a.width, a.height, img->bits_per_pixel / 8, img->bytes_per_line, {}};
    p.data.assign(img->data, img->data + std::size_t(img->bytes_per_line) * std::size_t(a.height));
    XDestroyImage(img);
    return p;
}

bool differs_outside(const Picture& a, const Picture& b, const Tap& box) {
    if (a.w != b.w || a.h != b.h || a.pitch != b.pitch) return true;
    const std::size_t px = std::size_t(a.bytes_per_pixel), row = std::size_t(a.w) * px;
    const std::size_t left = std::size_t(std::clamp(box.x, 0, a.w)) * px;
    const std::size_t right = std::size_t(std::clamp(box.x + box.w, 0, a.w)) * px;
    for (int y = 0; y < a.h; ++y) {
        const char* ra = a.data.data() + std::size_t(y) * std::size_t(a.pitch);
        const char* rb = b.data.data() + std::size_t(y) * std::size_t(a.pitch);
        if (y < box.y || y >= box.y + box.h) {
            if (std::memcmp(ra, rb, row) != 0) return true;
        } else if (std::memcmp(ra, rb, left) != 0 || std::memcmp(ra + right, rb + right, row - right) != 0) {
            return true;
        }
    }
    return false;
}

long file_size(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    return in ? long(in.tellg()) : -1;
}

// When (ms after `start`) a byte that is not zero is written at or after `from`.
std::optional<double> first_sound(const std::string& file, long from, Clock::time_point start, double timeout_s) {
    long at = from;
    while (ms_since(start) < timeout_s * 1000) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(at);
        char buffer[4096];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            for (std::streamsize i = 0; i < in.gcount(); ++i)
                if (buffer[i] != 0) return ms_since(start);
            at += long(in.gcount());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// Waits until the stream's last `quiet` bytes are silence (the last tap's
// sound has ended).
void wait_for_silence(const std::string& file, long quiet, double timeout_s) {
    for (auto start = Clock::now(); ms_since(start) < timeout_s * 1000;) {
        long size = file_size(file);
        std::ifstream in(file, std::ios::binary);
        std::vector<char> tail(std::size_t(std::min(size, quiet)));
        in.seekg(size - long(tail.size()));
        if (in.read(tail.data(), std::streamsize(tail.size())) &&
            std::all_of(tail.begin(), tail.end(), [](char c) { return c == 0; }))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Returns as soon as the stream grows: the driver has just written a buffer.
void wait_for_write(const std::string& file, double timeout_s) {
    const long size = file_size(file);
    for (auto start = Clock::now(); ms_since(start) < timeout_s * 1000 && file_size(file) == size;)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void tap_at(Display* d, Window win, int x, int y) {
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, win, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: tap_probe --title TITLE [--settle S] [--gap S] [--rounds N] [--cycle MS] [--poll MS] "
                 "[--audio FILE --audio-rate BYTES_PER_S] --tap NAME:X,Y,W,H ... -- PROGRAM ARGS...\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string title, audio;
    double settle = 3, gap = 1.5, cycle_ms = 2048 * 1000.0 / 44100, poll_ms = 3, audio_rate = 88200;
    int rounds = 1;
    std::vector<Tap> taps;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) usage();
        if (a == "--title") title = argv[++i];
        else if (a == "--settle") settle = std::atof(argv[++i]);
        else if (a == "--gap") gap = std::atof(argv[++i]);
        else if (a == "--cycle") cycle_ms = std::atof(argv[++i]);
        else if (a == "--rounds") rounds = std::atoi(argv[++i]);
        else if (a == "--poll") poll_ms = std::atof(argv[++i]);
        else if (a == "--audio") audio = argv[++i];
        else if (a == "--audio-rate") audio_rate = std::atof(argv[++i]);
        else if (a == "--tap") {
            auto t = parse_tap(argv[++i]);
            if (!t) usage();
            taps.push_back(*t);
        } else usage();
    }
    if (title.empty() || taps.empty() || i + 1 >= argc) usage();
    char** program = argv + i + 1;

    Display* d = XOpenDisplay(nullptr);
    int event_base, error_base, major, minor;
    if (!d || !XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "error: no X display with XTEST (run under xvfb-run)\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_error);
    pid_t child = fork();
    if (child == 0) {
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    auto stop = [&](int status) {
        kill(child, SIGTERM);
        for (int n = 0; n < 300 && waitpid(child, nullptr, WNOHANG) != child; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (kill(child, 0) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        XCloseDisplay(d);
        return status;
    };
    std::optional<Window> win;
    for (auto start = Clock::now(); ms_since(start) < 20000 && !(win && drawn(d, *win));) {
        win = find_window(d, DefaultRootWindow(d), title);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!win) {
        std::fprintf(stderr, "error: no drawn window titled \"%s\"\n", title.c_str());
        return stop(1);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    int status = 0;
    for (int round = 0; round < rounds; ++round)
        for (const Tap& t : taps) {
            if (!audio.empty()) wait_for_silence(audio, long(audio_rate / 5), 5);
            if (!audio.empty()) {
                wait_for_write(audio, 2);
                std::this_thread::sleep_for(
                    std::chrono::duration<double, std::milli>((round + 0.5) / rounds * cycle_ms));
            }
            auto before = grab(d, *win);
            long heard = audio.empty() ? -1 : file_size(audio);
            auto tapped = Clock::now();
            tap_at(d, *win, t.x + t.w / 2, t.y + t.h / 2);
            std::optional<double> changed;
            while (!changed && ms_since(tapped) < 2000) {
                auto now = grab(d, *win);
                if (before && now && differs_outside(*before, *now, t)) changed = ms_since(tapped);
                else std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(poll_ms));
            }
            std::printf("tap=%s changed_ms=%.1f", t.name.c_str(), changed.value_or(-1));
            if (!changed) status = 1;
            if (heard >= 0) {
                auto at = first_sound(audio, heard, tapped, gap);
                std::printf(" sound_ms=%.1f", at.value_or(-1.0));
            }
            std::printf("\n");
            std::fflush(stdout);
            std::this_thread::sleep_until(
                tapped + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap)));
        }
    return stop(status);
}
