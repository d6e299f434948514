/*
 * Turns weighted profiles into ready-made score curves for the computer entries of local
 * leaderboards, so a score at some moment is a lookup, not a simulation. A drawn profile yields
 * sessions day by day, each a run of timed increments, which end up as two parallel lists: moments
 * and running sums. Curves are held in playersAIDictionary by entry id and in the data cache under
 * a key made from that id; generation and deletion update both when there is a cache. Loading
 * leaves a holder without data for an entry that has no saved curve, and generation may replace
 * such a holder but not a real curve.
 */
#include "tournaments/leaderboard_ai.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/date/timer.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/date_time.h"
#include "engine/time/random.h"
#include "gamedata/balancing_curve.h"
#include "services/logging/zem_log.h"
#include "tournaments/leaderboard_timer.h"
#include "tournaments/local_leaderboard.h"

namespace game::tournaments {

namespace {

constexpr const char* kLogEmitter = "LeaderboardAILogic";
constexpr int64_t kSecondsPerDay = 86400;

/// An integer from `low` to `high`, both included, each truncated toward zero.
int32_t Between(float low, float high) {
    // The upper bound of the integer range is exclusive, hence the added one: limits 1.0 and 4.9
    // truncate to 1 and 4, and the draw gives 1, 2, 3 or 4.
    return engine::Random::Range(static_cast<int>(std::trunc(low)), static_cast<int>(std::trunc(high)) + 1);
}

// SaveDictionary has only ids at hand and joins the same two parts itself. Both must build the
// same key, or a curve saved there would not be found by loading or deletion.
std::string KeyOf(const LeaderboardPlayer& entry) { return entry.Id() + LeaderboardAILogic::AI_DATA_KEY; }

}  // namespace

// ---- Profiles ---------------------------------------------------------------------------------

std::vector<int32_t> LeaderboardAIProfile::ObtainableWeightedValuesList() const {
    // Repetition turns a weighted draw into a plain index draw: values {1, 5} with weights {3, 1}
    // give {1, 1, 1, 5}, so 5 holds one place in four. A value whose weight is missing, zero or
    // negative is left out, so the result can be empty.
    std::vector<int32_t> weighted;
    for (size_t i = 0; i < obtainableValuesList.size(); ++i) {
        const int32_t weight = i < obtainableWeightsList.size() ? obtainableWeightsList[i] : 0;
        for (int32_t k = 0; k < weight; ++k) weighted.push_back(obtainableValuesList[i]);
    }
    return weighted;
}

void LeaderboardAIProfileGroup::Init() {
    weightedList.clear();
    // Unlike the obtainable values, a count mismatch is refused as a whole. The list stays empty,
    // so IsInitialized() stays false and the next GetProfile() tries, and logs, again.
    if (profiles.size() != weights.size()) {
        pellwick::logging::ZemLog::Error(kLogEmitter, "Profiles and weights counts are different !");
        return;
    }
    for (size_t i = 0; i < profiles.size(); ++i)
        for (int32_t k = 0; k < weights[i]; ++k) weightedList.push_back(profiles[i]);
}

LeaderboardAIProfile* LeaderboardAIProfileGroup::GetProfile() {
    if (profiles.empty()) return nullptr;
    if (!IsInitialized()) Init();
    // Still empty after Init() when the counts differ or no weight is positive. The generator
    // answers this null with a curve that has no moments.
    if (weightedList.empty()) return nullptr;
    return weightedList[engine::Random::Range(0, static_cast<int>(weightedList.size()))].Get();
}

// ---- Curves -----------------------------------------------------------------------------------

int32_t LeaderboardAIData::GetValueFromTime(int64_t time) const {
    // Finds the first moment later than the given time and steps back one. With moments {100, 200,
    // 300} and values {3, 5, 9}, time 99 gives 0, 200 and 250 give 5, and 300 or later gives 9.
    // The early break relies on ascending moments.
    if (_timeList.empty() || _valueList.empty()) return 0;
    size_t index = _timeList.size() - 1;
    for (size_t i = 0; i < _timeList.size(); ++i) {
        if (_timeList[i] > time) {
            if (i == 0) return 0;
            index = i - 1;
            break;
        }
    }
    // When there are fewer values than moments, the last value stands in for the missing ones.
    return index < _valueList.size() ? _valueList[index] : _valueList.back();
}

bool LeaderboardAI::IsOnline(int64_t currentTime, int64_t threshold) const {
    if (!_leaderboardAiData) return false;
    // Looks both ways in time and excludes the threshold itself: at 1000 with a threshold of 60,
    // moments from 941 to 1059 count.
    return std::any_of(_leaderboardAiData->_timeList.begin(), _leaderboardAiData->_timeList.end(),
                       [&](int64_t moment) { return std::llabs(moment - currentTime) < threshold; });
}

// ---- The logic --------------------------------------------------------------------------------

LeaderboardAILogic::LeaderboardAILogic(LeaderboardLogic* leaderboardLogic)
    : secondLine(
          "TIME : 00-01-02-03-04-05-06-07-08-09-10-11-12-13-14-15-16-17-18-19-20-21-22-23-00-01-02-03-04-05-06-07-08-"
          "09-10-11-12-13-14-15-16-17-18-19-20-21-22-23-00") {
    Init(leaderboardLogic);
}

// Loads at once, so the given logic must already know its groups. Null is accepted and loads
// nothing.
void LeaderboardAILogic::Init(LeaderboardLogic* leaderboardLogic) {
    _leaderboardLogic = leaderboardLogic;
    if (_leaderboardLogic) LoadAllGroups(_leaderboardLogic->LeaderboardGroups());
}

void LeaderboardAILogic::LoadAllGroups(const std::vector<LeaderboardGroup*>& groups) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    for (LeaderboardGroup* group : groups) {
        LeaderboardData* current = group ? group->CurrentLeaderboard() : nullptr;
        if (!current || !current->IsInProgress()) continue;
        for (const LeaderboardPlayerPtr& entry : current->LeaderboardPlayers()) {
            // Ids already in the map are passed over, so the load can be repeated once more
            // entries are restored without replacing curves held in memory.
            if (!entry || entry->IsPlayer() || playersAIDictionary.count(entry->Id())) continue;
            auto data = cache ? cache->GetObject<LeaderboardAIData>(KeyOf(*entry), nullptr, true) : nullptr;
            // An entry with nothing saved still gets a holder, with null data. It scores 0 until
            // GenerateAndSaveAis() puts a curve in its place.
            playersAIDictionary[entry->Id()] = std::make_shared<LeaderboardAI>(std::move(data));
        }
    }
}

LeaderboardAIPtr LeaderboardAILogic::GenerateAiFromProfile(LeaderboardAIProfileGroup& profileGroup, int64_t startTime,
                                                           int64_t stopTime) {
    // Without a profile both lists stay empty, yet the result is still an object with data, so
    // GenerateAndSaveAis() can read its data without a null test.
    LeaderboardAIProfile* profile = profileGroup.GetProfile();
    std::vector<int64_t> moments;
    std::vector<int32_t> increments;
    if (profile) {
        // The start's UTC date at midnight, read as the device's local time.
        const engine::DateTime startDate =
            engine::DateTime(1970, 1, 1).Add(engine::TimeSpan::FromSeconds(static_cast<double>(startTime))).Date();
        const int64_t firstMidnight = LeaderboardTimer::LocalTimestamp(startDate);
        // One more than the whole days, since a period seldom starts at midnight and so touches an
        // extra date: three full days, 259200 seconds, give 4 passes. Moments outside the period
        // are dropped further down.
        const int64_t days = (stopTime - startTime) / kSecondsPerDay + 1;
        const std::vector<int32_t> obtainable = profile->ObtainableWeightedValuesList();
        for (int64_t day = 0; day < days; ++day) {
            const int64_t midnight = firstMidnight + day * kSecondsPerDay;
            if (engine::Random::Value() <= profile->SkipDayProbability()) continue;
            const int32_t sessions = Between(profile->DailySessions().x, profile->DailySessions().y);
            for (int32_t session = 0; session < sessions; ++session) {
                const float u = engine::Random::Value();
                const float offset = profile->SessionStartTimeCurve() ? profile->SessionStartTimeCurve()->EvaluateCurve(u) : 0.0f;
                const int64_t sessionStart = midnight + static_cast<int64_t>(std::trunc(offset));
                const int32_t target = Between(profile->ValuePerSession().x, profile->ValuePerSession().y);
                if (target < 1) continue;
                int64_t elapsed = 0;
                int32_t total = 0;
                // Steps until the session's points are used up, cutting the last one to fit: a
                // target of 7 with draws of 3, 3, 3 records 3, 3, 1. Raising each value to at
                // least 1 is what makes the loop end.
                while (total < target) {
                    elapsed += Between(profile->SecondsPerValueIncrement().x, profile->SecondsPerValueIncrement().y);
                    // A profile without obtainable values earns one point a step, so a session ends.
                    int32_t value = obtainable.empty()
                                        ? 1
                                        : obtainable[engine::Random::Range(0, static_cast<int>(obtainable.size()))];
                    if (value < 1) value = 1;
                    if (total + value > target) value = target - total;
                    const int64_t moment = sessionStart + elapsed;
                    // Both ends are excluded, so a curve no longer grows once the period has
                    // stopped. A dropped step still counts toward the session's total, so a
                    // session cut by the start or the stop earns less than its target.
                    if (startTime < moment && moment < stopTime) {
                        moments.push_back(moment);
                        increments.push_back(value);
                    }
                    total += value;
                }
            }
        }
    }
    std::vector<int32_t> values;
    values.reserve(increments.size());
    int32_t sum = 0;
    for (const int32_t increment : increments) values.push_back(sum += increment);
    // Sessions of one day are drawn independently and may overlap, so moments can come out of
    // order. Lookup needs them ascending; the sums already are, since each increment is at least
    // 1.
    std::sort(moments.begin(), moments.end());
    return std::make_shared<LeaderboardAI>(std::make_shared<LeaderboardAIData>(std::move(moments), std::move(values)));
}

std::vector<LeaderboardAIPtr> LeaderboardAILogic::GenerateAisFromProfile(LeaderboardAIProfileGroup& profileGroup,
                                                                         int64_t startTime, int64_t stopTime,
                                                                         int32_t numberOfAis) {
    std::vector<LeaderboardAIPtr> curves;
    for (int32_t i = 0; i < numberOfAis; ++i) curves.push_back(GenerateAiFromProfile(profileGroup, startTime, stopTime));
    return curves;
}

void LeaderboardAILogic::GenerateAndSaveAis(LeaderboardGroup& group, LeaderboardAIProfileGroup& profileGroup) {
    LeaderboardData* leaderboard = group.CurrentLeaderboard();
    LeaderboardTimer* timer = group.Timer();
    // The entries must exist before this runs, because the curves are stored under their ids.
    // Without a linked timer there is no period to fill.
    if (!leaderboard || !timer || !timer->LinkedTimer()) return;
    const int64_t start = timer->LinkedTimer()->StartTime();
    const int64_t stop = start + timer->LinkedTimer()->Duration();
    const auto& entries = leaderboard->LeaderboardPlayers();
    const std::vector<LeaderboardAIPtr> curves =
        GenerateAisFromProfile(profileGroup, start, stop, std::max(leaderboard->NumberOfPlayers() - 1, 0));
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Entry 0 gets no curve and entry i takes curve i - 1: with 20 entries, 19 curves go to
    // entries 1 to 19.
    for (size_t i = 1; i < entries.size() && i - 1 < curves.size(); ++i) {
        if (!entries[i]) continue;
        // An entry loaded without a saved curve takes the new one; a real curve is never replaced.
        if (const auto found = playersAIDictionary.find(entries[i]->Id());
            found != playersAIDictionary.end() && found->second && found->second->LeaderboardAiData())
            throw std::logic_error("A curve already exists for " + entries[i]->Id());
        playersAIDictionary[entries[i]->Id()] = curves[i - 1];
        if (cache) cache->SetObject(KeyOf(*entries[i]), curves[i - 1]->LeaderboardAiData(), true, true);
    }
}

void LeaderboardAILogic::DeleteLeaderboard(LeaderboardData* leaderboard) {
    if (!leaderboard) return;
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Ids and keys are read from the entries, so this has to run before the entries themselves are
    // destroyed.
    for (const LeaderboardPlayerPtr& entry : leaderboard->LeaderboardPlayers()) {
        if (!entry || entry->IsPlayer()) continue;
        if (cache) cache->DeleteKey(KeyOf(*entry));
        playersAIDictionary.erase(entry->Id());
    }
}

LeaderboardAIPtr LeaderboardAILogic::GetAIByPlayer(const LeaderboardPlayer& entry) const {
    const auto found = playersAIDictionary.find(entry.Id());
    return found == playersAIDictionary.end() ? nullptr : found->second;
}

void LeaderboardAILogic::SaveGroup(LeaderboardGroup& group) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    LeaderboardData* current = group.CurrentLeaderboard();
    if (!cache || !current) return;
    for (const LeaderboardPlayerPtr& entry : current->LeaderboardPlayers()) {
        if (!entry || entry->IsPlayer()) continue;
        // Holders without data are not written, so an entry without a curve does not get an empty
        // one in the cache.
        if (const LeaderboardAIPtr ai = GetAIByPlayer(*entry); ai && ai->LeaderboardAiData())
            cache->SetObject(KeyOf(*entry), ai->LeaderboardAiData(), false, true);
    }
}

void LeaderboardAILogic::SaveDictionary() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return;
    for (const auto& [id, ai] : playersAIDictionary)
        if (ai && ai->LeaderboardAiData()) cache->SetObject(id + AI_DATA_KEY, ai->LeaderboardAiData(), false, true);
}

std::string LeaderboardAILogic::GetCharacterSquare(int32_t count) {
    static const char* const ramp[] = {" ", "\u25AB", "\u25A1", "\u25A5", "\u25A9", "\u25E7"};
    if (count < 0) count = 0;
    // One glyph for each count from 0 to 5; 6 and above share the full square.
    return count < 6 ? ramp[count] : "\u25A0";
}

void LeaderboardAILogic::DebugAIGraph(const LeaderboardAI& ai, int64_t dayStartTime) {
    ++globalGraphIndex;
    std::string line = "ID :" + std::string(globalGraphIndex < 10 ? "0" : "") + std::to_string(globalGraphIndex) + " ";
    std::vector<int32_t> columns;
    if (ai.LeaderboardAiData())
        for (const int64_t moment : ai.LeaderboardAiData()->_timeList) {
            // Columns of 20 minutes, three an hour, line up with the three characters an hour
            // takes in secondLine; the padded id matches the width of its heading. A moment 4000
            // seconds after the day's start falls in column 3.
            const int64_t column = (moment - dayStartTime) / 1200;
            if (column < 0) continue;
            if (static_cast<size_t>(column) >= columns.size()) columns.resize(column + 1, 0);
            ++columns[column];
        }
    for (const int32_t count : columns) line += GetCharacterSquare(count);
    globalGraph += line + "\n";
}

void LeaderboardAILogic::DebugGlobalGraph() const {
    engine::Log::Info(secondLine + "\n" + globalGraph + "\n" + secondLine, kLogEmitter);
}

REGISTER_TYPE(LeaderboardAIData) {
    type.Field("_timeList", &LeaderboardAIData::_timeList);
    type.Field("_valueList", &LeaderboardAIData::_valueList);
}

REGISTER_TYPE(LeaderboardAIProfile, engine::Object) {
    type.FullName("Game.Tournaments.LeaderboardAIProfile");
    type.Field("dailySessions", &LeaderboardAIProfile::dailySessions);
    type.Field("valuePerSession", &LeaderboardAIProfile::valuePerSession);
    type.Field("secondsPerValueIncrement", &LeaderboardAIProfile::secondsPerValueIncrement);
    type.Field("skipDayProbability", &LeaderboardAIProfile::skipDayProbability);
    type.Field("sessionStartTimeCurve", &LeaderboardAIProfile::sessionStartTimeCurve);
    type.Field("obtainableValuesList", &LeaderboardAIProfile::obtainableValuesList);
    type.Field("obtainableWeightsList", &LeaderboardAIProfile::obtainableWeightsList);
}

// The weighted list is left unregistered, as Init() derives it from these two fields.
REGISTER_TYPE(LeaderboardAIProfileGroup, engine::Object) {
    type.FullName("Game.Tournaments.LeaderboardAIProfileGroup");
    type.Field("profiles", &LeaderboardAIProfileGroup::profiles);
    type.Field("weights", &LeaderboardAIProfileGroup::weights);
}

REGISTER_TYPE(LeaderboardAIProfileLink) {
    type.Field("aiProfileGroup", &LeaderboardAIProfileLink::aiProfileGroup);
    type.Field("leaderboard", &LeaderboardAIProfileLink::leaderboard);
}

}  // namespace game::tournaments
