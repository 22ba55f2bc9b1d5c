#pragma once
// A callable kept inside a fixed buffer, never on the heap: tweens store their callbacks and value
// accessors in their slots, so creating and running a tween allocates nothing. A capture that does
// not fit is a compile error; capture a pointer or a handle to a component instead of copies.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace ts {

template <class Signature, std::size_t Capacity>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}  // NOLINT: reads as "no callback"

    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT: lambdas convert implicitly, as they do to std::function
        assign(std::forward<F>(f));
    }

    InlineFunction(InlineFunction&& other) noexcept { moveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            moveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    template <class F>
    void assign(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity,
                      "this callback captures too much for a tween; capture a pointer or a handle instead");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "over-aligned callbacks are not supported");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "callbacks must be nothrow movable");
        reset();
        ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
        invoke_ = [](void* p, Args... args) -> R { return (*static_cast<Fn*>(p))(std::forward<Args>(args)...); };
        manage_ = [](void* dst, void* src) noexcept {
            Fn* from = static_cast<Fn*>(src);
            if (dst) ::new (dst) Fn(std::move(*from));
            from->~Fn();
        };
    }

    void reset() {
        if (manage_) manage_(nullptr, buffer_);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

    explicit operator bool() const { return invoke_ != nullptr; }
    R operator()(Args... args) { return invoke_(buffer_, std::forward<Args>(args)...); }

private:
    void moveFrom(InlineFunction& other) noexcept {
        if (!other.manage_) return;
        other.manage_(buffer_, other.buffer_);
        invoke_ = other.invoke_;
        manage_ = other.manage_;
        other.invoke_ = nullptr;
        other.manage_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer_[Capacity];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void* dst, void* src) noexcept = nullptr;
};

}  // namespace ts
