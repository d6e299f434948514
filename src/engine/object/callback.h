#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/object/object.h"

namespace engine {

template <class Signature>
class Callback;

/// An owner plus a method or lambda. Two callbacks are equal when their owner and their method
/// (or lambda type, or function) are, so a callback made afresh finds and removes one made
/// earlier. A callback whose owner is destroyed is dead: `IsAlive` answers false and calling it
/// does nothing (and answers a default value).
template <class R, class... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;

    template <class C>
        requires std::is_base_of_v<Object, C>
    Callback(C* owner, R (C::*method)(Args...))
        : _owner(owner->Handle()), _hasOwner(true), _identity(&typeid(method)) {
        StoreKey(method);
        _invoke = [owner, method](Args... args) -> R {
            return (owner->*method)(std::forward<Args>(args)...);
        };
    }

    template <class C>
        requires std::is_base_of_v<Object, C>
    Callback(C* owner, R (C::*method)(Args...) const)
        : _owner(owner->Handle()), _hasOwner(true), _identity(&typeid(method)) {
        StoreKey(method);
        _invoke = [owner, method](Args... args) -> R {
            return (owner->*method)(std::forward<Args>(args)...);
        };
    }

    /// A lambda that belongs to `owner`: it dies with the owner. Its identity is its type.
    template <class C, class F>
        requires std::is_base_of_v<Object, C> && std::is_invocable_r_v<R, F, Args...>
    Callback(C* owner, F function)
        : _owner(owner->Handle()),
          _hasOwner(true),
          _identity(&typeid(F)),
          _invoke(std::move(function)) {}

    /// A function or lambda without an owner: it never dies.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_r_v<R, F, Args...>)
    Callback(F function) : _identity(&typeid(std::decay_t<F>)) {
        if constexpr (std::is_pointer_v<std::decay_t<F>>) StoreKey(function);
        _invoke = std::move(function);
    }

    /// Has a target and the target's owner, if any, is alive.
    bool IsAlive() const { return _invoke && (!_hasOwner || ObjectTable::IsAlive(_owner)); }
    explicit operator bool() const { return bool(_invoke); }

    R operator()(Args... args) const {
        if (!IsAlive()) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        return _invoke(std::forward<Args>(args)...);
    }

    Object* Owner() const { return _hasOwner ? ObjectTable::Find(_owner) : nullptr; }

    bool operator==(const Callback& other) const {
        if (!_identity || !other._identity) return !_identity && !other._identity;
        return _hasOwner == other._hasOwner && _owner == other._owner &&
               *_identity == *other._identity && _key == other._key;
    }

private:
    template <class M>
    void StoreKey(const M& method) {
        static_assert(sizeof(M) <= sizeof(_key), "method pointer too large");
        std::memcpy(_key.data(), &method, sizeof(M));
    }

    ObjectHandle _owner;
    bool _hasOwner = false;
    const std::type_info* _identity = nullptr;
    std::array<unsigned char, 16> _key{};
    std::function<R(Args...)> _invoke;
};

}  // namespace engine
