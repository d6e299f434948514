/*
 * Keeps a notice's status in step with its owner's hooks: launching and ending each record the new
 * status and then call the subclass.
 */
#include "ui/flow/notifications/in_game_notification.h"

#include "engine/reflect/type_registry.h"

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
    // Set before the hook, so a subclass that ends its notice from within OnLaunchNotification
    // leaves it Finished rather than having it put back to Started.
    Status = InGameNotificationStatus::Started;
    OnLaunchNotification();
}

void InGameNotification::EndNotification() {
    Status = InGameNotificationStatus::Finished;
    OnEndNotification();
}

REGISTER_TYPE(InGameNotificationStatus) {
    type.FullName("Game.InGameNotificationStatus");
    type.Value("None", InGameNotificationStatus::None);
    type.Value("Started", InGameNotificationStatus::Started);
    type.Value("Finished", InGameNotificationStatus::Finished);
}

}  // namespace game
