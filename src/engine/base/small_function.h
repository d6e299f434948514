#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/async/block_pool.h"

namespace engine {

template <class Signature, std::size_t Inline = 32>
class SmallFunction;

/// A copyable function wrapper like `std::function` that keeps its target inside itself when it
/// fits in `Inline` bytes, and otherwise in a block of the engine's small-block pool, so that
/// making, copying and dropping one allocates nothing from the heap once the pool holds blocks
/// of its size. Calling an empty one throws `std::bad_function_call`. A target called through a
/// const wrapper may still change its own state, as with `std::function`. Not thread-safe:
/// one wrapper is used by one thread at a time, though it may be handed between threads.
template <class R, class... Args, std::size_t Inline>
class SmallFunction<R(Args...), Inline> {
public:
    using SmallFunctionTag = void;

    SmallFunction() noexcept {}
    SmallFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, SmallFunction>) && std::is_invocable_r_v<R, D&, Args...> &&
                std::is_copy_constructible_v<D>
    SmallFunction(F&& function) {
        // A null function pointer or an empty wrapper makes an empty function, as it does for
        // `std::function`.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || kIsWrapper<D>) {
            if (!static_cast<bool>(function)) return;
        }
        Emplace<D>(std::forward<F>(function));
    }

    SmallFunction(const SmallFunction& other) {
        if (other._ops) other._ops->copy(other, *this);
    }
    SmallFunction(SmallFunction&& other) noexcept { TakeFrom(other); }

    SmallFunction& operator=(const SmallFunction& other) {
        if (this != &other) {
            SmallFunction copy(other);
            Reset();
            TakeFrom(copy);
        }
        return *this;
    }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    template <class F>
        requires std::is_constructible_v<SmallFunction, F&&> &&
                 (!std::is_same_v<std::decay_t<F>, SmallFunction>)
    SmallFunction& operator=(F&& function) {
        SmallFunction made(std::forward<F>(function));
        Reset();
        TakeFrom(made);
        return *this;
    }

    ~SmallFunction() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }

    R operator()(Args... args) const {
        if (!_ops) throw std::bad_function_call();
        return _ops->invoke(_target, std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* target, Args&&... args);
        void (*copy)(const SmallFunction& from, SmallFunction& to);
        // Moves an inline target from one wrapper to the other; a pooled one changes hands.
        void (*move)(SmallFunction& from, SmallFunction& to) noexcept;
        void (*destroy)(SmallFunction& self) noexcept;
    };

    template <class D>
    static constexpr bool kIsWrapper =
        requires(const D& d) { d.target_type(); } || requires { typename D::SmallFunctionTag; };

    template <class D>
    static constexpr bool kFitsInline =
        sizeof(D) <= Inline && alignof(D) <= alignof(std::max_align_t) &&
        std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static R Invoke(void* target, Args&&... args) {
        if constexpr (std::is_void_v<R>) {
            std::invoke(*static_cast<D*>(target), std::forward<Args>(args)...);
        } else {
            return std::invoke(*static_cast<D*>(target), std::forward<Args>(args)...);
        }
    }

    template <class D>
    static void Copy(const SmallFunction& from, SmallFunction& to) {
        to.template Emplace<D>(*static_cast<const D*>(from._target));
    }

    template <class D>
    static void Move(SmallFunction& from, SmallFunction& to) noexcept {
        if constexpr (kFitsInline<D>) {
            D& held = *static_cast<D*>(from._target);
            to._target = ::new (static_cast<void*>(to._buffer)) D(std::move(held));
            held.~D();
        } else {
            to._target = from._target;
        }
    }

    template <class D>
    static void Destroy(SmallFunction& self) noexcept {
        static_cast<D*>(self._target)->~D();
        if constexpr (!kFitsInline<D>) detail::PoolFree(self._target, sizeof(D));
    }

    template <class D>
    static constexpr Ops kOps{&Invoke<D>, &Copy<D>, &Move<D>, &Destroy<D>};

    template <class D, class F>
    void Emplace(F&& function) {
        static_assert(alignof(D) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned target");
        if constexpr (kFitsInline<D>) {
            _target = ::new (static_cast<void*>(_buffer)) D(std::forward<F>(function));
        } else {
            void* block = detail::PoolAllocate(sizeof(D));
            try {
                _target = ::new (block) D(std::forward<F>(function));
            } catch (...) {
                detail::PoolFree(block, sizeof(D));
                throw;
            }
        }
        _ops = &kOps<D>;
    }

    void TakeFrom(SmallFunction& other) noexcept {
        if (!other._ops) return;
        other._ops->move(other, *this);
        _ops = other._ops;
        other._ops = nullptr;
        other._target = nullptr;
    }

    void Reset() noexcept {
        if (!_ops) return;
        const Ops* ops = std::exchange(_ops, nullptr);
        ops->destroy(*this);
        _target = nullptr;
    }

    alignas(std::max_align_t) unsigned char _buffer[Inline];
    void* _target = nullptr;
    const Ops* _ops = nullptr;
};

}  // namespace engine
