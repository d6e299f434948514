#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}

namespace game {

class Character;

namespace characters {

class PlayerNameManager;

/// Gives a race character the player's coach name when it is created.
class CharacterPlayerNameUpdater : public engine::Behaviour {
protected:
    void Awake() override;

private:
    REFLECT(CharacterPlayerNameUpdater);

    engine::Ref<Character> _character;
    engine::Ref<PlayerNameManager> _playerNameManager;
};

/// Shows the player's coach name in a text: again on every enabling, and when told of a rename.
class WorldTextPlayerNameUpdater : public engine::Behaviour {
public:
    void OnPlayerNameUpdated(const std::string& newName);

protected:
    void OnEnable() override;

private:
    REFLECT(WorldTextPlayerNameUpdater);

    engine::Ref<engine::ui::Text> _textToUpdate;
    engine::Ref<PlayerNameManager> _playerNameManager;
};

}  // namespace characters
}  // namespace game
