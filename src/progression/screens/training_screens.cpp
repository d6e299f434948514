/*
 * Draws the player's training slots and turns taps on them into calls on the training manager. The
 * view of one slot reads its `TrainingSlot` and maps the status to a named look of its state
 * machine, its texts and its queue marker; the home row picks views in turn for a call to action,
 * and the popup shows one slot in detail with its start, gem, ad and queue choices. Neither view
 * nor popup keeps a copy of the training itself: both poll the slot from `Update` and redraw from
 * it. A view needs its slot through `SetTrainingSlot` before a refresh has any effect, and
 * listeners added on opening are removed on closing.
 */
#include "progression/screens/training_screens.h"

#include "shop/popups/not_enough_popups.h"

#include <chrono>

#include "core/events/event_bus_scriptable.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/text/unicode.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "missions/season_manager.h"
#include "missions/vip/perks_manager.h"
#include "progression/screens/training_widgets.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "rewards/chests/chest_info.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/ads/game/rewarded_ads.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::training {
namespace {

using uiflow::Localize;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using Status = TrainingSlot::Status;

// Compared with a pack's full duration, not with the time left, and strictly: a pack of 60 seconds
// offers no skip, one of 61 does and keeps the offer down to its last second of training.
constexpr int32_t SKIPPABLE_SECONDS = 60;

// May be null; the callers test the result before each use.
TrainingManager* Trainings() { return TrainingManager::Instance(); }

/// The VIP pass's training queue: offered while the season pass is open and the season has the
/// perk, and usable while the player's pass switches it on.
std::shared_ptr<missions::QueueTrainingPerk> QueuePerk() {
    // A missing manager or a locked season feature gives null, which both helpers below read as
    // "no perk".
    missions::SeasonManager* seasons = missions::SeasonManager::Instance();
    missions::PerksManager* perks = missions::PerksManager::Instance();
    if (!seasons || !perks || !seasons->IsFeatureUnlocked()) return nullptr;
    return perks->GetPerk<missions::QueueTrainingPerk>();
}

bool QueuePerkAvailable() {
    const auto perk = QueuePerk();
    return perk && perk->IsAvailableInCurrentSeason;
}

// Tells nothing about the season offering the perk; `ShowQueuePerk` asks `QueuePerkAvailable` for
// that first.
bool QueuePerkActivated() {
    const auto perk = QueuePerk();
    return perk && perk->IsActivated;
}

// Hides through the canvas group and leaves the object's active flag alone. Raycasts are switched
// off together with the alpha, otherwise an invisible group would still catch the taps meant for
// what lies under it.
void SetVisible(engine::ui::CanvasGroup* group, bool visible) {
    if (!group) return;
    group->SetAlpha(visible ? 1 : 0);
    group->SetInteractable(visible);
    group->SetBlocksRaycasts(visible);
}

}  // namespace

// ---- Queue marker -----------------------------------------------------------------------------

void TrainingSlotIdleAnimationHandler::OnIdleStateActivated(TrainingSlot& slot) {
    // Without the activated perk the marker goes off even if the manager still has this slot
    // queued.
    TrainingManager* trainings = Trainings();
    UpdateInQueueUI(QueuePerkActivated() && trainings && trainings->IsTrainingSlotQueued(slot));
}

// Works in two passes. When `queued` equals `wasQueued` the marker is settled: both groups and the
// looping text are put straight into that state, so repeated refreshes are harmless. When it
// differs, the new value is recorded first and a transition clip plays. For example, false to true
// plays `idleToQueuedClip`; the next call with true takes the settled branch.
void TrainingSlotIdleAnimationHandler::UpdateInQueueUI(bool queued) {
    if (queued == wasQueued) {
        SetVisible(InQueueOutline.Get(), queued);
        SetVisible(InQueueText.Get(), queued);
        if (inQueueTextAnimation) {
            if (queued && !inQueueTextClip.empty()) {
                inQueueTextAnimation->Play(inQueueTextClip);
            } else {
                inQueueTextAnimation->Stop();
            }
        }
        return;
    }
    if (inQueueTextAnimation) inQueueTextAnimation->Stop();
    wasQueued = queued;
    const std::string& clip = queued ? idleToQueuedClip : queuedToIdleClip;
    if (animation && !clip.empty()) {
        // Subscribed before `Play` so that the end of the clip cannot be missed; `OnClipEnd` takes
        // the listener off again.
        animation->onEnd.Add(this, &TrainingSlotIdleAnimationHandler::OnClipEnd);
        animation->Play(clip);
    } else {
        // With no clip to play, the call repeats itself once. `wasQueued` already holds the new
        // value, so it lands in the settled branch and cannot recurse further.
        UpdateInQueueUI(queued);
    }
}

// Listens for one transition only, hence the removal before anything else. Only the clip into the
// queue has a follow-up, the looping text; the way back to idle ends with the text already
// stopped.
void TrainingSlotIdleAnimationHandler::OnClipEnd(const std::string& clip) {
    if (animation) animation->onEnd.Remove(this, &TrainingSlotIdleAnimationHandler::OnClipEnd);
    if (clip == idleToQueuedClip) OnTransitionToQueueAnimationEnd();
}

void TrainingSlotIdleAnimationHandler::OnTransitionToQueueAnimationEnd() {
    if (inQueueTextAnimation && !inQueueTextClip.empty())
        inQueueTextAnimation->Play(inQueueTextClip);
}

// ---- Slot view --------------------------------------------------------------------------------

void TrainingSlotUi::SetTrainingSlot(TrainingSlot* slot) { _trainingSlot = slot; }

// An absent machine and a machine with no state yet both give an empty string, so callers can
// compare with a state name without a null test.
std::string TrainingSlotUi::CurrentState() const {
    if (!_uiStateMachine || !_uiStateMachine->CurrentState()) return {};
    return *_uiStateMachine->CurrentState();
}

// Each entry into idle, repeated ones included, also brings the queue marker up to date. Views
// that do not listen to refresh events leave the marker alone here.
void TrainingSlotUi::SetStatusOnStateMachine(const std::string& state) {
    if (!_uiStateMachine) return;
    _uiStateMachine->SetState(state);
    if (state == STATE_IDLE && listenToRefreshEvents && _idleAnimationHandler && _trainingSlot)
        _idleAnimationHandler->OnIdleStateActivated(*_trainingSlot);
}

// Chooses the look from the status and, for a waiting bag, from what the other slots do. With
// nothing in training the bag offers to start; with one in training, the perk on and the queue
// empty it offers to queue; with the queue already taken it shows idle, and there the marker tells
// whether this bag is the queued one.
void TrainingSlotUi::SetStateMachine(Status status) {
    TrainingManager* trainings = Trainings();
    switch (status) {
        case Status::EMPTY:
            // Only the slot flagged as first empty shows the race counter; the flag is set by
            // `SetFirstEmptySlot`, so that call has to come before a refresh.
            SetStatusOnStateMachine(_trainingSlot && _trainingSlot->IsFirstEmptySlot
                                        ? STATE_RACE_COUNTER
                                        : STATE_EMPTY);
            return;
        case Status::READY_TO_START:
            if (isDummy) {
                SetStatusOnStateMachine(STATE_ENDGAME);
            } else if (!trainings || !trainings->IsAnySlotInProgress()) {
                SetStatusOnStateMachine(STATE_START);
            } else if (QueuePerkActivated() && !trainings->IsAnyTrainingSlotQueued()) {
                SetStatusOnStateMachine(STATE_TAP_TO_QUEUE);
            } else {
                SetStatusOnStateMachine(STATE_IDLE);
            }
            return;
        case Status::IN_PROGRESS:
            SetStatusOnStateMachine(STATE_IN_PROGRESS);
            return;
        case Status::READY_TO_COLLECT:
            SetStatusOnStateMachine(STATE_READY_TO_COLLECT);
            return;
    }
}

void TrainingSlotUi::SetFinishNow(bool visible) { SetVisible(_finishNow.Get(), visible); }

void TrainingSlotUi::SetRewarded(bool visible) { SetVisible(_rewardedCanvasGroup.Get(), visible); }

void TrainingSlotUi::ToggleHolders(bool visible) {
    for (const auto& holder : _contentHolders) {
        if (holder) holder->SetActive(visible);
    }
}

void TrainingSlotUi::SetTrainingTitleText(const std::string& text) {
    for (const auto& title : _trainingTitles) {
        if (title) title->SetText(text);
    }
}

// Takes the status, the gem price and the time left from the view's own slot, and the pack from
// `slot`. `RefreshUI` and the popup both pass the slot already given to `SetTrainingSlot`, and a
// new caller must keep the two the same. Does nothing while the view has no slot.
void TrainingSlotUi::SetupSlotInformations(TrainingSlot& slot) {
    TrainingSlot* own = _trainingSlot.Get();
    if (!own) return;
    const Status status = own->CurrentStatus();
    SetStateMachine(status);
    if (own->IsFirstEmptySlot && _trainingRaceCountUI)
        _trainingRaceCountUI->SetUIParameterForHome();
    if (status == Status::EMPTY) {
        ToggleHolders(false);
        // An empty slot never reaches the idle state that would update the marker, so a marker
        // left by the bag that was here is cleared at this point.
        if (_previousState != Status::EMPTY && _idleAnimationHandler)
            _idleAnimationHandler->UpdateInQueueUI(false);
        return;
    }
    const auto pack = slot.CurrentTrainingPackData();
    // The state machine has already moved by now; without pack data only the texts, picture and
    // buttons keep their former content.
    if (!pack) return;
    const bool skippable = pack->PackDuration() > SKIPPABLE_SECONDS;
    SetFinishNow(status == Status::IN_PROGRESS && skippable && !isDummy);
    AdsRewardedCountManager* counts = AdsRewardedCountManager::Shared();
    // The ad offer needs everything the gem offer needs and at least one rewarded view left for
    // the training key. Without the count manager it stays hidden.
    SetRewarded(status == Status::IN_PROGRESS && skippable && !isDummy && counts &&
                counts->GetRemainingRewarded(TrainingPopup::REWARDED_TRAINING_KEY) >= 1);
    ToggleHolders(true);
    if (_trainingImage) _trainingImage->SetSprite(TrainingSpriteOf(pack->PackId()));
    switch (_nameType) {
        case NameType::TerrainName:
            // A pack bound to no terrain uses the "ALL" term. A terrain "Run" gives
            // "TRAINING_TERRAIN_RUN".
            SetTrainingTitleText(Localize::Translate(
                pack->Terrain().empty() ? "TRAINING_TERRAIN_ALL"
                                        : "TRAINING_TERRAIN_" + engine::ToUpper(pack->Terrain())));
            break;
        case NameType::RarityName:
            SetTrainingTitleText(pack->PackRarity());
            break;
        case NameType::PackName: {
            const std::string term = engine::ToUpper(pack->PackId()) + "_NAME";
            const std::string name = Localize::Translate(term);
            // The raw pack id stands in when the term has no translation, so the title is not left
            // blank.
            SetTrainingTitleText(name.empty() ? pack->PackId() : name);
            break;
        }
    }
    if (_graphicUiThemeApplier) _graphicUiThemeApplier->ApplyThemeNamed(pack->PackTheme());
    // The full duration goes in first; for a bag ready to collect the same text is overwritten
    // just below with the collect label. The running countdown has a text of its own.
    const std::string duration = TimeManager::FormatTimeFull(pack->PackDuration(), true, false);
    if (_timeLeft) _timeLeft->SetText(duration);
    if (_gemPrice) _gemPrice->SetText(own->CurrentGemPriceString());
    if (status == Status::READY_TO_COLLECT && _timeLeft)
        _timeLeft->SetText(Localize::Translate(COLLECT_TERM));
    if (status == Status::IN_PROGRESS && _timeInProgessLeft)
        _timeInProgessLeft->SetText(own->GetTimeLeft(true));
}

void TrainingSlotUi::RefreshUI() {
    if (_trainingSlot) SetupSlotInformations(*_trainingSlot);
}

void TrainingSlotUi::ForceRefreshUI(events::ForceRefreshTrainingSlotUI) { RefreshUI(); }

// `_listening` makes the call idempotent: opening twice adds one listener, and closing without
// having opened removes none. Without an event bus the flag stays false.
void TrainingSlotUi::Listen(bool on) {
    if (on == _listening || !_eventBusScriptable) return;
    _listening = on;
    auto& bus = _eventBusScriptable->GetEventBus();
    if (on) {
        bus.AddListener(this, &TrainingSlotUi::ForceRefreshUI);
    } else {
        bus.RemoveListener(this, &TrainingSlotUi::ForceRefreshUI);
    }
}

// Runs from `OnEnable`. A view with no slot at that moment does not count as open, so its `Update`
// does nothing until the view is enabled again with a slot.
void TrainingSlotUi::OnPageOpened() {
    if (isDummy || !_trainingSlot) return;
    _open = true;
    // The call to action bumps the label and shakes the bag, a moment later, while the page
    // stands open: both clips are bound now and the delayed shakes (one or two at a time) have
    // their room, so that the first call to action allocates nothing.
    if (labelBumpBehaviour && !labelBumpClip.empty()) labelBumpBehaviour->Prepare(labelBumpClip);
    if (bagAnimation && !bagCallToActionAnimationClip.empty())
        bagAnimation->Prepare(bagCallToActionAnimationClip);
    _routines.reserve(2);
    // Must precede the refresh, which reads the first-empty flag to choose between the race
    // counter and the plain empty look.
    if (TrainingManager* trainings = Trainings()) trainings->SetFirstEmptySlot();
    RefreshUI();
    // A slot that was empty when the page last closed and can start now has received a bag in
    // between, so it shows the arrival look. This comes after `RefreshUI`, which would otherwise
    // replace it with the look of the status.
    if (_previousState == Status::EMPTY && _trainingSlot->CanStartTraining())
        SetStatusOnStateMachine(STATE_NEW_TRAINING);
    if (listenToRefreshEvents) Listen(true);
}

void TrainingSlotUi::OnPageClosed() {
    _open = false;
    // Remembered for the next opening, where an empty slot that has since been filled is
    // recognised by it.
    if (_trainingSlot) _previousState = _trainingSlot->CurrentStatus();
    Listen(false);
}

void TrainingSlotUi::OnEnable() {
    if (!isDummy) OnPageOpened();
}

// The delayed shakes are stopped for dummies too: a routine that woke up later would play a clip
// on a disabled view.
void TrainingSlotUi::OnDisable() {
    if (!isDummy) OnPageClosed();
    for (engine::Routine& routine : _routines) routine.Stop();
    _routines.clear();
}

// Reads the state in place rather than through `CurrentState`, which returns a copy; `Update` asks
// this every frame.
bool TrainingSlotUi::ShowsNewTraining() const {
    if (!_uiStateMachine) return false;
    const std::optional<std::string>& state = _uiStateMachine->CurrentState();
    return state && (*state == STATE_NEW_TRAINING || *state == STATE_NEW_TRAINING_STEP2);
}

// Compares a small fingerprint of what is on screen with the last one and redraws only on a
// difference. Since the time left is part of it, a running training redraws whenever that number
// changes, not every frame; the terms' revision makes a change of texts count as well.
void TrainingSlotUi::Update() {
    TrainingSlot* slot = _trainingSlot.Get();
    if (isDummy || !_open || !slot) return;
    if (slot->IsEmpty()) {
        // The next bag may look like the last one to the fingerprint: it is shown afresh.
        _shown.reset();
        return;
    }
    const bool inProgress = slot->IsInProgress();
    Timer* timer = slot->CurrentTimer();
    // The time is -1 unless a training runs with a timer, so waiting and collectable bags do not
    // redraw for the clock.
    const Shown now{slot->CurrentStatus(), slot->IsFirstEmptySlot, ShowsNewTraining(),
                    inProgress && timer ? timer->TimeLeft() : -1, engine::Terms::Revision()};
    if (now != _shown) {
        _shown = now;
        // A new bag keeps its arrival look until the player taps it.
        if (!now.newTraining) {
            RefreshUI();
        } else if (inProgress) {
            // While the arrival look holds, a full refresh would end it by setting the state of
            // the status, so only the countdown and the price that falls with it are written.
            if (_timeInProgessLeft) _timeInProgessLeft->SetText(slot->GetTimeLeft(true));
            if (_gemPrice) _gemPrice->SetText(slot->CurrentGemPriceString());
        }
    }
    // Polled every frame, outside the fingerprint test, so the end of the timer is passed on even
    // in a frame where nothing on screen changed.
    if (inProgress && timer && timer->IsFinished()) slot->OnTimerDone();
}

void TrainingSlotUi::OnClick() {
    TrainingSlot* slot = _trainingSlot.Get();
    if (!slot || slot->IsEmpty()) return;
    if (TrainingManager* trainings = Trainings()) trainings->OnClickTrainingSlot(*slot);
    // The state is read after the manager has handled the tap. If the arrival look is still up,
    // the refresh replaces it with the look of the slot's status, and from then on `Update`
    // refreshes normally.
    if (CurrentState() == STATE_NEW_TRAINING || CurrentState() == STATE_NEW_TRAINING_STEP2)
        RefreshUI();
}

// The label bumps at once and the bag shakes after `bagAnimationDelay`. Finished routines are
// dropped first, which keeps the list within the room reserved on opening.
void TrainingSlotUi::PlayCallToActionAnimation() {
    std::erase_if(_routines, [](const engine::Routine& routine) { return !routine.IsRunning(); });
    _routines.push_back(DelayedCallToAction());
    if (labelBumpBehaviour && !labelBumpClip.empty()) labelBumpBehaviour->Play(labelBumpClip);
}

engine::Routine TrainingSlotUi::DelayedCallToAction() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(bagAnimationDelay));
    // Checked after the wait, not before, because a new bag may have arrived meanwhile and its
    // arrival look should not be shaken.
    const std::string state = CurrentState();
    if (state == STATE_NEW_TRAINING || state == STATE_NEW_TRAINING_STEP2) co_return;
    if (bagAnimation && !bagCallToActionAnimationClip.empty())
        bagAnimation->Play(bagCallToActionAnimationClip);
}

// ---- Home row ---------------------------------------------------------------------------------

void TrainingUIManager::OnOpen(const uiflow::Payload&) {
    // The row draws attention to itself only when there is nothing to collect, nothing pending and
    // nothing in training.
    TrainingManager* trainings = Trainings();
    if (!trainings || trainings->CanCollectAny() || trainings->HasPendingToCollect() ||
        trainings->IsAnySlotInProgress())
        return;
    // Stopping the former loop first keeps two of them from running side by side if the row is
    // opened twice without a close.
    _callToAction.Stop();
    _callToAction = CallToActionRoutine(this);
}

void TrainingUIManager::OnClose(const uiflow::Payload&) { _callToAction.Stop(); }

// Avoids the same view twice in a row by stepping to the next one and wrapping round. With three
// views and 2 as the previous index, a second draw of 2 gives (2 + 1) % 3 = 0. A single view is
// repeated, since (0 + 1) % 1 is 0, and an empty row gives -1.
int32_t TrainingUIManager::NextCallToActionIndex() {
    const auto count = static_cast<int32_t>(_trainingSlotUis.size());
    if (count == 0) return -1;
    int32_t index = engine::Random::Range(0, count);
    if (index == _previousRandomIndex) index = (index + 1) % count;
    _previousRandomIndex = index;
    return index;
}

// The first call to action comes at once, the following ones after a random pause between the two
// intervals. The loop ends by itself only for an empty row; otherwise it runs until
// `_callToAction` is stopped, and it uses `host` throughout, so it must not outlive it.
engine::Routine TrainingUIManager::CallToActionRoutine(TrainingUIManager* host) {
    while (true) {
        const int32_t index = host->NextCallToActionIndex();
        if (index < 0) co_return;
        // An unset view in the list skips its turn but still waits the interval, so the loop
        // cannot spin.
        if (TrainingSlotUi* view = host->_trainingSlotUis[static_cast<size_t>(index)].Get())
            view->PlayCallToActionAnimation();
        const float wait =
            engine::Random::Range(host->callToActionMinInterval, host->callToActionMaxInterval);
        co_await engine::WaitSeconds(std::chrono::duration<double>(wait));
    }
}

// ---- Training popup ---------------------------------------------------------------------------

int32_t TrainingPopup::TrainingBagRewardedMinutes() {
    // 30 minutes, and below 5 views a day, apply as long as the game data is not there.
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? data->GeneralConfig().TrainingBagRewardedMinutes() : 30;
}

int32_t TrainingPopup::TrainingBagAvailableRewardedPerDay() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? data->GeneralConfig().TrainingBagAvailableRewardedPerDay() : 5;
}

// Each listener added here has its removal in `OnDestroy`; a new button needs both. The ad limit
// and the minutes in the text are read once, at this point, and do not follow later changes of the
// configuration.
void TrainingPopup::Awake() {
    AUIFlowBehaviour::Awake();
    if (rewardedAdsUI) {
        rewardedAdsUI->Init(REWARDED_TRAINING_KEY, SOURCE, LOCATION,
                            TrainingBagAvailableRewardedPerDay(), false);
    }
    if (_startTrainingButton)
        _startTrainingButton->onClick.Add(this, &TrainingPopup::OnClickStartTraining);
    if (_instantTrainingButton)
        _instantTrainingButton->onClick.Add(this, &TrainingPopup::OnClickInstantTraining);
    if (_rewardedButton) _rewardedButton->onClick.Add(this, &TrainingPopup::OnClickRewarded);
    if (_rewardedText) {
        _rewardedText->SetText(Localize::TranslateSingleXParam(
            TRAINING_REWARDED_FLEXIBLE_TIME_KEY, std::to_string(TrainingBagRewardedMinutes())));
    }
}

void TrainingPopup::OnDestroy() {
    if (_startTrainingButton)
        _startTrainingButton->onClick.Remove(this, &TrainingPopup::OnClickStartTraining);
    if (_instantTrainingButton)
        _instantTrainingButton->onClick.Remove(this, &TrainingPopup::OnClickInstantTraining);
    if (_rewardedButton) _rewardedButton->onClick.Remove(this, &TrainingPopup::OnClickRewarded);
    AUIFlowBehaviour::OnDestroy();
}

void TrainingPopup::OnOpen(const uiflow::Payload& payload) {
    // The payload must hold a set reference to a slot. Anything else is logged and `_open` is not
    // raised, so `Update` leaves the popup as it is.
    const auto* slot = payload.TryAs<engine::Ref<TrainingSlot>>();
    if (!slot || !*slot) {
        pellwick::logging::ZemLog::Error(LogEmitter(), "[OnOpen] the popup needs a training slot");
        return;
    }
    _open = true;
    OpenTrainingPopUp(**slot);
}

// Moves the popup to another slot: the listener leaves the former slot before the new one gets it.
// Otherwise the end of a training no longer shown would close the popup, and reopening the same
// slot would subscribe twice.
void TrainingPopup::OpenTrainingPopUp(TrainingSlot& slot) {
    if (_currentOpenTrainingSlot)
        _currentOpenTrainingSlot->OnFinishTraining().Remove(this, &TrainingPopup::OnSlotFinished);
    _currentOpenTrainingSlot = &slot;
    // Has to happen before `RefreshUI`, because the inner view ignores a refresh without a slot of
    // its own.
    if (_trainingSlotUi) _trainingSlotUi->SetTrainingSlot(&slot);
    slot.OnFinishTraining().Add(this, &TrainingPopup::OnSlotFinished);
    if (_titleText) {
        const auto pack = slot.CurrentTrainingPackData();
        // A pack id "bag_run" looks up "BAG_RUN_NAME". Without a pack or a translation the generic
        // popup title is used.
        const std::string term = pack ? engine::ToUpper(pack->PackId()) + "_NAME" : "";
        const std::string name = term.empty() ? "" : Localize::Translate(term);
        _titleText->SetText(name.empty() ? Localize::Translate("TRAINING_POPUP_TITLE") : name);
    }
    RefreshUI();
    if (const auto pack = slot.CurrentTrainingPackData(); pack && _chestInfoUi)
        _chestInfoUi->SetChestInfoFromId(pack->PackId());
}

// Only the listener and the open flag go; the slot reference stays, so an ad that ends after the
// popup has closed still finds the slot in `OnRewardedWatch`.
void TrainingPopup::OnClose(const uiflow::Payload&) {
    _open = false;
    if (_currentOpenTrainingSlot)
        _currentOpenTrainingSlot->OnFinishTraining().Remove(this, &TrainingPopup::OnSlotFinished);
}

void TrainingPopup::Update() {
    if (_open) RefreshUI();
}

// Runs every frame while the popup is open, which keeps the price, the countdown and the buttons
// in step with the slot and with the other slots. The inner view is refreshed first, then the
// popup's own state is chosen.
void TrainingPopup::RefreshUI() {
    TrainingSlot* slot = _currentOpenTrainingSlot.Get();
    if (!slot || slot->IsEmpty()) return;
    if (_trainingSlotUi) _trainingSlotUi->SetupSlotInformations(*slot);
    const std::string before =
        _uiStateMachine && _uiStateMachine->CurrentState() ? *_uiStateMachine->CurrentState() : "";
    const auto pack = slot->CurrentTrainingPackData();
    const bool skippable = pack && pack->PackDuration() > SKIPPABLE_SECONDS;
    TrainingManager* trainings = Trainings();
    std::string state;
    switch (slot->CurrentStatus()) {
        // Three looks for a waiting bag: start when nothing trains, otherwise the skip offer or,
        // for a pack of 60 seconds or less, the look without it.
        case Status::READY_TO_START:
            state = !trainings || !trainings->IsAnySlotInProgress()
                        ? StateStart
                        : (skippable ? StateOtherInProgress : StateOtherInProgressNoSkip);
            break;
        case Status::IN_PROGRESS:
            state = skippable ? StateInProgress : StateInProgressNoSkip;
            break;
        // Neither status has a look in this popup: the last one stays up until the popup closes.
        case Status::READY_TO_COLLECT:
        case Status::EMPTY:
            return;
    }
    if (_uiStateMachine) _uiStateMachine->SetState(state);
    if (_instantPriceText) _instantPriceText->SetText(slot->CurrentGemPriceString());
    ShowQueuePerk(state != before);
}

void TrainingPopup::HideAllQueueCanvas() {
    for (auto* group :
         {queueHolder.Get(), queueBecomeVip.Get(), queueAddToQueue.Get(), queueInQueue.Get()})
        SetVisible(group, false);
}

// Hides all four groups, then shows the holder with exactly one block in it: the VIP offer without
// the perk, "in queue" for the queued bag, or the button that adds it. Starting from everything
// hidden means that no block of an earlier state can linger.
void TrainingPopup::ShowQueuePerk(bool stateChanged) {
    HideAllQueueCanvas();
    (void)stateChanged;
    TrainingSlot* slot = _currentOpenTrainingSlot.Get();
    TrainingManager* trainings = Trainings();
    // A bag waiting beside one in training shows the queue block.
    if (!QueuePerkAvailable() || !slot || !trainings ||
        slot->CurrentStatus() != Status::READY_TO_START || !trainings->IsAnySlotInProgress())
        return;
    SetVisible(queueHolder.Get(), true);
    if (!QueuePerkActivated()) {
        SetVisible(queueBecomeVip.Get(), true);
    } else if (trainings->IsTrainingSlotQueued(*slot)) {
        SetVisible(queueInQueue.Get(), true);
    } else {
        SetVisible(queueAddToQueue.Get(), true);
    }
}

void TrainingPopup::Close() { UIFlowManager::CloseElement(Id()); }

// The training can end while the popup is open, by its timer for instance; the choices shown would
// then no longer apply.
void TrainingPopup::OnSlotFinished(TrainingSlot&) {
    if (_open) Close();
}

void TrainingPopup::OnClickStartTraining() {
    TrainingSlot* slot = _currentOpenTrainingSlot.Get();
    if (!slot) return;
    if (TrainingManager* trainings = Trainings()) trainings->StartTraining(*slot);
    Close();
}

void TrainingPopup::OnClickInstantTraining() {
    TrainingSlot* slot = _currentOpenTrainingSlot.Get();
    if (!slot) return;
    // Read once and used for the check, the shortfall and the call to the manager, so a price that
    // falls with the timer cannot differ between them.
    const int32_t price = slot->CurrentGemPrice();
    Close();
    if (!InventoryManager::IsSpendableAmount(price, "finishing a training")) return;
    InventoryManager* inventory = InventoryManager::Instance();
    // No inventory counts as no gems, which leads to the popup below for any price above zero.
    const int32_t gems = inventory ? inventory->GetQuantity(GemsInventoryResource::ID) : 0;
    // Having exactly the price is enough. With a price of 30 and 12 gems, the popup is opened for
    // the missing 18.
    if (gems < price) {
        pellwick::logging::ZemLog::Info(LogEmitter(), "[OnClickInstantTraining] not enough gems");
        uiflow::UIFlowManager::OpenElement(
            uiflow::UIIds::PopupNotEnoughGem,
            uiflow::Payload::Of(PopupNotEnoughGems::OpenParam{price - gems}));
        return;
    }
    // No gems are taken here; the price is handed to the manager along with the slot.
    if (TrainingManager* trainings = Trainings())
        trainings->OnCollectTrainingSlotFromGems(*slot, price);
}

void TrainingPopup::OnClickRewarded() {
    if (rewardedAdsUI && !rewardedAdsUI->CanClick()) return;
    CustomAdsManager* ads = CustomAdsManager::Instance();
    if (!ads) return;
    pellwick::ads::ContextMap context;
    context["source"] = std::string(SOURCE);
    context["location"] = std::string(LOCATION);
    // The callback comes later, when the popup may be gone, so it holds a reference and tests it
    // instead of using `this`.
    engine::Ref<TrainingPopup> self = this;
    ads->LaunchRewarded(
        SOURCE, LOCATION,
        [self](const std::string& funnelId) {
            if (TrainingPopup* popup = self.Get()) popup->OnRewardedWatch(funnelId);
        },
        std::move(context));
}

void TrainingPopup::OnRewardedWatch(const std::string& funnelId) {
    TrainingSlot* slot = _currentOpenTrainingSlot.Get();
    Timer* timer = slot ? slot->CurrentTimer() : nullptr;
    if (timer) {
        // Takes off the configured minutes, but never more than what is left and never a negative
        // amount. With 30 minutes, 5000 seconds left lose 1800, while 600 left lose just those
        // 600.
        const int32_t seconds =
            std::min(TrainingBagRewardedMinutes() * 60, std::max(0, timer->TimeLeft()));
        timer->RemoveTime(seconds);
        pellwick::logging::ZemLog::Info(LogEmitter(),
                                        "[OnRewardedWatch] " + std::to_string(seconds) +
                                            " seconds off the training, funnel " + funnelId);
    }
    // The view is counted even if the slot no longer has a timer, since the ad has been watched
    // either way.
    if (rewardedAdsUI) rewardedAdsUI->Consume();
    Close();
}

void TrainingPopup::AddToQueueButton() {
    TrainingSlot* slot = _currentOpenTrainingSlot.Get();
    if (!slot) return;
    TrainingManager* trainings = Trainings();
    if (trainings) trainings->SetQueuedTrainingSlot(*slot);
    Close();
    // Refreshed once the slot is queued, so that the other views pick up the new queue: a bag that
    // offered to queue has to fall back to idle.
    if (trainings) trainings->RefreshTrainings();
}

void TrainingPopup::BecomeVipButton() { UIFlowManager::OpenElement(UIIds::VipPassOfferPopUp); }

// The names are plain strings, here and in the tables below: renaming a member or a value in the
// code does not change them.
REGISTER_TYPE(TrainingSlotUi::NameType) {
    type.FullName("Game.Training.TrainingSlotUi.NameType");
    type.Value("PackName", TrainingSlotUi::NameType::PackName);
    type.Value("RarityName", TrainingSlotUi::NameType::RarityName);
    type.Value("TerrainName", TrainingSlotUi::NameType::TerrainName);
}

REGISTER_TYPE(TrainingSlotIdleAnimationHandler, engine::Behaviour) {
    using T = TrainingSlotIdleAnimationHandler;
    constexpr auto optional = engine::FieldFlags::Optional;
    type.Field("animation", &T::animation, optional);
    type.Field("inQueueTextAnimation", &T::inQueueTextAnimation, optional);
    type.Field("InQueueOutline", &T::InQueueOutline, optional);
    type.Field("InQueueText", &T::InQueueText, optional);
    type.Field("queuedToIdleClip", &T::queuedToIdleClip);
    type.Field("idleToQueuedClip", &T::idleToQueuedClip);
    type.Field("inQueueTextClip", &T::inQueueTextClip);
}

REGISTER_TYPE(TrainingSlotUi, engine::Behaviour) {
    using T = TrainingSlotUi;
    // Marks the fields that may stay unset. The code tests references for null before use in any
    // case, so a view can leave out the parts it does not show.
    constexpr auto optional = engine::FieldFlags::Optional;
    type.Field("_trainingSlot", &T::_trainingSlot, optional);
    type.Field("_graphicUiThemeApplier", &T::_graphicUiThemeApplier, optional);
    type.Field("_timeLeft", &T::_timeLeft, optional);
    type.Field("_timeInProgessLeft", &T::_timeInProgessLeft, optional);
    type.Field("_gemPrice", &T::_gemPrice, optional);
    type.Field("_trainingTitles", &T::_trainingTitles);
    type.Field("_finishNow", &T::_finishNow, optional);
    type.Field("_contentHolders", &T::_contentHolders);
    type.Field("isDummy", &T::isDummy);
    type.Field("_uiStateMachine", &T::_uiStateMachine);
    type.Field("_trainingImage", &T::_trainingImage, optional);
    type.Field("_nameType", &T::_nameType);
    type.Field("_rewardedCanvasGroup", &T::_rewardedCanvasGroup, optional);
    type.Field("_trainingRaceCountUI", &T::_trainingRaceCountUI, optional);
    type.Field("_idleAnimationHandler", &T::_idleAnimationHandler, optional);
    type.Field("listenToRefreshEvents", &T::listenToRefreshEvents);
    type.Field("bagAnimation", &T::bagAnimation, optional);
    type.Field("bagCallToActionAnimationClip", &T::bagCallToActionAnimationClip);
    type.Field("bagAnimationDelay", &T::bagAnimationDelay);
    type.Field("labelBumpBehaviour", &T::labelBumpBehaviour, optional);
    type.Field("labelBumpClip", &T::labelBumpClip);
    type.Field("_eventBusScriptable", &T::_eventBusScriptable, optional);
    type.Method("OnClick", &T::OnClick);
}

REGISTER_TYPE(TrainingUIManager, uiflow::AUIFlowBehaviour) {
    type.Field("_trainingSlotUis", &TrainingUIManager::_trainingSlotUis);
    type.Field("callToActionMinInterval", &TrainingUIManager::callToActionMinInterval);
    type.Field("callToActionMaxInterval", &TrainingUIManager::callToActionMaxInterval);
}

REGISTER_TYPE(TrainingPopup, uiflow::AUIFlowBehaviour) {
    using T = TrainingPopup;
    constexpr auto optional = engine::FieldFlags::Optional;
    type.Field("_trainingSlotUi", &T::_trainingSlotUi);
    type.Field("_uiStateMachine", &T::_uiStateMachine);
    type.Field("_titleText", &T::_titleText, optional);
    type.Field("_chestInfoUi", &T::_chestInfoUi, optional);
    type.Field("_instantPriceText", &T::_instantPriceText, optional);
    type.Field("_rewardedText", &T::_rewardedText, optional);
    type.Field("queueHolder", &T::queueHolder, optional);
    type.Field("queueBecomeVip", &T::queueBecomeVip, optional);
    type.Field("queueAddToQueue", &T::queueAddToQueue, optional);
    type.Field("queueInQueue", &T::queueInQueue, optional);
    type.Field("_instantTrainingButton", &T::_instantTrainingButton, optional);
    type.Field("_startTrainingButton", &T::_startTrainingButton, optional);
    type.Field("_rewardedButton", &T::_rewardedButton, optional);
    type.Field("rewardedAdsUI", &T::rewardedAdsUI, optional);
    type.Method("OnClickStartTraining", &T::OnClickStartTraining);
    type.Method("OnClickInstantTraining", &T::OnClickInstantTraining);
    type.Method("OnClickRewarded", &T::OnClickRewarded);
    // `Awake` adds no listener for this method or the next; they are exposed by name through this
    // table.
    type.Method("AddToQueueButton", &T::AddToQueueButton);
    type.Method("BecomeVipButton", &T::BecomeVipButton);
}

}  // namespace game::training
