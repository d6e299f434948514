/*
 * Lets the opponents' code ask about the current event through one shared table of function
 * pointers; a query whose pointer is null gives an empty answer.
 */
#include "race/opponents/ai_event_rules.h"

#include <stdexcept>

namespace game {
namespace {

// The function-local static is built on first use, so a registration made during static
// initialisation never meets an unconstructed table.
AiEventRules::Calls& Registered() {
    static AiEventRules::Calls calls;
    return calls;
}

}  // namespace

void AiEventRules::Register(const Calls& calls) {
    if (Registered().allowedGadgets)
        throw std::logic_error("the opponents' event rules are registered twice");
    Registered() = calls;
}

std::optional<AiEventRules::Gadgets> AiEventRules::AllowedGadgets() {
    return Registered().allowedGadgets ? Registered().allowedGadgets() : std::nullopt;
}

std::optional<AiEventRules::GadgetLevelBound> AiEventRules::CurrentGadgetLevelBound() {
    return Registered().gadgetLevelBound ? Registered().gadgetLevelBound() : std::nullopt;
}

std::vector<std::shared_ptr<IInventoryResource>> AiEventRules::LaterRewards() {
    if (!Registered().laterRewards) return {};
    return Registered().laterRewards();
}

std::string AiEventRules::CurrentEventName() {
    return Registered().eventName ? Registered().eventName() : std::string();
}

}  // namespace game
