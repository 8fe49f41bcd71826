// The start-up splash: the panel shows and the background music waits for
// 1.3 seconds when the scene starts.
#pragma once

#include <optional>

#include "platform/controller.h"
#include "platform/ref.h"

namespace kc {

class splashManager;

// The splash's two-step wait routine: the first step logs and asks for the
// timed wait, the second hides the panel and plays the music.
class ExampleCoroutine {
public:
    enum class Step { first, waiting, finished };

    static constexpr float wait_seconds = 1.3f;

    explicit ExampleCoroutine(splashManager& owner) : owner_(&owner) {}
    // The engine resumes the routine by pointer, so it stays where it is.
    ExampleCoroutine(const ExampleCoroutine&) = delete;
    ExampleCoroutine& operator=(const ExampleCoroutine&) = delete;

    // Runs the step that comes next.
    void resume();
    Step step() const { return step_; }

private:
    void begin();
    void finish();

    splashManager* owner_;
    Step step_ = Step::first;
};

class splashManager : public Controller {
public:
    void start() override;

    Ref<Node> SplashPanel;
    Ref<AudioChannel> bgMusic;

private:
    std::optional<ExampleCoroutine> routine_;
};

}  // namespace kc
