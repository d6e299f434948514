#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "progression/training/training_slot.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class GraphicUIThemeApplier;
}
namespace game::ui {
class UIStateMachine;
}
namespace game::training::events {
struct ForceRefreshTrainingSlotUI;
}

namespace game {
class RewardedAdsUI;
}
namespace game::rewards {
class ChestInfoUI;
}

namespace game::training {

class TrainingManager;
class TrainingRaceCountUI;

/// The queue marker of an idle slot view: an outline and an "in queue" text that fade in and
/// out through clips when the slot is queued or unqueued.
class TrainingSlotIdleAnimationHandler : public engine::Behaviour {
public:
    static constexpr const char* QUEUED_TO_IDLE = "QueuedToIdle";
    static constexpr const char* IDLE_TO_QUEUED = "IdleToQueued";

    void OnIdleStateActivated(TrainingSlot& slot);
    void UpdateInQueueUI(bool queued);
    void OnTransitionToQueueAnimationEnd();

    engine::Ref<engine::animation::ClipPlayer> animation;
    engine::Ref<engine::animation::ClipPlayer> inQueueTextAnimation;
    engine::Ref<engine::ui::CanvasGroup> InQueueOutline;
    engine::Ref<engine::ui::CanvasGroup> InQueueText;
    /// The clip addresses of the two transitions and of the text's loop.
    std::string queuedToIdleClip;
    std::string idleToQueuedClip;
    std::string inQueueTextClip;

private:
    REFLECT(TrainingSlotIdleAnimationHandler);

    void OnClipEnd(const std::string& clip);

    bool wasQueued = false;
};

/// The view of one training slot: the bag, its terrain, its time or its price, and the state
/// of the slot as named looks. Home views refresh every frame while their page is open; a dummy
/// view only shows what it is given.
class TrainingSlotUi : public engine::Behaviour {
public:
    enum class NameType : int32_t { PackName = 0, RarityName = 1, TerrainName = 2 };

    static constexpr const char* STATE_EMPTY = "Empty";
    static constexpr const char* STATE_RACE_COUNTER = "RaceCounter";
    static constexpr const char* STATE_START = "Start";
    static constexpr const char* STATE_TAP_TO_QUEUE = "TapToQueue";
    static constexpr const char* STATE_IDLE = "Idle";
    static constexpr const char* STATE_ENDGAME = "Endgame";
    static constexpr const char* STATE_IN_PROGRESS = "InProgress";
    static constexpr const char* STATE_READY_TO_COLLECT = "ReadyToCollect";
    static constexpr const char* STATE_NEW_TRAINING = "NewTraining";
    static constexpr const char* STATE_NEW_TRAINING_STEP2 = "NewTraining_step2";
    static constexpr const char* COLLECT_TERM = "COLLECT";

    void SetTrainingSlot(TrainingSlot* slot);
    TrainingSlot* GetTrainingSlot() const { return _trainingSlot.Get(); }
    /// The state of the view's own slot with the bag of `slot`.
    void SetupSlotInformations(TrainingSlot& slot);
    void RefreshUI();
    void ForceRefreshUI(events::ForceRefreshTrainingSlotUI);
    void OnClick();
    void PlayCallToActionAnimation();
    void SetFinishNow(bool visible);
    void SetRewarded(bool visible);
    void SetStateMachine(TrainingSlot::Status status);
    void SetStatusOnStateMachine(const std::string& state);
    void ToggleHolders(bool visible);
    void SetTrainingTitleText(const std::string& text);
    /// The named look shown now, or empty.
    std::string CurrentState() const;

    /// Called by the page that holds the view.
    void OnPageOpened();
    void OnPageClosed();

    engine::Ref<TrainingSlot> _trainingSlot;
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUiThemeApplier;
    engine::Ref<engine::ui::Text> _timeLeft;
    engine::Ref<engine::ui::Text> _timeInProgessLeft;
    engine::Ref<engine::ui::Text> _gemPrice;
    std::vector<engine::Ref<engine::ui::Text>> _trainingTitles;
    engine::Ref<engine::ui::CanvasGroup> _finishNow;
    std::vector<engine::Ref<engine::SceneObject>> _contentHolders;
    bool isDummy = false;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;
    engine::Ref<engine::ui::Image> _trainingImage;
    NameType _nameType = NameType::TerrainName;
    engine::Ref<engine::ui::CanvasGroup> _rewardedCanvasGroup;
    engine::Ref<TrainingRaceCountUI> _trainingRaceCountUI;
    engine::Ref<TrainingSlotIdleAnimationHandler> _idleAnimationHandler;
    bool listenToRefreshEvents = false;
    engine::Ref<engine::animation::ClipPlayer> bagAnimation;
    std::string bagCallToActionAnimationClip;
    float bagAnimationDelay = 0;
    engine::Ref<engine::animation::ClipPlayer> labelBumpBehaviour;
    std::string labelBumpClip;
    engine::Ref<game::events::EventBusScriptable> _eventBusScriptable;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    REFLECT(TrainingSlotUi);

    /// What the view's contents follow from, read without making a text: the view is filled
    /// again only when one of them changes, so that a frame between two seconds of a training
    /// sets no text.
    struct Shown {
        TrainingSlot::Status status = TrainingSlot::Status::EMPTY;
        bool firstEmpty = false;
        bool newTraining = false;
        int32_t secondsLeft = -1;  // while in progress
        uint64_t termsRevision = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    engine::Routine DelayedCallToAction();
    void Listen(bool on);
    /// Whether the state machine shows a new bag's arrival look.
    bool ShowsNewTraining() const;

    TrainingSlot::Status _previousState = TrainingSlot::Status::READY_TO_START;
    bool _listening = false;
    bool _open = false;
    std::optional<Shown> _shown;
    std::vector<engine::Routine> _routines;
};

/// The home page's row of training slots: it keeps them filled while the page is open and, when
/// nothing waits to be collected or trains, points at a random slot now and then.
class TrainingUIManager : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MainPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// The next view to point at: uniform, moved on by one when it repeats the last.
    int32_t NextCallToActionIndex();

    std::vector<engine::Ref<TrainingSlotUi>> _trainingSlotUis;
    float callToActionMinInterval = 0.7f;
    float callToActionMaxInterval = 2.3f;

private:
    REFLECT(TrainingUIManager);

    static engine::Routine CallToActionRoutine(TrainingUIManager* host);

    int32_t _previousRandomIndex = 0;
    engine::Routine _callToAction;
};

/// The training popup (`PopupTraining_Upgrade`), opened with a slot: start the bag, finish it
/// now for gems, shorten it with a rewarded video, or queue it behind the bag in training. It
/// closes itself when its slot's training ends.
class TrainingPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* REWARDED_TRAINING_KEY = "training_remaining_rewarded";
    static constexpr const char* TRAINING_REWARDED_FLEXIBLE_TIME_KEY =
        "TRAINING_REWARDED_FLEXIBLE_TIME";
    static constexpr const char* TRAINING = "training";
    static constexpr const char* REWARDED_TRAINING = "rewarded_training";
    static constexpr const char* TRAINING_SLOT_POPUP = "training_slot_popup";
    static constexpr const char* SOURCE = "training";
    static constexpr const char* LOCATION = "rewarded_training";
    static constexpr const char* StateStart = "Start";
    static constexpr const char* StateInProgress = "InProgress";
    static constexpr const char* StateInProgressNoSkip = "InProgressNoSkip";
    static constexpr const char* StateOtherInProgress = "OtherInProgress";
    static constexpr const char* StateOtherInProgressNoSkip = "OtherInProgressNoSkip";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTraining_Upgrade; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OpenTrainingPopUp(TrainingSlot& slot);
    void RefreshUI();
    void ShowQueuePerk(bool stateChanged);
    void HideAllQueueCanvas();
    void OnClickStartTraining();
    void OnClickInstantTraining();
    void OnClickRewarded();
    void AddToQueueButton();
    void BecomeVipButton();
    TrainingSlot* OpenSlot() const { return _currentOpenTrainingSlot.Get(); }

    engine::Ref<TrainingSlotUi> _trainingSlotUi;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;
    engine::Ref<engine::ui::Text> _titleText;
    engine::Ref<engine::ui::Text> _instantPriceText;
    engine::Ref<engine::ui::Text> _rewardedText;
    engine::Ref<engine::ui::CanvasGroup> queueHolder;
    engine::Ref<engine::ui::CanvasGroup> queueBecomeVip;
    engine::Ref<engine::ui::CanvasGroup> queueAddToQueue;
    engine::Ref<engine::ui::CanvasGroup> queueInQueue;
    engine::Ref<engine::ui::Button> _instantTrainingButton;
    engine::Ref<engine::ui::Button> _startTrainingButton;
    engine::Ref<engine::ui::Button> _rewardedButton;
    engine::Ref<RewardedAdsUI> rewardedAdsUI;
    /// What the open slot's bag can give, by the bag's id.
    engine::Ref<rewards::ChestInfoUI> _chestInfoUi;

    /// Minutes a watched video takes off, and videos a day, from the game data.
    static int32_t TrainingBagRewardedMinutes();
    static int32_t TrainingBagAvailableRewardedPerDay();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    REFLECT(TrainingPopup);

    void OnSlotFinished(TrainingSlot& slot);
    void Close();
    /// The video was watched: the open slot's bag trains that much less.
    void OnRewardedWatch(const std::string& funnelId);

    bool _open = false;
    engine::Ref<TrainingSlot> _currentOpenTrainingSlot;
};

}  // namespace game::training
