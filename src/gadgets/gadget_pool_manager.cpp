/*
 * Resolves a pool id in a fixed order: a named pool, then a single gadget with that text id, then
 * the shared empty pool, so an unknown id still gives a pool. GetGadgetPool feeds Resolve the
 * loaded pools and the equipment manager's catalogue, either of which may be missing. As the
 * program starts, similar look-ups are registered for the road's rules as callbacks, which fetch
 * their data when they are called.
 */
#include "gadgets/gadget_pool_manager.h"

#include "engine/reflect/type_registry.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_catalogue.h"
#include "gadgets/gadget_data_generator.h"
#include "inventory/rarity/rarity.h"
#include "progression/trophyroad/road_gadgets.h"

namespace game {
namespace {

/// The pools of the balancing, once the game data has loaded.
std::shared_ptr<deterministic::GadgetPoolDataGenerator> Pools() {
    return gamedata::DataClassGenerator::GetDataGenerator<deterministic::GadgetPoolDataGenerator>();
}

// The road's rules, below the gadgets, read their pools and the catalogue through these.
[[maybe_unused]] const bool registeredRoadGadgets =
    (RoadGadgets::Register({
         .poolGadgetIds =
             [](const std::string& poolId) {
                 std::vector<std::string> ids;
                 const auto pool = GadgetPoolManager::GetGadgetPool(poolId);
                 if (!pool) return ids;
                 for (const auto& gadget : pool->Gadgets()) {
                     if (gadget) ids.push_back(gadget->uniqueStringId());
                 }
                 return ids;
             },
         .find = [](const std::string& gadgetId) -> std::shared_ptr<Equipment> {
             const auto catalogue = gamedata::DataClassGenerator::GetDataGenerator<
                 deterministic::GadgetDataGenerator>();
             // The stated return type lets this lambda return nullptr here and a shared pointer
             // below; deduction would refuse the two types.
             if (!catalogue) return nullptr;
             const auto& gadgets = catalogue->GadgetsByStringId();
             const auto found = gadgets.find(gadgetId);
             return found == gadgets.end() ? nullptr : found->second;
         },
         .raritySortOrder =
             [](const Equipment& gadget) {
                 const Rarity* rarity = gadget.RarityLink();
                 // A gadget without a rarity sorts as 0.
                 return rarity ? rarity->SortOrder() : 0;
             },
     }),
     true);

}  // namespace

// Unknown ids all get this very object, and its type is not const, so a caller must not add a
// gadget to the pool it was given: the gadget would then appear under every unknown id.
const std::shared_ptr<deterministic::GadgetPool> GadgetPoolManager::_defaultPool =
    std::make_shared<deterministic::GadgetPool>();

void GadgetPoolManager::OnStart() { SetIsStarted(true); }

std::shared_ptr<deterministic::GadgetPool> GadgetPoolManager::Resolve(
    const deterministic::GadgetPoolDataGenerator* pools, const GadgetCatalogue* gadgets,
    const std::string& poolId) {
    if (pools) {
        // A named pool wins over a gadget of the same id, and is returned even when it is empty.
        if (const auto found = pools->GadgetPools().find(poolId);
            found != pools->GadgetPools().end())
            return found->second;
    }
    std::shared_ptr<Equipment> gadget;
    if (gadgets && gadgets->TryGetEquipmentByStringId(poolId, gadget)) {
        // Built anew on each call, so two look-ups of one gadget id give different pool objects
        // holding the same gadget.
        auto pool = std::make_shared<deterministic::GadgetPool>();
        pool->AddGadget(std::move(gadget));
        return pool;
    }
    return _defaultPool;
}

std::shared_ptr<deterministic::GadgetPool> GadgetPoolManager::GetGadgetPool(
    const std::string& poolId) {
    const EquipmentManager* equipments = EquipmentManager::Instance();
    // The temporary from Pools() lives until the end of this statement, so the bare pointer stays
    // valid throughout Resolve.
    return Resolve(Pools().get(), equipments ? &equipments->Catalogue() : nullptr, poolId);
}

bool GadgetPoolManager::IsGadgetPool(const std::string& poolId) {
    const auto pools = Pools();
    return pools && pools->GadgetPools().count(poolId) > 0;
}

REGISTER_TYPE(GadgetPoolManager, AMonoManager) { type.FullName("Game.GadgetPoolManager"); }

}  // namespace game
