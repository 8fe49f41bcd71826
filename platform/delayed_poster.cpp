/*
 * Keeps delayed work in a map sorted by due time, which one thread empties into the main queue.
 * post_after and the thread share the map and the stop flag under one mutex, and each change is
 * followed by a notify so that the thread looks again. The thread only hands work over and does
 * not run it.
 */
#include "platform/delayed_poster.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace kc {

struct DelayedPoster::Impl {
    explicit Impl(MainQueue& q) : queue(q), thread([this] { run(); }) {}
    ~Impl() {
        {
            // Set under the mutex, so the thread cannot miss the notify between testing the flag
            // and starting to wait.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }
    void run();

    MainQueue& queue;
    std::mutex mutex;
    std::condition_variable changed;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due;
    bool stopping = false;
    std::thread thread;  // last: it starts once the rest is ready
};

DelayedPoster::DelayedPoster(MainQueue& queue) : impl_(std::make_unique<Impl>(queue)) {}

DelayedPoster::~DelayedPoster() = default;

void DelayedPoster::post_after(std::chrono::milliseconds delay, std::function<void()> work) {
    // Announced before the thread can see the work, so that expect comes ahead of its fulfil.
    impl_->queue.expect();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->due.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
    }
    impl_->changed.notify_all();
}

void DelayedPoster::Impl::run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (due.empty()) {
            changed.wait(lock);
            continue;
        }
        auto first = due.begin();
        if (std::chrono::steady_clock::now() < first->first) {
            // May wake early, so the loop picks the first entry afresh: work due in 100 ms, posted
            // during a 500 ms wait, goes first.
            changed.wait_until(lock, first->first);
            continue;
        }
        auto work = std::move(first->second);
        due.erase(first);
        queue.fulfil(std::move(work));
    }
}

}  // namespace kc
