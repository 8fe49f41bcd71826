/*
 * Runs the start-up splash as a small state machine: start() shows the panel, pauses the music and
 * resumes the routine once by hand, and the timed wait resumes it a second time to hide the panel
 * and play the music.
 */
#include "app/shell/splash.h"

#include "app/shell/shell.h"
#include "platform/format.h"

namespace kc {

void ExampleCoroutine::resume() {
    switch (step_) {
        case Step::first: return begin();
        case Step::waiting: return finish();
        case Step::finished: return;
    }
}

void ExampleCoroutine::begin() {
    Context& ctx = owner_->ctx();
    ctx.log_info("Started Coroutine at timestamp : " + general(ctx.time()));
    // Set before the wait is asked for, so the next resume() runs finish() and not begin() again.
    step_ = Step::waiting;
    ctx.wait(*owner_, wait_seconds, "ExampleCoroutine", [this] { resume(); });
}

void ExampleCoroutine::finish() {
    step_ = Step::finished;
    owner_->SplashPanel->hide();
    owner_->bgMusic->play();
    Context& ctx = owner_->ctx();
    ctx.log_info("Finished Coroutine at timestamp : " + general(ctx.time()));
}

void splashManager::start() {
    SplashPanel->show();
    bgMusic->pause();
    routine_.emplace(*this);
    routine_->resume();
}

void register_splash(ClassRegistry& classes) {
    classes.add(ClassBuilder<splashManager>("splashManager")
                    .field("SplashPanel", &splashManager::SplashPanel)
                    .field("bgMusic", &splashManager::bgMusic)
                    .build());
}

}  // namespace kc
