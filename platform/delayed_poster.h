// Hands work to the main queue after a delay. Work still waiting when the
// poster is destroyed is dropped. On the desktop the delays run out on a
// thread of the poster's own; in the browser, where the program has no
// threads, on browser timers (platform/web/delayed_poster.cpp).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/main_queue.h"

namespace kc {

class DelayedPoster {
public:
    explicit DelayedPoster(MainQueue& queue);
    ~DelayedPoster();
    DelayedPoster(const DelayedPoster&) = delete;
    DelayedPoster& operator=(const DelayedPoster&) = delete;

    // Called on the main thread; the work runs there too, on a later frame.
    void post_after(std::chrono::milliseconds delay, std::function<void()> work);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kc
