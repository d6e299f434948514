/*
 * Builds the racer list for one race and takes it down again. The first slot is the champ already
 * in the scene; the slots after it are instantiated opponents that this manager has to destroy
 * itself. Set-up and disposal share one clean-up, which takes the champ out of the list before it
 * destroys anything, so the champ is left standing between races.
 */
#include "race/runtime/characters/character_manager.h"

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/runtime/characters/champ_skins.h"
#include "race/runtime/characters/race_character.h"

namespace game {

REGISTER_TYPE(CharacterManager, AMonoManager) {
    type.Field("playerCharacter", &CharacterManager::playerCharacter);
    type.Field("characterTemplate", &CharacterManager::characterTemplate);
}

std::vector<engine::Ref<Character>>& CharacterManager::CreateRaceCharacters(
    int32_t numberOfCharacters) {
    // Copies of an earlier race that nobody disposed of (a race left early) go now, so that they
    // do not pile up beside the champ.
    DestroyCopies();
    _areCharactersLoaded = true;
    _temporaryCharacterList.clear();
    _temporaryCharacterList.reserve(6);
    Character* player = playerCharacter.Get();
    if (!player) return _temporaryCharacterList;
    _temporaryCharacterList.emplace_back(player);
    engine::Transform* parent = player->GetSceneObject().GetTransform().Parent();
    // Starts at 1 because the champ fills slot 0: a count of 4 makes Opponent 1 to Opponent 3, and
    // a count of 1 or less makes none.
    for (int32_t i = 1; i < numberOfCharacters; ++i) {
        engine::SceneObject& copy = engine::Addressables::Instantiate(characterTemplate, parent);
        copy.SetName("Opponent " + std::to_string(i));
        Character* character = copy.GetComponent<Character>();
        // A template without a Character is destroyed at once and skipped, so the list can come
        // out shorter than asked.
        if (!character) {
            engine::Object::DestroyImmediate(&copy);
            continue;
        }
        _temporaryCharacterList.emplace_back(character);
    }
    return _temporaryCharacterList;
}

void CharacterManager::ReleaseSkinsAndDisposeCharacters() {
    if (!_areCharactersLoaded) return;
    DestroyCopies();
    _areCharactersLoaded = false;
}

void CharacterManager::DestroyCopies() {
    const Character* player = playerCharacter.Get();
    std::erase_if(_temporaryCharacterList, [player](const engine::Ref<Character>& character) {
        return !character || character.Get() == player;
    });
    for (auto it = _temporaryCharacterList.rbegin(); it != _temporaryCharacterList.rend(); ++it) {
        Character* copy = it->Get();
        if (!copy) continue;
        // The skin is reset while the racer still exists; the next step destroys its whole scene
        // object, not just the component.
        ChampSkins::UndressRacer(*copy);
        engine::Object::DestroyImmediate(&copy->GetSceneObject());
    }
    _temporaryCharacterList.clear();
}

}  // namespace game
