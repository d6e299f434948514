#pragma once

#include <cstdint>
#include <functional>

namespace platform {

/// The system's notice that the device runs low on memory. Listeners are called on the main
/// thread, in the order they were added. A desktop sends no such notice: the stand-in raises it
/// when told (`Notify`, which the developer tools and tests call) and notes it in the log
/// ("LowMemory: notice sent to 2 listeners").
class LowMemory {
public:
    using Listener = std::function<void()>;
    using Token = uint64_t;

    /// Adds a listener; the token removes it. Never 0.
    static Token AddListener(Listener listener);
    /// Removes the listener of `token`; nothing for an unknown or used token.
    static void RemoveListener(Token token);
    static size_t ListenerCount();

    /// Tells every listener that memory runs low. A listener may remove itself or another.
    static void Notify();
};

}  // namespace platform
