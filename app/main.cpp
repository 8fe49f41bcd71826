// kidcards: the picture-card app. With --headless it runs a script against
// the scene and prints the trace instead of opening a window.
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/app.h"
#include "platform/content_dir.h"
#include "platform/headless/runner.h"

#ifdef KIDCARDS_HAVE_SDL
#include "platform/sdl/sdl_app.h"
#endif

namespace {

const char* kUsage =
    "usage: kidcards [options]\n"
    "       kidcards --headless [--content DIR] [--scene FILE] --script FILE|-\n"
    "\n"
    "  --content DIR       the folder of the shipped scene (default: content/ beside\n"
    "                      the program, else ../share/kidcards from it)\n"
    "  --scene FILE        the scene to load (default: the shipped scene)\n"
    "  --headless          run a script without a window and print the trace\n"
    "  --dump-lessons      print the lesson table as JSON (read by tools/make_scene.py)\n"
    "  --script FILE|-     the script for --headless (- reads standard input)\n"
    "  --help, --version\n";

int headless(int argc, char** argv) {
    kc::RunnerOptions options;
    options.setup = kc::install_app_services;
    std::string script, content;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "error: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") continue;
        if (arg == "--scene") options.scene_file = value();
        else if (arg == "--script") script = value();
        else if (arg == "--content") content = value();
        else {
            std::cerr << "error: unknown option " << arg << " for --headless\n" << kUsage;
            return 2;
        }
    }
    if (script.empty()) {
        std::cerr << "error: --headless needs --script FILE (or - for standard input)\n";
        return 2;
    }
    if (options.scene_file.empty()) {
        // Only the shipped scene needs the content folder: a headless run draws nothing.
        try {
            options.scene_file = kc::find_content(content, kc::program_dir(argv[0])) + "/scene.json";
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << "\n";
            return 1;
        }
    }
    if (script == "-") return kc::run_script(std::cin, std::cout, std::cerr, kc::app_classes(), options);
    std::ifstream in(script);
    if (!in) {
        std::cerr << "error: cannot open script " << script << "\n";
        return 2;
    }
    return kc::run_script(in, std::cout, std::cerr, kc::app_classes(), options);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
#ifdef KIDCARDS_HAVE_SDL
            std::cout << kc::kSdlUsage;
#else
            std::cout << kUsage;
#endif
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::cout << "kidcards " << KIDCARDS_VERSION << "\n";
            return 0;
        }
        if (!std::strcmp(argv[i], "--dump-lessons")) {
            std::cout << kc::dump_lessons();
            return 0;
        }
        if (!std::strcmp(argv[i], "--headless")) return headless(argc, argv);
    }
#ifdef KIDCARDS_HAVE_SDL
    return kc::run_sdl_app(argc, argv, kc::app_classes(), kc::install_app_services);
#else
    std::cerr << "this build has no window; run with --headless\n";
    return 2;
#endif
}
