/*
 * Runs the mountain quest's screen and the scene behind it. Opening the page ties it to the
 * current perk-choice event and draws the gauge at the footprint count last seen; then it either
 * plays the timeline or leaves a climb for Update to start. Both take input away through one
 * shared lock, which OnTimelineEnd, the gauge's onRampUpEnd or a failed start gives back. The
 * background scene picks its look by chapter and starts the champ's and the gadget's animations
 * together once the skin is set. The registrations at the end tie members to the names they are
 * found by.
 */
#include "events_screens/mountainquest/mountain_quest_page.h"

#include <algorithm>
#include <exception>

#include "collection/skins/character_skin.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets/button.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/mountainquest/mountain_quest_manager.h"
#include "events_screens/mountainquest/mountain_quest_gauge.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "liveevents/core/timer_displayer.h"
#include "race/runtime/characters/character_animator.h"
#include "services/logging/zem_log.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

namespace {

// Null while no bus manager is running, so callers check it before they dispatch.
EventBus* GameBus() {
    auto* bus = RunningManager<EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

ResourceAssetCenter* AssetCenter() { return RunningManager<ResourceAssetCenter>(); }

}  // namespace

// ---- The page -----------------------------------------------------------------------------------

void MountainQuestPage::OnOpen(const uiflow::Payload&) {
    auto* center = EventCenterManager::Instance();
    // Casting a null pointer gives null, so a missing manager, no current event and an event of
    // another kind all leave through the branch below, before any handler is added.
    auto linked = std::dynamic_pointer_cast<PerkChoiceGameEvent>(center ? center->CurrentGameEvent()
                                                                        : nullptr);
    if (!linked) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER,
            "ERROR AT MountainQuestPage.OnOpen(object payload) | Linked Event is not "
            "PerkChoiceGameEvent");
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MainPage, {}, uiflow::OpenType::DEFAULT);
        return;
    }
    _linkedEvent = linked;
    _linkedEvent->OnEventSeen();
    if (timerDisplayer) {
        if (RollingTimer* timer = _linkedEvent->Timer())
            timerDisplayer->StartTimer(timer);
        else
            timerDisplayer->StopTimer();
    }
    if (logoImage) {
        const std::string& logo = _linkedEvent->DisplayInfo().AddressableLogo;
        ResourceAssetCenter* assets = AssetCenter();
        ResourceAssetCenter::SpritePtr sprite = nullptr;
        // The event names its logo by resource id, while the image is set by the name of the
        // sprite found. When any step fails the image keeps what it showed.
        if (!logo.empty() && assets && assets->TryGetSpriteByResourceId(logo, sprite) && sprite)
            logoImage->SetSprite(sprite->name);
    }
    // The road and its currency are looked up on the first successful opening and kept for later
    // ones. The gauge must have its road before Setup below, which picks the section to show from
    // it.
    if (!_initialized) {
        _initialized = true;
        _gaugeRoad = GaugeRewardManager::GetGaugeRewardRoadById(_linkedEvent->GaugeRewardRoadId());
        _gaugeCurrency = _gaugeRoad ? _gaugeRoad->LinkedCurrency() : nullptr;
        if (gauge) {
            if (_gaugeCurrency) gauge->SetCurrencySprite(*_gaugeCurrency);
            gauge->SetGaugeElements(_gaugeRoad);
        }
    }
    if (playButton) playButton->onClick.Add(this, &MountainQuestPage::OnClickStart);
    if (infoButton) infoButton->onClick.Add(this, &MountainQuestPage::OnClickInfoButton);
    // The end of a climb gives back the input that TriggerRampUp took. OnClose removes this
    // handler and the two button handlers, so each opening adds them anew.
    if (gauge) gauge->onRampUpEnd.Add(this, &MountainQuestPage::EnableInput);

    auto* quest = MountainQuestManager::Instance();
    if (quest && gauge) {
        // A current count below the last one seen means the footprints were reset.
        if (quest->CurrentFootprint() < quest->LastSeenFootprint())
            quest->SetLastSeenFootprint(quest->CurrentFootprint());
        // Drawn at the last seen count, not the current one, so that the climb still has a way to
        // go: with 40 seen and 55 current the gauge stands at 40 and later climbs to 55. After a
        // reset from 40 to 5 both counts are 5, and TriggerRampUp finds nothing to climb.
        gauge->Setup(quest->LastSeenFootprint());
    }

    // Drops a lock kept from an earlier opening before the timeline or the climb takes its own.
    EnableInput();
    // Set by the last RampUp when its section ended filled. The climb is not marked pending on
    // this path, because OnTimelineEnd starts it after the timeline.
    if (_nextGaugeAnimation) {
        TriggerTimeline();
    } else {
        auto* gifts = DailyGiftManager::Instance();
        // Today's gift is claimed before the climb is shown.
        if (!gifts || !gifts->TryGetTodaysDailyGift(_linkedEvent->ID())) _rampUpPending = true;
    }
    const bool finished = _linkedEvent->IsTimerFinished();
    SetPlayButtonAvailable(!finished && !_linkedEvent->IsCompleted());
}

// Holds the climb back until the page is active in the hierarchy. The flag is cleared before the
// call, so one opening starts at most one climb from here.
void MountainQuestPage::Update() {
    if (!_rampUpPending || !GetSceneObject().ActiveInHierarchy()) return;
    _rampUpPending = false;
    TriggerRampUp();
}

void MountainQuestPage::OnClose(const uiflow::Payload&) {
    _rampUpPending = false;
    if (playButton) playButton->onClick.Remove(this, &MountainQuestPage::OnClickStart);
    if (infoButton) infoButton->onClick.Remove(this, &MountainQuestPage::OnClickInfoButton);
    if (gauge) gauge->onRampUpEnd.Remove(this, &MountainQuestPage::EnableInput);
}

void MountainQuestPage::Close() { uiflow::LeavePageFor(Id(), uiflow::UIIds::EventsPage); }

void MountainQuestPage::OnClickInfoButton() {
    if (!_linkedEvent) return;
    // Cast to the base type first, so the payload is built from an AGameEvent pointer and not from
    // the derived one.
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::EventInfoPopup,
        uiflow::Payload::Of(std::static_pointer_cast<AGameEvent>(_linkedEvent)));
}

// Checks the event again, since its timer can run out while the page stays open; the button then
// changes to its unavailable form and a text tells the player.
void MountainQuestPage::OnClickStart() {
    if (!_linkedEvent) return;
    if (_linkedEvent->IsTimerFinished() || _linkedEvent->IsCompleted()) {
        SetPlayButtonAvailable(false);
        FlyingText(EVENT_COMPLETE);
        return;
    }
    SetPlayButtonAvailable(true);
    if (auto* center = EventCenterManager::Instance()) center->OnEventUIButtonClicked(_linkedEvent);
}

// Exactly one of the two objects is switched on, so they act as two looks of the same button.
void MountainQuestPage::SetPlayButtonAvailable(bool available) {
    if (availablePlayButton) availablePlayButton->SetActive(available);
    if (unavailablePlayButton) unavailablePlayButton->SetActive(!available);
}

void MountainQuestPage::TriggerRampUp() {
    auto* quest = MountainQuestManager::Instance();
    if (!gauge || !quest) return;
    // Scrolls before the counts are compared, so the view is centred on the slider's tip even when
    // there is nothing to climb.
    gauge->FocusOnSliderTip();
    const int32_t previous = quest->LastSeenFootprint();
    const int32_t current = quest->CurrentFootprint();
    if (previous == current) return;
    // Locked before RampUp, so no click gets in as the climb starts. A false result means that
    // nothing flies and no end signal will come, hence the release right here.
    DisableInput();
    if (!gauge->RampUp(previous, current, _nextGaugeAnimation)) EnableInput();
}

void MountainQuestPage::TriggerTimeline() {
    auto* quest = MountainQuestManager::Instance();
    if (!gauge || !quest) return;
    const int32_t previous = quest->LastSeenFootprint();
    const int64_t lastStart = gauge->LastSection().startMilestone;
    engine::Timeline* timeline = playableDirector ? playableDirector->timeline.Get() : nullptr;
    if (!timeline) return;
    try {
        DisableInput();
        gauge->BeforeRewardReveal();
        // Names the track to silence, so the other one is heard. If the last section starts at 300
        // and 320 was seen, the default track is muted and the last gauge's plays; with 120 seen
        // it is the other way round.
        const char* muted = lastStart < previous ? TRACK_DEFAULT_GAUGE : TRACK_LAST_GAUGE;
        // Sets every track, not just the muted one, which also undoes the muting of an earlier
        // play.
        for (const engine::TimelineTrack& track : timeline->tracks)
            playableDirector->SetTrackMuted(track.name, track.name == muted);
        playableDirector->Stop();
        playableDirector->Play();
    } catch (const std::exception& error) {
        // If starting the timeline throws, OnTimelineEnd can't be relied on to release the lock,
        // so it is released here.
        pellwick::logging::ZemLog::Error(LOG_EMITTER, error.what());
        EnableInput();
    }
}

// Second half of the reveal that TriggerTimeline prepared with BeforeRewardReveal; it has to come
// after that call.
void MountainQuestPage::OnNewGaugeSpawnReward() {
    if (gauge) gauge->RewardReveal();
}

void MountainQuestPage::OnTimelineEnd() {
    // Released first because TriggerRampUp may return without a climb, and input must not stay
    // locked then. If there is one, it takes the lock again.
    EnableInput();
    TriggerRampUp();
}

void MountainQuestPage::EnableInput() { _inputLock.Release(); }

void MountainQuestPage::DisableInput() {
    // Takes a lock only when none is held, so repeated calls still need just one EnableInput.
    if (!_inputLock.Holds()) _inputLock = engine::ui::EventSystem::LockInput();
}

// The term is translated here and the event carries the finished text. Without a bus nothing is
// shown.
void MountainQuestPage::FlyingText(const std::string& term) {
    if (EventBus* bus = GameBus())
        bus->DispatchEvent(FlyingTextEvent{uiflow::Localize::Translate(term), {}});
}

// ---- The scene behind it ------------------------------------------------------------------------

void MountainQuestBackgroundScene::OnOpen(const uiflow::Payload&) {
    if (sceneRoot) sceneRoot->SetActive(true);
    UpdateBackgroundMountains();
    // A routine from an earlier opening is stopped first, so two never dress the same character at
    // once.
    _skinRoutine.Stop();
    _skinRoutine = DressChamp();
}

void MountainQuestBackgroundScene::OnClose(const uiflow::Payload&) {
    _skinRoutine.Stop();
    if (sceneRoot) sceneRoot->SetActive(false);
}

engine::Routine MountainQuestBackgroundScene::DressChamp() {
    if (!characterSkin) co_return;
    SkinService* skins = SkinService::Instance();
    // Without a skin service a null skin is passed on. Setting a skin can take several frames, so
    // the loop below waits for it.
    characterSkin->SetSkin(skins ? skins->CurrentSkin() : nullptr, IdleType::IDLE);
    while (characterSkin && characterSkin->IsSettingSkin()) co_await engine::NextFrame{};
    // Both from their start in the same frame, so that the gadget moves with the champ.
    if (gadgetAnimator) gadgetAnimator->Play(0, 0, 0);
    // Checked again because the wait above also ends when the character is gone.
    if (characterSkin)
        if (engine::animation::Animator* champ = characterSkin->TryGetTargetedAnimator())
            champ->Play(0, 0, 0);
}

void MountainQuestBackgroundScene::UpdateBackgroundMountains() {
    // Must come before the clamp: with no backgrounds its upper bound would be -1, below the lower
    // bound 0, which std::clamp does not allow.
    if (mountainsBackgrounds.empty()) return;
    auto* quest = MountainQuestManager::Instance();
    const int32_t chapter = quest ? quest->GetCurrentChapterIndex() : 0;
    // Chapters count from 1 and the list from 0. With three backgrounds chapter 2 gives index 1,
    // chapter 0 is raised to index 0 and chapter 5 is held at index 2, so later chapters keep the
    // last look.
    const int32_t index = std::clamp(chapter - 1, 0, int32_t(mountainsBackgrounds.size()) - 1);
    SetMountainQuestTheme(mountainsBackgrounds[size_t(index)]);
}

void MountainQuestBackgroundScene::SetMountainQuestTheme(const MountainBackground& background) {
    if (mountainBackgroundSpriteRenderer)
        mountainBackgroundSpriteRenderer->SetColor(background.mountainBackgroundColor);
    if (auroraObject) auroraObject->SetActive(background.hasAurora);
    // An empty name leaves the sprite as it is, here and for the sky below, so a background
    // without one shows whatever was set before. The aurora, star and cloud objects, in contrast,
    // are switched on or off each time.
    if (auroraSpriteRenderer && !background.auroraMaterial.empty())
        auroraSpriteRenderer->SetSprite(background.auroraMaterial);
    if (starObject) starObject->SetActive(background.hasStar);
    if (cloudObject) cloudObject->SetActive(background.hasCloud);
    if (skySpriteRenderer && !background.skyMaterial.empty())
        skySpriteRenderer->SetSprite(background.skyMaterial);
    if (leftGradientImage) leftGradientImage->SetColor(background.leftGradientColor);
    if (buttomGradientImage) buttomGradientImage->SetColor(background.buttomGradientColor);
}

REGISTER_TYPE(MountainQuestPage, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Events.MountainQuestPage");
    type.Field("gauge", &MountainQuestPage::gauge);
    type.Field("playableDirector", &MountainQuestPage::playableDirector, engine::Optional);
    type.Field("playButton", &MountainQuestPage::playButton);
    type.Field("availablePlayButton", &MountainQuestPage::availablePlayButton);
    type.Field("unavailablePlayButton", &MountainQuestPage::unavailablePlayButton);
    type.Field("infoButton", &MountainQuestPage::infoButton, engine::Optional);
    type.Field("timerDisplayer", &MountainQuestPage::timerDisplayer, engine::Optional);
    type.Field("logoImage", &MountainQuestPage::logoImage, engine::Optional);
    // These three methods are registered by name as well. The timeline path depends on
    // OnTimelineEnd being called, since TriggerTimeline leaves input locked when it succeeds.
    type.Method("Close", &MountainQuestPage::Close);
    type.Method("OnTimelineEnd", &MountainQuestPage::OnTimelineEnd);
    type.Method("OnNewGaugeSpawnReward", &MountainQuestPage::OnNewGaugeSpawnReward);
}

REGISTER_TYPE(MountainBackground) {
    type.FullName("Game.Events.MountainBackground");
    type.Field("name", &MountainBackground::name);
    type.Field("mountainBackgroundColor", &MountainBackground::mountainBackgroundColor);
    type.Field("hasAurora", &MountainBackground::hasAurora, engine::Optional);
    type.Field("auroraMaterial", &MountainBackground::auroraMaterial, engine::Optional);
    type.Field("hasStar", &MountainBackground::hasStar, engine::Optional);
    type.Field("hasCloud", &MountainBackground::hasCloud, engine::Optional);
    type.Field("skyMaterial", &MountainBackground::skyMaterial, engine::Optional);
    type.Field("leftGradientColor", &MountainBackground::leftGradientColor);
    type.Field("buttomGradientColor", &MountainBackground::buttomGradientColor);
}

REGISTER_TYPE(MountainQuestBackgroundScene, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Events.MountainQuestBackgroundScene");
    type.Field("characterSkin", &MountainQuestBackgroundScene::characterSkin, engine::Optional);
    type.Field("gadgetAnimator", &MountainQuestBackgroundScene::gadgetAnimator, engine::Optional);
    type.Field("mountainBackgroundSpriteRenderer",
               &MountainQuestBackgroundScene::mountainBackgroundSpriteRenderer);
    type.Field("auroraObject", &MountainQuestBackgroundScene::auroraObject, engine::Optional);
    type.Field("auroraSpriteRenderer", &MountainQuestBackgroundScene::auroraSpriteRenderer,
               engine::Optional);
    type.Field("starObject", &MountainQuestBackgroundScene::starObject, engine::Optional);
    type.Field("cloudObject", &MountainQuestBackgroundScene::cloudObject, engine::Optional);
    type.Field("skySpriteRenderer", &MountainQuestBackgroundScene::skySpriteRenderer,
               engine::Optional);
    type.Field("leftGradientImage", &MountainQuestBackgroundScene::leftGradientImage,
               engine::Optional);
    type.Field("buttomGradientImage", &MountainQuestBackgroundScene::buttomGradientImage,
               engine::Optional);
    // Order matters in this list: UpdateBackgroundMountains picks by position, the first entry
    // being chapter 1, and does not look at an entry's name.
    type.Field("mountainsBackgrounds", &MountainQuestBackgroundScene::mountainsBackgrounds);
    type.Field("sceneRoot", &MountainQuestBackgroundScene::sceneRoot, engine::Optional);
}

}  // namespace game::events
