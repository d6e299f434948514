#pragma once

#include "collection/skins/skin_service.h"

namespace game {

class Character;
class CharacterAnimator;

/// Dresses the champ that `champ` animates in `skin` (the player's current skin when null): a
/// skin component on the champ loads the skin's model, which takes over the champ's controller
/// and pose from the model of the prefab. With `followEquipped` the champ then changes with each
/// skin the player equips. A champ that is also a racer (`racer`) takes the model's bones for
/// its gadgets. Main thread only.
void DressChampIn(CharacterAnimator& champ, SkinPtr skin, bool followEquipped,
                  Character* racer = nullptr);
/// Whether the champ's skin is still being put on.
bool IsDressingChamp(const CharacterAnimator& champ);

}  // namespace game
