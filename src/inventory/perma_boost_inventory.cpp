#include "inventory/perma_boost_inventory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/inventory/player_inventory_service.h"
#include "gamedata/data_class_generator.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "services/core/services_manager.h"

namespace game::permaboost {
namespace {

HallOfFameQuantity& InstalledHallOfFame() {
    static HallOfFameQuantity quantity = nullptr;
    return quantity;
}

}  // namespace

bool InstallHallOfFameQuantity(HallOfFameQuantity quantity) {
    if (InstalledHallOfFame()) {
        std::fprintf(stderr, "InstallHallOfFameQuantity: a second hall-of-fame quantity\n");
        std::abort();
    }
    InstalledHallOfFame() = quantity;
    return true;
}

std::unique_ptr<deterministic::PermaBoostInventoryManager> PlayerPermaBoostInventory() {
    auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::PermaBoostDataGenerator>();
    if (!generator) return nullptr;
    using pellwick::data::inventory::PlayerInventoryService;
    const auto held = [](const std::string& resourceId) -> int32_t {
        auto* inventory =
            pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                true);
        if (!inventory || !inventory->InventoryMap().contains(resourceId)) return 0;
        return inventory->GetQuantity(resourceId);
    };
    // Rewards grant a boost under its resource id, the kind first ("permaboost_start_run"); a
    // level held under the bare table id counts too, and the larger of the two is the level.
    const auto quantity = [held](const std::string& id) -> int32_t {
        // The prefixed id is made in room kept for it: the race's end asks for every boost.
        thread_local std::string prefixed;
        prefixed.assign(PERMA_BOOST_RESOURCE_PREFIX);
        prefixed += id;
        return std::max(held(id), held(prefixed));
    };
    const auto hallOfFame = [](const std::string& resourceId) -> int32_t {
        const HallOfFameQuantity installed = InstalledHallOfFame();
        return installed ? installed(resourceId) : 0;
    };
    auto inventory = std::make_unique<deterministic::PermaBoostInventoryManager>(
        generator, quantity, hallOfFame);
    inventory->OnStart();
    return inventory;
}

}  // namespace game::permaboost
