#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/base/small_function.h"
#include "engine/object/object.h"

namespace engine {

template <class Signature>
class Callback;

/// Marks a callback that no object owns: a free function, a static method, or a lambda whose
/// subscriber removes it itself (a reload reset, a value that unsubscribes as it goes). Such a
/// callback never dies on its own, so nothing else may take its place.
struct ForeverTag {
    explicit constexpr ForeverTag() = default;
};
inline constexpr ForeverTag Forever{};

/// What tells one lambda of an owner from another: a name, a number or an address. Two lambdas
/// of one owner with equal keys are one subscription, so a loop that subscribes per row keys
/// each by its row.
class CallbackKey {
public:
    constexpr CallbackKey(std::string_view name) : _value(Hash(name)) {}
    constexpr CallbackKey(const char* name) : CallbackKey(std::string_view(name)) {}
    template <class I>
        requires std::is_integral_v<I> || std::is_enum_v<I>
    constexpr CallbackKey(I number) : _value(uint64_t(number) ^ kNumberSeed) {}
    CallbackKey(const void* address) : _value(uint64_t(reinterpret_cast<uintptr_t>(address))) {}

    constexpr uint64_t Value() const { return _value; }
    constexpr bool operator==(const CallbackKey&) const = default;

private:
    static constexpr uint64_t kNumberSeed = 0x9e3779b97f4a7c15ull;

    static constexpr uint64_t Hash(std::string_view text) {
        uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
        for (const char c : text) hash = (hash ^ uint64_t(uint8_t(c))) * 0x100000001b3ull;
        return hash;
    }

    uint64_t _value;
};

/// An owner plus a method, or an owner plus a key and a lambda, or `Forever` plus a function or
/// a keyed lambda. There is no other way to make one, so every subscription states who ends it.
///
/// Two callbacks are equal when their owner and their method (or key, or function) are, so a
/// callback made afresh finds and removes one made earlier. A callback whose owner is destroyed
/// is dead: `IsAlive` answers false and calling it does nothing (and answers a default value).
///
/// The target is kept in a `SmallFunction`: a method with its owner, and a lambda of a few
/// captures, live inside the callback, and a larger lambda in a block of the engine's pool, so
/// making, copying and dropping a callback takes nothing from the heap once the pool is warm.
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

    /// A lambda that belongs to `owner`: it dies with the owner. Its identity is owner and key.
    template <class C, class F>
        requires std::is_base_of_v<Object, C> && std::is_invocable_r_v<R, F, Args...>
    Callback(C* owner, CallbackKey key, F function)
        : _owner(owner->Handle()),
          _hasOwner(true),
          _identity(&typeid(CallbackKey)),
          _invoke(std::move(function)) {
        StoreKey(key.Value());
    }

    /// A free function or static method: it never dies. Its identity is the function.
    template <class F>
        requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>> &&
                 std::is_invocable_r_v<R, F, Args...>
    Callback(ForeverTag, F function) : _identity(&typeid(F)) {
        StoreKey(function);
        _invoke = function;
    }

    /// A lambda that nothing owns: it never dies, and whoever added it removes it by its key.
    template <class F>
        requires std::is_invocable_r_v<R, F, Args...>
    Callback(ForeverTag, CallbackKey key, F function)
        : _identity(&typeid(CallbackKey)), _invoke(std::move(function)) {
        StoreKey(key.Value());
    }

    /// A callback that only names an identity, to remove the one added under it.
    template <class C>
        requires std::is_base_of_v<Object, C>
    static Callback Named(C* owner, CallbackKey key) {
        Callback named;
        named._owner = owner->Handle();
        named._hasOwner = true;
        named._identity = &typeid(CallbackKey);
        named.StoreKey(key.Value());
        return named;
    }
    static Callback Named(ForeverTag, CallbackKey key) {
        Callback named;
        named._identity = &typeid(CallbackKey);
        named.StoreKey(key.Value());
        return named;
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
    /// True for a callback of `owner` (or, with null, for one that nothing owns).
    bool IsOwnedBy(const Object* owner) const {
        return owner ? _hasOwner && _owner == owner->Handle() : !_hasOwner;
    }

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
    SmallFunction<R(Args...)> _invoke;
};

}  // namespace engine
