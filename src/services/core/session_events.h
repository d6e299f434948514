#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pellwick::services {

/// The callbacks of the session events.
struct SessionDelegate {
    using OnFocusChanged = std::function<void(bool focusIsOn)>;
    using OnSessionRestart = std::function<void(const std::string& reason)>;
};

/// Announces focus changes and the start of each play session to the services.
/// A handler added twice is called twice. Main thread only.
class SessionEvents {
public:
    using FocusChanged = SessionDelegate::OnFocusChanged;
    using SessionRestart = SessionDelegate::OnSessionRestart;

    /// Answers an id for the matching Remove.
    static int AddOnFocusChanged(FocusChanged handler);
    static void RemoveOnFocusChanged(int id);
    static int AddOnSessionRestart(SessionRestart handler);
    static void RemoveOnSessionRestart(int id);

    static void TriggerFocusChanged(bool isFocusOn);
    /// The reasons in use are "background_timeout" and "reset_services".
    static void TriggerSessionRestart(const std::string& restartReason);
};

}  // namespace pellwick::services
