#pragma once

#include <cstdint>
#include <memory>

namespace game {

class Character;
class Equipment;
class GadgetBehaviour;

/// What a racer and the race ask of the in-race gadgets, which sit above the race's runtime:
/// the gadgets' own source registers the calls as the program starts (before `main`), and each
/// goes to the gadget behaviours' manager of the game, doing nothing while the game has none.
class RacerGadgets {
public:
    struct Calls {
        /// Puts a new behaviour of `gadget` at `level` on the racer.
        void (*equip)(Character& racer, std::shared_ptr<Equipment> gadget, int32_t level) = nullptr;
        /// Puts the racer's picked gadget on it, outside the race's list, and makes that
        /// behaviour (none without a picked gadget) the racer's own.
        void (*equipPlayer)(Character& racer) = nullptr;
        /// Empties the list of behaviours equipped for the race; destroys nothing.
        void (*unequipAll)() = nullptr;
        /// Destroys the behaviour's object at the end of the frame.
        void (*destroy)(GadgetBehaviour& behaviour) = nullptr;
    };

    /// Registers the calls; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(const Calls& calls);

    static void Equip(Character& racer, std::shared_ptr<Equipment> gadget, int32_t level);
    static void EquipPlayer(Character& racer);
    static void UnEquipAll();
    static void Destroy(GadgetBehaviour& behaviour);
};

}  // namespace game
