#include "race/runtime/characters/champ_skins.h"

#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

ChampSkins::Dresser& Installed() {
    static ChampSkins::Dresser dresser = nullptr;
    return dresser;
}

}  // namespace

bool ChampSkins::Register(Dresser dresser) {
    if (Installed()) {
        std::fprintf(stderr, "ChampSkins: a second dresser of the champs' skins is registered\n");
        std::abort();
    }
    Installed() = dresser;
    return true;
}

void ChampSkins::DressChamp(CharacterAnimator& champ) {
    if (Dresser dresser = Installed()) dresser(champ);
}

}  // namespace game
