/*
 * Passes requests to dress, undress and query champs on to function pointers that Register stores.
 * Where a pointer is not set, dressing and undressing do nothing, IsDressing is false and
 * CurrentSkin is null, so callers need no check of their own.
 */
#include "race/runtime/characters/champ_skins.h"

#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

ChampSkins::Dressers& Installed() {
    static ChampSkins::Dressers dressers;
    return dressers;
}

}  // namespace

bool ChampSkins::Register(Dressers dressers) {
    if (Installed().champ || Installed().racer) {
        std::fprintf(stderr, "ChampSkins: a second dresser of the champs' skins is registered\n");
        std::abort();
    }
    Installed() = dressers;
    // The result is constantly true, which lets a source run the registration as the initialiser
    // of a static variable.
    return true;
}

void ChampSkins::DressChamp(CharacterAnimator& champ) {
    if (auto dresser = Installed().champ) dresser(champ);
}

void ChampSkins::DressRacer(Character& racer, std::shared_ptr<const SkinDto> skin) {
    if (auto dresser = Installed().racer) dresser(racer, std::move(skin));
}

bool ChampSkins::IsDressing(const Character& racer) {
    auto dressing = Installed().isDressing;
    return dressing && dressing(racer);
}

std::shared_ptr<const SkinDto> ChampSkins::CurrentSkin() {
    auto current = Installed().currentSkin;
    return current ? current() : nullptr;
}

void ChampSkins::UndressRacer(Character& racer) {
    if (auto undress = Installed().undress) undress(racer);
}

}  // namespace game
