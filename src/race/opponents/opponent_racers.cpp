/*
 * Forwards the opponents' questions to a table of function pointers, which Register copies in and
 * the other functions read. Each forwarder tests its own pointer first, so an unset one gives a
 * neutral answer: false, null, no action, a default Recommendation or nullopt.
 */
#include "race/opponents/opponent_racers.h"

#include <stdexcept>
#include <utility>

namespace game {
namespace {

// Built on first use, so a registration made during another source file's static initialisation
// finds it ready whatever the order.
OpponentRacers::Calls& Registered() {
    static OpponentRacers::Calls calls;
    return calls;
}

}  // namespace

void OpponentRacers::Register(const Calls& calls) {
    // isPlayer alone marks the table as filled, so a registration must set it for a second one to
    // be caught.
    if (Registered().isPlayer)
        throw std::logic_error("the opponents' racer calls are registered twice");
    Registered() = calls;
}

bool OpponentRacers::IsPlayer(const Character& racer) {
    return Registered().isPlayer && Registered().isPlayer(racer);
}

std::shared_ptr<CharacterData> OpponentRacers::Record(const Character& racer) {
    return Registered().record ? Registered().record(racer) : nullptr;
}

void OpponentRacers::Link(Character& racer, std::shared_ptr<CharacterData> record) {
    if (Registered().link) Registered().link(racer, std::move(record));
}

void OpponentRacers::ReadPlayerLevels(Character& racer) {
    if (Registered().readPlayerLevels) Registered().readPlayerLevels(racer);
}

OpponentRacers::Recommendation OpponentRacers::RecommendationOf(const ARace& race) {
    return Registered().recommendationOf ? Registered().recommendationOf(race) : Recommendation{};
}

std::optional<OpponentRacers::Gadgets> OpponentRacers::RankGadgets(
    const std::string& sequence, const Gadgets& gadgets,
    const std::map<deterministic::DeterministicTerrain, float>& terrainLevels,
    int32_t gadgetLevel) {
    if (!Registered().rankGadgets) return std::nullopt;
    return Registered().rankGadgets(sequence, gadgets, terrainLevels, gadgetLevel);
}

}  // namespace game
