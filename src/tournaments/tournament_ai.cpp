/*
 * Builds the simulated opponents of a tournament step and replays their scores over time. The
 * provider turns the step into a time window and a cache key; on a miss the generation logic picks
 * a profile per opponent and lays out a timeline of timestamped gains by day, then session, then
 * increment. A score is then the sum of the gains up to a given moment, so a cached opponent needs
 * only a new timestamp. Generation keeps its window, day and random generator in shared variables,
 * so one timeline must be finished before the next begins, and the order of random draws decides
 * the result.
 */
#include "tournaments/tournament_ai.h"

#include <algorithm>
#include <limits>

#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/date/date_service.h"
#include "engine/base/stable_sort.h"
#include "extensions/random/weighted_randomizer.h"
#include "gamedata/game_curves.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "missions/vip/vip_pass_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/random_pickers.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game::tournaments {

using pellwick::logging::ZemLog;

namespace {

constexpr int64_t kDay = 86400;
// Bounds the increment loop of a session: a list that keeps yielding 0 would never reach the
// session's target.
constexpr int32_t kMaxIncrementsPerSession = 1000;

// The game data of the generation under way, so that a session does not look it up again.
std::shared_ptr<gamedata::GameData> generationData;

// During a generation the held game data answers, so all of its lookups read the same tables;
// outside one the loader is asked. Null when no game data is available, which callers treat as a
// missing table.
const gamedata::TournamentAIConfig* AIConfig() {
    if (generationData) return &generationData->TournamentAIConfig();
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? &data->TournamentAIConfig() : nullptr;
}

// Prefers the device's own clock, and falls back to the tournament's when there is no local date
// service.
int64_t DeviceNow() {
    auto* local = pellwick::services::ServicesManager::Instance()
                      .GetService<pellwick::data::date::LocalDateService>(true);
    return local ? local->TimestampSecondsUtc() : Tournament::Now();
}

std::string Truth(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---- Timeline ---------------------------------------------------------------------------------

void TournamentAIProgression::ComputeScore(int64_t timestamp) {
    // A final score of 0 stands for "not computed yet", so sorting and summing run on the first
    // call; a timeline whose total really is 0 repeats them harmlessly. The loop below stops at
    // the first later gain and therefore needs this ascending order.
    if (finalScore == 0) {
        engine::StableSort(progressions);
        int64_t sum = 0;
        for (const auto& gain : progressions) sum += gain.value;
        finalScore = static_cast<int32_t>(sum);
    }
    // Between two neighbouring gains the score cannot change, so the last result stands. With
    // gains at 100, 200 and 300, a call at 250 stores 200 and 300 as bounds, and a call at 260
    // returns here. A timestamp equal to a bound, or before the lower one, is summed again, so the
    // clock may also move backwards.
    if (previousTimestamp && nextTimestamp && *previousTimestamp < timestamp &&
        timestamp < *nextTimestamp)
        return;
    int64_t sum = 0;
    std::optional<int64_t> previous;
    std::optional<int64_t> next;
    for (const auto& gain : progressions) {
        // A gain counts from its own second on: gains of 5 at 100 and 3 at 200 give 5 at 199 and 8
        // at 200.
        if (gain.timestamp <= timestamp) {
            sum += gain.value;
            previous = gain.timestamp;
        } else {
            next = gain.timestamp;
            break;
        }
    }
    currentScore = static_cast<int32_t>(sum);
    // Before the first gain the lower bound is the moment asked for, and after the last gain the
    // upper bound is the largest integer, so all later calls take the early return.
    previousTimestamp = previous.value_or(timestamp);
    nextTimestamp = next.value_or(std::numeric_limits<int64_t>::max());
}

bool TournamentAIProgression::IsActiveInRange(int64_t from, int64_t to) const {
    for (const auto& gain : progressions) {
        // The range excludes `from` and includes `to`. The first gain found inside it decides
        // alone: if its value is 0 or less the answer is false, even when a positive one follows.
        if (gain.timestamp > from && gain.timestamp <= to) return gain.value > 0;
    }
    return false;
}

std::string TournamentAIProgression::ToString() const {
    std::string text = "TournamentAIProgression";
    text += "\nProgressions: ";
    // Summed here rather than read from `finalScore`, so the text is right even before a score was
    // computed.
    int64_t total = 0;
    for (const auto& gain : progressions) {
        text += "\n " + gain.ReadableTimestamp().ToString() + " => " + std::to_string(gain.value) + " ";
        total += gain.value;
    }
    text += "\nTotal:" + std::to_string(total);
    return text;
}

// ---- The simulated player -----------------------------------------------------------------

AITournamentPlayer::AITournamentPlayer(TournamentPtr tournament,
                                       std::shared_ptr<TournamentAIProgression> progression,
                                       std::string skinId, std::string coachIconId,
                                       std::string name, std::string profileId,
                                       engine::SubtractiveRandom* vipRandom)
    : _tournament(std::move(tournament)),
      _playerName(std::move(name)),
      _skinId(std::move(skinId)),
      _coachIconId(std::move(coachIconId)),
      _progression(std::move(progression)),
      _aiProfileId(std::move(profileId)) {
    auto* vip = missions::VipPassManager::Instance();
    // Without a generator or a VIP manager nothing is drawn and the flag keeps its initial value.
    if (vipRandom && vip) _isVip = vip->IsAIVip(*vipRandom);
    if (_progression) _currentScore = _progression->currentScore;
}

bool AITournamentPlayer::IsOnline() const {
    // Online means that a gain fell within the last `OnlineDelayInSeconds` of the device clock,
    // whereas scores are computed with the tournament's clock.
    const int64_t now = DeviceNow();
    return _progression && _progression->IsActiveInRange(now - OnlineDelayInSeconds, now);
}

void AITournamentPlayer::RefreshScore(int64_t timestamp) {
    if (!_progression) return;
    _progression->ComputeScore(timestamp);
    _currentScore = _progression->currentScore;
}

// ---- Generation ---------------------------------------------------------------------------

std::string TournamentAILogic::ProfileFault(const gamedata::SerializedTournamentAIProfileItem& p) {
    // Returns the first fault found, or an empty text for a usable row. The generation draws with
    // `Next(min, max + 1)`, so an inverted range has to be turned down before any draw.
    const std::string row = "TOURNAMENT_AI_PROFILE row " + p.ProfileID() + " column ";
    const auto range = [&](int32_t min, int32_t max, const char* minName,
                           const char* maxName) -> std::string {
        if (min < 0) return row + minName + ": negative value " + std::to_string(min);
        if (max < min)
            return row + maxName + ": " + std::to_string(max) + " is below " + minName + " " +
                   std::to_string(min);
        return {};
    };
    for (const std::string& fault :
         {range(p.DAILY_SESSION_MIN, p.DAILY_SESSION_MAX, "DAILY_SESSION_MIN", "DAILY_SESSION_MAX"),
          range(p.VALUE_PER_SESSION_MIN, p.VALUE_PER_SESSION_MAX, "VALUE_PER_SESSION_MIN",
                "VALUE_PER_SESSION_MAX"),
          range(p.SECONDS_PER_VALUE_INCREMENT_MIN, p.SECONDS_PER_VALUE_INCREMENT_MAX,
                "SECONDS_PER_VALUE_INCREMENT_MIN", "SECONDS_PER_VALUE_INCREMENT_MAX")}) {
        if (!fault.empty()) return fault;
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is reported as
    // well.
    if (!(p.SKIP_DAY_PROBABILITY >= 0.0f && p.SKIP_DAY_PROBABILITY <= 1.0f))
        return row + "SKIP_DAY_PROBABILITY: " + std::to_string(p.SKIP_DAY_PROBABILITY) +
               " is outside 0 to 1";
    return {};
}

bool TournamentAILogic::GetTournamentAIProfileId(const std::string& groupId,
                                                 std::string& profileId,
                                                 engine::SubtractiveRandom& random) {
    // Cleared first, so a caller that gets false never sees the id of an earlier pick.
    profileId.clear();
    const gamedata::TournamentAIConfig* config = AIConfig();
    const auto* groups = config ? config->AIGroups.get() : nullptr;
    const std::vector<gamedata::SerializedTournamentAIGroupItem>* rows = nullptr;
    if (groups && !groupId.empty()) {
        if (const auto found = groups->find(groupId); found != groups->end()) rows = &found->second;
    }
    if (!rows) {
        ZemLog::Error(LOG_EMITTER, "Could not find any tournament ai group with id: " + groupId);
        return false;
    }
    std::vector<float> weights;
    weights.reserve(rows->size());
    // A negative weight becomes 0 instead of being left out, because the picked index must still
    // point at the same row of the group.
    for (const auto& row : *rows) weights.push_back(std::max(row.WEIGHT, 0.0f));
    const std::optional<size_t> index =
        pellwick::extensions::WeightedRandomizer<int>::PickIndex(weights, &random);
    if (!index || (*rows)[*index].TOURNAMENT_AI_PROFILE_ID.empty()) {
        ZemLog::Error(LOG_EMITTER, "Could not find any tournament ai profile for group: " + groupId);
        return false;
    }
    profileId = (*rows)[*index].TOURNAMENT_AI_PROFILE_ID;
    return true;
}

std::vector<std::pair<std::shared_ptr<const SkinDto>, int32_t>>
TournamentAILogic::GetAllAvailableWeightedSkinsFromTrophies(int32_t trophies,
                                                           const std::string& excluded) {
    std::vector<std::pair<std::shared_ptr<const SkinDto>, int32_t>> pool;
    SkinService* skins = SkinService::Instance();
    if (!skins) return pool;
    const auto requirements = gamedata::RequirementsFactory::Current();
    std::vector<SkinPtr> ordered = skins->AllSkins();
    // Sorting by rarity fixes the order in which the skins enter the weighted pool; skins of equal
    // rarity keep the service's order.
    engine::StableSort(ordered, [](const SkinPtr& a, const SkinPtr& b) {
        return a->RaritySortOrder() < b->RaritySortOrder();
    });
    for (const SkinPtr& skin : ordered) {
        if (!skin || skin->SkinId() == excluded || skin->Weight() <= 0) continue;
        // The requirement is tested against the trophies passed in, not the player's current ones.
        // Without a requirements factory only skins that have no requirement are available.
        const bool unlocked =
            skin->RequirementId().empty() ||
            (requirements && requirements->IsValidOverrideTrophies(skin->RequirementId(), trophies));
        if (unlocked) pool.emplace_back(skin, skin->Weight());
    }
    return pool;
}

std::optional<int32_t> TournamentAILogic::GetResourceValueFromObtainableValues(
    const std::vector<gamedata::SerializedTournamentAIObtainableValuesItem>& rows) {
    // The weighted pick of the shared randomizer, without building a pool for each increment:
    // the sum in single precision, one draw, then the first row whose weight exceeds what is
    // left of the draw.
    double sum = 0;
    bool anyPositive = false;
    for (const auto& row : rows) {
        const int32_t weight = std::max(row.WEIGHT, 0);
        sum += double(weight);
        anyPositive = anyPositive || weight > 0;
    }
    if (!anyPositive || !_random) return std::nullopt;
    // The draw is scaled to the sum of weights and then reduced row by row. With weights 50, 30
    // and 20, a draw of 0.6 gives 60: not below 50, so 10 is left, which is below 30, and the
    // second row is picked. A row of weight 0 can never be picked, since what is left is never
    // negative.
    double dice = _random->NextDouble() * double(static_cast<float>(sum));
    const gamedata::SerializedTournamentAIObtainableValuesItem* lastPositive = nullptr;
    for (const auto& row : rows) {
        const double weight = double(std::max(row.WEIGHT, 0));
        if (dice < weight) return row.VALUE;
        dice -= weight;
        if (weight > 0) lastPositive = &row;
    }
    // Reached when rounding the sum to single precision leaves the draw at or above the exact
    // total; the last row with a positive weight then takes it.
    return lastPositive ? std::optional<int32_t>(lastPositive->VALUE) : std::nullopt;
}

void TournamentAILogic::ComputeAIProgressionSession(
    const gamedata::SerializedTournamentAIProfileItem& profile, TournamentAIProgression& progression) {
    // The start offset and the target are drawn before the list is looked up, then each increment
    // draws its gap and its value. Moving a draw would change everything that the same seed
    // produces after it.
    const double u = _random->NextDouble();
    const int64_t offset = static_cast<int64_t>(gamedata::GameCurvesGetter::Evaluate(
        profile.SESSION_START_PROBABILITY_CURVE_ID, static_cast<float>(u)));
    // The upper bound of `Next` is exclusive, hence the + 1 that lets the maximum itself come up.
    const int32_t target =
        _random->Next(profile.VALUE_PER_SESSION_MIN, profile.VALUE_PER_SESSION_MAX + 1);
    const gamedata::TournamentAIConfig* config = AIConfig();
    const auto* lists = config ? config->AIObtainableValues.get() : nullptr;
    const std::vector<gamedata::SerializedTournamentAIObtainableValuesItem>* rows = nullptr;
    if (lists) {
        if (const auto found = lists->find(profile.OBTAINABLE_VALUES_LIST_ID); found != lists->end())
            rows = &found->second;
    }
    if (!rows) {
        ZemLog::Error(LOG_EMITTER, "Could not find any Tournament AI Obtainable Values with id: " +
                                       profile.OBTAINABLE_VALUES_LIST_ID);
        return;
    }
    // A target of 0 is a session without gains; it has used its two draws all the same.
    if (target < 1) return;
    int32_t total = 0;
    int64_t elapsed = 0;
    for (int32_t i = 0; i < kMaxIncrementsPerSession; ++i) {
        const int32_t gap = _random->Next(profile.SECONDS_PER_VALUE_INCREMENT_MIN,
                                          profile.SECONDS_PER_VALUE_INCREMENT_MAX + 1);
        const std::optional<int32_t> picked = GetResourceValueFromObtainableValues(*rows);
        if (!picked) {
            ZemLog::Error(LOG_EMITTER, "TOURNAMENT_AI_OBTAINABLE_VALUES list " +
                                           profile.OBTAINABLE_VALUES_LIST_ID +
                                           " column WEIGHT: no row weighs above 0");
            return;
        }
        int32_t value = *picked;
        // The last increment is cut so that the session ends exactly on its target: with a target
        // of 10 and picks of 4, 4 and 4, the gains are 4, 4 and 2.
        if (total + value > target) value = target - total;
        elapsed += gap;
        const int64_t time = _dayStart + offset + elapsed;
        // Gains on or outside the step's bounds are dropped but still count towards the target, so
        // a session that straddles a bound scores less in this step.
        if (_start < time && time < _stop) progression.Add(time, value);
        total += value;
        if (total >= target) break;
    }
}

void TournamentAILogic::ComputeAIProgressionForEachSession(
    const gamedata::SerializedTournamentAIProfileItem& profile, TournamentAIProgression& progression) {
    const int32_t sessions =
        _random->Next(profile.DAILY_SESSION_MIN, profile.DAILY_SESSION_MAX + 1);
    // Sessions are independent of one another and may overlap; their gains are added unordered and
    // get sorted when the score is first computed.
    for (int32_t i = 0; i < sessions; ++i) ComputeAIProgressionSession(profile, progression);
}

void TournamentAILogic::ComputeAIProgressionForOneStep(
    int64_t days, const gamedata::SerializedTournamentAIProfileItem& profile,
    TournamentAIProgression& progression) {
    // Midnight UTC of the step's first day.
    const int64_t firstMidnight = _start - (((_start % kDay) + kDay) % kDay);
    for (int64_t day = 0; day < days; ++day) {
        const double u = _random->NextDouble();
        // A probability of 1 skips every day, and one of 0 skips only on a draw of exactly 0. A
        // skipped day uses this single draw and none for sessions.
        if (static_cast<double>(profile.SKIP_DAY_PROBABILITY) >= static_cast<double>(static_cast<float>(u)))
            continue;
        _dayStart = firstMidnight + day * kDay;
        ComputeAIProgressionForEachSession(profile, progression);
    }
}

void TournamentAILogic::GenerateAIProgression(
    const gamedata::SerializedTournamentAIProfileItem& profile, int64_t start, int64_t end,
    TournamentAIProgression& progression) {
    _start = start;
    _stop = end;
    // The extra day covers a step that starts in mid-day: 48 hours from 10:00 on Monday touch
    // Monday, Tuesday and Wednesday, and 172800 / 86400 + 1 is 3. Gains past the end are filtered
    // out in the session.
    ComputeAIProgressionForOneStep((end - start) / kDay + 1, profile, progression);
}

std::shared_ptr<TournamentAIProgression> TournamentAILogic::GetProgressionForAI(
    const std::string& profileId, int64_t start, int64_t end, engine::SubtractiveRandom& random,
    bool finalScores) {
    const gamedata::TournamentAIConfig* config = AIConfig();
    const auto* profiles = config ? config->AIProfiles.get() : nullptr;
    const gamedata::SerializedTournamentAIProfileItem* row = nullptr;
    if (profiles) {
        if (const auto found = profiles->find(profileId); found != profiles->end()) row = &found->second;
    }
    if (!row) {
        ZemLog::Error(LOG_EMITTER, "Could not find any tournament ai profile with id: " + profileId);
        return nullptr;
    }
    // Both lookup and row checks come before the first draw, so a rejected profile leaves the
    // timeline generator where it was.
    if (const std::string fault = ProfileFault(*row); !fault.empty()) {
        ZemLog::Error(LOG_EMITTER, fault);
        return nullptr;
    }
    _random = &random;
    auto progression = std::make_shared<TournamentAIProgression>();
    // Only the call that set the shared game data releases it, so a caller that already holds it
    // keeps it for its next timelines.
    const bool outer = !generationData;
    if (outer) generationData = gamedata::GameDataLoader::GetGameData();
    GenerateAIProgression(*row, start, end, *progression);
    if (outer) generationData.reset();
    _random = nullptr;
    // Final scores are taken at the step's end, which includes every gain kept; otherwise the
    // score is the one reached by now.
    progression->ComputeScore(finalScores ? end : Tournament::Now());
    return progression;
}

std::vector<AITournamentPlayerPtr> TournamentAILogic::GenerateTournamentStepAI(
    const TournamentPtr& tournament, const std::string& aiGroupId, int64_t stepStart,
    int64_t stepEnd, int32_t count, bool finalScores, std::optional<int64_t> start) {
    RandomString* names = AiManager::RandomNameGenerator;
    // Makes all names available again, since they are drawn without duplicates within one field of
    // opponents.
    if (names) names->ClearAvailableStrings();
    const int32_t seed = tournament->GetAISeed(Tournament::LoginAuthId(), start);
    // Three generators start from the same seed so that their draws stay apart: a change in how
    // many numbers the VIP check uses, for instance, does not shift the timelines or the profiles.
    // Names share the timeline generator.
    engine::SubtractiveRandom timelines(seed);
    engine::SubtractiveRandom vips(seed);
    engine::SubtractiveRandom profiles(seed);
    const auto skins =
        GetAllAvailableWeightedSkinsFromTrophies(tournament->GetTournamentStartTrophies(), {});
    pellwick::extensions::WeightedRandomizer<std::shared_ptr<const SkinDto>> skinPool;
    for (const auto& [skin, weight] : skins) skinPool.Add(weight, skin);
    const bool hasSkinService = SkinService::Instance() != nullptr;
    std::vector<AITournamentPlayerPtr> players;
    if (count <= 0) return players;
    auto* icons = RunningManager<CoachIconInventoryManager>();
    for (int32_t i = 0; i < count; ++i) {
        std::string profileId;
        // An opponent whose profile or timeline fails is left out and not replaced, so the field
        // can be smaller than `count`.
        if (!GetTournamentAIProfileId(aiGroupId, profileId, profiles)) continue;
        auto timeline = GetProgressionForAI(profileId, stepStart, stepEnd, timelines, finalScores);
        if (!timeline) continue;
        // Without the skin service there is no catalogue to draw from; with one, an empty pool
        // fails the generation.
        std::string skinId;
        if (hasSkinService) {
            const auto skin = skinPool.RandomElement();
            skinId = skin ? skin->SkinId() : std::string();
        }
        std::string name =
            names && !names->randomStrings.empty() ? names->GetRandomStringNoDuplicates(&timelines)
                                                   : std::string();
        std::string icon = icons ? icons->GetRandomAvailableCoachIconIdForAi() : std::string();
        auto player = std::make_shared<AITournamentPlayer>(tournament, std::move(timeline),
                                                           std::move(skinId), std::move(icon),
                                                           std::move(name), profileId, &vips);
        players.push_back(std::move(player));
    }
    return players;
}

// ---- Provider -----------------------------------------------------------------------------

std::map<std::string, std::vector<AITournamentPlayerPtr>>& AITournamentPlayerProvider::Cache() {
    static std::map<std::string, std::vector<AITournamentPlayerPtr>> cache;
    return cache;
}

std::string AITournamentPlayerProvider::CacheKey(int32_t seed, const std::string& group,
                                                 int64_t stepStart, int64_t stepEnd, int32_t count,
                                                 bool finalScores, std::optional<int64_t> start) {
    // The seed depends on the player's step rather than the step asked for, so the window's bounds
    // are what separates the steps. Live and final fields are kept apart by the flag. Without a
    // start the key ends in an underscore, as in "12_A_1000_2000_9_False_".
    return std::to_string(seed) + "_" + group + "_" + std::to_string(stepStart) + "_" +
           std::to_string(stepEnd) + "_" + std::to_string(count) + "_" + Truth(finalScores) + "_" +
           (start ? std::to_string(*start) : std::string());
}

std::vector<AITournamentPlayerPtr> AITournamentPlayerProvider::Players(
    const TournamentPtr& tournament, int32_t count, std::optional<int32_t> step, bool finalScores,
    std::optional<int64_t> start) {
    // `PlayerDivision` throws when there are no divisions, so this case ends here with an empty
    // field.
    if (!tournament || tournament->Divisions().empty()) return {};
    const int32_t s = step.value_or(tournament->PlayerStep());
    const std::string group = tournament->PlayerDivisionAtStep(s).AiGroupId;
    const int64_t stepStart = tournament->StepStartTime(s, start);
    const int64_t stepEnd = stepStart + tournament->StepDuration();
    const std::string key =
        CacheKey(tournament->GetAISeed(Tournament::LoginAuthId(), start), group, stepStart, stepEnd,
                 count, finalScores, start);
    auto& cache = Cache();
    if (const auto hit = cache.find(key); hit != cache.end()) {
        const int64_t now = Tournament::Now();
        // A hit returns the same player objects, with their names, skins and icons unchanged; only
        // the scores are brought up to the present.
        for (const AITournamentPlayerPtr& player : hit->second) player->RefreshScore(now);
        return hit->second;
    }
    auto players = TournamentAILogic::GenerateTournamentStepAI(tournament, group, stepStart, stepEnd,
                                                               count, finalScores, start);
    // An empty field is stored too, so the same request is answered from the cache without another
    // attempt.
    cache.emplace(key, players);
    return players;
}

}  // namespace game::tournaments
