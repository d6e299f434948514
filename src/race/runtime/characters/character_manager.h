#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

class Character;

/// Provides a race's characters: the player's champ, which lives in the scene, followed by
/// opponent copies of a template, made as siblings of the champ. The copies live from the race's
/// set-up until the player leaves the end of race; the next race makes new ones.
class CharacterManager : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "CharacterManager";

    /// The player's champ followed by `numberOfCharacters` - 1 new copies; always the same list.
    /// Copies left from an earlier race are destroyed first.
    std::vector<engine::Ref<Character>>& CreateRaceCharacters(int32_t numberOfCharacters);
    /// Resets the copies' skins and destroys them, last first; nothing when there are none.
    void ReleaseSkinsAndDisposeCharacters();

    Character* PlayerCharacter() const { return playerCharacter.Get(); }
    const std::vector<engine::Ref<Character>>& Characters() const {
        return _temporaryCharacterList;
    }
    bool AreCharactersLoaded() const { return _areCharactersLoaded; }

    engine::Ref<Character> playerCharacter;
    /// The prefab address of an opponent.
    std::string characterTemplate;

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(CharacterManager);
    void DestroyCopies();

    std::vector<engine::Ref<Character>> _temporaryCharacterList;
    bool _areCharactersLoaded = false;
};

}  // namespace game
