#pragma once

#include <memory>

namespace eng {

// A non-owning handle to an object whose life is ruled by someone else (a display object owned by its
// group). It goes dead when the object is destroyed, so tweens, timers and listeners that hold one can
// never touch a removed object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object, std::weak_ptr<const void> life) : object_(object), life_(std::move(life)) {}

    // The object, or nullptr once it is gone.
    T* get() const { return life_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return life_.expired(); }
    // Asks the cache for the object and for what follows it in memory, where its life record usually
    // sits (made right after it), so that a get() a little later finds both at hand.
    void prefetch() const {
        if (!object_) return;
        const auto* at = reinterpret_cast<const char*>(object_);
        __builtin_prefetch(at);
        __builtin_prefetch(at + sizeof(T));
    }

    template <class U>
    Ref<U> as() const { return Ref<U>(static_cast<U*>(object_), life_); }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> life_;
};

// Base for objects that hand out Refs to themselves.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    std::weak_ptr<const void> life() const { return life_; }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

}  // namespace eng
