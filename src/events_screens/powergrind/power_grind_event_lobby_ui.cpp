/*
 * Runs the event lobby from its opening to the race: the player chooses and locks a training, the
 * race is prepared behind the screen, and a ticket then starts it. After a race the collected
 * amount flies into the gauge as icons, and a won reward leads on to the reward page. These steps
 * are coroutines and tween sequences tied by shared state: _raceInstantiated tells that the track
 * is ready, _blockInputRequestCount counts the holds on input, and a non-null
 * _cachedCharacterAnimator tells that the champ's animator was swapped and must be restored.
 */
#include "events_screens/powergrind/power_grind_event_lobby_ui.h"

#include <fmt/format.h>

#include <algorithm>

#include "content/remote/cdn_race_downloader.h"
#include "content/remote/race_download_events.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/power_grind_events.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/terrain/terrain.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/levels/game_event_level.h"
#include "events/powergrind/power_grind_event.h"
#include "events_screens/powergrind/power_grind_play_button.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "liveevents/core/timer_displayer.h"
#include "progression/training/player_training_informations_ui.h"
#include "progression/training/training_manager.h"
#include "race/gadgets/behaviour/gadget_behaviours_manager.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/hud/in_game_ui.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "rewards/magnet/magnet_icons.h"
#include "shop/ads/game/rewarded_ads.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/reward_gauge.h"

namespace game::events {

namespace {

// Passed with both the spawn and the landing sound of the icons, whose calls can come in quick
// bursts.
constexpr float SOUND_COOLDOWN = 0.023f;

// Looked up anew at each call and null when no bus is running, so callers test the result.
EventBus* GameBus() {
    auto* bus = RunningManager<EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void PowerGrindEventLobbyUI::Awake() {
    AUIFlowBehaviour::Awake();
    if (!animationComponent) animationComponent = GetComponent<engine::animation::ClipPlayer>();
    if (playButton) playButton->onClick.Add(this, &PowerGrindEventLobbyUI::OnClickPlayButton);
    if (backButton) backButton->onClick.Add(this, &PowerGrindEventLobbyUI::OnClickBack);
    if (infoButton) infoButton->onClick.Add(this, &PowerGrindEventLobbyUI::OnClickInfoButton);
    // Buttons and keys are paired by index. Entries beyond the shorter list are dropped, and a
    // repeated key keeps the last button.
    for (size_t i = 0; i < bagButtonList.size() && i < bagButtonKeys.size(); ++i)
        bagButtons[bagButtonKeys[i]] = bagButtonList[i];
    for (const auto& [type, button] : bagButtons) {
        if (!button) continue;
        // The lambda holds its own copy of the key, and the button's address in the callback key
        // tells apart the callbacks that this one object registers.
        button->AddListener(engine::Callback<void()>(this, engine::CallbackKey(button.Get()),
                                                     [this, key = type] { ChoseTraining(key); }));
    }
}

void PowerGrindEventLobbyUI::OnDestroy() {
    if (playButton) playButton->onClick.Remove(this, &PowerGrindEventLobbyUI::OnClickPlayButton);
    if (backButton) backButton->onClick.Remove(this, &PowerGrindEventLobbyUI::OnClickBack);
    if (infoButton) infoButton->onClick.Remove(this, &PowerGrindEventLobbyUI::OnClickInfoButton);
    for (const auto& [type, button] : bagButtons)
        if (button) button->RemoveAllListeners();
    // The icon animator calls back into this screen, so it is disposed of before the screen goes.
    StopMagnet();
    if (_listensToDownloads)
        if (EventBus* bus = GameBus())
            bus->RemoveListener(this, &PowerGrindEventLobbyUI::OnRacesDownloaded);
    AUIFlowBehaviour::OnDestroy();
}

// ---- Opening and closing -----------------------------------------------------------------------

void PowerGrindEventLobbyUI::OnOpen(const uiflow::Payload& payload) {
    const auto* param = payload ? payload.TryAs<PowerGrindEventLobbyOpenParam>() : nullptr;
    if (!param) {
        engine::Log::Error(
            fmt::format("[{0}] The payload {1} is not a PowerGrindEventLobbyOpenParam type",
                        "OnOpen", payload.TypeName()),
            LOG_EMITTER);
        GoBack();
        return;
    }
    auto* center = EventCenterManager::Instance();
    const std::shared_ptr<AGameEvent> current = center ? center->CurrentGameEvent() : nullptr;
    auto gameEvent = std::dynamic_pointer_cast<PowerGrindGameEvent>(current);
    // The page history brings the lobby back after the player entered another event: it opens
    // on its own event again, which its race is then set up for.
    if (!gameEvent && center) {
        // A screen that has not yet shown an event has no id to return to and falls back on the
        // event's fixed one.
        const std::string own =
            _currentGameEvent ? _currentGameEvent->ID() : PowerGrindGameEvent::POWER_GRIND_EVENT_ID;
        if (center->EventIdExist(own))
            gameEvent = std::dynamic_pointer_cast<PowerGrindGameEvent>(center->GetEventById(own));
        if (gameEvent) center->SetCurrentGameEvent(gameEvent);
    }
    if (!gameEvent) {
        engine::Log::Error("[OnOpen] The event " + (current ? current->ID() : std::string()) +
                               " is not a PowerGrindGameEvent type",
                           LOG_EMITTER);
        GoBack();
        return;
    }

    if (animationComponent) animationComponent->Stop();
    // Set to zero rather than counted down: a visit left through OnClickBack may have stopped the
    // very routine that would have released its hold.
    _blockInputRequestCount = 0;
    if (inputBlocker) inputBlocker->SetActive(false);
    _currentGameEvent = gameEvent;
    if (GameManager* game = GameManager::Instance()) game->SetCurrentLobbyType(LobbyType::Event);
    SetOfferTimer(gameEvent->Timer());
    if (powerGrindPlayButton) powerGrindPlayButton->Init(gameEvent);
    // Loading ends only in SpawnRaceRoutine. With a training already locked the spawn follows at
    // once; otherwise the race stays marked as not ready until a choice is locked.
    SetRaceLoadingState(true);

    if (gameEvent->IsTrainingLockedForTheDay()) {
        PlayClip(openAnimationClip, true);
        SpawnRace();
    } else {
        if (trainingInformationPanel) trainingInformationPanel->UpdateInformations();
        // Stays empty without a training manager, and then no button is recommended.
        std::vector<TrackTerrain> weakest;
        if (auto* trainings = training::TrainingManager::Instance())
            weakest = trainings->GetWeakestTerrain();
        // Every terrain at one level: none stands out.
        if (weakest.size() == 4) weakest.clear();
        for (const auto& [type, button] : bagButtons) {
            if (!button) continue;
            // Every button is cleared first; the stored choice, if there is one, is selected again
            // below.
            button->Select(false);
            const bool recommended =
                std::find(weakest.begin(), weakest.end(), TerrainFromName(type)) != weakest.end();
            button->SetRecommended(recommended);
        }
        // The stored choice goes through the same path as a tap, so the button, the gauge and the
        // play button are all set from one place.
        if (!gameEvent->ChosenTrainingType().empty())
            ChoseTraining(gameEvent->ChosenTrainingType());
        PlayClip(firstOpenAnimationClip, true);
    }

    Currency* gauge = gameEvent->GaugeCurrency();
    const int32_t gaugeValue = gauge ? gauge->CurrentValue() : 0;
    if (param->openFromEndOfRace) {
        // This hold is released by ReopenAfterRewards, which runs under the same condition once
        // the icons have landed.
        if (gameEvent->NewRewardWon()) BlockInput();
        _gaugeTo = gaugeValue;
        // The currency already includes the run. With 50 in the gauge and 12 collected, the gauge
        // is first drawn at 38 and filled up to 50.
        _gaugeFrom = _gaugeTo - gameEvent->CollectedAmount();
        InitializeGauge(_gaugeFrom);
        // The icons fly once the screen is on, from its first frame.
        _gaugeFillPending = true;
    } else {
        _gaugeFillPending = false;
        InitializeGauge(gaugeValue);
    }
    // Dresses a champ that is already there; for a race still to be spawned, SpawnRaceRoutine
    // makes the same call at its end.
    SetEventAnimatorOnChamps();
}

void PowerGrindEventLobbyUI::OnClose(const uiflow::Payload& payload) {
    const bool* tearDown = payload ? payload.TryAs<bool>() : nullptr;
    // Only a payload of true takes the race down. StartGameRoutine closes the lobby with false, so
    // that the race survives the change of page.
    if (tearDown && *tearDown) TearDownRace();
}

void PowerGrindEventLobbyUI::TearDownRace() {
    StopMagnet();
    // Whether the animator was swapped is read now and handed over, because the routine may wait
    // for many frames before it acts.
    _closeRoutine = CloseRaceRoutine(_cachedCharacterAnimator != nullptr);
}

engine::Routine PowerGrindEventLobbyUI::CloseRaceRoutine(bool restoreAnimator) {
    // The routine belongs to the manager's flow, not to this screen's visit: it runs even while
    // the screen's object sleeps.
    while (RaceManager::WaitForRaceInitialization) co_await engine::NextFrame{};
    // Closing waits for the initialization to end, so a race is not closed while it is still being
    // set up.
    if (auto* races = RunningManager<RaceManager>()) races->CloseAllRaces();
    if (auto* cameras = RunningManager<CameraManager>()) {
        cameras->ResetCamera();
        // The camera itself is reset in both cases, its parameters only when the champ had been
        // given the lobby's animator.
        if (restoreAnimator) cameras->ResetCameraParameters();
    }
    if (restoreAnimator) RestoreChampAnimator();
}

void PowerGrindEventLobbyUI::GoBack() {
    // After a race the page under the lobby in the stack's history is the race's own: the events
    // page opens over the lobby rather than the lobby closing onto that page.
    TearDownRace();
    uiflow::LeavePageFor(Id(), uiflow::UIIds::EventsPage);
}

void PowerGrindEventLobbyUI::OnClickBack() {
    // While a race is being set up, the routines that would go on with it are stopped before
    // leaving. The race under construction is left to CloseRaceRoutine, which waits for it and
    // then closes it.
    if (RaceManager::WaitForRaceInitialization) {
        _spawnRoutine.Stop();
        _downloadWait.Stop();
        _startRoutine.Stop();
        _rewardRoutine.Stop();
        _pauseRoutine.Stop();
    }
    GoBack();
}

void PowerGrindEventLobbyUI::OnClickInfoButton() {
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PowerGrindRulesPopup);
}

void PowerGrindEventLobbyUI::SetOfferTimer(RollingTimer* timer) {
    if (!timerDisplayer) return;
    if (timer)
        timerDisplayer->StartTimer(timer);
    else
        timerDisplayer->StopTimer();
}

// ---- Training ----------------------------------------------------------------------------------

void PowerGrindEventLobbyUI::ChoseTraining(const std::string& trainingType) {
    if (!_currentGameEvent) return;
    // Copied before the new choice overwrites it, since the old button still has to be deselected.
    // Choosing the same type again turns its button off and back on.
    const std::string previous = _currentGameEvent->ChosenTrainingType();
    if (!previous.empty()) {
        const auto found = bagButtons.find(previous);
        if (found != bagButtons.end() && found->second) found->second->Select(false);
    }
    // Stored before the gauge is set up, because InitializeGauge hides the gauge as long as no
    // type is chosen.
    _currentGameEvent->ChoseTraining(trainingType);
    Currency* gauge = _currentGameEvent->GaugeCurrency();
    InitializeGauge(gauge ? gauge->CurrentValue() : 0);
    if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUISelectSound();
    const auto chosen = bagButtons.find(trainingType);
    if (chosen != bagButtons.end() && chosen->second) chosen->second->Select(true);
    if (powerGrindPlayButton) powerGrindPlayButton->AutoSetState();
}

void PowerGrindEventLobbyUI::LockChosenTraining() {
    // Released by AfterIdle, the last step of _lockSteps.
    BlockInput();
    if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUIValidSound();
    _currentGameEvent->LockChosenTraining();

    const auto chosen = bagButtons.find(_currentGameEvent->ChosenTrainingType());
    engine::SceneObject* stat =
        chosen != bagButtons.end() && chosen->second ? chosen->second->StatObject() : nullptr;
    // The flight is decoration: without a stat object or a target it is left out, and the steps
    // further down still run.
    if (stat && magnetTarget) {
        engine::Transform& transform = stat->GetTransform();
        // The parent and the local position are kept so that the object can return to its button
        // after the flight.
        engine::Ref<engine::Transform> oldParent = transform.Parent();
        const glm::vec3 oldPosition = transform.LocalPosition();
        // Held as references, so that the callbacks can check that the objects still exist when
        // their turn comes.
        engine::Ref<engine::Transform> moved = &transform;
        engine::Ref<engine::Transform> front = frontLayer;
        _lockSequence.Kill();
        _lockSequence = engine::animation::Sequence::Create(*this);
        _lockSequence.AppendCallback(engine::Callback<void()>(this, "lock:front", [moved, front] {
            if (moved && front) moved->SetParent(front.Get(), true);
        }));
        _lockSequence.Append(engine::animation::Tweens::Move(transform, magnetTarget->Position(),
                                                             chosenTrainingPathDuration)
                                 .SetEase(engine::animation::Ease::InCubic));
        // The shrinking to a tenth takes as long as the move, so the object is smallest as it
        // reaches the target.
        _lockSequence.Join(engine::animation::Tweens::LocalScale(transform, glm::vec3(0.1f),
                                                                 chosenTrainingPathDuration)
                               .SetEase(engine::animation::Ease::InBack));
        // Counted from the arrival at the target, before the gauge brings in its rewards.
        _lockSequence.AppendInterval(chosenTrainingGaugeRewardSpawnDelay);
        _lockSequence.AppendCallback(engine::Callback<void()>(this, "lock:spawn", [this] {
            if (rewardGauge) rewardGauge->SpawnRewardsAnimated();
        }));
        // Tied to the kill rather than to a last step, so a flight cut short also gives the object
        // back to its button.
        _lockSequence.OnKill(
            engine::Callback<void()>(this, "lock:back", [moved, oldParent, oldPosition] {
                if (!moved) return;
                // The parent comes first, as the scale and position that follow are local to it.
                moved->SetParent(oldParent.Get(), false);
                moved->SetLocalScale(glm::vec3(1));
                moved->SetLocalPosition(oldPosition);
            }));
    }

    PlayClip(trainingChosenAnimationClip, true);
    const float clip = ClipLength(trainingChosenAnimationClip);
    // Kept apart from _lockSequence, because spawning the race and releasing the input must happen
    // even when nothing flies. Without a clip both waits are zero.
    _lockSteps.Kill();
    _lockSteps = engine::animation::Sequence::Create(*this);
    _lockSteps.AppendInterval(CHANGE_BUTTON_TEXT_ANIM_RATIO * clip)
        .AppendCallback(
            engine::Callback<void()>(this, &PowerGrindEventLobbyUI::AfterTrainingChosenClip))
        // The rest of the clip, in seconds.
        .AppendInterval(std::max(0.0f, clip - CHANGE_BUTTON_TEXT_ANIM_RATIO))
        .AppendCallback(engine::Callback<void()>(this, &PowerGrindEventLobbyUI::AfterIdle));

    if (EventBus* bus = GameBus()) {
        // Sent after LockChosenTraining, so listeners that look at the event find its training
        // already locked.
        auto started = std::make_shared<StartPowerGrindEvent>();
        started->powerGrindGameEvent = _currentGameEvent;
        bus->DispatchEvent(std::move(started));
    }
}

// Runs partway through the chosen clip, so the race starts loading while the rest of the animation
// plays.
void PowerGrindEventLobbyUI::AfterTrainingChosenClip() {
    Currency* gauge = _currentGameEvent ? _currentGameEvent->GaugeCurrency() : nullptr;
    InitializeGauge(gauge ? gauge->CurrentValue() : 0);
    if (rewardGauge) rewardGauge->HideRewards();
    SpawnRace();
    if (powerGrindPlayButton) powerGrindPlayButton->AutoSetState();
}

// Ends the locking: the screen settles into its idle clip and the hold taken by LockChosenTraining
// is given back.
void PowerGrindEventLobbyUI::AfterIdle() {
    PlayClip(idleAnimationClip, true);
    UnblockInput();
}

// ---- Play --------------------------------------------------------------------------------------

void PowerGrindEventLobbyUI::OnClickPlayButton() {
    if (!_currentGameEvent) return;
    // Tested first, so that an event that is over can neither lock a training nor take a ticket.
    if (_currentGameEvent->IsTimerFinished()) return FlyingText("EVENT_NO_LONGER_AVAILABLE");
    if (_currentGameEvent->IsTrainingLockedForTheDay()) {
        // The race must be ready before a ticket is taken; until then a tap only shows the loading
        // text.
        if (!_raceInstantiated) return FlyingText(PowerGrindPlayButton::LOADING);
        if (TryConsumeTicket()) {
            _startRoutine.Stop();
            _startRoutine = StartGameRoutine();
        } else {
            uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PowerGrindTicketPopup);
        }
        return;
    }
    // The same button serves two steps: with a choice made but not locked, a tap locks it, and
    // later taps of the day play.
    if (!_currentGameEvent->ChosenTrainingType().empty()) return LockChosenTraining();
    FlyingText("CHOSE_TRAINING_BEFORE_START");
}

bool PowerGrindEventLobbyUI::TryConsumeTicket() {
    Currency* ticket = _currentGameEvent->Ticket();
    auto* inventory = InventoryManager::Instance();
    // A missing currency or inventory reads as having no ticket, which sends the player to the
    // ticket popup.
    if (!ticket || !inventory || ticket->CurrentValue() <= 0) return false;
    InventoryAnalyticsParams analytics;
    analytics.location = PowerGrindGameEvent::POWER_GRIND_EVENT_LOCATION;
    analytics.source = _currentGameEvent->ID();
    analytics.costType = ticket->additionalId;
    analytics.costValue = 1;
    // Spending is an addition of -1: three tickets become two. The analytics are moved into the
    // call and must not be used after it.
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(ticket->additionalId, -1), {},
        std::move(analytics));
    return true;
}

engine::Routine PowerGrindEventLobbyUI::StartGameRoutine() {
    BlockInput();
    // Unscaled time keeps the timeout running even while the game clock stands still. The play
    // button has already checked the same flag, so the wait normally ends at once.
    const double until = engine::Clock::UnscaledTime() + START_RACE_TIMEOUT;
    while (!_raceInstantiated && engine::Clock::UnscaledTime() < until)
        co_await engine::NextFrame{};
    if (!_raceInstantiated) {
        engine::Log::Error(
            "ERROR AT PowerGrindEventLobbyUI.StartGameRoutine() | Race instantiation timed out",
            LOG_EMITTER);
        // The timeout gives the input back and leaves the lobby open.
        UnblockInput();
        co_return;
    }
    auto* races = RunningManager<RaceManager>();
    Character* player = races ? races->Player() : nullptr;
    // Gadgets come off before the introduction and the start trigger are played on the champ.
    if (player)
        if (auto* gadgets = RunningManager<GadgetBehavioursManager>())
            gadgets->UnEquipCharacter(*player);
    // The player, the race and its track may each be missing; the part that needs them is skipped
    // and the change of page still takes place.
    if (RaceBehavior* track = races && races->lastRace ? races->lastRace->Result() : nullptr)
        track->PlayIntroduction();
    PlayClip(closeAndPlayAnimationClip, true);
    if (player && player->characterAnimator) player->characterAnimator->PlayTrigger(StartRace);
    // The pages change only after the closing clip has run; without a clip the wait is zero.
    co_await engine::WaitSeconds(
        std::chrono::duration<double>(ClipLength(closeAndPlayAnimationClip)));
    UnblockInput();
    // The race's page takes the lobby's place on the page layer, so that nothing comes back
    // between the two; the lobby closes with false and the race stays in place. Once the race's
    // page is shown the stack has closed the lobby already: its entry goes all the same, or the
    // lobby that the race's end opens would be listed twice, under and over the race.
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::InGamePowerGrindPage);
    if (uiflow::UIFlowManager::IsOpened(Id()))
        uiflow::UIFlowManager::CloseElement(Id(), uiflow::Payload::Of(false));
    else
        uiflow::UIFlowManager::RemoveElement(Id());
}

// ---- The race behind the screen ----------------------------------------------------------------

void PowerGrindEventLobbyUI::SpawnRace() {
    // An earlier spawn is dropped first, so that two routines never drive the race manager for
    // this screen at once.
    _spawnRoutine.Stop();
    _spawnRoutine = SpawnRaceIfAlreadyDownloaded();
}

// Decides between spawning now and waiting for a download. A race id that the manager does not
// know is reported to analytics and still goes to SpawnRaceRoutine, which copes with a race that
// yields no track.
engine::Routine PowerGrindEventLobbyUI::SpawnRaceIfAlreadyDownloaded() {
    auto* races = RunningManager<RaceManager>();
    if (!races || !_currentGameEvent) co_return;
    const auto level = _currentGameEvent->CurrentEventLevel();
    const std::string raceId = level ? level->AssociatedRaceId() : std::string();
    auto* analytics = RunningManager<CustomAnalyticsManager>();
    std::shared_ptr<ARace> race;
    if (!races->TryGetRaceFromId(raceId, race) || !race) {
        if (analytics) analytics->TapPlayRaceNotDownloadedButton(*_currentGameEvent);
        co_await SpawnRaceRoutine();
        co_return;
    }
    // A RuntimeRace counts as present without further checks. A CustomRace with local data may
    // still lack assets, so their download size is asked for below.
    bool onDevice = dynamic_cast<RuntimeRace*>(race.get()) != nullptr;
    auto* custom = dynamic_cast<CustomRace*>(race.get());
    if (!onDevice && custom && custom->GetRaceLocalData()) {
        if (auto* downloader = RunningManager<CDNRaceDownloader>()) {
            co_await downloader->GetDownloadSize(
                downloader->GetAssetReferences(*_currentGameEvent));
            // Nothing left to download means that the race can be spawned. Without a downloader to
            // ask, local data alone is taken as enough.
            onDevice = downloader->TotalSize() <= 0;
        } else {
            onDevice = true;
        }
    }
    if (onDevice) {
        co_await SpawnRaceRoutine();
        co_return;
    }
    if (analytics) analytics->TapPlayRaceNotDownloadedButton(*_currentGameEvent);
    _downloadWait.Stop();
    // The wait has its own handle, so this routine can end while OnClickBack is still able to stop
    // the wait.
    _downloadWait = WaitForRaceLoad();
}

engine::Routine PowerGrindEventLobbyUI::SpawnRaceRoutine() {
    auto* races = RunningManager<RaceManager>();
    auto* cameras = RunningManager<CameraManager>();
    if (!races) co_return;
    // Raised before SetRace, so that an initialization finishing within that call is not
    // overwritten and then waited for without end.
    RaceManager::WaitForRaceInitialization = true;
    // Without parameters of its own the race is filmed as any other.
    if (cameras && cameras->PowerGrindCameraParameters())
        cameras->OverrideCameraParameters(cameras->PowerGrindCameraParameters());
    races->SetRace();
    while (RaceManager::WaitForRaceInitialization) co_await engine::NextFrame{};
    // An initialized race may still have no track, so the result is tested before it is shown.
    RaceBehavior* track = races->lastRace ? races->lastRace->Result() : nullptr;
    if (!track) {
        // Nothing to race on: the screen stays loading, and back still works.
        if (cameras) cameras->ResetCameraParameters();
        co_return;
    }
    races->DisplayRace();
    // The override serves only while the race is set up and shown; left in place it would also
    // film what comes after.
    if (cameras) cameras->ResetCameraParameters();
    // The shown track starts its cameras at their first frame: the lobby films the racers from
    // where the introduction ends.
    co_await engine::NextFrame{};
    // Read again because the race may have been closed or replaced during the frame just waited,
    // which would leave the earlier pointer stale.
    track = races->lastRace ? races->lastRace->Result() : nullptr;
    if (!track) co_return;
    track->ShowIntroductionEnd();
    // Reached only with a track on screen, and this is what lets the play button start the race.
    SetRaceLoadingState(false);
    // The champ came with the race, so the call made in OnOpen may have found nobody to dress.
    SetEventAnimatorOnChamps();
}

engine::Routine PowerGrindEventLobbyUI::WaitForRaceLoad() {
    // This hold is released once, either at the timeout or by OnRacesDownloaded, whichever comes
    // first; _listensToDownloads records whether that is still to be done.
    BlockInput();
    EventBus* bus = GameBus();
    if (bus && !_listensToDownloads) {
        bus->AddListener(this, &PowerGrindEventLobbyUI::OnRacesDownloaded);
        _listensToDownloads = true;
    }
    co_await engine::WaitSeconds(std::chrono::duration<double>(RACE_LOADING_TIMEOUT));
    // Still true only if no download was reported, in which case the hold and the listener are
    // both still this routine's to give back.
    if (_listensToDownloads) {
        _listensToDownloads = false;
        UnblockInput();
        if (bus) bus->RemoveListener(this, &PowerGrindEventLobbyUI::OnRacesDownloaded);
    }
    // The race's content is not here: the player goes back whether it came meanwhile or not.
    GoBack();
    FlyingText("download_more_content_to_play");
}

void PowerGrindEventLobbyUI::OnRacesDownloaded(RacesDownloadedEvent) {
    // A late or repeated notice finds the flag down and does not release a hold that belongs to
    // another step.
    if (!_listensToDownloads) return;
    _listensToDownloads = false;
    UnblockInput();
    if (EventBus* bus = GameBus())
        bus->RemoveListener(this, &PowerGrindEventLobbyUI::OnRacesDownloaded);
}

void PowerGrindEventLobbyUI::SetRaceLoadingState(bool loading) {
    if (loadingPanel) loadingPanel->SetLoading(loading);
    if (powerGrindPlayButton) powerGrindPlayButton->SetLock(loading);
    // The panel, the button's lock and this flag change together, so what the player sees agrees
    // with what OnClickPlayButton tests.
    _raceInstantiated = !loading;
}

// ---- The gauge ---------------------------------------------------------------------------------

void PowerGrindEventLobbyUI::InitializeGauge(int32_t value) {
    if (!rewardGauge) return;
    // Before a training is chosen there is no road to fill: the gauge waits for the choice.
    const bool chosen = _currentGameEvent && !_currentGameEvent->ChosenTrainingType().empty();
    const auto road = chosen ? _currentGameEvent->GaugeRewardRoad() : nullptr;
    // The gauge's whole object is hidden without a road, and shown again by the next call that
    // finds one.
    rewardGauge->GetSceneObject().SetActive(road != nullptr);
    if (road) rewardGauge->Initialize(*road, value);
}

void PowerGrindEventLobbyUI::Update() {
    if (!_gaugeFillPending) return;
    // Lowered before the fill starts, so that each opening after a race fills the gauge once.
    _gaugeFillPending = false;
    StartGaugeFill();
}

void PowerGrindEventLobbyUI::StartGaugeFill() {
    // Icons left from an earlier fill are disposed of before new ones take their place in
    // _magnetIconAnimator.
    StopMagnet();
    Currency* gauge = _currentGameEvent->GaugeCurrency();
    const int32_t amount = _currentGameEvent->CollectedAmount();
    if (!magnetIconManager || !magnetTarget) {
        // With no icons to fly the fill goes straight to its end, so the gauge gets its final
        // value and a won reward still opens its page. The amount passed is ignored there.
        OnMagnetEnd(amount);
        return;
    }
    _magnetIconAnimator = magnetIconManager->StartMagnet(
        gauge ? gauge->currencyIcon : std::string(), amount,
        engine::Ref<engine::Transform>(&magnetIconManager->GetSceneObject().GetTransform()),
        magnetTarget);
    // Handled like missing parts: without this call nothing would release the input that OnOpen
    // blocked for a won reward.
    if (!_magnetIconAnimator) {
        OnMagnetEnd(amount);
        return;
    }
    _magnetIconAnimator->onItemAnimationStart.Add(this, &PowerGrindEventLobbyUI::OnMagnetItemStart);
    _magnetIconAnimator->onItemAnimationEnd.Add(this, &PowerGrindEventLobbyUI::OnMagnetItemEnd);
    _magnetIconAnimator->onGlobalAnimationEnd.Add(this, &PowerGrindEventLobbyUI::OnMagnetEnd);
}

void PowerGrindEventLobbyUI::OnMagnetItemStart(int32_t, int32_t) {
    if (auto* sounds = RunningManager<uiflow::SoundManager>())
        sounds->PlayIconSpawnSound(SOUND_COOLDOWN);
}

void PowerGrindEventLobbyUI::OnMagnetItemEnd(int32_t landed, int32_t) {
    if (auto* sounds = RunningManager<uiflow::SoundManager>())
        sounds->PlayGaugeUpSimpleSound(SOUND_COOLDOWN);
    // The value is absolute, not a step: from 38, a landed count of 5 sets 43. A gauge that is
    // missing or stays in its split needs no pause.
    if (!rewardGauge || !rewardGauge->SetValue(_gaugeFrom + landed)) return;
    // Into the next split: the icons wait while the gauge changes its look.
    if (_magnetIconAnimator) _magnetIconAnimator->SetSpeedMultiplier(0);
    // A split entered during a pause starts the pause afresh, so the earlier timer cannot let the
    // icons go too soon.
    _pauseRoutine.Stop();
    _pauseRoutine = ResumeGaugeAfterPause();
}

engine::Routine PowerGrindEventLobbyUI::ResumeGaugeAfterPause() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(gaugePauseTime));
    // StopMagnet may have disposed of the animator during the pause, so it is tested again.
    if (_magnetIconAnimator) _magnetIconAnimator->SetSpeedMultiplier(1);
}

void PowerGrindEventLobbyUI::OnMagnetEnd(int32_t) {
    // Null when StartGaugeFill came here directly. Otherwise only the callbacks are removed; the
    // animator itself is disposed of by StopMagnet.
    if (_magnetIconAnimator) {
        _magnetIconAnimator->onItemAnimationStart.Remove(
            this, &PowerGrindEventLobbyUI::OnMagnetItemStart);
        _magnetIconAnimator->onItemAnimationEnd.Remove(this,
                                                       &PowerGrindEventLobbyUI::OnMagnetItemEnd);
        _magnetIconAnimator->onGlobalAnimationEnd.Remove(this,
                                                         &PowerGrindEventLobbyUI::OnMagnetEnd);
    }
    // Set outright, so the gauge ends on the true total even if the landed counts stopped short of
    // it.
    if (rewardGauge) rewardGauge->SetValue(_gaugeTo);
    // The same question decided in OnOpen whether input was blocked, so the routine started here
    // is the one that releases it.
    if (_currentGameEvent && _currentGameEvent->NewRewardWon()) {
        _rewardRoutine.Stop();
        _rewardRoutine = ReopenAfterRewards();
    }
}

engine::Routine PowerGrindEventLobbyUI::ReopenAfterRewards() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(WAIT_AFTER_MAGNET_ANIM));
    // The reward page covers the lobby and gives it back by closing, as opened from its menu: the
    // lobby's entry takes that payload, so that it comes back once, in the same entry.
    TearDownRace();
    // The false in the payload makes the lobby come back with its gauge at the current value
    // instead of replaying the run.
    uiflow::UIFlowManager::TryUpdatePayloadForOpenedConfig(
        uiflow::UILayerIds::PageLayer, uiflow::Payload::Of(PowerGrindEventLobbyOpenParam{false}));
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RewardPage);
    UnblockInput();
}

void PowerGrindEventLobbyUI::StopMagnet() {
    if (!_magnetIconAnimator) return;
    if (magnetIconManager) magnetIconManager->DisposeMagnetIconAnimator(_magnetIconAnimator);
    // Cleared because the pause routine and the landing callback take a non-null pointer as a live
    // animator.
    _magnetIconAnimator = nullptr;
}

// ---- The champion ------------------------------------------------------------------------------

void PowerGrindEventLobbyUI::SetEventAnimatorOnChamps() {
    auto* races = RunningManager<RaceManager>();
    Character* player = races ? races->Player() : nullptr;
    CharacterAnimator* animator = player ? player->characterAnimator.Get() : nullptr;
    // Without a champ or a controller name the champ keeps its own animator, and no restoring is
    // due later.
    if (!animator || playerRuntimeAnimatorController.empty()) return;
    // Loaded at the first use and kept for later openings; a failed load is tried again at the
    // next call.
    if (!_lobbyAnimator)
        _lobbyAnimator =
            engine::animation::AnimatorController::Load(playerRuntimeAnimatorController);
    if (!_lobbyAnimator) return;
    const auto current = animator->CharacterAnimatorController();
    // A second call in one visit finds the lobby's controller already on the champ. Caching that
    // one would lose the original that RestoreChampAnimator has to put back.
    if (current != _lobbyAnimator) _cachedCharacterAnimator = current;
    animator->SetCharacterAnimator(_lobbyAnimator);
}

void PowerGrindEventLobbyUI::RestoreChampAnimator() {
    auto* races = RunningManager<RaceManager>();
    Character* player = races ? races->Player() : nullptr;
    if (player && player->characterAnimator && _cachedCharacterAnimator)
        player->characterAnimator->SetCharacterAnimator(_cachedCharacterAnimator);
    // Cleared even when there was no champ to restore, so the next teardown does not take the swap
    // as still pending.
    _cachedCharacterAnimator = nullptr;
}

// ---- Input and small helpers -------------------------------------------------------------------

void PowerGrindEventLobbyUI::BlockInput() {
    // Holds are counted because several steps can overlap, and each must release its own.
    ++_blockInputRequestCount;
    if (inputBlocker) inputBlocker->SetActive(true);
}

void PowerGrindEventLobbyUI::UnblockInput() {
    const int32_t before = _blockInputRequestCount;
    // With two holds the first release goes from 2 to 1 and the blocker stays; the second goes to
    // 0 and hides it. A release without a hold stays at 0, so it cannot cancel a later block.
    _blockInputRequestCount = std::max(0, _blockInputRequestCount - 1);
    if (before <= 1 && inputBlocker) inputBlocker->SetActive(false);
}

void PowerGrindEventLobbyUI::FlyingText(const std::string& term) {
    // The term is a localization key, translated here before it is sent; without a bus no text
    // appears.
    if (EventBus* bus = GameBus())
        bus->DispatchEvent(FlyingTextEvent{uiflow::Localize::Translate(term), {}});
}

void PowerGrindEventLobbyUI::PlayClip(const std::string& clip, bool stopOthers) {
    if (!animationComponent || clip.empty()) return;
    // Stopping first keeps clips started earlier from playing along with the new one.
    if (stopOthers) animationComponent->Stop();
    animationComponent->Play(clip);
}

float PowerGrindEventLobbyUI::ClipLength(const std::string& clip) const {
    // An unset clip counts as zero seconds, so waits built on it pass without delay.
    return clip.empty() ? 0.0f : engine::animation::ClipPlayer::ClipLength(clip);
}

REGISTER_TYPE(PowerGrindEventLobbyUI, uiflow::AUIFlowBehaviour) {
    using L = PowerGrindEventLobbyUI;
    type.FullName("Game.Movement.UI.PowerGrindEventLobbyUI");
    type.Field("loadingPanel", &L::loadingPanel, engine::Optional);
    type.Field("trainingInformationPanel", &L::trainingInformationPanel, engine::Optional);
    type.Field("timerDisplayer", &L::timerDisplayer, engine::Optional);
    type.Field("backButton", &L::backButton);
    type.Field("playButton", &L::playButton);
    type.Field("infoButton", &L::infoButton);
    type.Field("powerGrindPlayButton", &L::powerGrindPlayButton);
    type.Field("rewardGauge", &L::rewardGauge, engine::Optional);
    type.Field("magnetIconManager", &L::magnetIconManager, engine::Optional);
    type.Field("magnetTarget", &L::magnetTarget, engine::Optional);
    // Entry i here belongs to entry i of the keys registered next. Awake joins the two into
    // bagButtons, which is not registered itself, so both lists must keep the same order.
    type.Field("bagButtonList", &L::bagButtonList);
    type.Field("bagButtonKeys", &L::bagButtonKeys);
    type.Field("inputBlocker", &L::inputBlocker, engine::Optional);
    type.Field("frontLayer", &L::frontLayer, engine::Optional);
    type.Field("animationComponent", &L::animationComponent, engine::Optional);
    type.Field("firstOpenAnimationClip", &L::firstOpenAnimationClip, engine::Optional);
    type.Field("trainingChosenAnimationClip", &L::trainingChosenAnimationClip, engine::Optional);
    type.Field("openAnimationClip", &L::openAnimationClip, engine::Optional);
    type.Field("idleAnimationClip", &L::idleAnimationClip, engine::Optional);
    type.Field("closeAndPlayAnimationClip", &L::closeAndPlayAnimationClip, engine::Optional);
    type.Field("playerRuntimeAnimatorController", &L::playerRuntimeAnimatorController,
               engine::Optional);
    type.Field("gaugePauseTime", &L::gaugePauseTime, engine::Optional);
    type.Field("chosenTrainingPathDuration", &L::chosenTrainingPathDuration, engine::Optional);
    type.Field("chosenTrainingGaugeRewardSpawnDelay", &L::chosenTrainingGaugeRewardSpawnDelay,
               engine::Optional);
}

}  // namespace game::events
