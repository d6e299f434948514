/*
 * Runs the squad event's page from opening to closing: it finds the event to show, switches on the
 * camera, characters and countdown, and ticks a state machine once per frame. The loader at the
 * end picks the themed prefab and calls Initialize on the new page, which hooks up the buttons,
 * the squad reset event and the closing of the leaderboard popup; Unsubscribe undoes this on
 * destruction. OnOpen stores the event in _squadEvent, which the click handlers share as payload
 * with the popups they open. OnClose stops the ticking but keeps the event and the machine for the
 * next opening.
 */
#include "liveevents/squad/ui/squad_event_page.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "liveevents/core/timer_displayer.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_states.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_currency_animator.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "race/runtime/track/camera_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "services/logging/zem_log.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// Null while no EventBusScriptable is running, so callers test the result before adding or
// removing a listener.
events::EventBus* Bus() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

// Name of a bool parameter of the page's animator; it must match the name used in the animator
// itself.
constexpr const char* WITH_LEADERBOARD = "WithLeaderBoard";
constexpr float BUBBLE_SECONDS = 0.2f;
constexpr engine::render::Color32 kBadgeRed{0xFF, 0x4D, 0x5E, 0xFF};

void SetWithLeaderboard(engine::animation::Animator* animator, bool shown) {
    if (animator) animator->SetBool(WITH_LEADERBOARD, shown);
}

}  // namespace

// The _subscribed flag makes a second call do nothing: without it each button would hold two
// listeners and one click would open its popup twice. Whatever is added here must be removed in
// Unsubscribe with the same object and method.
void SquadEventPage::Initialize() {
    if (_subscribed) return;
    _subscribed = true;
    if (events::EventBus* bus = Bus()) bus->AddListener(this, &SquadEventPage::OnResetSquad);
    if (infoButton) infoButton->onClick.Add(this, &SquadEventPage::OnClickInfoButton);
    if (squadOfferButton)
        squadOfferButton->onClick.Add(this, &SquadEventPage::OnClickSquadOffersButton);
    if (teamButton) teamButton->onClick.Add(this, &SquadEventPage::OnClickOpenTeamButton);
    if (invitesButton) invitesButton->onClick.Add(this, &SquadEventPage::OnClickInvitesButton);
    // The leaderboard is a popup of its own, so the page learns of its closing from the flow
    // manager and not from a button here.
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::PopupSquadLeaderBoard,
        uiflow::CallbackDelegate(this, &SquadEventPage::OnClickCloseLeaderboard));
    UIFlowManager::AddCustomAnalyticsMethod(
        UIFlowManager::State::Open, Id(),
        uiflow::AddAnalyticsDelegate(this, &SquadEventPage::OnOpenAnalytics));
}

// Reports 0 while no event has been stored, since _squadEvent is first set in OnOpen.
uiflow::AnalyticsParams SquadEventPage::OnOpenAnalytics(const uiflow::Payload&) {
    auto parameters = std::make_shared<uiflow::AnalyticsMap>();
    (*parameters)[SQUAD_VALUE_ANALYTICS_KEY] =
        _squadEvent ? _squadEvent->GetTotalContribution(true) : 0;
    return parameters;
}

void SquadEventPage::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    if (events::EventBus* bus = Bus()) bus->RemoveListener(this, &SquadEventPage::OnResetSquad);
    if (infoButton) infoButton->onClick.Remove(this, &SquadEventPage::OnClickInfoButton);
    if (squadOfferButton)
        squadOfferButton->onClick.Remove(this, &SquadEventPage::OnClickSquadOffersButton);
    if (teamButton) teamButton->onClick.Remove(this, &SquadEventPage::OnClickOpenTeamButton);
    if (invitesButton)
        invitesButton->onClick.Remove(this, &SquadEventPage::OnClickInvitesButton);
    // The delegate is built anew from the same object and method as in Initialize, as that pair
    // tells which listener to drop.
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::PopupSquadLeaderBoard,
        uiflow::CallbackDelegate(this, &SquadEventPage::OnClickCloseLeaderboard));
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveCustomAnalyticsMethod(
            UIFlowManager::State::Open, Id(),
            uiflow::AddAnalyticsDelegate(this, &SquadEventPage::OnOpenAnalytics));
}

void SquadEventPage::OnDestroy() { Unsubscribe(); }

// The payload's event wins; without one the manager is asked for an available squad event. The
// event is initialised before its availability and timer are read, and it is stored before the
// machine can tick, because the machine's owner is this page and CurrentSquadEvent reads the
// stored one.
void SquadEventPage::OnOpen(const uiflow::Payload& payload) {
    std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    LiveEventManager* manager = LiveEventManager::Instance();
    if (!event && manager) manager->TryGetAvailableEvent(event);
    // With neither source there is nothing to show, so the page closes itself, sends the player to
    // the main page and skips all the set-up below.
    if (!event) {
        UIFlowManager::CloseElement(Id());
        UIFlowManager::OpenElement(UIIds::MainPage);
        pellwick::logging::ZemLog::Error(
            "SquadEventPage", "Returning to Main Page since payload is not of type SquadEvent");
        return;
    }
    if (!event->HasBeenInit && manager) event->Init(*manager);
    if (virtualCamera) virtualCamera->SetActive(true);
    if (teamButton) teamButton->GetSceneObject().SetActive(true);
    if (squadOfferButton) squadOfferButton->GetSceneObject().SetActive(true);
    _squadEvent = event;
    // An unavailable event stays stored, so the buttons still open their popups, but this opening
    // starts no characters, countdown or ticking.
    if (!event->IsAvailable()) return;
    if (squadCharactersRendering) squadCharactersRendering->SetActive(true);
    if (TimerDisplayer* timer = timerDisplayer.Get()) timer->StartTimer(event->Timer.Get());
    if (!_stateMachine)
        _stateMachine = std::make_unique<SquadStateMachine>(engine::Ref<SquadEventPage>(this));
    // The start state is forced only on a machine without a state. Forcing it at each opening
    // would throw away the state that the last closing left in place.
    if (!_stateMachine->CurrentState())
        _stateMachine->SetStateForce(std::make_shared<SquadStateStart>());
    // The old routine is stopped first, so that opening a page that is already open does not tick
    // the machine twice per frame.
    _frameRoutine.Stop();
    _frameRoutine = Tick(this);
}

// The loop never ends by itself; stopping _frameRoutine, as OnClose and PauseUntilNextOpening do,
// is what halts it.
engine::Routine SquadEventPage::Tick(SquadEventPage* page) {
    while (true) {
        if (page->_stateMachine) page->_stateMachine->Update(engine::Clock::DeltaTime());
        co_await engine::NextFrame{};
    }
}

void SquadEventPage::OnClose(const uiflow::Payload&) {
    if (virtualCamera) virtualCamera->SetActive(false);
    if (squadCharactersRendering) squadCharactersRendering->SetActive(false);
    if (TimerDisplayer* timer = timerDisplayer.Get()) timer->StopTimer();
    if (auto* cameras = RunningManager<CameraManager>()) cameras->ResetCamera();
    // The leaderboard look is cleared here too, so that the animator does not carry it into the
    // next opening.
    SetWithLeaderboard(ownPageAnimator.Get(), false);
    _frameRoutine.Stop();
}

// Nothing opens before an event is stored. The event is shared under its base type ALiveEvent, the
// type GetPrefabKey below also asks of a payload; the other click handlers do the same.
void SquadEventPage::OnClickInfoButton() {
    if (!_squadEvent) return;
    UIFlowManager::OpenElement(
        UIIds::PopUpSquadEventInfosRules,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)));
}

void SquadEventPage::OnClickSquadOffersButton() {
    if (!_squadEvent) return;
    UIFlowManager::OpenElement(
        UIIds::PopupSquadOffersList,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)));
}

void SquadEventPage::OnClickOpenTeamButton() {
    if (!_squadEvent) return;
    // The flag is set here, before the popup is asked to open, so an invitation animation started
    // from now on is already told that the leaderboard is open. It goes back to false in
    // OnClickCloseLeaderboard.
    _isLeaderboardOpen = true;
    SetWithLeaderboard(ownPageAnimator.Get(), true);
    if (SquadCurrencyAnimator* animator = squadCurrencyAnimator.Get())
        if (_squadEvent->CurrentStatus)
            animator->UpdateSceneProfile(*_squadEvent->CurrentStatus, _squadEvent);
    UIFlowManager::OpenElement(
        UIIds::PopupSquadLeaderBoard,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)));
}

void SquadEventPage::OnClickInvitesButton() {
    if (!_squadEvent) return;
    UIFlowManager::OpenElement(
        UIIds::PopupSquadInvites,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)));
}

void SquadEventPage::OnClickCloseLeaderboard(const uiflow::Payload&) {
    _isLeaderboardOpen = false;
    SetWithLeaderboard(ownPageAnimator.Get(), false);
}

// The shown amount is set to 0 at once, after the animator has dropped its event.
void SquadEventPage::OnResetSquad(ResetSquadEvent) {
    if (SquadCurrencyAnimator* animator = squadCurrencyAnimator.Get()) {
        animator->ResetEvent();
        animator->UpdateInstant(0);
    }
}

void SquadEventPage::ShowAddTeammateBubble(bool show) {
    engine::ui::RectTransform* bubble = addTeammateBubble.Get();
    if (!bubble) return;
    // A tween still running on the bubble would fight the new one over its scale, so it is killed
    // first. The new one starts from the present scale: a bubble caught at 0.4 while shrinking
    // grows from 0.4 to 1 in 0.2 seconds.
    engine::animation::Sequence::KillAll(*bubble);
    // The object must be active before its growth can be seen. Hiding only scales it to 0 and
    // leaves it active.
    if (show) bubble->GetSceneObject().SetActive(true);
    engine::animation::Sequence::Create(*bubble).Append(
        engine::animation::Tweens::LocalScale(*bubble, glm::vec3(show ? 1.f : 0.f), BUBBLE_SECONDS)
            .SetEase(show ? engine::animation::Ease::OutBack : engine::animation::Ease::InBack));
}

void SquadEventPage::UpdateTeamButtonRedDot(int32_t count) {
    RedDotUI* badge = teamButtonRedDotUI.Get();
    if (!badge) return;
    badge->Reset();
    RedDotManagerSetup::SetNewPendingInvites(count, *badge, kBadgeRed);
}

void SquadEventPage::PlaySquadInviteReceiveAnimation(int32_t delta,
                                                     std::function<void()> onFinished) {
    ReceiveInvitationAnimator* animator = invitationAnimator.Get();
    if (!animator || !_squadEvent) {
        // When the animation cannot play, the callback runs at once, so that a caller waiting for
        // it is not left hanging. The test is needed because calling an empty std::function
        // throws.
        if (onFinished) onFinished();
        return;
    }
    // The callback is moved into the animator, so it must not be used here after this call.
    animator->Init(_squadEvent->NetworkHandler(), delta, std::move(onFinished), _isLeaderboardOpen);
}

void SquadEventPage::ShowLoading(bool shown) {
    if (loadingPage) loadingPage->SetActive(shown);
}

// The theme is looked up by the event's own id, so two squad events can have different pages. A
// payload of another type is logged as an error, while a missing one is a normal case and is not.
std::string SquadEventPageInstantiater::GetPrefabKey(const uiflow::Payload& payload) const {
    const std::shared_ptr<ALiveEvent> event = payload.TryShare<ALiveEvent>();
    if (!event) {
        // Without a payload the page takes the first available squad event: its default look.
        if (payload.HasValue())
            pellwick::logging::ZemLog::Error("SquadEventPageInstantiater",
                                             "Open param is not the right type");
        return {};
    }
    return ThemedTemplate(event->EventID, &gamedata::LiveEventThemes::PageTemplate);
}

// Subscribing happens here, once the page is made, and not in OnOpen, which runs at each showing.
void SquadEventPageInstantiater::OnInstantiated() {
    if (SquadEventPage* page = Instance()) page->Initialize();
}

// Optional marks the references that may be left empty, and the methods above test them before
// use. NewPlayerNameHandler and NewPlayerIcon hand theirs out unchecked, so their callers must
// test for null.
REGISTER_TYPE(SquadEventPage, engine::Behaviour) {
    using T = SquadEventPage;
    type.Field("squadCurrencyAnimator", &T::squadCurrencyAnimator);
    type.Field("loadingPage", &T::loadingPage);
    type.Field("virtualCamera", &T::virtualCamera, engine::Optional);
    type.Field("playableDirector", &T::playableDirector);
    type.Field("newChampJoinTimeline", &T::newChampJoinTimeline);
    type.Field("ftueTimeLine", &T::ftueTimeLine);
    type.Field("lastRewardTimeline", &T::lastRewardTimeline);
    type.Field("infoButton", &T::infoButton);
    type.Field("squadOfferButton", &T::squadOfferButton, engine::Optional);
    type.Field("timerDisplayer", &T::timerDisplayer, engine::Optional);
    type.Field("squadCharactersRendering", &T::squadCharactersRendering, engine::Optional);
    type.Field("invitationAnimator", &T::invitationAnimator, engine::Optional);
    type.Field("ownPageAnimator", &T::ownPageAnimator, engine::Optional);
    type.Field("teamButtonRedDotUI", &T::teamButtonRedDotUI, engine::Optional);
    type.Field("addTeammateBubble", &T::addTeammateBubble, engine::Optional);
    type.Field("teamButton", &T::teamButton, engine::Optional);
    type.Field("invitesButton", &T::invitesButton, engine::Optional);
    type.Field("newPlayerNameHandler", &T::newPlayerNameHandler, engine::Optional);
    type.Field("newPlayerIcon", &T::newPlayerIcon, engine::Optional);
    type.Method("OnClickInfoButton", &T::OnClickInfoButton);
    type.Method("OnClickSquadOffersButton", &T::OnClickSquadOffersButton);
    type.Method("OnClickOpenTeamButton", &T::OnClickOpenTeamButton);
    type.Method("OnClickInvitesButton", &T::OnClickInvitesButton);
}

REGISTER_TYPE(SquadEventPageInstantiater, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents
