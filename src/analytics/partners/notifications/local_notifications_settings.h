#pragma once

#include <cstdint>
#include <string>

#include "engine/object/object.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"

namespace pellwick::notifications {

/// How loud the notification channel is; the values are the phone's channel levels.
enum class ChannelImportance : int32_t { None = 0, Low = 2, Default = 3, High = 4 };

/// The one channel the game's notifications go out on. The desktop shows `name` as the
/// sending application.
struct AndroidNotifChannel {
    std::string channelId = "channel_id";
    std::string name;
    ChannelImportance importance = ChannelImportance::High;
    std::string description = "Notifications for the game";
    bool vibrations = true;
    bool lights = true;
};

/// The local notifications' settings asset ("PellwickServices/UX/LocalNotifications"), read
/// once and kept. An empty title or channel name is taken as the product's name.
class LocalNotificationsSettings : public engine::Object {
public:
    static constexpr const char* Folder = "PellwickServices/UX";
    static constexpr const char* Name = "LocalNotifications";

    /// The asset, or a blank one with the defaults while it is missing.
    static LocalNotificationsSettings& Instance();

    bool AreNotificationsEnabled = true;
    bool AskForPermissionOnStartup = true;
    std::string notifTitle;
    bool addBadgeCount = true;
    /// Listeners the designers bind: the permission answer, and the callback data of the
    /// notification that opened the game.
    engine::Signal<bool> OnNotificationsSettingsChanged;
    engine::Signal<const std::string&> OnAppLaunchedFromNotification;
    AndroidNotifChannel notifChannel;

protected:
    void OnAfterDeserialize();

private:
    REFLECT(LocalNotificationsSettings);
};

}  // namespace pellwick::notifications
