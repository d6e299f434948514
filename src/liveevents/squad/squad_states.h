#pragma once

#include <deque>
#include <memory>
#include <typeindex>

#include "engine/async/task.h"
#include "engine/ui/event_system.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/ui/squad_event_page.h"

namespace pellwick::social {
class SocialNotification;
}

namespace game::liveevents {

class SquadTrainingEvent;

/// A state of the squad page's machine. A new state object is made for every change.
class ASquadState : public SquadStateMachine::IState,
                    public std::enable_shared_from_this<ASquadState> {
public:
    void Initialize(SquadStateMachine& stateMachine) override { _stateMachine = &stateMachine; }
    engine::Ref<SquadEventPage> Controlled() const override {
        return _stateMachine ? _stateMachine->Controlled() : engine::Ref<SquadEventPage>();
    }
    void InitWithStateBuilder(pellwick::state_machine::AStateBuilder*) override {}
    std::type_index GetStateType() const override { return typeid(*this); }
    pellwick::state_machine::AStateBuilder* StateBuilder() const override { return nullptr; }
    void LateUpdateState(float) override {}

protected:
    SquadStateMachine* _stateMachine = nullptr;
};

/// The first state: it hands over to a fetch at its first update.
class SquadStateStart : public ASquadState {
public:
    void Enter() override {}
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override {}
};

/// Fetches the squad: a reset when one is due, the status, the pending invitations; then shows
/// the squad as the player last saw it and queues the newcomers. Input is off and the loading
/// overlay shows while it runs.
class SquadStateFetch : public ASquadState {
public:
    static constexpr const char* LOG_EMITTER = "SquadStateFetch";
    static constexpr const char* STATUS_ERROR_TERM = "GYM_STATUS_ERROR";

    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override {}
    /// Whether the last fetch reached the server.
    bool Fetched() const { return _fetched; }
    const std::deque<SquadMember>& NewMembers() const { return _newMembersQueue; }

private:
    static engine::Task<void> FetchInformation(std::shared_ptr<SquadStateFetch> state);
    engine::Task<bool> FetchGroupInformation();
    void CheckForNewMembers(const SquadStatus& fresh, const SquadStatus* lastSeen);
    void Fail();

    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    std::deque<SquadMember> _newMembersQueue;
    engine::Task<void> _fetchTask;
    engine::ui::InputLock _inputLock;
    bool _isFetching = false;
    bool _fetched = false;
};

/// Waits for news while the page shows the squad: the first visit's entrance, the player's gift
/// to show as sent, a mate's gift to claim, a mate who joined (a new fetch), new power, mates'
/// thanks, new invitations; the page opened again fetches anew.
class SquadStateIdle : public ASquadState {
public:
    static constexpr const char* CHEER_UP_SOURCE = "cheer up squad partner";

    SquadStateIdle();
    ~SquadStateIdle() override;
    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override;

private:
    void EnterFetchState(const uiflow::Payload& payload);
    void OnAcceptInvitationClicked(NewPlayerJoinSquad event);
    void OnDismissInvitation(OnDismissInviteAnimation event);
    /// The player woke a mate up: a little squad power for the effort.
    void OnMemberCheerUp(CheerUpSquadMember event);
    void OnNotificationReceived(
        const std::shared_ptr<pellwick::social::SocialNotification>& notification);

    class Listener;
    engine::Owned<Listener> _listener;
    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    int32_t _cachedPendingInvites = 0;
    bool _hasNewTeamMembers = false;
    bool _hasNewTeamContribution = false;
};

}  // namespace game::liveevents
