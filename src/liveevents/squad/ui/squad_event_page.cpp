#include "liveevents/squad/ui/squad_event_page.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/gauge.h"
#include "liveevents/core/timer_displayer.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_states.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

events::EventBus* Bus() {
    GameManager* game = GameManager::Instance();
    auto* bus = game ? game->GetManager<events::EventBusScriptable>() : nullptr;
    return bus ? &bus->GetEventBus() : nullptr;
}

void SetText(engine::SceneObject& slot, const char* path, const std::string& text) {
    engine::SceneObject* found = slot.Find(path);
    if (auto* label = found ? found->GetComponent<engine::ui::Text>() : nullptr)
        label->SetText(text);
}

void SetShown(engine::SceneObject& slot, const char* path, bool shown) {
    if (engine::SceneObject* found = slot.Find(path)) found->SetActive(shown);
}

}  // namespace

void SquadEventPage::Initialize() {
    if (_subscribed) return;
    _subscribed = true;
    if (events::EventBus* bus = Bus()) bus->AddListener(this, &SquadEventPage::OnResetSquad);
    if (infoButton) infoButton->onClick.Add(this, &SquadEventPage::OnClickInfoButton);
    if (teamButton) teamButton->onClick.Add(this, &SquadEventPage::OnClickOpenTeamButton);
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::PopupSquadLeaderBoard,
        uiflow::CallbackDelegate(this, &SquadEventPage::OnClickCloseLeaderboard));
}

void SquadEventPage::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    if (events::EventBus* bus = Bus()) bus->RemoveListener(this, &SquadEventPage::OnResetSquad);
    if (infoButton) infoButton->onClick.Remove(this, &SquadEventPage::OnClickInfoButton);
    if (teamButton) teamButton->onClick.Remove(this, &SquadEventPage::OnClickOpenTeamButton);
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::PopupSquadLeaderBoard,
        uiflow::CallbackDelegate(this, &SquadEventPage::OnClickCloseLeaderboard));
}

void SquadEventPage::OnDestroy() { Unsubscribe(); }

void SquadEventPage::OnOpen(const uiflow::Payload& payload) {
    std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    LiveEventManager* manager = LiveEventManager::Instance();
    if (!event && manager) manager->TryGetAvailableEvent(event);
    if (!event) {
        UIFlowManager::CloseElement(Id());
        UIFlowManager::OpenElement(UIIds::MainPage);
        pellwick::logging::ZemLog::Error(
            "SquadEventPage", "Returning to Main Page since payload is not of type SquadEvent");
        return;
    }
    if (!event->HasBeenInit && manager) event->Init(*manager);
    _squadEvent = event;
    if (!event->IsAvailable()) return;
    if (squadCharactersRendering) squadCharactersRendering->SetActive(true);
    if (TimerDisplayer* timer = timerDisplayer.Get()) timer->StartTimer(event->Timer.Get());
    if (!_stateMachine)
        _stateMachine = std::make_unique<SquadStateMachine>(engine::Ref<SquadEventPage>(this));
    if (!_stateMachine->CurrentState())
        _stateMachine->SetStateForce(std::make_shared<SquadStateStart>());
    _frameRoutine.Stop();
    _frameRoutine = Tick(this);
}

engine::Routine SquadEventPage::Tick(SquadEventPage* page) {
    while (true) {
        if (page->_stateMachine) page->_stateMachine->Update(engine::Clock::DeltaTime());
        co_await engine::NextFrame{};
    }
}

void SquadEventPage::OnClose(const uiflow::Payload&) {
    if (squadCharactersRendering) squadCharactersRendering->SetActive(false);
    if (TimerDisplayer* timer = timerDisplayer.Get()) timer->StopTimer();
    _frameRoutine.Stop();
}

void SquadEventPage::OnClickInfoButton() {
    if (!_squadEvent) return;
    UIFlowManager::OpenElement(
        UIIds::PopUpSquadEventInfosRules,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)));
}

void SquadEventPage::OnClickOpenTeamButton() {
    if (!_squadEvent) return;
    _isLeaderboardOpen = true;
    UIFlowManager::OpenElement(
        UIIds::PopupSquadLeaderBoard,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)));
}

void SquadEventPage::OnClickCloseLeaderboard(const uiflow::Payload&) {
    _isLeaderboardOpen = false;
}

void SquadEventPage::OnResetSquad(ResetSquadEvent) {
    SquadStatus empty;
    ShowMembers(empty);
    UpdateGaugeInstant(0);
}

void SquadEventPage::ShowAddTeammateBubble(bool show) {
    engine::ui::RectTransform* bubble = addTeammateBubble.Get();
    if (!bubble) return;
    bubble->GetSceneObject().SetActive(show);
}

void SquadEventPage::ShowMembers(const SquadStatus& status) {
    for (size_t i = 0; i < memberSlots.size(); ++i) {
        engine::SceneObject* slot = memberSlots[i].Get();
        if (!slot) continue;
        const bool taken = i < status.squadMembers.size();
        SetShown(*slot, "Name", taken);
        SetShown(*slot, "Power", taken);
        SetShown(*slot, "Free", !taken);
        if (!taken) continue;
        const SquadMember& member = status.squadMembers[i];
        SetText(*slot, "Name", member.profile.userName.value_or(""));
        SetText(*slot, "Power", std::to_string(member.powerContribution));
    }
}

void SquadEventPage::UpdateGaugeInstant(int64_t contribution) {
    const int64_t maximum = _squadEvent ? _squadEvent->GetMaxProgressionValue() : 0;
    if (engine::ui::Gauge* gauge = squadGauge.Get())
        gauge->SetValue(maximum > 0 ? float(std::min(contribution, maximum)) / float(maximum) : 0);
    if (engine::ui::Text* text = gaugeText.Get())
        text->SetText(std::to_string(contribution) + " / " + std::to_string(maximum));
}

void SquadEventPage::ShowLoading(bool shown) {
    if (loadingPage) loadingPage->SetActive(shown);
}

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

void SquadEventPageInstantiater::OnInstantiated() {
    if (SquadEventPage* page = Instance()) page->Initialize();
}

REGISTER_TYPE(SquadEventPage, engine::Behaviour) {
    using T = SquadEventPage;
    type.Field("loadingPage", &T::loadingPage);
    type.Field("infoButton", &T::infoButton);
    type.Field("timerDisplayer", &T::timerDisplayer, engine::Optional);
    type.Field("squadCharactersRendering", &T::squadCharactersRendering, engine::Optional);
    type.Field("memberSlots", &T::memberSlots);
    type.Field("squadGauge", &T::squadGauge);
    type.Field("gaugeText", &T::gaugeText, engine::Optional);
    type.Field("addTeammateBubble", &T::addTeammateBubble, engine::Optional);
    type.Field("teamButton", &T::teamButton, engine::Optional);
    type.Method("OnClickInfoButton", &T::OnClickInfoButton);
    type.Method("OnClickOpenTeamButton", &T::OnClickOpenTeamButton);
}

REGISTER_TYPE(SquadEventPageInstantiater, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents
