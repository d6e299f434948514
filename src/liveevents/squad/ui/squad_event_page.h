#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/state_machine/state_machine.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::ui {
class Button;
class Gauge;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game::liveevents {

class SquadEventPage;
class SquadStatus;
class SquadTrainingEvent;
class TimerDisplayer;
struct ResetSquadEvent;

using SquadStateMachine = pellwick::state_machine::StateMachine<engine::Ref<SquadEventPage>>;

/// The squad event's page: the squad's members and what each gave, the squad gauge, the run's
/// countdown and the rules. What it shows from moment to moment (fetching the squad, then
/// waiting for news) is decided by its state machine, which it ticks every frame while open and
/// keeps across closings, so that a reopening resumes where it left off.
class SquadEventPage : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::SquadEventPage; }
    /// Subscribes the page; run by its loader once the page is made.
    void Initialize();
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnClickInfoButton();
    /// Opens the squad's leaderboard over the page.
    void OnClickOpenTeamButton();
    void OnClickCloseLeaderboard(const uiflow::Payload& payload);
    bool IsLeaderboardOpen() const { return _isLeaderboardOpen; }
    void OnResetSquad(ResetSquadEvent event);
    void ShowAddTeammateBubble(bool show);

    /// Fills the member places from `status`, the player first; places past its members show
    /// as free and members past the places are not shown.
    void ShowMembers(const SquadStatus& status);
    /// The gauge at `contribution` against the road's last milestone, at once.
    void UpdateGaugeInstant(int64_t contribution);
    void ShowLoading(bool shown);
    /// Stops ticking the machine until the page opens again.
    void PauseUntilNextOpening() { _frameRoutine.Stop(); }

    const std::shared_ptr<SquadTrainingEvent>& CurrentSquadEvent() const { return _squadEvent; }
    SquadStateMachine* StateMachine() const { return _stateMachine.get(); }

    engine::Ref<engine::SceneObject> loadingPage;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<TimerDisplayer> timerDisplayer;
    engine::Ref<engine::SceneObject> squadCharactersRendering;
    /// One per member place, each with "Name" and "Power" texts and a "Free" object.
    std::vector<engine::Ref<engine::SceneObject>> memberSlots;
    engine::Ref<engine::ui::Gauge> squadGauge;
    engine::Ref<engine::ui::Text> gaugeText;
    engine::Ref<engine::ui::RectTransform> addTeammateBubble;
    engine::Ref<engine::ui::Button> teamButton;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadEventPage);

    static engine::Routine Tick(SquadEventPage* page);
    void Unsubscribe();

    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    std::unique_ptr<SquadStateMachine> _stateMachine;
    engine::Routine _frameRoutine;
    bool _subscribed = false;
    bool _isLeaderboardOpen = false;
};

/// The squad event page's loader: the page of the event's theme, else its `defaultAsset`.
class SquadEventPageInstantiater : public uiflow::UIFlowAddressableLoader<SquadEventPage> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::SquadEventPage; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;
    void OnInstantiated() override;

private:
    REFLECT(SquadEventPageInstantiater);
};

}  // namespace game::liveevents
