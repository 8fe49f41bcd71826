// Work handed to the main thread from other threads (the ad SDK's worker).
// The engine drains it at the start of every frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace kc {

class MainQueue {
public:
    // Announces work that a thread will post later, so that a deterministic
    // backend can wait for it before the next frame.
    void expect() {
        std::lock_guard lock(mutex_);
        ++expected_;
    }
    // Posts work announced with expect().
    void fulfil(std::function<void()> work) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            if (expected_ > 0) --expected_;
            wake = wake_;
        }
        changed_.notify_all();
        if (wake) wake();
    }
    // Called on the posting thread after each post: the program's loop
    // sleeps while nothing happens and is woken by it.
    void set_wake(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }
    bool empty() {
        std::lock_guard lock(mutex_);
        return queue_.empty();
    }
    // Nothing posted, and nothing announced that is still to come.
    bool idle() {
        std::lock_guard lock(mutex_);
        return queue_.empty() && expected_ == 0;
    }
    // Takes everything posted so far, in order, for the main thread to run.
    // With wait_for_expected, first waits until all announced work arrived.
    std::deque<std::function<void()>> take(bool wait_for_expected) {
        std::deque<std::function<void()>> ready;
        std::unique_lock lock(mutex_);
        if (wait_for_expected) changed_.wait(lock, [&] { return expected_ == 0; });
        ready.swap(queue_);
        return ready;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        queue_.clear();
        expected_ = 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    std::function<void()> wake_;
    int expected_ = 0;
};

}  // namespace kc
