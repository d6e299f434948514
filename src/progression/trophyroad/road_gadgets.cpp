/*
 * Keeps one set of function pointers for the whole program and forwards each gadget question to
 * it, answering with an empty list, null or 0 while the matching pointer is unset.
 */
#include "progression/trophyroad/road_gadgets.h"

#include <stdexcept>

namespace game {
namespace {

// Built on first use, so a registration running before `main` finds it ready whatever the order of
// static initialisation.
RoadGadgets::Calls& Registered() {
    static RoadGadgets::Calls calls;
    return calls;
}

}  // namespace

void RoadGadgets::Register(const Calls& calls) {
    // `poolGadgetIds` alone marks the set as registered.
    if (Registered().poolGadgetIds)
        throw std::logic_error("the road's gadget calls are registered twice");
    Registered() = calls;
}

std::vector<std::string> RoadGadgets::PoolGadgetIds(const std::string& poolId) {
    return Registered().poolGadgetIds ? Registered().poolGadgetIds(poolId)
                                      : std::vector<std::string>{};
}

std::shared_ptr<Equipment> RoadGadgets::Find(const std::string& gadgetId) {
    return Registered().find ? Registered().find(gadgetId) : nullptr;
}

int32_t RoadGadgets::RaritySortOrder(const Equipment& gadget) {
    return Registered().raritySortOrder ? Registered().raritySortOrder(gadget) : 0;
}

}  // namespace game
