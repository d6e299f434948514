#pragma once

#include <string>
#include <string_view>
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

    void Add(Handler handler) { _listeners.Add(std::move(handler)); }
    template <class C, class M>
    void Add(C* owner, M method) {
        _listeners.Add(owner, method);
    }
    void Remove(const Handler& handler) { _listeners.Remove(handler); }
    template <class C, class M>
    void Remove(C* owner, M method) {
        _listeners.Remove(owner, method);
    }
    /// Drops the callbacks added in code; the bound methods stay.
    void RemoveAll() { _listeners.RemoveAll(); }
    size_t Count() const { return _listeners.Count() + bindings.size(); }

    /// Calls the code callbacks in the order they were added, then the bound methods in list
    /// order, resolving their paths from `owner`.
    void Invoke(Component& owner);

    /// The bound methods, as data gives them.
    std::vector<std::string> bindings;

private:
    Signal<> _listeners;
};

}  // namespace engine
