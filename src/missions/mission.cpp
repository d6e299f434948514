/*
 * Counts one mission's progress towards its target and reacts when that count changes. A mission
 * is built in two steps: the constructor copies the parameters, then Init restores the count,
 * builds the texts and calls the type's Subscribe. Later counting passes through SetCurrent,
 * directly or by way of AddCurrent, where the gates, the clamp, the save request and the
 * completion steps sit together. OnDestroyAll ends the counting but leaves the values readable.
 */
#include "missions/mission.h"

#include <fmt/format.h>

#include "core/events/event_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/json.h"
#include "engine/text/unicode.h"
#include "engine/time/date_time.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions/season_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/notifications/in_game_notification_manager.h"

namespace game::missions {

int32_t AMission::s_instanceCounter = 0;

const char* MissionTagName(MissionTags tag) {
    // Indexed by the enum's number, so the order must follow MissionTags, and a new tag also needs
    // the bound of 7 raised.
    static const char* const names[] = {
        "mission_tag_flag",     "mission_tag_event", "mission_tag_shop",  "mission_tag_tournament",
        "mission_tag_training", "mission_tag_clock", "mission_tag_trophy"};
    // The unsigned cast turns a negative value into a huge index, so one comparison rejects both
    // ends of the range.
    const auto index = static_cast<size_t>(tag);
    return index < 7 ? names[index] : "";
}

MissionInitParameters::MissionInitParameters(MissionLayoutItemPtr layout,
                                             const MissionPoolItemData& row, std::string payload,
                                             bool isClaimed, MissionTimer timer,
                                             MissionReward reward)
    : missionLayoutItemData(std::move(layout)),
      missionType(row.Type),
      missionSubType(row.MissionSubType()),
      missionCount(row.Count()),
      missionDescriptionKey(row.LocalizationDescriptionKey()),
      payload(std::move(payload)),
      missionTimer(timer),
      missionReward(std::move(reward)),
      isClaimed(isClaimed),
      completionTime(-1),
      missionTag(row.MissionTag()) {}

MissionInitParameters::MissionInitParameters(MissionLayoutItemPtr layout, MissionType type,
                                             std::string subType, int32_t count,
                                             std::string descriptionKey, std::string payload,
                                             MissionTimer timer, MissionReward reward,
                                             bool isClaimed, int64_t completionTime,
                                             std::string tag)
    : missionLayoutItemData(std::move(layout)),
      missionType(type),
      missionSubType(std::move(subType)),
      missionCount(count),
      missionDescriptionKey(std::move(descriptionKey)),
      payload(std::move(payload)),
      missionTimer(timer),
      missionReward(std::move(reward)),
      isClaimed(isClaimed),
      completionTime(completionTime),
      missionTag(std::move(tag)) {}

// Both _totalCount and _missionCount start from the same number, but SetTotalCount changes only
// the first. The payload is left to Init because a virtual call made here would not reach the
// derived type.
AMission::AMission(const MissionInitParameters& parameters)
    : instanceId(s_instanceCounter++),
      _totalCount(parameters.missionCount),
      _completionTime(parameters.completionTime),
      _layout(parameters.missionLayoutItemData),
      _reward(parameters.missionReward),
      _type(parameters.missionType),
      _subType(parameters.missionSubType),
      _missionCount(parameters.missionCount),
      _descriptionKey(parameters.missionDescriptionKey),
      _timer(parameters.missionTimer),
      _isClaimed(parameters.isClaimed),
      _tag(parameters.missionTag),
      _listeners(engine::New<MissionListeners>()) {
    _localizedDescription = uiflow::Localize::Translate(_descriptionKey);
    // An empty sub type and "any" in whatever letter case mean the same thing.
    _isAny = _subType.empty() || engine::EqualsIgnoreCase(_subType, ANY);
}

AMission::~AMission() = default;

void AMission::Init(const std::string& payload) {
    // Read first, since a type may adjust its total while reading and the descriptions below print
    // that total.
    HandlePayload(payload);
    // Restored progress counts as already shown: a payload of 2 gives a previous and a current
    // count of 2.
    _previousCount = _currentCount;
    _description = BuildMissionDescription(_localizedDescription);
    _analyticsDescription = BuildMissionDescription(
        uiflow::Localize::Translate(_descriptionKey, ANALYTICS_DESCRIPTION_LANGUAGE));
    if (events::EventBus* bus = MissionContext::Bus()) {
        // The lambda holds a raw this, so it must not outlive the mission; it is registered on
        // _listeners, which the mission owns and OnDestroyAll resets.
        bus->AddListener<uiflow::LanguageSwitchEvent>(
            events::EventListener<uiflow::LanguageSwitchEvent>(
                _listeners.Get(), "language",
                [this](uiflow::LanguageSwitchEvent) { OnLanguageSwitch(); }));
    }
    // Comes last, so that the type starts listening only once the saved count is in place.
    Subscribe();
}

void AMission::OnLanguageSwitch() { _description = BuildMissionDescription(_localizedDescription); }

void AMission::HandlePayload(const std::string& payload) {
    if (payload.empty()) {
        OnEmptyPayload();
    } else {
        OnFilledPayload(payload);
    }
}

std::string DefaultMissionPayload::ToJson() const {
    return fmt::format("{{\"currentCount\":{}}}", currentCount);
}

DefaultMissionPayload DefaultMissionPayload::FromJson(const std::string& text) {
    const engine::JsonValue value = engine::JsonValue::Parse(text, "mission payload");
    const engine::JsonValue* count = value.Find("currentCount");
    DefaultMissionPayload payload;
    payload.currentCount =
        count && count->IsNumber() ? static_cast<int32_t>(count->AsInt64().value_or(0)) : 0;
    return payload;
}

void AMission::OnFilledPayload(const std::string& payload) {
    // Catching here keeps a broken payload from stopping Init, which still has to build the texts
    // and subscribe.
    try {
        // The count is taken without a clamp. A saved 7 against a target of 5 still reads as
        // completed, because IsCompleted compares with >=.
        _currentCount = DefaultMissionPayload::FromJson(payload).currentCount;
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error("AMission", std::string("unreadable mission payload, "
                                                                 "the mission starts at 0: ") +
                                                         error.what());
        _currentCount = 0;
    }
}

std::string AMission::GeneratePayload() const {
    return DefaultMissionPayload{_currentCount}.ToJson();
}

std::string AMission::BuildMissionDescription(const std::string& translated) const {
    // The singular or plural form is picked first, then the number goes in: with a total of 5,
    // "Win :X: races" becomes "Win 5 races".
    return engine::ReplaceIgnoreCase(uiflow::Localize::CountForm(translated, _totalCount == 1),
                                     REPLACE_PATTERN, std::to_string(_totalCount));
}

bool AMission::IsPlayerOnline() const { return MissionClock::IsOnline(); }

bool AMission::IsNew() const {
    SeasonManager* seasons = MissionContext::Seasons();
    const int64_t session = seasons ? seasons->CurrentSessionDate() : 0;
    // A start equal to the session date still counts as new. With a session at 1000, a start of
    // 900 is old, while 1000 is new if its window is running.
    if (_timer.StartDate() < session) return false;
    return _timer.IsInProgress();
}

bool AMission::IsVipOnly() const { return _layout && _layout->VipOnly; }

bool AMission::IsClaimable() const {
    // Claiming needs the player to be VIP, whereas SetCurrent asks only for the season's perk. A
    // VIP-only mission can therefore be completed first and claimed after the player becomes VIP.
    return IsCompleted() && (!IsVipOnly() || MissionContext::IsVip()) && !_isClaimed;
}

void AMission::AddCurrent(int32_t amount, bool overrideIsInProgress) {
    if (!IsPlayerOnline()) return;
    SetCurrent(_currentCount + amount, overrideIsInProgress);
}

void AMission::SetCurrent(int32_t value, bool overrideIsInProgress) {
    if (_destroyed || !IsPlayerOnline()) return;
    // The override waives this window check alone; the online, completion and VIP gates still
    // hold.
    if (!overrideIsInProgress && !_timer.IsInProgress()) return;
    // Completion is final on this path: ResetCurrent cannot lower a completed mission, and the
    // completion branch below is entered only by the change that reaches the target.
    if (IsCompleted()) return;
    if (IsVipOnly() && !MissionContext::VipMissionsAvailable()) return;
    const int32_t previous = _currentCount;
    // With a target of 5, a value of 9 is stored as 5 and -2 as 0.
    _currentCount = std::clamp(value, 0, _totalCount);
    // An unchanged count asks for no save and shows no notification.
    if (_currentCount == previous) return;
    MissionContext::ScheduleSave();
    const auto mode = MissionContext::Config().MissionNotificationMode();
    if (IsCompleted()) {
        // Stamped before the analytics call, which receives this mission and can read the time.
        _completionTime = MissionClock::Now();
        if (SeasonManager* seasons = MissionContext::Seasons())
            seasons->GetSeasonAnalytics().OnMissionComplete(*this);
        if (mode != gamedata::MissionNotificationMode::None) Notify();
        MissionContext::RefreshBadges();
    } else if (mode == gamedata::MissionNotificationMode::Always) {
        Notify();
    }
}

void AMission::Notify() {
    InGameNotificationManager* notifications = InGameNotificationManager::Instance();
    if (!notifications) return;
    // shared_from_this works only while a shared_ptr owns the mission; otherwise it throws
    // std::bad_weak_ptr.
    notifications->AddNotification(std::make_shared<MissionNotification>(shared_from_this()));
}

std::string AMission::GenerateMissionId() const {
    SeasonManager* seasons = MissionContext::Seasons();
    const int64_t seasonStart =
        seasons && seasons->SeasonTimer() ? seasons->SeasonTimer()->StartDate() : 0;
    // Uses the current total, so the id changes if the type alters it. With no season timer, an
    // empty sub type, a total of 5 and a start of 200, the id begins with "0_" and ends with
    // "__5_200".
    return fmt::format("{}_{}_{}_{}_{}", seasonStart, MissionTypeName(_type), _subType, _totalCount,
                       _timer.StartDate());
}

int AMission::CompareTo(const AMission& other) const {
    if (this == &other) return 0;
    // Unclaimed missions come before claimed ones, then claimable before the rest, then the
    // earlier start: 100 against 250 gives -150.
    if (_isClaimed != other._isClaimed) return _isClaimed ? 1 : -1;
    const bool claimable = IsClaimable();
    if (claimable != other.IsClaimable()) return claimable ? -1 : 1;
    return static_cast<int32_t>(_timer.StartDate() - other._timer.StartDate());
}

void AMission::OnDestroyAll() {
    // The flag also stops direct calls to SetCurrent, which dropping the listeners would not.
    _destroyed = true;
    _listeners.Reset();
}

const engine::render::Sprite* AMission::TagSprite() const {
    if (_tagSpriteRead) return _tagSprite;
    ResourceAssetCenter* center = RunningManager<ResourceAssetCenter>();
    // Without the centre (a bare test, a scene going down) the next read looks again.
    if (!center) return nullptr;
    _tagSprite = center->GetSpriteByResourceId(_tag.empty() ? TagResourceId() : _tag);
    // Kept apart from the pointer so that a lookup that found no sprite is remembered too and not
    // repeated.
    _tagSpriteRead = true;
    return _tagSprite;
}

std::string AMission::DebugString() const {
    const auto date = [](int64_t seconds) {
        return engine::DateTime::FromUnixTimeSeconds(seconds).ToString("MM/dd/yyyy HH:mm");
    };
    return fmt::format("[{}-{} | layout:{} status: {}/{} startDate:{} endDate:{}]",
                       MissionTypeName(_type), _subType, _layout ? _layout->LayoutId() : "",
                       _currentCount, _totalCount, date(_timer.StartDate()),
                       date(_timer.EndDate()));
}

}  // namespace game::missions
