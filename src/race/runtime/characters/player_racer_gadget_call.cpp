#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gadgets/player_racer_gadget.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_manager.h"
#include "race/runtime/characters/race_character.h"

namespace game {
namespace {

// The equipment manager, below the race, gives the player's pick to the racer through this.
[[maybe_unused]] const bool registeredPlayerRacerGadget =
    (PlayerRacerGadget::Register([](std::shared_ptr<Equipment> gadget) {
         auto* characters = RunningManager<CharacterManager>();
         Character* racer = characters ? characters->PlayerCharacter() : nullptr;
         if (!racer || !racer->LinkedCharacterData()) return;
         racer->LinkedCharacterData()->pickedGadget = std::move(gadget);
     }),
     true);

}  // namespace
}  // namespace game
