// kidcards: the picture-card app. With --headless it runs a script against
// the scene and prints the trace instead of opening a window. The one place
// that picks the backends: the headless runner always, the window where the
// build has SDL, and in the browser build the page around the window.
#include <iostream>

#include "app/app.h"
#include "app/monkey.h"
#include "platform/content_dir.h"
#include "platform/headless/runner.h"
#include "platform/language_pack.h"
#include "platform/options.h"

#ifdef KIDCARDS_HAVE_SDL
#include "platform/sdl/pack_check.h"
#include "platform/sdl/sdl_app.h"
constexpr bool kHasWindow = true;
#else
constexpr bool kHasWindow = false;
#endif
#ifdef KIDCARDS_HAVE_WEB
#include "platform/web/browser.h"
#endif

namespace {

int check_language_pack(const kc::ProgramOptions& options, const char* argv0) {
    std::string content;
    try {
        content = kc::find_content(options.content_dir, kc::program_dir(argv0));
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
#ifdef KIDCARDS_HAVE_SDL
    return kc::check_pack(options.check_pack, content, std::cout);
#else
    std::string why;
    auto pack = kc::read_pack(options.check_pack, &why);
    auto english = kc::read_pack(content + "/lang/en", &why);
    if (!pack || !english) return std::cerr << "error: " << why << "\n", 1;
    auto missing = kc::missing_from(*pack, *english);
    for (const auto& line : missing) std::cout << line << "\n";
    std::cout << pack->code << ": " << pack->words.size() << " words, " << missing.size()
              << " missing (sounds and glyphs not checked: this build has no SDL)\n";
    return missing.empty() ? 0 : 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    kc::ParsedCommandLine parsed = kc::parse_command_line(argc, argv, kHasWindow, KIDCARDS_VERSION);
    if (!parsed.options) {
        (parsed.status == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.status;
    }
    if (parsed.options->dump_lessons) {
        std::cout << kc::dump_lessons();
        return 0;
    }
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (!parsed.options->check_pack.empty()) return check_language_pack(*parsed.options, argv0);
    if (parsed.options->headless && parsed.options->monkey_events > 0)
        return kc::run_monkey_program(*parsed.options, argv0);
    if (parsed.options->headless)
        return kc::run_headless(*parsed.options, argv0, kc::app_classes(), kc::install_app_services);
#if defined(KIDCARDS_HAVE_WEB)
    return kc::run_sdl_app(*parsed.options, argv0, kc::app_classes(), kc::install_app_services, kc::browser_host());
#elif defined(KIDCARDS_HAVE_SDL)
    return kc::run_sdl_app(*parsed.options, argv0, kc::app_classes(), kc::install_app_services);
#else
    return 2;  // the parser refuses a window in this build
#endif
}
