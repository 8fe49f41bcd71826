#include "app/app.h"

#include "app/ads/ads.h"
#include "app/audio/audio.h"
#include "app/lessons/lessons.h"
#include "app/shell/shell.h"

namespace kc {

const ClassRegistry& app_classes() {
    static const ClassRegistry classes = [] {
        ClassRegistry r;
        register_ads(r);
        register_shell(r);
        register_lessons(r);
        register_audio(r);
        return r;
    }();
    return classes;
}

void install_app_services(Context& ctx) { install_ads(ctx); }

}  // namespace kc
