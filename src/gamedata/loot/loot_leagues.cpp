/*
 * Holds one process-wide set of league answers; any function already set makes a further install
 * throw, while a set of three nulls does not count.
 */
#include "gamedata/loot/loot_leagues.h"

#include <stdexcept>

namespace game::gamedata {
namespace {

LootLeagues& Held() {
    static LootLeagues answers;
    return answers;
}

}  // namespace

bool LootLeagues::Install(LootLeagues answers) {
    if (Held().currentFactors || Held().leagueTrophiesOf || Held().leagueOfTrophies)
        throw std::logic_error("the loot's league answers are installed twice");
    Held() = answers;
    return true;
}

const LootLeagues& LootLeagues::Installed() { return Held(); }

}  // namespace game::gamedata
