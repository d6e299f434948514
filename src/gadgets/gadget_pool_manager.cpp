#include "gadgets/gadget_pool_manager.h"

#include "gadgets/equipment_manager.h"

namespace game {

GadgetPoolManager::GadgetPoolManager(
    std::shared_ptr<const deterministic::GadgetPoolDataGenerator> pools,
    std::shared_ptr<const EquipmentManager> equipments)
    : _pools(std::move(pools)), _equipments(std::move(equipments)) {}

bool GadgetPoolManager::IsGadgetPool(const std::string& poolId) const {
    return _pools && _pools->GadgetPools().count(poolId) > 0;
}

std::shared_ptr<deterministic::GadgetPool> GadgetPoolManager::GetGadgetPool(
    const std::string& poolId) const {
    if (_pools) {
        if (const auto found = _pools->GadgetPools().find(poolId);
            found != _pools->GadgetPools().end()) {
            return found->second;
        }
    }
    std::shared_ptr<Equipment> gadget;
    if (_equipments && _equipments->TryGetEquipmentByStringId(poolId, gadget)) {
        auto pool = std::make_shared<deterministic::GadgetPool>();
        pool->AddGadget(std::move(gadget));
        return pool;
    }
    return _defaultPool;
}

}  // namespace game
