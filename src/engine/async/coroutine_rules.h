#pragma once

#include <concepts>
#include <coroutine>
#include <memory>
#include <type_traits>

#include "engine/object/object.h"

namespace engine::detail {

template <class T>
concept Complete = requires { sizeof(T); };

/// A model shared by identity (held by `shared_ptr`, deriving from enable_shared_from_this):
/// each of its coroutines takes a share of it as it starts (see `ShareOf`), so the model lives
/// until the coroutine ends.
template <class T>
concept SharedHost = requires(T& host) {
    { host.shared_from_this() } -> std::convertible_to<std::shared_ptr<const void>>;
};

template <class T>
struct IsSafeHost : std::bool_constant<std::is_base_of_v<Object, T> || SharedHost<T>> {};

/// The first parameter the compiler hands a coroutine's traits: for a method, a reference to
/// its object; for a free or static function, its first declared parameter. A reference may
/// name only an `Object`, whose end ends the coroutine, or a shared model, which the coroutine
/// keeps. A lambda's own class is still incomplete while its body compiles, so a lambda is never
/// a coroutine: its captures would die with it.
template <class T>
inline constexpr bool IsSafeFirstCoroutineParameter =
    !std::is_reference_v<T> ||
    std::conjunction_v<std::is_lvalue_reference<T>,
                       std::bool_constant<Complete<std::remove_cvref_t<T>>>,
                       IsSafeHost<std::remove_cvref_t<T>>>;

/// The share a coroutine of a shared model keeps of it, or null. A model that no `shared_ptr`
/// holds yet cannot start one: shared_from_this throws std::bad_weak_ptr.
template <class First>
std::shared_ptr<const void> ShareOf(First& first) {
    if constexpr (SharedHost<First>) {
        return first.shared_from_this();
    } else {
        return nullptr;
    }
}

template <class... Parameters>
struct CoroutineRules {
    static constexpr bool safeOwner = true;
    static constexpr bool byValue = true;
};

template <class First, class... Rest>
struct CoroutineRules<First, Rest...> {
    static constexpr bool safeOwner = IsSafeFirstCoroutineParameter<First>;
    static constexpr bool byValue = (!std::is_reference_v<Rest> && ...);
};

/// Checks a coroutine's signature where it is defined: the traits of `Task` and `Routine`
/// derive from it, so a coroutine that breaks the rules does not compile.
template <class... Parameters>
struct CheckedCoroutine {
    static_assert(CoroutineRules<Parameters...>::safeOwner,
                  "a coroutine is a method of an engine::Object or of a shared model, a free "
                  "function or a static method, never a lambda: it may hold no reference to what "
                  "can end before it");
    static_assert(CoroutineRules<Parameters...>::byValue,
                  "a coroutine takes its parameters by value: a reference can outlive what it "
                  "names while the coroutine waits");
};

}  // namespace engine::detail
