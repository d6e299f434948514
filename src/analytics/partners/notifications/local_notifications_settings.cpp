/*
 * Gives the notification settings asset to the rest of the program and tells the reflection system
 * how to read it. Instance fetches it by folder and name, and once its fields have been read the
 * AfterRead hook fills in the texts left blank.
 */
#include "analytics/partners/notifications/local_notifications_settings.h"

#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::notifications {
namespace {
constexpr const char* kProductName = "Quorvane";
}

LocalNotificationsSettings& LocalNotificationsSettings::Instance() {
    return services::ConfigGetter::KeptOrBlank<LocalNotificationsSettings>(Folder, Name);
}

// Runs after the fields are read, so a text set in the asset is kept and only an empty one is
// replaced. Notif::TitleOrDefault falls back on this title for entries that have none.
void LocalNotificationsSettings::OnAfterDeserialize() {
    if (notifTitle.empty()) notifTitle = kProductName;
    if (notifChannel.name.empty()) notifChannel.name = kProductName;
}

REGISTER_TYPE(ChannelImportance) {
    type.FullName("Pellwick.LocalNotifications.ChannelImportance")
        .Value("None", ChannelImportance::None)
        .Value("Low", ChannelImportance::Low)
        .Value("Default", ChannelImportance::Default)
        .Value("High", ChannelImportance::High);
}

REGISTER_TYPE(AndroidNotifChannel) {
    type.FullName("Pellwick.LocalNotifications.AndroidNotifChannel")
        .Field("channelId", &AndroidNotifChannel::channelId)
        .Field("name", &AndroidNotifChannel::name)
        .Field("importance", &AndroidNotifChannel::importance)
        .Field("description", &AndroidNotifChannel::description)
        .Field("vibrations", &AndroidNotifChannel::vibrations)
        .Field("lights", &AndroidNotifChannel::lights);
}

// The quoted names are what stored data is matched by, so a C++ member can be renamed alone, but a
// changed quoted name no longer finds its value in existing assets.
REGISTER_TYPE(LocalNotificationsSettings, engine::Object) {
    using S = LocalNotificationsSettings;
    type.FullName("Pellwick.LocalNotifications.LocalNotificationsSettings")
        .Field("AreNotificationsEnabled", &S::AreNotificationsEnabled)
        .Field("AskForPermissionOnStartup", &S::AskForPermissionOnStartup)
        .Field("notifTitle", &S::notifTitle)
        .Field("addBadgeCount", &S::addBadgeCount)
        .Field("notifChannel", &S::notifChannel)
        .AfterRead(&S::OnAfterDeserialize);
}

}  // namespace pellwick::notifications
