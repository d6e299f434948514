/*
 * Picks the on-screen notification settings for a log kind given as a plain number, and registers
 * the kinds and their settings with reflection. GetSettings hands back a reference into the
 * NotificationSettings object itself, so writing through the result changes the stored settings.
 */
#include "devtools/editor/notification_settings.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::ingame::editor {

NotificationsViewSettings& NotificationSettings::GetSettings(int32_t logType) {
    // The enum has a fixed int32_t base, so converting any number is well defined; 7, for
    // instance, matches no case and drops out of the switch to _empty, which all unknown numbers
    // share.
    switch (LogType(logType)) {
        case LogType::Error:
            return _error;
        case LogType::Assert:
            return _assert;
        case LogType::Warning:
            return _warning;
        case LogType::Log:
            return _log;
        case LogType::Exception:
            return _exception;
    }
    return _empty;
}

REGISTER_TYPE(LogType) {
    type.FullName("Pellwick.InGame.Editor.LogType")
        .Value("Error", LogType::Error)
        .Value("Assert", LogType::Assert)
        .Value("Warning", LogType::Warning)
        .Value("Log", LogType::Log)
        .Value("Exception", LogType::Exception);
}

REGISTER_TYPE(NotificationsViewSettings) {
    type.FullName("Pellwick.InGame.Editor.NotificationsViewSettings")
        .Field("color", &NotificationsViewSettings::color)
        .Field("enabledOnDevice", &NotificationsViewSettings::enabledOnDevice)
        .Field("enabledOnEditor", &NotificationsViewSettings::enabledOnEditor)
        .Field("messageOnScreenTime", &NotificationsViewSettings::messageOnScreenTime)
        .Field("vignetteOnScreenTime", &NotificationsViewSettings::vignetteOnScreenTime);
}

// The names given here match the C++ members, underscore included, and the fallback entry is
// registered alongside the five real kinds.
REGISTER_TYPE(NotificationSettings) {
    type.FullName("Pellwick.InGame.Editor.NotificationSettings")
        .Field("_exception", &NotificationSettings::_exception)
        .Field("_error", &NotificationSettings::_error)
        .Field("_warning", &NotificationSettings::_warning)
        .Field("_assert", &NotificationSettings::_assert)
        .Field("_log", &NotificationSettings::_log)
        .Field("_empty", &NotificationSettings::_empty);
}

}  // namespace pellwick::ingame::editor
