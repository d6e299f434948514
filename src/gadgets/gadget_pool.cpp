/*
 * Groups the catalogue's gadgets into named pools, one table row adding one gadget to one pool.
 * Initialize finds the table and the gadget catalogue in the loaded data and passes them to Init,
 * which looks each gadget up by text id and shares the catalogue's object with the pool. The
 * catalogue must be filled by then, since gadgets are resolved here and not when a pool is read.
 */
#include "gadgets/gadget_pool.h"

#include "gadgets/equipment.h"
#include "gamedata/game_data_loader.h"
#include "gadgets/gadget_data_generator.h"
#include "services/logging/zem_log.h"

namespace game::deterministic {
namespace {

constexpr const char* kEmitter = "GadgetPoolDataGenerator";

}  // namespace

void GadgetPool::AddGadget(std::shared_ptr<Equipment> gadget) {
    if (gadget) _gadgets.push_back(std::move(gadget));
}

std::string GadgetPool::ToString() const {
    std::string text;
    for (const auto& gadget : _gadgets) {
        if (!text.empty()) text += ";";
        text += gadget->uniqueStringId();
    }
    return text;
}

void GadgetPoolDataGenerator::Initialize() {
    _gadgetPools.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    const auto catalogue = GetDataGenerator<GadgetDataGenerator>();
    if (data && catalogue) Init(data->RecommendedGadgetPoolConfig(), *catalogue);
}

void GadgetPoolDataGenerator::Init(
    const std::vector<gamedata::SerializedRecommendedGadgetPoolItem>& rows,
    const GadgetDataGenerator& catalogue) {
    using pellwick::logging::ZemLog;
    _gadgetPools.clear();
    const auto& gadgets = catalogue.GadgetsByStringId();
    for (const auto& row : rows) {
        // An absent id and an empty one are refused alike; in the message the absent one reads as
        // null.
        if (!row.GADGET_ID || row.GADGET_ID->empty() || !row.POOL_ID || row.POOL_ID->empty()) {
            ZemLog::Error(
                kEmitter,
                "[Initialize] SerializedRecommendedGadgetPoolItem null reference detected "
                "(GadgetId = " +
                    row.GADGET_ID.value_or("null") +
                    ", GadgetPoolId = " + row.POOL_ID.value_or("null") + ")");
            continue;
        }
        // The pool is entered before its gadget is looked up, so a pool whose gadgets are all
        // unknown still exists, empty.
        auto& pool = _gadgetPools[*row.POOL_ID];
        if (!pool) pool = std::make_shared<GadgetPool>();
        const auto found = gadgets.find(*row.GADGET_ID);
        if (found == gadgets.end()) {
            ZemLog::Error(kEmitter, "[Initialize] Gadget with id " + *row.GADGET_ID + " not found");
            continue;
        }
        pool->AddGadget(found->second);
    }
}

}  // namespace game::deterministic
