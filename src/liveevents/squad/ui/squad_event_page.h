#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/state_machine/state_machine.h"
#include "ui/flow/ui_flow_addressable_loader.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine {
class Timeline;
class TimelinePlayer;
}  // namespace engine
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game {
class RedDotUI;
}
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::liveevents {

class ReceiveInvitationAnimator;
class SquadCurrencyAnimator;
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
    static constexpr const char* SQUAD_VALUE_ANALYTICS_KEY = "squad_value";

    uiflow::UIIds Id() const override { return uiflow::UIIds::SquadEventPage; }
    /// Subscribes the page; run by its loader once the page is made.
    void Initialize();
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnClickInfoButton();
    /// Opens the list of the event's squad offers over the page.
    void OnClickSquadOffersButton();
    /// Opens the squad's leaderboard over the page.
    void OnClickOpenTeamButton();
    /// Opens the squad's invitations: those received, and players to invite.
    void OnClickInvitesButton();
    void OnClickCloseLeaderboard(const uiflow::Payload& payload);
    /// The page's opening tells the squad's whole power, the player's share included.
    uiflow::AnalyticsParams OnOpenAnalytics(const uiflow::Payload& payload);
    bool IsLeaderboardOpen() const { return _isLeaderboardOpen; }
    void OnResetSquad(ResetSquadEvent event);
    /// Scales the add-teammate bubble in or out from where it stands.
    void ShowAddTeammateBubble(bool show);
    /// The team button's badge with the number of invitations waiting.
    void UpdateTeamButtonRedDot(int32_t count);
    /// The letter of `delta` new invitations; `onFinished` once it has played (or was skipped
    /// under the open leaderboard).
    void PlaySquadInviteReceiveAnimation(int32_t delta, std::function<void()> onFinished);
    void ShowLoading(bool shown);
    /// Stops ticking the machine until the page opens again.
    void PauseUntilNextOpening() { _frameRoutine.Stop(); }

    const std::shared_ptr<SquadTrainingEvent>& CurrentSquadEvent() const { return _squadEvent; }
    SquadStateMachine* StateMachine() const { return _stateMachine.get(); }
    SquadCurrencyAnimator* CurrencyAnimator() const { return squadCurrencyAnimator.Get(); }
    engine::SceneObject* LoadingPage() const { return loadingPage.Get(); }
    engine::TimelinePlayer* PlayableDirector() const { return playableDirector.Get(); }
    engine::Timeline* NewChampJoinTimeline() const { return newChampJoinTimeline.Get(); }
    engine::Timeline* FtueTimeLine() const { return ftueTimeLine.Get(); }
    engine::Timeline* LastRewardTimeline() const { return lastRewardTimeline.Get(); }
    engine::ui::Text* NewPlayerNameHandler() const { return newPlayerNameHandler.Get(); }
    rewards::ResourceDisplayer* NewPlayerIcon() const { return newPlayerIcon.Get(); }

    engine::Ref<SquadCurrencyAnimator> squadCurrencyAnimator;
    engine::Ref<engine::SceneObject> loadingPage;
    /// The view that films the squad's scene; shown while the page is open.
    engine::Ref<engine::SceneObject> virtualCamera;
    engine::Ref<engine::TimelinePlayer> playableDirector;
    engine::Ref<engine::Timeline> newChampJoinTimeline;
    engine::Ref<engine::Timeline> ftueTimeLine;
    engine::Ref<engine::Timeline> lastRewardTimeline;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<TimerDisplayer> timerDisplayer;
    engine::Ref<engine::SceneObject> squadCharactersRendering;
    engine::Ref<ReceiveInvitationAnimator> invitationAnimator;
    engine::Ref<engine::animation::Animator> ownPageAnimator;
    engine::Ref<RedDotUI> teamButtonRedDotUI;
    engine::Ref<engine::ui::RectTransform> addTeammateBubble;
    engine::Ref<engine::ui::Button> squadOfferButton;
    engine::Ref<engine::ui::Button> teamButton;
    engine::Ref<engine::ui::Button> invitesButton;
    /// The name and coach icon of a member arriving in the squad.
    engine::Ref<engine::ui::Text> newPlayerNameHandler;
    engine::Ref<rewards::ResourceDisplayer> newPlayerIcon;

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
