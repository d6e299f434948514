#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/core/game_event_state.h"
#include "events/rolling/rolling_timer.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/live_event_tables.h"
#include "ui/flow/ui_ids.h"

namespace game {
class GaugeRewardRoad;
}
namespace game::gamedata {
class EventNotification;
}
namespace game::uiflow {
class UIConfig;
}

namespace game::liveevents {

class LiveEventManager;

/// What every live event keeps in the player's synchronised data: the last reward it paid and
/// whether its compensation was handed out. Each kind stores its own record whole under its own
/// key; a setter stores the field and then the whole record. Main thread only.
class LiveEventSaveObject : public std::enable_shared_from_this<LiveEventSaveObject> {
public:
    virtual ~LiveEventSaveObject() = default;

    /// The data-cache key the record is stored under.
    std::string objectKey;
    /// -1: no reward claimed.
    int32_t lastClaimedRewardIndex = -1;
    bool hasClaimedCompensation = false;

    void SetLastClaimedRewardIndex(int32_t index);
    void SetHasClaimedCompensation(bool claimed);
    /// Stores the whole record under `objectKey`, to be uploaded.
    virtual void Save() = 0;

protected:
    /// Stores `record` (this record, as its concrete type) under its key.
    template <class Record>
    void SaveAs();

private:
    REFLECT(LiveEventSaveObject);
};

/// A community event's record under "liveevent.save." + event id: the player's own share of
/// the shared gauge and the community value its popup last showed.
class CommunityEventSaveObject : public LiveEventSaveObject {
public:
    /// Reads the record stored under `key`; a fresh record has claimed index -1. A record that is
    /// there but cannot be read leaves every field at zero (claimed index 0).
    explicit CommunityEventSaveObject(std::string key = {});

    int64_t playerContribution = 0;
    int64_t lastRecordedProgressionValue = 0;

    void Save() override;

private:
    REFLECT(CommunityEventSaveObject);
};

/// A calendar feature of the live-operations tables: the squad training event or a community
/// event. It is made whole by `Create`, which runs the kind's `GetLiveTimer` once the object
/// exists. Shared by the live-event manager and the screens; main thread only.
class ALiveEvent : public std::enable_shared_from_this<ALiveEvent> {
public:
    static constexpr const char* EVENT_SAVE_KEY_PREFIX = "liveevent.save.";
    static constexpr const char* CLAIMED_REWARD_KEY_PREFIX = "liveevent.claimed.reward.";
    static constexpr const char* COMPENSATION_DESC_SUFFIX = "_COMPENSATION_DESC";
    static constexpr const char* COMPENSATION_TITLE_SUFFIX = "_COMPENSATION_NAME";
    static constexpr const char* RULES_POPUP_ID = "popupliveeventrules";

    virtual ~ALiveEvent() = default;

    /// Makes an event of kind T from its row and builds its timer.
    template <class T, class Row>
    static std::shared_ptr<T> Create(const Row& row) {
        auto event = std::shared_ptr<T>(new T(row));
        event->Timer = event->GetLiveTimer(row);
        return event;
    }

    std::string EventID;
    std::string RequirementId;
    /// Lives as long as the event.
    engine::Owned<events::LiveTimer> Timer;
    std::shared_ptr<gamedata::EventNotification> EventNotification;
    std::shared_ptr<events::LiveEventDisplayInfo> DisplayInfo;
    bool HasBeenInit = false;

    virtual uiflow::UIIds CompensationPopup() const = 0;
    virtual uiflow::UIIds PreEventPage() const { return _preEventPage; }
    virtual uiflow::UIIds PostEventPage() const { return _postEventPage; }
    virtual uiflow::UIIds LockedEventPage() const { return _lockedEventPage; }
    virtual bool ShouldReset() { return false; }
    virtual void Init(LiveEventManager& manager) = 0;
    virtual void Reset() = 0;
    virtual bool HasUnclaimedReward() = 0;
    virtual bool CanClaimCompensation() = 0;
    virtual void OnClickWidget() = 0;
    virtual int64_t GetMaxProgressionValue() = 0;
    virtual uiflow::UIConfig* GetPopupToReopen() = 0;
    virtual engine::Owned<events::LiveTimer> GetLiveTimer(const gamedata::SerializedLiveEvent& row);
    /// The rules popup here; the squad event has a popup of its own.
    virtual bool TryGetNewEventPopup(uiflow::UIConfig*& config);
    virtual int32_t LastClaimedRewardIndex() const;
    virtual void SetLastClaimedRewardIndex(int32_t index);
    virtual bool HasClaimedCompensation() const;
    virtual void SetHasClaimedCompensation(bool claimed);
    /// Whether this run of the game has offered the event's end compensation. Not saved: the
    /// claim is saved with the grant, so a game that ends before it offers it again.
    bool CompensationOffered() const { return _compensationOffered; }
    void SetCompensationOffered(bool offered) { _compensationOffered = offered; }

    bool IsAvailable() const;
    /// Running (or without dates), available, and its new-event popup not shown yet.
    bool ShouldDisplayPopup() const;
    bool TryGetRulesPopup(uiflow::UIConfig*& config) const;
    /// The page of an available event, else its locked page.
    bool TryGetUIElement(uiflow::UIConfig*& config) const;

    std::string CompensationTitleKey() const { return EventID + COMPENSATION_TITLE_SUFFIX; }
    std::string CompensationDescKey() const { return EventID + COMPENSATION_DESC_SUFFIX; }
    std::string EventSaveKey() const { return EVENT_SAVE_KEY_PREFIX + EventID; }
    std::string ClaimedRewardIndexKey() const { return CLAIMED_REWARD_KEY_PREFIX + EventID; }

    /// The requirements of kind T under the event's requirement id.
    template <class T>
    bool TryGetRequirements(std::vector<std::shared_ptr<T>>& found) const {
        found.clear();
        if (!_requirementsFactory) return false;
        return gamedata::RequirementsFactory::TryGetRequirements<T>(
            _requirementsFactory->GetRequirement(RequirementId), found);
    }

    /// The UI id a page name gives, compared without regard to case; none for an unknown name.
    static std::optional<uiflow::UIIds> ParseUIIds(const std::string& name);

protected:
    explicit ALiveEvent(const gamedata::SerializedLiveEvent& row);

    std::shared_ptr<gamedata::RequirementsFactory> _requirementsFactory;
    std::shared_ptr<LiveEventSaveObject> _saveObject;

private:
    static std::shared_ptr<events::LiveEventDisplayInfo> SetDisplayInfo(
        const gamedata::SerializedLiveEvent& row);
    static std::shared_ptr<gamedata::EventNotification> SetEventNotifications(
        const std::string& notificationId);

    uiflow::UIIds _preEventPage = uiflow::UIIds::SocialTeasingPage;
    uiflow::UIIds _postEventPage = uiflow::UIIds::SocialTeasingPage;
    uiflow::UIIds _lockedEventPage = uiflow::UIIds::SocialTeasingPage;
    bool _compensationOffered = false;
};

/// A live event in which every player fills one shared gauge, whose rewards each player claims
/// by milestone, while also counting a share of their own.
class ACommunityEvent : public ALiveEvent {
public:
    virtual int64_t GetCommunityProgressionValue() = 0;

    /// The road of the event's gauge.
    std::shared_ptr<GaugeRewardRoad> GaugeRewardRoad() const;
    int64_t PlayerContribution() const { return _communitySave->playerContribution; }
    void SetPlayerContribution(int64_t value);
    int64_t LastRecordedProgressionValue() const {
        return _communitySave->lastRecordedProgressionValue;
    }
    void SetLastRecordedProgressionValue(int64_t value);

    bool HasUnclaimedReward() override;
    bool CanClaimCompensation() override;
    void OnClickWidget() override;
    bool ReachedMaxProgression();
    /// Takes back the road's rewards from the inventory and forgets what was claimed and shown.
    void ResetCommunityRewards();

protected:
    explicit ACommunityEvent(const gamedata::SerializedCommunityEvent& row);

    std::string _gaugeId;
    std::string _progressionCurveId;
    std::shared_ptr<CommunityEventSaveObject> _communitySave;
};

/// The community event whose shared gauge follows a curve over server time and whose player
/// share is the length of the races the player has run.
class TraveledDistanceCommunityEvent : public ACommunityEvent {
public:
    ~TraveledDistanceCommunityEvent() override;

    uiflow::UIIds CompensationPopup() const override {
        return uiflow::UIIds::CommunityCompensationPopUp;
    }
    int64_t GetCommunityProgressionValue() override;
    int64_t GetMaxProgressionValue() override;
    uiflow::UIConfig* GetPopupToReopen() override;
    /// Starts counting the races' lengths.
    void Init(LiveEventManager& manager) override;
    void Reset() override {}

    /// Adds the last race's length to the player's share.
    void OnCloseEndGameView();

private:
    friend class ALiveEvent;
    explicit TraveledDistanceCommunityEvent(const gamedata::SerializedCommunityEvent& row);
};

}  // namespace game::liveevents
