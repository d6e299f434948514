#pragma once

#include <memory>

namespace game {

class Character;
class CharacterAnimator;
class SkinDto;

/// Puts skins on the champs: the menus' champs (the home champ) wear the player's skin, and a
/// racer wears the skin of its record. The collection, which owns the skins, registers its
/// dressers once from its own source while the program starts, and a second registration stops
/// the program with an error. Without them a champ keeps the model of its prefab and a racer's
/// record names no skin. Main thread only.
class ChampSkins {
public:
    struct Dressers {
        /// Dresses a menu champ in the player's current skin, and follows each change of it.
        void (*champ)(CharacterAnimator& champ) = nullptr;
        /// Dresses a racer in `skin`; a null skin leaves the racer as it is.
        void (*racer)(Character& racer, std::shared_ptr<const SkinDto> skin) = nullptr;
        /// Whether the racer's skin is still being put on.
        bool (*isDressing)(const Character& racer) = nullptr;
        /// The player's current skin.
        std::shared_ptr<const SkinDto> (*currentSkin)() = nullptr;
        /// Takes the racer's skin off: a load under way is cancelled and the model given back.
        void (*undress)(Character& racer) = nullptr;
    };

    static bool Register(Dressers dressers);
    /// Dresses the champ that `champ` animates in the player's current skin.
    static void DressChamp(CharacterAnimator& champ);
    static void DressRacer(Character& racer, std::shared_ptr<const SkinDto> skin);
    static bool IsDressing(const Character& racer);
    static std::shared_ptr<const SkinDto> CurrentSkin();
    static void UndressRacer(Character& racer);
};

}  // namespace game
