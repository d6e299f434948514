#pragma once

#include <memory>

#include "core/events/event_bus.h"

namespace game::events {

// The power-grind game event, defined with the game events.
class PowerGrindGameEvent;

/// Concerns one power-grind game event; analytics fills its power-grind parameters from it.
class PowerGrindEvent : public ObjectEvent {
public:
    std::shared_ptr<PowerGrindGameEvent> powerGrindGameEvent;
};

/// Sent by the power-grind lobby when the player locks the chosen training.
class StartPowerGrindEvent : public PowerGrindEvent {};

}  // namespace game::events
