#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"

namespace game::deterministic {

/// An event recorded by a state during a race's resolution and replayed on the racer's own bus
/// when playback reaches the output that carries it; every listener sees the recorded instance.
class IEvent : public events::ObjectEvent {
public:
    /// The event's name and fields; floats in their shortest round-trip text, so the text
    /// identifies the values to the bit.
    virtual std::string ToString() const = 0;
};

using EventList = std::vector<std::shared_ptr<const IEvent>>;

}  // namespace game::deterministic
