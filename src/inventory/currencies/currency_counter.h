#pragma once

#include "engine/scene/behaviour.h"

namespace game {

class Currency;

/// A counter on screen that shows one currency, as the currency manager keeps it: the one
/// registered last for each currency is where currency gained outside the reward page flies to.
/// The counters themselves are widgets of the rewards, above the inventory.
class ACurrencyCounter : public engine::Behaviour {
public:
    /// The currency shown; null while none is linked.
    virtual Currency* LinkedCurrency() const = 0;
};

}  // namespace game
