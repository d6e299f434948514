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

/// While an event with a daily gift row runs, lets the player claim its gift once per day. Days
/// are counted in 24-hour steps from the time of day at which the event starts (UTC midnight
/// for an event without a cycle). Every event shares one inventory quantity that records when a
/// gift was last claimed, in server time.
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
