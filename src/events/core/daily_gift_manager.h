#pragma once

#include <memory>
#include <string>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/shop_tables.h"
#include "inventory/resources/inventory_resource.h"

namespace game::events {

class RollingTimer;

/// Hands out one gift per day during an event that has a daily gift row. A day is a window of
/// 24 hours aligned on the event's own start time of day (UTC midnight unless the event runs on
/// a cycle); the last claim is one inventory quantity shared by every event, in server time.
/// A plain manager. Main thread only.
class DailyGiftManager : public VIZORManager {
public:
    static constexpr const char* NOTIFICATION_TERM = "NOTIF_DAILY_GIFT24";

    DailyGiftManager() : VIZORManager("DailyGiftManager") {}
    int32_t Priority() const override { return 0; }

    /// The started manager, or none.
    static DailyGiftManager* Instance();

    /// Today's gift of a running event, unless one was claimed in the current window.
    ResourcePtr TryGetTodaysDailyGift(const std::string& eventId);
    /// A live timer to the next window when it opens before the event ends, else a finished
    /// timer. The caller owns it.
    engine::Owned<RollingTimer> GetNextDailyGiftTimer(const std::string& eventId);
    void MarkTodayClaimed();
    void ResetDailyGiftClaimableProgression();

    /// The reminder's text, translated as the manager starts.
    const std::string& NotificationText() const { return _notificationText; }

protected:
    void OnStart() override;

private:
    REFLECT(DailyGiftManager);

    std::string _notificationText;
    bool _loaded = false;
};

}  // namespace game::events
