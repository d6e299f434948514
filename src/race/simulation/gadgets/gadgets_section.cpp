// The "gadgets" section of the balancing document, as the game-data loader reads it.
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data_loader.h"
#include "race/simulation/gadgets/gadgets_data.h"

namespace game::deterministic {
namespace {

void BuildGadgetsSection(void* section) { static_cast<GadgetsData*>(section)->SetDataConfig(); }

const std::vector<SerializedGadgetItem>& GadgetRowsOf(const void* section) {
    return static_cast<const GadgetsData*>(section)->GADGET;
}

const std::vector<SerializedGadgetPoolItem>& PoolRowsOf(const void* section) {
    return static_cast<const GadgetsData*>(section)->GADGET_POOLS;
}

}  // namespace

QUORVANE_GADGETS_SECTION(GadgetsData, &BuildGadgetsSection, &GadgetRowsOf, &PoolRowsOf);

}  // namespace game::deterministic
