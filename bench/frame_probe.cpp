// Starts a program and measures it from outside, as a user sees it:
//   - the time from exec to the first drawn frame: the window (found by its
//     title) is polled every millisecond until its pixels are not all one
//     colour;
//   - the share of one core the process tree uses over --idle seconds, after
//     --settle seconds (utime + stime from /proc);
//   - the peak resident memory (VmHWM, summed over the process tree) just
//     before the program is asked to end (SIGTERM).
// Needs an X display (Xvfb). Prints one line:
//   first_frame_ms=191.2 idle_cpu_percent=0.20 peak_rss_kb=41500
//
//   frame_probe --title Kidcards [--settle 3] [--idle 10] [--timeout 20] -- PROGRAM ARGS...
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/x_window.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<pid_t> process_tree(pid_t top) {
    std::vector<pid_t> tree{top};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream in(entry.path() / "stat");
            std::string text((std::istreambuf_iterator<char>(in)), {});
            auto close = text.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(text.substr(close + 2));
            std::string state;
            pid_t ppid = 0;
            fields >> state >> ppid;
            if (ppid == tree[i]) tree.push_back(pid_t(std::stol(name)));
        }
    return tree;
}

// utime + stime of the whole tree, in seconds.
double cpu_seconds(pid_t top) {
    double ticks = 0;
    for (pid_t p : process_tree(top)) {
        std::ifstream in("/proc/" + std::to_string(p) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        for (int i = 3; i <= 15 && fields >> f; ++i)
            if (i == 14 || i == 15) ticks += std::stod(f);
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

long peak_rss_kb(pid_t top) {
    long total = 0;
    for (pid_t p : process_tree(top)) {
        std::ifstream in("/proc/" + std::to_string(p) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmHWM:", 0) == 0) total += std::stol(line.substr(6));
    }
    return total;
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: frame_probe --title TITLE [--settle S] [--idle S] [--timeout S] -- PROGRAM ARGS...\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string title;
    double settle = 3, idle = 10, timeout = 20;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) usage();
        if (a == "--title") title = argv[++i];
        else if (a == "--settle") settle = std::atof(argv[++i]);
        else if (a == "--idle") idle = std::atof(argv[++i]);
        else if (a == "--timeout") timeout = std::atof(argv[++i]);
        else usage();
    }
    if (title.empty() || i + 1 >= argc) usage();
    char** program = argv + i + 1;

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "error: no X display (run under xvfb-run)\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_error);

    auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    std::optional<double> first_ms;
    while (Clock::now() - start < std::chrono::duration<double>(timeout)) {
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "error: %s ended before drawing a frame\n", program[0]);
            return 1;
        }
        if (auto w = find_window(d, DefaultRootWindow(d), title); w && drawn(d, *w)) {
            first_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!first_ms) {
        std::fprintf(stderr, "error: no drawn window titled \"%s\" within %.0f s\n", title.c_str(), timeout);
        kill(child, SIGKILL);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    std::printf("first_frame_ms=%.1f", *first_ms);
    if (idle > 0) {
        double cpu0 = cpu_seconds(child);
        auto wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idle));
        double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        std::printf(" idle_cpu_percent=%.2f", 100 * (cpu_seconds(child) - cpu0) / wall);
    }
    std::printf(" peak_rss_kb=%ld\n", peak_rss_kb(child));
    std::fflush(stdout);
    kill(child, SIGTERM);
    for (int n = 0; n < 300 && waitpid(child, nullptr, WNOHANG) != child; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (kill(child, 0) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(d);
    return 0;
}
