#pragma once

#include <cstdint>
#include <string>

namespace game::deterministic {

/// A gadget's kind; it chooses the gadget graph the racer runs.
enum class GadgetStateMachineType : int32_t {
    BonusMalus = 0,
    Boost = 1,
    Loading = 2,
    LoadUnload = 3,
    TerrainSwitch = 4,
    EvolutiveDistance = 5,
    Stack = 6,
};

/// The role of one effect of a gadget; graph nodes ask for their numbers by it.
enum class GadgetStateMachineRemoteLink : int32_t {
    Bonus = 0,
    Malus = 1,
    Evolutive = 2,
    Charge = 3,
    TerrainSwitch = 4,
    Stack = 5,
};

std::string EnumName(GadgetStateMachineType type);
std::string EnumName(GadgetStateMachineRemoteLink link);

}  // namespace game::deterministic
