#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "gamedata/general_config.h"
#include "missions/data/missions_data.h"
#include "missions/mission_reward.h"
#include "missions/mission_timer.h"

namespace engine::render {
struct Sprite;
}

namespace game::missions {

/// The icon tags of missions; the tag text is the member's name.
enum class MissionTags : int32_t {
    mission_tag_flag = 0,
    mission_tag_event = 1,
    mission_tag_shop = 2,
    mission_tag_tournament = 3,
    mission_tag_training = 4,
    mission_tag_clock = 5,
    mission_tag_trophy = 6,
};
const char* MissionTagName(MissionTags tag);

/// The saved progress of a mission type without state of its own: {"currentCount":2}.
struct DefaultMissionPayload {
    int32_t currentCount = 0;

    std::string ToJson() const;
    /// Throws, naming the payload, for a text that is not JSON; a missing or non-numeric count
    /// reads as 0.
    static DefaultMissionPayload FromJson(const std::string& text);
};

/// What every mission is made from: a pool row's values or a saved mission's.
struct MissionInitParameters {
    /// From a pool row: the rest is given; a fresh mission has no completion time (-1).
    MissionInitParameters(MissionLayoutItemPtr layout, const MissionPoolItemData& row,
                          std::string payload, bool isClaimed, MissionTimer timer,
                          MissionReward reward);
    MissionInitParameters(MissionLayoutItemPtr layout, MissionType type, std::string subType,
                          int32_t count, std::string descriptionKey, std::string payload,
                          MissionTimer timer, MissionReward reward, bool isClaimed,
                          int64_t completionTime, std::string tag);

    MissionLayoutItemPtr missionLayoutItemData;
    MissionType missionType = MissionType::win_races;
    std::string missionSubType;
    int32_t missionCount = 0;
    std::string missionDescriptionKey;
    std::string payload;
    MissionTimer missionTimer;
    MissionReward missionReward;
    bool isClaimed = false;
    int64_t completionTime = -1;
    std::string missionTag;
};

/// Holds the bus and screen listeners of one mission, so that a mission taken out of its layout
/// stops listening at once while what it held stays readable for the screens that still show it.
class MissionListeners : public engine::Object {
public:
    MissionListeners() { SetOutlivesScenes(); }
};

/// One task of the mission center: a type, a target, a reward pair and a window of time, counting
/// what the game reports on the game-wide bus. Every type counts under one rule: online only,
/// only while its window runs, never past the target, and VIP-only missions only while the
/// season offers the VIP missions perk. Made only by the mission factory, in two steps: the
/// constructor of the type, then `Init`, which reads the payload and subscribes.
class AMission : public std::enable_shared_from_this<AMission> {
public:
    static constexpr const char* REPLACE_PATTERN = ":X:";
    static constexpr const char* ANY = "any";
    static constexpr const char* ANALYTICS_DESCRIPTION_LANGUAGE = "English";

    explicit AMission(const MissionInitParameters& parameters);
    virtual ~AMission();
    AMission(const AMission&) = delete;
    AMission& operator=(const AMission&) = delete;

    /// The second step of construction: payload, descriptions, subscriptions.
    void Init(const std::string& payload);

    int32_t InstanceId() const { return instanceId; }
    int32_t PreviousCount() const { return _previousCount; }
    int32_t CurrentCount() const { return _currentCount; }
    int32_t TotalCount() const { return _totalCount; }
    int64_t CompletionTime() const { return _completionTime; }
    int32_t TextValueOffset() const { return 0; }
    const MissionLayoutItemPtr& MissionLayoutItemData() const { return _layout; }
    const missions::MissionReward& MissionReward() const { return _reward; }
    missions::MissionReward& EditMissionReward() { return _reward; }
    const ResourcePtr& FreeReward() const { return _reward.FreeResource; }
    const ResourcePtr& PremiumReward() const { return _reward.PremiumResource; }
    missions::MissionType MissionType() const { return _type; }
    const std::string& MissionSubType() const { return _subType; }
    int32_t MissionCount() const { return _missionCount; }
    const std::string& MissionDescriptionKey() const { return _descriptionKey; }
    const std::string& MissionLocalizedDescription() const { return _localizedDescription; }
    const missions::MissionTimer& MissionTimer() const { return _timer; }
    const std::string& MissionDescription() const { return _description; }
    bool IsAny() const { return _isAny; }
    bool IsClaimed() const { return _isClaimed; }
    void SetIsClaimed(bool claimed) { _isClaimed = claimed; }
    const std::string& AnalyticsMissionDescription() const { return _analyticsDescription; }
    const std::string& MissionTag() const { return _tag; }
    /// The tag's resource id: the pool row's tag, else the type's.
    std::string TagId() const { return _tag.empty() ? TagResourceId() : _tag; }
    virtual std::string TagResourceId() const { return {}; }
    /// The tag's icon from the resource asset centre, looked up once; null when none is filed.
    const engine::render::Sprite* TagSprite() const;

    bool IsPlayerOnline() const;
    bool IsCompleted() const { return _currentCount >= _totalCount; }
    bool IsNew() const;
    bool IsVipOnly() const;
    bool IsClaimable() const;
    bool IsDestroyed() const { return _destroyed; }

    void AddCurrent(int32_t amount, bool overrideIsInProgress = false);
    void SetCurrent(int32_t value, bool overrideIsInProgress = false);
    void ResetCurrent() { AddCurrent(-_currentCount, false); }
    /// Sets the count with no check and no side effect, while a payload is read.
    void InitCurrent(int32_t value) { _currentCount = value; }
    void OnNotificationShown() { _previousCount = _currentCount; }

    virtual std::string GeneratePayload() const;
    std::string BuildMissionDescription() const { return BuildMissionDescription(_localizedDescription); }
    std::string GenerateMissionId() const;
    /// Below zero: this one is listed first.
    int CompareTo(const AMission& other) const;
    /// Drops every listener; the mission stays readable.
    void OnDestroyAll();

    void DebugComplete() { AddCurrent(_totalCount - _currentCount, false); }
    std::string DebugString() const;

    /// The next instance id, for tests of the counter.
    static int32_t NextInstanceId() { return s_instanceCounter; }

protected:
    virtual void OnEmptyPayload() { _currentCount = 0; }
    virtual void OnFilledPayload(const std::string& payload);
    /// The type subscribes here, on `Listeners()`.
    virtual void Subscribe() = 0;
    virtual std::string BuildMissionDescription(const std::string& translated) const;

    MissionListeners& Listeners() { return *_listeners; }
    void SetTotalCount(int32_t total) { _totalCount = total; }

private:
    void HandlePayload(const std::string& payload);
    void OnLanguageSwitch();
    void Notify();

    static int32_t s_instanceCounter;

    int32_t instanceId = 0;
    int32_t _previousCount = 0;
    int32_t _currentCount = 0;
    int32_t _totalCount = 0;
    int64_t _completionTime = -1;
    MissionLayoutItemPtr _layout;
    missions::MissionReward _reward;
    missions::MissionType _type = missions::MissionType::win_races;
    std::string _subType;
    int32_t _missionCount = 0;
    std::string _descriptionKey;
    std::string _localizedDescription;
    missions::MissionTimer _timer;
    std::string _description;
    bool _isAny = false;
    bool _isClaimed = false;
    std::string _analyticsDescription;
    std::string _tag;
    mutable const engine::render::Sprite* _tagSprite = nullptr;
    mutable bool _tagSpriteRead = false;
    bool _destroyed = false;
    engine::Owned<MissionListeners> _listeners;
};
using MissionPtr = std::shared_ptr<AMission>;

}  // namespace game::missions
