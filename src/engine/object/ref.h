#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/object/object.h"

namespace engine {

/// Thrown when a `Ref` to a destroyed object is used.
class DeadReferenceError : public std::logic_error {
public:
    explicit DeadReferenceError(const std::string& what) : std::logic_error(what) {}
};

/// A handle to an `Object` that goes null instead of dangling. It tests false once the object is
/// destroyed; using it then throws `DeadReferenceError` and never touches freed memory.
/// A stored pointer to an `Object` is always a `Ref`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object), _handle(object ? object->Handle() : ObjectHandle{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _object(other.Raw()), _handle(other.Handle()) {}

    /// The object, or null once it is destroyed.
    T* Get() const { return ObjectTable::IsAlive(_handle) ? _object : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    ObjectHandle Handle() const { return _handle; }
    /// The pointer as stored, alive or not: for comparisons and casts only.
    T* Raw() const { return _object; }
    void Reset() { *this = Ref(); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return _handle == other.Handle();
    }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    T* Checked() const {
        if (T* object = Get()) return object;
        throw DeadReferenceError(_object ? "use of a destroyed object" : "use of a null reference");
    }

    T* _object = nullptr;
    ObjectHandle _handle;
};

/// The object as a `U`, if it is alive and of that class.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

/// Owns one object and destroys it at once when the holder goes, for members and locals.
template <class T>
class Owned {
public:
    Owned() = default;
    explicit Owned(T& object) : _ref(object) { object.SetHeldByHolder(true); }
    Owned(Owned&& other) noexcept : _ref(other._ref) { other._ref.Reset(); }
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            _ref = other._ref;
            other._ref.Reset();
        }
        return *this;
    }
    ~Owned() { Reset(); }

    void Reset() {
        if (T* object = _ref.Get()) Object::DestroyImmediate(object);
        _ref.Reset();
    }
    T* Get() const { return _ref.Get(); }
    T* operator->() const { return _ref.operator->(); }
    T& operator*() const { return *_ref; }
    explicit operator bool() const { return bool(_ref); }
    Ref<T> AsRef() const { return _ref; }

private:
    Ref<T> _ref;
};

template <class T, class... Args>
Owned<T> MakeOwned(Args&&... args) {
    return Owned<T>(New<T>(std::forward<Args>(args)...));
}

}  // namespace engine
