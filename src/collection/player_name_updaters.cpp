/*
 * Copies the player's name from the name manager into a race character's data, once in Awake, and
 * into a text whenever it is enabled. Neither class subscribes to renames here: between enablings
 * the text changes only when something calls OnPlayerNameUpdated.
 */
#include "collection/player_name_updaters.h"

#include "collection/player_name_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/race_character.h"

namespace game::characters {

void CharacterPlayerNameUpdater::Awake() {
    Character* character = _character.Get();
    PlayerNameManager* names = _playerNameManager.Get();
    if (!character || !names) return;
    // The name goes into the linked data rather than the character, so other readers of that data
    // object see it too. A character without linked data is left alone.
    if (const auto& data = character->LinkedCharacterData())
        data->characterName = names->PlayerName();
}

void WorldTextPlayerNameUpdater::OnEnable() {
    if (_textToUpdate && _playerNameManager)
        _textToUpdate->SetText(_playerNameManager->PlayerName());
}

void WorldTextPlayerNameUpdater::OnPlayerNameUpdated(const std::string& newName) {
    // Shows the name it is given and does not ask the manager.
    if (_textToUpdate) _textToUpdate->SetText(newName);
}

REGISTER_TYPE(CharacterPlayerNameUpdater, engine::Behaviour) {
    type.FullName("Game.Characters.CharacterPlayerNameUpdater");
    type.Field("_character", &CharacterPlayerNameUpdater::_character, engine::Optional);
    type.Field("_playerNameManager", &CharacterPlayerNameUpdater::_playerNameManager,
               engine::Optional);
}

REGISTER_TYPE(WorldTextPlayerNameUpdater, engine::Behaviour) {
    type.FullName("Game.Characters.WorldTextPlayerNameUpdater");
    type.Field("_textToUpdate", &WorldTextPlayerNameUpdater::_textToUpdate, engine::Optional);
    type.Field("_playerNameManager", &WorldTextPlayerNameUpdater::_playerNameManager,
               engine::Optional);
}

}  // namespace game::characters
