#pragma once

#include <memory>
#include <string>
#include <vector>

namespace game::deterministic {

// TODO(core): derive from the game event bus's event contract when it lands.

/// An event recorded by a state during a race's resolution and replayed on the racer's own bus
/// when playback reaches the output that carries it.
class IEvent {
public:
    virtual ~IEvent() = default;
    /// The event's name and fields; floats in their shortest round-trip text, so the text
    /// identifies the values to the bit.
    virtual std::string ToString() const = 0;
};

using EventList = std::vector<std::shared_ptr<const IEvent>>;

}  // namespace game::deterministic
