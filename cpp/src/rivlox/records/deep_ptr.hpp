#pragma once
// An owning pointer that copies its object when it is copied.
//
// The World owns a few objects on the heap (the bike model, the terrain grid,
// the custom scene) that may be absent, and a copy of a World must carry deep
// copies of them. `DeepPtr` is a unique owner like std::unique_ptr, with a
// copy constructor that copies the pointee (or stays null), so that the
// records holding it can keep the compiler's member-wise copy.

#include <memory>
#include <utility>

namespace rivlox {

template <class T>
class DeepPtr {
public:
    DeepPtr() = default;
    DeepPtr(std::nullptr_t) {}
    explicit DeepPtr(std::unique_ptr<T> p) : ptr_(std::move(p)) {}
    DeepPtr(const DeepPtr& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
    DeepPtr(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(const DeepPtr& other) {
        if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
        return *this;
    }
    DeepPtr& operator=(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(std::unique_ptr<T> p) noexcept {
        ptr_ = std::move(p);
        return *this;
    }
    DeepPtr& operator=(std::nullptr_t) noexcept {
        ptr_.reset();
        return *this;
    }
    ~DeepPtr() = default;

    T* get() const noexcept { return ptr_.get(); }
    T& operator*() const noexcept { return *ptr_; }
    T* operator->() const noexcept { return ptr_.get(); }
    explicit operator bool() const noexcept { return bool(ptr_); }
    void reset(T* p = nullptr) noexcept { ptr_.reset(p); }
    friend bool operator==(const DeepPtr& p, std::nullptr_t) noexcept { return !p.ptr_; }

private:
    std::unique_ptr<T> ptr_;
};

}  // namespace rivlox
