/*
 * Holds one look-up pointer for the whole program and answers each race question through it.
 */
#include "progression/trophyroad/road_races.h"

#include <stdexcept>

namespace game {
namespace {

RoadRaces::Lookup& Registered() {
    static RoadRaces::Lookup lookup = nullptr;
    return lookup;
}

}  // namespace

void RoadRaces::Register(Lookup lookup) {
    if (Registered()) throw std::logic_error("the road's race look-up is registered twice");
    Registered() = lookup;
}

std::optional<RoadRaces::ForcedModifiers> RoadRaces::ForcedModifiersOf(const std::string& raceId) {
    // An array of three empty ids is still a value, so `Contains` reports that race as present.
    return Registered() ? Registered()(raceId) : std::nullopt;
}

}  // namespace game
