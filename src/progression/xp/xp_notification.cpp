/*
 * Launching hands the notification to the XP manager, which then decides when it ends; with no
 * manager or too few trophies it ends itself.
 */
#include "progression/xp/xp_notification.h"

#include "progression/xp/xp_manager.h"

namespace game {

XpNotification::XpNotification() {
    NotificationType = XP_NOTIFICATION_TYPE;
    Priority = XP_PRIORITY;
}

void XpNotification::OnLaunchNotification() {
    XpManager* xp = XpManager::Instance();
    if (xp && xp->HasEnoughTrophiesForFillXp()) {
        xp->OpenFillXp(std::static_pointer_cast<XpNotification>(shared_from_this()));
        return;
    }
    EndNotification();
}

}  // namespace game
