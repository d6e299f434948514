#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {
class BalancingCurve;
}

namespace game::tournaments {

class LeaderboardData;
class LeaderboardGroup;
class LeaderboardLogic;
class LeaderboardPlayer;

/// How a computer entry of a local leaderboard plays: sessions a day, points a session, the
/// pace of a session, the chance of a day off, when sessions start and what one step earns.
/// A data asset.
class LeaderboardAIProfile : public engine::Object {
public:
    glm::vec2 DailySessions() const { return dailySessions; }
    glm::vec2 ValuePerSession() const { return valuePerSession; }
    glm::vec2 SecondsPerValueIncrement() const { return secondsPerValueIncrement; }
    float SkipDayProbability() const { return skipDayProbability; }
    BalancingCurve* SessionStartTimeCurve() const { return sessionStartTimeCurve.Get(); }
    /// Each obtainable value repeated as often as its weight.
    std::vector<int32_t> ObtainableWeightedValuesList() const;

    glm::vec2 dailySessions{1, 4};
    glm::vec2 valuePerSession{5, 15};
    glm::vec2 secondsPerValueIncrement{30, 50};
    float skipDayProbability = 0.1f;
    /// A uniform number in [0, 1] to a session's start, in seconds after midnight.
    engine::Ref<BalancingCurve> sessionStartTimeCurve;
    std::vector<int32_t> obtainableValuesList;
    std::vector<int32_t> obtainableWeightsList;

private:
    REFLECT(LeaderboardAIProfile);
};

/// Profiles drawn by weight. A data asset.
class LeaderboardAIProfileGroup : public engine::Object {
public:
    LeaderboardAIProfile* GetProfile();
    void Init();
    bool IsInitialized() const { return profiles.empty() || !weightedList.empty(); }

    std::vector<engine::Ref<LeaderboardAIProfile>> profiles;
    std::vector<int32_t> weights;
    std::vector<engine::Ref<LeaderboardAIProfile>> weightedList;

private:
    REFLECT(LeaderboardAIProfileGroup);
};

/// The profile group that plays the computer entries of a leaderboard.
struct LeaderboardAIProfileLink {
    engine::Ref<LeaderboardAIProfileGroup> aiProfileGroup;
    engine::Ref<LeaderboardData> leaderboard;
};

/// A computer entry's score curve: the moments its score grows (unix seconds, ascending) and
/// the score reached at each.
class LeaderboardAIData {
public:
    LeaderboardAIData() = default;
    LeaderboardAIData(std::vector<int64_t> timeList, std::vector<int32_t> valueList)
        : _timeList(std::move(timeList)), _valueList(std::move(valueList)) {}
    /// The score at `time`: that of the last moment not later than it, 0 before the first.
    int32_t GetValueFromTime(int64_t time) const;
    const std::vector<int64_t>& TimeList() const { return _timeList; }
    const std::vector<int32_t>& ValueList() const { return _valueList; }

    std::vector<int64_t> _timeList;
    std::vector<int32_t> _valueList;

private:
    REFLECT(LeaderboardAIData);
};

/// One computer entry's curve, or none for an entry whose curve was never saved.
class LeaderboardAI {
public:
    explicit LeaderboardAI(std::shared_ptr<LeaderboardAIData> data = nullptr) : _leaderboardAiData(std::move(data)) {}
    int32_t GetValueFromTime(int64_t time) const { return _leaderboardAiData ? _leaderboardAiData->GetValueFromTime(time) : 0; }
    /// Whether a moment of the curve lies less than `threshold` seconds from `currentTime`.
    bool IsOnline(int64_t currentTime, int64_t threshold) const;
    const std::shared_ptr<LeaderboardAIData>& LeaderboardAiData() const { return _leaderboardAiData; }
    void SetLeaderboardAiData(std::shared_ptr<LeaderboardAIData> data) { _leaderboardAiData = std::move(data); }

private:
    std::shared_ptr<LeaderboardAIData> _leaderboardAiData;
};
using LeaderboardAIPtr = std::shared_ptr<LeaderboardAI>;

/// Makes, saves, loads and deletes the score curves of the computer entries of the running
/// local leaderboards. Every draw uses the engine's shared random source. Main thread only.
class LeaderboardAILogic {
public:
    static constexpr const char* AI_DATA_KEY = "_AI_DATA";

    explicit LeaderboardAILogic(LeaderboardLogic* leaderboardLogic);
    void Init(LeaderboardLogic* leaderboardLogic);
    void LoadAllGroups(const std::vector<LeaderboardGroup*>& groups);
    static LeaderboardAIPtr GenerateAiFromProfile(LeaderboardAIProfileGroup& profileGroup, int64_t startTime,
                                                  int64_t stopTime);
    static std::vector<LeaderboardAIPtr> GenerateAisFromProfile(LeaderboardAIProfileGroup& profileGroup,
                                                                int64_t startTime, int64_t stopTime, int32_t numberOfAis);
    /// The curves of the group's current period, one per computer entry, saved for upload.
    void GenerateAndSaveAis(LeaderboardGroup& group, LeaderboardAIProfileGroup& profileGroup);
    void OnLeaderboardStart(LeaderboardGroup& group, LeaderboardAIProfileGroup& profileGroup) {
        GenerateAndSaveAis(group, profileGroup);
    }
    void DeleteLeaderboard(LeaderboardData* leaderboard);
    void OnLeaderboardEnd(LeaderboardData* leaderboard) { DeleteLeaderboard(leaderboard); }
    /// The entry's curve; none for an entry the map does not hold.
    LeaderboardAIPtr GetAIByPlayer(const LeaderboardPlayer& entry) const;
    void SaveGroup(LeaderboardGroup& group);
    void SaveDictionary();
    void DebugAIGraph(const LeaderboardAI& ai, int64_t dayStartTime);
    static std::string GetCharacterSquare(int32_t count);
    void DebugGlobalGraph() const;

    const std::map<std::string, LeaderboardAIPtr>& PlayersAIDictionary() const { return playersAIDictionary; }
    const std::string& GlobalGraph() const { return globalGraph; }

    /// The last uniform draws, kept for inspection.
    float randomFloat = 0;
    int32_t randomInt = 0;
    std::string globalGraph;
    int32_t globalGraphIndex = 0;
    std::string secondLine;
    std::map<std::string, LeaderboardAIPtr> playersAIDictionary;

private:
    LeaderboardLogic* _leaderboardLogic = nullptr;
};

}  // namespace game::tournaments
