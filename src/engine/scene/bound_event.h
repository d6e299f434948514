#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/signal.h"

namespace engine {

class Component;

/// Calls the method that `binding` names, "path:Type.Method" or "path:Type.Method(text)", from
/// `from`: the object at `path` (below `from`'s object, else the nearest object above of that
/// name or with that path below it; "." is `from`'s object), its component of the registered
/// type, and a method registered on it. A binding that finds nothing is logged with `what`.
void CallMethodBinding(Component& from, const std::string& binding, std::string_view what);
/// Why `binding` would find nothing to call from `from` ("no such method"), or "" when it would.
std::string CheckMethodBinding(Component& from, const std::string& binding);

/// A component's event without arguments that two kinds of listeners hear: callbacks added in
/// code, and methods bound in data (a list of bindings as `CallMethodBinding` reads them).
/// `RemoveAll` drops the code callbacks and keeps the bound methods. Main thread only.
class BoundEvent {
public:
    using Handler = Signal<>::Handler;

    /// Adds and removes code callbacks as `Signal` does: an owner and a method, an owner, a key
    /// and a lambda, or `Forever`.
    template <class... Arguments>
    void Add(Arguments&&... arguments) {
        _listeners.Add(std::forward<Arguments>(arguments)...);
    }
    template <class... Arguments>
    void Remove(Arguments&&... arguments) {
        _listeners.Remove(std::forward<Arguments>(arguments)...);
    }
    /// A handler written in place, as `{owner, &C::Method}`.
    void Remove(const Handler& handler) { _listeners.Remove(handler); }
    void RemoveAllOf(const Object* owner) { _listeners.RemoveAllOf(owner); }
    /// Drops the callbacks added in code; the bound methods stay.
    void RemoveAll() { _listeners.RemoveAll(); }
    size_t Count() const { return _listeners.Count() + bindings.size(); }

    /// Calls the code callbacks in the order they were added, then the bound methods in list
    /// order, resolving their paths from `owner`. A binding that finds nothing is logged as a
    /// binding of `what`.
    void Invoke(Component& owner, std::string_view what = "event");

    /// The bound methods, as data gives them.
    std::vector<std::string> bindings;

private:
    Signal<> _listeners;
};

}  // namespace engine
