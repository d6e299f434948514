/*
 * Moves a notification from Started to Finished, calling the type's own hook after each change.
 * The XP notification hands itself to the XP manager when there is something to fill, and
 * otherwise ends at once.
 */
#include "shell/badges/in_game_notification.h"

#include "engine/reflect/type_registry.h"
#include "progression/xp/xp_manager.h"

namespace game {
namespace {

const char* StatusName(InGameNotificationStatus status) {
    switch (status) {
        case InGameNotificationStatus::Started:
            return "Started";
        case InGameNotificationStatus::Finished:
            return "Finished";
        default:
            return "None";
    }
}

}  // namespace

std::string InGameNotification::ToString() const {
    return "[" + ClassName() + ": " + StatusName(Status) + "]";
}

void InGameNotification::LaunchNotification() {
    // Set before the hook, because the hook may end the notification at once; set afterwards,
    // Started would overwrite Finished.
    Status = InGameNotificationStatus::Started;
    OnLaunchNotification();
}

void InGameNotification::EndNotification() {
    Status = InGameNotificationStatus::Finished;
    OnEndNotification();
}

XpNotification::XpNotification() {
    NotificationType = XP_NOTIFICATION_TYPE;
    Priority = XP_PRIORITY;
}

void XpNotification::OnLaunchNotification() {
    XpManager* xp = XpManager::Instance();
    if (xp && xp->HasEnoughTrophiesForFillXp()) {
        // `shared_from_this` needs the notification to be owned by a `shared_ptr` already. On this
        // path it stays Started when the hook returns.
        xp->OpenFillXp(std::static_pointer_cast<XpNotification>(shared_from_this()));
        return;
    }
    EndNotification();
}

REGISTER_TYPE(InGameNotificationStatus) {
    type.FullName("Game.InGameNotificationStatus");
    type.Value("None", InGameNotificationStatus::None);
    type.Value("Started", InGameNotificationStatus::Started);
    type.Value("Finished", InGameNotificationStatus::Finished);
}

}  // namespace game
