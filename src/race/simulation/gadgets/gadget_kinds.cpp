/*
 * Turns gadget kinds and effect links into readable text, for example for error messages, and
 * falls back to the number for values without a name.
 */
#include "race/simulation/gadgets/gadget_kinds.h"

namespace game::deterministic {

// The switch has no default, so compilers can warn when a new enumerator is not handled here.
std::string EnumName(GadgetStateMachineType type) {
    switch (type) {
        case GadgetStateMachineType::BonusMalus:
            return "BonusMalus";
        case GadgetStateMachineType::Boost:
            return "Boost";
        case GadgetStateMachineType::Loading:
            return "Loading";
        case GadgetStateMachineType::LoadUnload:
            return "LoadUnload";
        case GadgetStateMachineType::TerrainSwitch:
            return "TerrainSwitch";
        case GadgetStateMachineType::EvolutiveDistance:
            return "EvolutiveDistance";
        case GadgetStateMachineType::Stack:
            return "Stack";
    }
    // A value outside the enum, such as 9 cast from data, becomes "9" instead of failing.
    return std::to_string(static_cast<int32_t>(type));
}

// GadgetSpeedFromBonusTypeInitializer puts this text into its exception for unsupported links.
std::string EnumName(GadgetStateMachineRemoteLink link) {
    switch (link) {
        case GadgetStateMachineRemoteLink::Bonus:
            return "Bonus";
        case GadgetStateMachineRemoteLink::Malus:
            return "Malus";
        case GadgetStateMachineRemoteLink::Evolutive:
            return "Evolutive";
        case GadgetStateMachineRemoteLink::Charge:
            return "Charge";
        case GadgetStateMachineRemoteLink::TerrainSwitch:
            return "TerrainSwitch";
        case GadgetStateMachineRemoteLink::Stack:
            return "Stack";
    }
    return std::to_string(static_cast<int32_t>(link));
}

}  // namespace game::deterministic
