#pragma once

#include <functional>

#include "engine/object/ref.h"

namespace engine {

/// Finds an object (a manager or a service) on first use, and again whenever the one it found
/// has been destroyed. The finder answers null while there is none; using the holder then throws.
template <class T>
class Lazy {
public:
    using Finder = std::function<T*()>;

    Lazy() = default;
    explicit Lazy(Finder finder) : _finder(std::move(finder)) {}

    /// The object, found now if needed, or null.
    T* Get() const {
        if (T* found = _found.Get()) return found;
        _found = _finder ? Ref<T>(_finder()) : Ref<T>();
        return _found.Get();
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        if (T* found = Get()) return found;
        throw DeadReferenceError("nothing found for a lazily resolved reference");
    }
    T& operator*() const { return *operator->(); }

private:
    Finder _finder;
    mutable Ref<T> _found;
};

}  // namespace engine
