#pragma once

#include "inventory/resources/inventory_resource.h"

namespace game::missions {

/// The reward pair of a mission: what every player gets, and what a VIP player gets besides (or
/// what goes into the vault for the others). Either side may be none; VIP-only missions have no
/// free side.
class MissionReward {
public:
    MissionReward() = default;
    MissionReward(ResourcePtr freeResource, ResourcePtr premiumResource)
        : FreeResource(std::move(freeResource)), PremiumResource(std::move(premiumResource)) {}

    ResourcePtr FreeResource;
    ResourcePtr PremiumResource;
};

}  // namespace game::missions
