#pragma once

#include "engine/reflect/reflect.h"
#include "engine/render/color.h"

namespace pellwick::ingame::editor {

/// The kinds of log entry, numbered as the console stores them.
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

/// How one kind of log entry flashes on screen: colour, where it is switched on, and for how
/// many milliseconds its text stays and its vignette fades.
struct NotificationsViewSettings {
    NotificationsViewSettings() = default;
    NotificationsViewSettings(engine::render::Color color, bool enabledOnDevice,
                              bool enabledOnEditor, float messageOnScreenTime,
                              float vignetteOnScreenTime)
        : color(color),
          enabledOnDevice(enabledOnDevice),
          enabledOnEditor(enabledOnEditor),
          messageOnScreenTime(messageOnScreenTime),
          vignetteOnScreenTime(vignetteOnScreenTime) {}

    engine::render::Color color{1, 1, 1, 1};
    bool enabledOnDevice = false;
    bool enabledOnEditor = false;
    float messageOnScreenTime = 0;
    float vignetteOnScreenTime = 0;
};

/// The on-screen notification settings of every log kind.
struct NotificationSettings {
    /// The settings of a kind; a number outside the five gives settings that show nothing.
    NotificationsViewSettings& GetSettings(int32_t logType);

    NotificationsViewSettings _exception{{1, 0, 1, 1}, true, true, 2000, 1000};
    NotificationsViewSettings _error{{1, 0, 0, 1}, true, true, 2000, 1000};
    NotificationsViewSettings _warning{{1, 0.92156863f, 0.015686275f, 1}, true, false, 2000, 1000};
    NotificationsViewSettings _assert{{0, 1, 1, 1}, false, false, 2000, 1000};
    NotificationsViewSettings _log{{1, 1, 1, 1}, false, false, 2000, 1000};
    NotificationsViewSettings _empty{{1, 1, 1, 1}, false, false, 0, 0};
};

}  // namespace pellwick::ingame::editor
