#pragma once

#include "engine/object/signal.h"

namespace pellwick::services {

/// The locator's life events. A handler added to the instantiated, initialised or failed event
/// once that state has been reached is called at once and not kept; otherwise a handler is kept
/// at most once (adding it again moves it to the end) and is called by every later run.
/// Main thread only.
class ServicesManagerEvents {
public:
    using Handler = engine::Callback<void()>;

    static void AddOnServicesInstantiated(Handler handler);
    static void RemoveOnServicesInstantiated(const Handler& handler);
    static void AddOnServicesInitialized(Handler handler);
    static void RemoveOnServicesInitialized(const Handler& handler);
    static void AddOnServicesInitializationFailed(Handler handler);
    static void RemoveOnServicesInitializationFailed(const Handler& handler);
    static void AddOnServicesReset(Handler handler);
    static void RemoveOnServicesReset(const Handler& handler);
    static void AddOnForceNewSession(Handler handler);
    static void RemoveOnForceNewSession(const Handler& handler);
    static void AddOnServicesInitProgress(Handler handler);
    static void RemoveOnServicesInitProgress(const Handler& handler);

    // Raised by the initializer only.
    static void InvokeOnServicesInstantiated();
    static void InvokeOnServicesInitialized();
    static void InvokeOnServicesInitializationFailed();
    static void InvokeOnServicesInitProgress();
    /// Calls the reset handlers, then the force-new-session handlers when asked.
    static void InvokeOnServicesReset(bool forceNewSession);

    /// Resets every service as a restart of the game does, through the initializer that started
    /// them; false when none is running. Code that lives below the initializer restarts the
    /// services here rather than by naming it.
    static bool ResetAllServices();
    /// Installed once by the initializer.
    static void SetResetAllServices(bool (*reset)());

    /// Drops every handler (tests); the initializer's reset stays.
    static void Clear();
};

}  // namespace pellwick::services
