/*
 * Keeps a cup's progress in the data cache and works out from it which level is next, whether the
 * cup is finished and whether it may be played. Saved values are read from the cache at each call
 * rather than held in members. A level saves its own won flag under its name, while the event
 * saves its counters and flags under keys built from its id. IsDone looks at the last level's
 * flag, and GetCurrentLevel searches for the highest one set. The cache must be running before a
 * saved value is touched.
 */
#include "events/cups/cup_data.h"

#include <algorithm>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/terrain/terrain_type.h"
#include "core/time/timer.h"
#include "data/cloud/data_cache.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_win_condition.h"
#include "ui/flow/localization/localize.h"

namespace game::events::cups {
namespace {

// Saved values are reached through here, so a read or write before the cache has started throws
// instead of returning a default that would look like lost progress.
pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[EventData] the data cache has not started");
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// An EventFinished condition holds once the event it names is done.
bool TestEventFinished(const gamedata::UnlockCondition& condition) {
    // The cast gives null for an empty reference and for an object that is not an EventData, and
    // the condition then fails. An event with random rewards is never done, so a condition naming
    // one stays unmet.
    auto* event = dynamic_cast<EventData*>(condition.eventData.Get());
    return event && event->IsDone();
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(gamedata::ConditionType::EventFinished, &TestEventFinished);

std::string CupData::LocalizedDisplayName() const {
    return uiflow::Localize::Translate("CUP_NAME_" + std::to_string(uniqueId));
}

// ---- Levels -------------------------------------------------------------------------------------

bool CupLevelData::IsDone() const { return Progress().GetBool("cup_level_" + Name(), false); }

// The key carries the level's name and not its cup's id, so two cups that list the same asset
// share one won flag.
void CupLevelData::SetIsDone(bool done) { Progress().SetBool("cup_level_" + Name(), done, true); }

// ---- Events -------------------------------------------------------------------------------------

const std::string& EventData::KeyOf(std::string& key, const char* prefix) {
    // A key already named by the asset is kept; otherwise it is built once and stored, so a later
    // change of uniqueId does not reach it. Id 7 with the prefix "cup_is_new" gives "cup_is_new7".
    // Values saved under an old prefix read as their defaults once the prefix changes.
    if (key.empty()) key = prefix + std::to_string(uniqueId);
    return key;
}
const std::string& EventData::TimesLoadedKey() { return KeyOf(timesLoadedKey, "cup_times_loaded"); }
const std::string& EventData::IsNewKey() { return KeyOf(isNewKey, "cup_is_new"); }
const std::string& EventData::PlayerTrophiesOnStartKey() {
    return KeyOf(playerTrophiesOnStartKey, "cup_player_trophies_on_start_");
}
const std::string& EventData::EventRewardCompletedKey() {
    return KeyOf(eventRewardCompletedKey, "cup_reward_done");
}
const std::string& EventData::EventTrophiesSetKey() {
    return KeyOf(eventTrophiesSetKey, "cup_trophies_set_");
}

int32_t EventData::TimesLoaded() { return Progress().GetInt(TimesLoadedKey(), 0); }
void EventData::SetTimesLoaded(int32_t value) { Progress().SetInt(TimesLoadedKey(), value, true); }
bool EventData::IsNew() { return Progress().GetBool(IsNewKey(), true); }
void EventData::SetIsNew(bool value) { Progress().SetBool(IsNewKey(), value, true); }
int32_t EventData::PlayerTrophiesOnStart() {
    return Progress().GetInt(PlayerTrophiesOnStartKey(), 0);
}
void EventData::SetPlayerTrophiesOnStart(int32_t value) {
    Progress().SetInt(PlayerTrophiesOnStartKey(), value, true);
}
// With nothing saved the trophies count as set. ResetCup saves false, and ForceSetEventTrophies
// raises the flag again.
bool EventData::EventTrophiesSet() { return Progress().GetBool(EventTrophiesSetKey(), true); }
void EventData::SetEventTrophiesSet(bool value) {
    Progress().SetBool(EventTrophiesSetKey(), value, true);
}
bool EventData::EventRewardCompleted() {
    return Progress().GetBool(EventRewardCompletedKey(), false);
}
void EventData::SetEventRewardCompleted(bool value) {
    Progress().SetBool(EventRewardCompletedKey(), value, true);
}

CupLevelData* EventData::GetLastLevel() const {
    return levels.empty() ? nullptr : levels.back().Get();
}

CupLevelData* EventData::GetLevelData(int32_t level) const {
    if (levels.empty()) return nullptr;
    // Level numbers start at 1 and are clamped before becoming an index: with three levels, 0
    // gives index 0, and 4, which GetCurrentLevel returns once all are won, gives index 2. The
    // empty list is turned away first because std::clamp needs an upper bound not below the lower
    // one.
    const int32_t index = std::clamp(level, 1, int32_t(levels.size())) - 1;
    return levels[size_t(index)].Get();
}

bool EventData::IsDone() {
    if (randomRewards) return false;
    const CupLevelData* last = GetLastLevel();
    return last && last->IsDone();
}

void EventData::SetLevel(int32_t level) {
    for (size_t i = 0; i < levels.size(); ++i) {
        // SetLevel(2) on four levels saves the first two as won and the other two as not won,
        // after which GetCurrentLevel gives 3. Zero or a negative value clears them all.
        if (levels[i]) levels[i]->SetIsDone(int32_t(i) < level);
    }
}

int32_t EventData::GetCurrentLevel() {
    const CupLevelData* last = GetLastLevel();
    // Asking for the level can write to the cache: a cup with random rewards whose last level is
    // won starts over here, before the search. With resetLevelsOnComeBack off, the won flags stay.
    if (randomRewards && last && last->IsDone()) ResetCup();
    // The search runs from the end, so the highest won level decides and gaps before it are
    // ignored. Adding 2 turns its index into the number of the following level: with index 1 won
    // and index 2 not, the result is 3.
    for (size_t i = levels.size(); i-- > 0;) {
        if (levels[i] && levels[i]->IsDone()) return int32_t(i) + 2;
    }
    return 1;
}

void EventData::ResetCup() {
    if (resetLevelsOnComeBack) {
        for (const auto& level : levels) {
            if (level) level->SetNotDone();
        }
    }
    // This happens even when the levels are kept, so the start trophies count as not set for the
    // next run.
    SetEventTrophiesSet(false);
}

std::string EventData::GetCurrentLevelName() {
    return uiflow::Localize::Translate("Level") + " " + std::to_string(GetCurrentLevel());
}

std::string EventData::GetPreviousLevelName() {
    return uiflow::Localize::Translate("Level") + " " + std::to_string(GetCurrentLevel() - 1);
}

int32_t EventData::GetTrophiesUnlock() const {
    for (const auto& condition : unlockConditions) {
        if (condition && condition->Type() == gamedata::ConditionType::CurrencyValueReached)
            return condition->Value();
    }
    return 0;
}

bool EventData::IsUnlocked() const {
    for (const auto& condition : unlockConditions) {
        if (condition && !condition->IsUnlocked()) return false;
    }
    return true;
}

bool EventData::IsAvailable() {
    if (!IsUnlocked()) return false;
    if (!IsDone()) return true;
    // A finished event needs both flags: being repeatable is not enough when its levels would stay
    // won.
    return availableMultipleTimes && resetLevelsOnComeBack;
}

bool EventData::IsLoading() const { return timer && timer->IsLoading(); }

void EventData::ForceSetEventTrophies() {
    const CurrencyManager* currencies = CurrencyManager::Instance();
    const Currency* trophies =
        currencies ? currencies->GetCurrencyFromId(CurrencyManager::TROPHIES) : nullptr;
    ForceSetEventTrophies(trophies ? trophies->CurrentValue() : 0);
}

void EventData::ForceSetEventTrophies(int32_t trophies) {
    SetPlayerTrophiesOnStart(trophies);
    SetEventTrophiesSet(true);
}

void EventData::DEBUGIsAvailable() {
    engine::Log::Info(DisplayName() + " is available = " + TrueFalse(IsAvailable()));
    engine::Log::Info(DisplayName() + " is unlocked = " + TrueFalse(IsUnlocked()));
    engine::Log::Info(DisplayName() + " is loading = " + TrueFalse(IsLoading()));
}

REGISTER_TYPE(CupData, engine::Object) {
    type.FullName("Game.Events.Cups.CupData");
    type.Field("uniqueId", &CupData::uniqueId, engine::Optional);
    type.Field("displayName", &CupData::displayName, engine::Optional);
    type.Field("icon", &CupData::icon, engine::Optional | engine::SpriteName);
}

REGISTER_TYPE(CupLevelData, engine::Object) {
    type.FullName("Game.Events.Cups.CupLevelData");
    type.Field("raceLocalData", &CupLevelData::raceLocalData, engine::Optional);
    type.Field("numberOfRunners", &CupLevelData::numberOfRunners, engine::Optional);
    type.Field("ticketCost", &CupLevelData::ticketCost, engine::Optional);
    type.Field("winCondition", &CupLevelData::winCondition, engine::Optional);
    type.Field("aiBalancingProfileId", &CupLevelData::aiBalancingProfileId, engine::Optional);
}

REGISTER_TYPE(EventData, CupData) {
    type.FullName("Game.Events.Cups.EventData");
    type.Field("eventImage", &EventData::eventImage, engine::Optional | engine::SpriteName);
    type.Field("isUnlocked", &EventData::isUnlocked, engine::Optional);
    type.Field("unlockConditions", &EventData::unlockConditions, engine::Optional);
    type.Field("mainTerrain", &EventData::mainTerrain, engine::Optional);
    type.Field("resetLevelsOnComeBack", &EventData::resetLevelsOnComeBack, engine::Optional);
    type.Field("levels", &EventData::levels, engine::Optional);
    type.Field("maxLevel", &EventData::maxLevel, engine::Optional);
    type.Field("availableMultipleTimes", &EventData::availableMultipleTimes, engine::Optional);
    type.Field("randomRewards", &EventData::randomRewards, engine::Optional);
    type.Field("timer", &EventData::timer, engine::Optional);
    type.Field("timesLoadedKey", &EventData::timesLoadedKey, engine::Optional);
    type.Field("isNewKey", &EventData::isNewKey, engine::Optional);
    type.Field("playerTrophiesOnStartKey", &EventData::playerTrophiesOnStartKey, engine::Optional);
    type.Field("eventRewardCompletedKey", &EventData::eventRewardCompletedKey, engine::Optional);
    type.Field("eventTrophiesSetKey", &EventData::eventTrophiesSetKey, engine::Optional);
    type.Field("loadingTimeVector", &EventData::loadingTimeVector, engine::Optional);
    type.Field("startIndex", &EventData::startIndex, engine::Optional);
}

REGISTER_TYPE(Cheats, engine::Behaviour) { type.FullName("Game.Events.Cups.Cheats"); }

REGISTER_TYPE(EndGameMainLeagueProgression, engine::Behaviour) {
    type.FullName("Game.Events.Cups.EndGameMainLeagueProgression");
}

}  // namespace game::events::cups
