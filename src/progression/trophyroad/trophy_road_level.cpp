/*
 * Holds one stretch of the road with its race, reward and unlocks, and answers questions about
 * them. The event unlock is looked up from the upper bound at construction and may be looked up
 * again, while modifiers are fetched from their generator at each call, so the level keeps only
 * their id. The reward tests share one rule: a non-empty id, a non-zero quantity, then a search
 * for text within the id. The registration at the end defines the saved form.
 */
#include "progression/trophyroad/trophy_road_level.h"

#include "core/gameevents/current_game_event.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/data_class_generator.h"
#include "race/simulation/modifiers/modifier_data.h"

namespace game {

namespace {

// An empty reward id wins over the text, so "BIG" without a reward is small; "big" in lower case
// is small as well.
RewardDisplayTypeEnum ParseDisplayType(const std::string& rewardId, const std::string& text) {
    if (rewardId.empty()) return RewardDisplayTypeEnum::SMALL;
    if (text == "BIG") return RewardDisplayTypeEnum::BIG;
    return RewardDisplayTypeEnum::SMALL;
}

}  // namespace

// `_rewardDisplayType` reads the member `_rewardId`, since the parameter has been moved from by
// then; `_rewardId` must stay declared before it.
TrophyRoadLevel::TrophyRoadLevel(std::string leagueId, int32_t fromTrophies, int32_t toTrophies,
                                 std::string raceId, std::string aiId, std::string rewardId,
                                 int32_t rewardQuantity, std::string leaderBoardId,
                                 std::string modifierId, std::string overrideRaceName,
                                 const std::string& rewardDisplayType, std::string featureUnlock,
                                 std::string biome, int32_t champs)
    : biomeId(std::move(biome)),
      numberOfChamps(champs),
      _leagueId(std::move(leagueId)),
      _fromTrophies(fromTrophies),
      _toTrophies(toTrophies),
      _raceId(std::move(raceId)),
      _aiId(std::move(aiId)),
      _rewardId(std::move(rewardId)),
      _rewardQuantity(rewardQuantity),
      _leaderBoardId(std::move(leaderBoardId)),
      _modifierId(std::move(modifierId)),
      _overrideRaceName(std::move(overrideRaceName)),
      _rewardDisplayType(ParseDisplayType(_rewardId, rewardDisplayType)),
      _featureUnlock(std::move(featureUnlock)) {
    // Needs `_toTrophies` to be set. If the events are not known yet, the unlock stays empty until
    // `ResolveEventUnlock` is called again.
    ResolveEventUnlock();
}

bool TrophyRoadLevel::ResolveEventUnlock() {
    // An empty answer leaves the stored id alone, so a repeated call cannot lose an unlock.
    if (std::string found = events::CurrentGameEvent::UnlockedAtTrophies(_toTrophies);
        !found.empty())
        _eventUnlockId = std::move(found);
    return HasEventUnlock();
}

// A missing generator or an unknown id gives an empty list. The caller gets its own vector, but
// the modifiers in it are shared.
TrophyRoadLevel::ModifierList TrophyRoadLevel::Modifiers() const {
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    if (!generator) return {};
    const auto& dictionary = generator->ModifiersDictionary();
    const auto found = dictionary.find(_modifierId);
    if (found == dictionary.end()) return {};
    return found->second;
}

bool TrophyRoadLevel::HasLeagueReward() const {
    return HasReward() && _rewardId.find("league") != std::string::npos;
}

bool TrophyRoadLevel::HasSkinReward() const {
    return HasReward() && _rewardId.find("skin") != std::string::npos;
}

// The search respects case, and a reward id with quantity 0 matches nothing.
bool TrophyRoadLevel::HasSpecificReward(const std::string& text) const {
    return HasReward() && _rewardId.find(text) != std::string::npos;
}

int TrophyRoadLevel::CompareTo(const TrophyRoadLevel* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    // Only the upper bounds count: the ranges 0 to 100 and 50 to 100 compare as 0.
    return _toTrophies < other->_toTrophies ? -1 : (_toTrophies > other->_toTrophies ? 1 : 0);
}

std::string TrophyRoadLevel::ToString() const {
    std::string text;
    // Empty values still get their label and line break, so a blank field stays visible in the
    // log.
    const auto line = [&text](const char* label, const std::string& value) {
        text += label;
        text += value;
        text += '\n';
    };
    line("LEAGUE ID : ", _leagueId);
    line("FROM TROPHIES : ", std::to_string(_fromTrophies));
    line("TO TROPHIES : ", std::to_string(_toTrophies));
    line("RACE ID : ", _raceId);
    line("AI ID : ", _aiId);
    line("REWARD ID : ", _rewardId);
    line("REWARD QTTY : ", std::to_string(_rewardQuantity));
    line("LEADERBOARD ID : ", _leaderBoardId);
    line("MODIFIER ID : ", _modifierId);
    line("EVENT ID : ", _eventUnlockId);
    line("OVERRIDE NAME : ", _overrideRaceName);
    return text;
}

// The saved form of a level: the fields in this order, the display type as an integer.
REGISTER_TYPE(TrophyRoadLevel) {
    using L = TrophyRoadLevel;
    // The quoted names belong to the saved form: renaming one changes the key its field is saved
    // under.
    type.FullName("Game.TrophyRoadLevel");
    type.Field("_leagueId", &L::_leagueId).Field("_fromTrophies", &L::_fromTrophies);
    type.Field("_toTrophies", &L::_toTrophies).Field("_raceId", &L::_raceId);
    type.Field("_aiId", &L::_aiId).Field("_rewardId", &L::_rewardId);
    type.Field("_rewardQuantity", &L::_rewardQuantity).Field("_leaderBoardId", &L::_leaderBoardId);
    type.Field("_modifierId", &L::_modifierId).Field("_eventUnlockId", &L::_eventUnlockId);
    type.Field("_overrideRaceName", &L::_overrideRaceName);
    type.Field("_rewardDisplayType", &L::_rewardDisplayType);
    type.Field("_featureUnlock", &L::_featureUnlock).Field("biomeId", &L::biomeId);
    type.Field("numberOfChamps", &L::numberOfChamps);
}

// Levels save the display type as a number, so SMALL and BIG must keep 0 and 1 for saved levels to
// read the same.
REGISTER_TYPE(RewardDisplayTypeEnum) {
    type.Value("SMALL", RewardDisplayTypeEnum::SMALL).Value("BIG", RewardDisplayTypeEnum::BIG);
}

}  // namespace game
