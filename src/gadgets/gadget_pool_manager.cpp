#include "gadgets/gadget_pool_manager.h"

#include "engine/reflect/type_registry.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_catalogue.h"

namespace game {
namespace {

/// The pools of the balancing, once the game data has loaded.
std::shared_ptr<deterministic::GadgetPoolDataGenerator> Pools() {
    return gamedata::DataClassGenerator::GetDataGenerator<deterministic::GadgetPoolDataGenerator>();
}

}  // namespace

const std::shared_ptr<deterministic::GadgetPool> GadgetPoolManager::_defaultPool =
    std::make_shared<deterministic::GadgetPool>();

void GadgetPoolManager::OnStart() { SetIsStarted(true); }

std::shared_ptr<deterministic::GadgetPool> GadgetPoolManager::Resolve(
    const deterministic::GadgetPoolDataGenerator* pools, const GadgetCatalogue* gadgets,
    const std::string& poolId) {
    if (pools) {
        if (const auto found = pools->GadgetPools().find(poolId);
            found != pools->GadgetPools().end())
            return found->second;
    }
    std::shared_ptr<Equipment> gadget;
    if (gadgets && gadgets->TryGetEquipmentByStringId(poolId, gadget)) {
        auto pool = std::make_shared<deterministic::GadgetPool>();
        pool->AddGadget(std::move(gadget));
        return pool;
    }
    return _defaultPool;
}

std::shared_ptr<deterministic::GadgetPool> GadgetPoolManager::GetGadgetPool(
    const std::string& poolId) {
    const EquipmentManager* equipments = EquipmentManager::Instance();
    return Resolve(Pools().get(), equipments ? &equipments->Catalogue() : nullptr, poolId);
}

bool GadgetPoolManager::IsGadgetPool(const std::string& poolId) {
    const auto pools = Pools();
    return pools && pools->GadgetPools().count(poolId) > 0;
}

REGISTER_TYPE(GadgetPoolManager, AMonoManager) { type.FullName("Game.GadgetPoolManager"); }

}  // namespace game
