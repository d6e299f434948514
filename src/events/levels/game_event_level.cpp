#include "events/levels/game_event_level.h"

#include "inventory/resources/inventory_resource_factory.h"

namespace game::events {

ResourcePtr GameEventLevel::TryGetReward(int32_t position) const {
    if (RewardType != events::RewardType::Resource || !HasWon(position)) return nullptr;
    if (_params.rewardId.empty()) return nullptr;
    return InventoryResourceFactory::ResourceFromResourceId(_params.rewardId,
                                                            _params.rewardQuantity);
}

}  // namespace game::events
