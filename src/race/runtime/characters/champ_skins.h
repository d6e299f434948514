#pragma once

namespace game {

class CharacterAnimator;

/// Puts the player's skin on the champs that the menus show (the home champ): the collection,
/// which owns the skins, registers its dresser once from its own source while the program
/// starts, and a second registration stops the program with an error. Without a dresser a champ
/// keeps the model of its prefab. Main thread only.
class ChampSkins {
public:
    using Dresser = void (*)(CharacterAnimator& champ);

    static bool Register(Dresser dresser);
    /// Dresses the champ that `champ` animates in the player's current skin.
    static void DressChamp(CharacterAnimator& champ);
};

}  // namespace game
