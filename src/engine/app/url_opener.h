#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// Hands an address to the desktop's opener program, passed as one argument and never through a
/// shell; the opener is reaped when it ends, by a thread that waits for it alone. Main thread
/// only.
class UrlOpener {
public:
    /// False, with nothing started, for an empty address, one holding a control character or
    /// one that would read as an option; false too when the opener cannot be started.
    static bool Open(std::string_view url);
    /// Replaces what opens addresses (tests, the scenario driver); null restores the desktop's.
    static void SetHandler(std::function<bool(std::string_view url)> handler);
    /// Whether `url` may be handed to an opener at all.
    static bool IsAcceptable(std::string_view url);
};

}  // namespace engine
