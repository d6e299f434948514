#pragma once

#include "ui/flow/notifications/in_game_notification.h"

namespace game {

/// New XP to fill into the XP gauge. It goes before every other notice, and only for a player
/// who has once held 300 trophies; otherwise it ends as soon as its turn comes.
class XpNotification : public InGameNotification {
public:
    static constexpr const char* XP_NOTIFICATION_TYPE = "xpNotification";
    static constexpr int32_t XP_PRIORITY = 0;

    XpNotification();

protected:
    std::string ClassName() const override { return "XpNotification"; }
    void OnLaunchNotification() override;
    void OnEndNotification() override {}
};

}  // namespace game
