// The browser build's DelayedPoster: each delay is a browser timer, whose
// callback runs on the main thread between frames.
#include "platform/delayed_poster.h"

#include <emscripten/eventloop.h>

#include <list>

namespace kc {

struct DelayedPoster::Impl {
    struct Timer {
        Impl* owner = nullptr;
        long id = 0;
        std::function<void()> work;
    };

    explicit Impl(MainQueue& q) : queue(q) {}
    ~Impl() {
        for (const Timer& t : timers) emscripten_clear_timeout(t.id);
    }

    static void fire(void* data) {
        auto* timer = static_cast<Timer*>(data);
        Impl& owner = *timer->owner;
        auto work = std::move(timer->work);
        owner.timers.remove_if([timer](const Timer& t) { return &t == timer; });
        owner.queue.fulfil(std::move(work));
    }

    MainQueue& queue;
    std::list<Timer> timers;  // a list: the timers hold pointers to their entries
};

DelayedPoster::DelayedPoster(MainQueue& queue) : impl_(std::make_unique<Impl>(queue)) {}

DelayedPoster::~DelayedPoster() = default;

void DelayedPoster::post_after(std::chrono::milliseconds delay, std::function<void()> work) {
    impl_->queue.expect();
    Impl::Timer& timer = impl_->timers.emplace_back();
    timer.owner = impl_.get();
    timer.work = std::move(work);
    timer.id = emscripten_set_timeout(&Impl::fire, double(delay.count()), &timer);
}

}  // namespace kc
