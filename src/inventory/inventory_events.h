#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "core/events/event_bus.h"
#include "inventory/resources/inventory_resource.h"

namespace game {

class RewardModel;

/// How a grant is to be shown. The grant path reads `showAllCurrencies` and
/// `hideResourcePackAnalytics`; the others travel to the reward screens through the events.
struct RewardsVisibilityParams {
    bool addRewards = false;
    bool showRewards = false;
    bool showAllCurrencies = false;
    bool hideResourcePackAnalytics = false;
    bool packResources = false;
    bool overrideStoreSafeReward = false;
    /// The missions hold back the events the grant derives until a screen moment releases
    /// them, as for a shown grant. Set on every grant made while the inventory's reward events
    /// are held (`InventoryManager::HoldRewardEvents`), as the end of a race holds them.
    bool enqueueRewards = false;
};

/// The analytics context of a grant. Copies share one `extraParams` map when one was given.
struct InventoryAnalyticsParams {
    std::string location;
    std::string source;
    std::string resourcePackId;
    std::string resourcePackType;
    std::string funnelId;
    std::string costType;
    float costValue = 0;
    std::string isChoosable;
    std::string resourceId;
    std::shared_ptr<pellwick::analytics::AnalyticsParameters> extraParams;

    /// The extra map, made when absent.
    pellwick::analytics::AnalyticsParameters& Extra();
};

/// Before a grant writes anything.
struct BeforeInventoryAddEvent : events::IEvent {
    std::shared_ptr<RewardModel> RewardModel;
    RewardsVisibilityParams RewardsVisibilityParams;
};

/// After a grant was written and flushed.
struct AfterInventoryAddEvent : events::IEvent {
    std::shared_ptr<RewardModel> rewardModel;
    RewardsVisibilityParams rewardsVisibilityParams;
};

/// One resource of a grant was written.
struct InventoryItemAddedEvent : events::IEvent {
    ResourcePtr resource;
};

/// Any quantity of the inventory changed: `previousQuantity` is the signed change, not the
/// balance before it; `resource` is the parsed id with quantity 1, none when it does not parse.
class InventoryItemChangedEvent : public events::ObjectEvent {
public:
    ResourcePtr resource;
    int32_t previousQuantity = 0;
    int32_t newQuantity = 0;
};

}  // namespace game
