// Checked references: the only way controllers reach scene objects.
//
// A missing reference, a destroyed object or an index outside an array throws
// Stop; the engine catches it at the call boundary, writes one "stopped" line
// and goes on with the next call. Steps done before the throw stay done.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace kc {

class Stop : public std::runtime_error {
public:
    explicit Stop(const std::string& reason) : std::runtime_error(reason) {}
};

// Whether a referenced object is still usable. Scene objects override this
// through their node; plain resources (pictures) are always alive.
template <class T>
bool is_alive(const T& object) {
    if constexpr (requires { object.alive(); }) {
        return object.alive();
    } else {
        return true;
    }
}

template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* target, std::string name = {}) : target_(target), name_(std::move(name)) {}

    void bind(T* target, std::string name) {
        target_ = target;
        name_ = std::move(name);
    }
    void set_name(std::string name) { name_ = std::move(name); }

    T& get() const {
        if (!target_) throw Stop(label() + " is missing");
        if (!is_alive(*target_)) throw Stop(label() + " was destroyed");
        return *target_;
    }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }

    bool is_set() const { return target_ != nullptr; }
    const std::string& name() const { return name_; }

private:
    std::string label() const { return name_.empty() ? std::string("reference") : name_; }

    T* target_ = nullptr;
    std::string name_;
};

// An array field. "Missing" (never set in the scene) differs from empty:
// reading the length of a missing array stops the operation.
template <class T>
class RefArray {
public:
    RefArray() = default;
    RefArray(std::vector<T*> entries, std::string name)
        : entries_(std::move(entries)), name_(std::move(name)), set_(true) {}

    void bind(std::vector<T*> entries, std::string name) {
        entries_ = std::move(entries);
        name_ = std::move(name);
        set_ = true;
    }

    std::size_t size() const {
        require_set();
        return entries_.size();
    }
    // Signed length, for loops that compare against signed 32-bit indices.
    int length() const { return static_cast<int>(size()); }

    T& operator[](long long i) const {
        require_set();
        if (i < 0 || static_cast<std::size_t>(i) >= entries_.size()) {
            throw Stop(name_ + "[" + std::to_string(i) + "] out of range (" + std::to_string(entries_.size()) +
                       " entries)");
        }
        T* entry = entries_[static_cast<std::size_t>(i)];
        if (!entry) throw Stop(name_ + "[" + std::to_string(i) + "] is missing");
        if (!is_alive(*entry)) throw Stop(name_ + "[" + std::to_string(i) + "] was destroyed");
        return *entry;
    }

    // The entry at i, or null where operator[] would stop.
    T* find(long long i) const {
        if (!set_ || i < 0 || static_cast<std::size_t>(i) >= entries_.size()) return nullptr;
        T* entry = entries_[static_cast<std::size_t>(i)];
        return entry && is_alive(*entry) ? entry : nullptr;
    }

    void set_name(std::string name) { name_ = std::move(name); }
    bool is_set() const { return set_; }
    const std::string& name() const { return name_; }

private:
    void require_set() const {
        if (!set_) throw Stop((name_.empty() ? std::string("array") : name_) + " is missing");
    }

    std::vector<T*> entries_;
    std::string name_;
    bool set_ = false;
};

}  // namespace kc
