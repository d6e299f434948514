#pragma once

#include <cstdint>

#include "engine/object/object.h"

namespace game::gamedata {

/// A currency as the unlock conditions read it: how much the player holds and the most ever
/// held. The currencies themselves, with their looks and the inventory that keeps their amounts,
/// derive from it above the game data, so that a condition names its currency asset directly.
class ConditionCurrency : public engine::Object {
public:
    /// How much of the currency the player holds.
    virtual int32_t CurrentValue() const = 0;
    /// The most of the currency the player ever held, the current amount included.
    virtual int32_t MaxCurrencyReached() const = 0;
};

}  // namespace game::gamedata
