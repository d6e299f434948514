#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::analytics::crashlytics_bridge {

/// The crash partner's panel in the developer overlay: provokes an uncaught exception, which
/// the partner records as a non-fatal report, or a crash of the game, reported at the next
/// start. The crash service makes it only where the overlay is available. Main thread only.
class CrashlyticsBridgeDebug : public engine::Behaviour {
public:
    static constexpr const char* UNCAUGHT_MESSAGE = "Uncaught exception for testing purposes.";

    /// Throws to whoever called it; the overlay's method row logs it as an exception.
    void ThrowUncaughtException();
    /// Ends the game with a fatal signal.
    [[noreturn]] void TriggerEngineCrash();

private:
    REFLECT(CrashlyticsBridgeDebug);
};

}  // namespace pellwick::analytics::crashlytics_bridge
