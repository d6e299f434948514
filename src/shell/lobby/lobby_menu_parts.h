#pragma once

// Small questions that the lobby's sources share: what the player is in, and what is shown.

#include "engine/object/ref.h"

namespace engine {
class SceneObject;
}

namespace game::gamedata {
class UnlockCondition;
}

namespace game::lobbymenu {

/// Shows or hides `object`; nothing when it is gone.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown);

/// Whether the game event the player entered is one whose races open with a choice of perks.
bool IsPerkChoiceEvent();

/// Whether the lobby open is an event's, rather than the trophy road's.
bool InEventLobby();

/// Whether `condition` is set and holds.
bool Unlocked(const engine::Ref<gamedata::UnlockCondition>& condition);

}  // namespace game::lobbymenu
