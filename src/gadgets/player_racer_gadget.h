#pragma once

#include <memory>

namespace game {

class Equipment;

/// How the gadget the player picks reaches the player's racer, whose characters live above the
/// gadgets: the race's characters register the call as the program starts. Until then, and in a
/// program without them, a pick reaches no racer. Main thread only.
class PlayerRacerGadget {
public:
    /// Gives `gadget` (null: none) to the player's racer of the race.
    using Call = void (*)(std::shared_ptr<Equipment> gadget);

    /// Registering twice stops the program with an error.
    static void Register(Call call);
    static void Set(std::shared_ptr<Equipment> gadget);
};

}  // namespace game
