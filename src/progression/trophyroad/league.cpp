/*
 * Builds a league from one table row and orders leagues against each other. Sub-leagues are
 * attached to their parent after construction, so a new league starts with none.
 */
#include "progression/trophyroad/league.h"

#include "engine/time/random.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "ui/flow/localization/localize.h"

namespace game {

// The sprite id reads the members `_leagueId` and `_subLeagueId`, so both must stay declared
// before it.
League::League(const gamedata::SerializedLeagueItem& row, bool subLeagueIcons)
    : _leagueId(row.LeagueId()),
      _subLeagueId(row.SubLeagueId()),
      _spriteId(subLeagueIcons ? _subLeagueId : _leagueId),
      _displayName(row.LeagueNameKey()),
      _localizedDisplayName(uiflow::Localize::Translate(row.LeagueNameKey())),
      _trophies(row.TrophiesMilestone()),
      _gadgetPoolId(row.GadgetPoolId()),
      _percentDisplay(engine::Random::Range(row.PercentPlayerMin(), row.PercentPlayerMax())),
      _coachIconId(row.CoachIconId()),
      _gadgetMultiplier(row.GadgetMultiplier()),
      _trainingMultiplier(row.TrainingMultiplier()),
      _currencyMultiplier(row.SoftCurrencyMultiplier()) {}

void League::AddSubLeague(std::shared_ptr<League> subLeague) {
    _subLeagues.push_back(std::move(subLeague));
}

int League::CompareTo(const League* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    // The id is tested before the trophies: a parent starting at 0 and its sub-league starting at
    // 100 compare as 0.
    if (other->_leagueId == _leagueId) return 0;
    return _trophies < other->_trophies ? -1 : (_trophies > other->_trophies ? 1 : 0);
}

}  // namespace game
