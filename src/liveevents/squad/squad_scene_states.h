#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/ui/event_system.h"
#include "inventory/resources/inventory_resource.h"
#include "liveevents/squad/squad_states.h"

namespace engine {
class Timeline;
class TimelinePlayer;
}  // namespace engine

namespace game::liveevents {

class SquadChampDisplayer;

/// Plays a timeline on the page's player and waits, frame by frame, for its duration. A timeline
/// that the player already holds keeps the bindings and mutes it was given.
engine::Task<void> PlayTimelineToEnd(engine::Ref<engine::TimelinePlayer> player,
                                     engine::Ref<engine::Timeline> timeline);

/// The first visit's entrance: the player's champ walks in, then the first-time rules open.
/// It lasts until those rules are closed, which marks the first visit done for the season.
class SquadStateFtue : public ASquadState {
public:
    static constexpr const char* LOG_EMITTER = "SquadStateFtue";
    static constexpr const char* PLAYER_STREAM = "ChampPlayer_Anim";

    SquadStateFtue();
    ~SquadStateFtue() override;
    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override;
    bool IsRunning() const { return _isRunning; }

private:
    static engine::Task<void> TryPlayEntranceAnimation(std::shared_ptr<SquadStateFtue> state);
    engine::Task<void> PlayEntranceAnimation();
    void OnFtueEnd();

    class Listener;
    engine::Owned<Listener> _listener;
    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    engine::Task<void> _task;
    bool _isRunning = false;
};

/// The arrival of members who joined since the player's last visit, one after the other: each
/// newcomer's name shows, the champ walks to its place and its label pops in. Each is shown
/// once: the status then saved as last seen holds it.
class SquadStateNewChampsJoined : public ASquadState {
public:
    static constexpr const char* LOG_EMITTER = "SquadStateNewChampsJoined";
    static constexpr const char* PLAYER_STREAM = "Champ_00_Anim";
    static constexpr const char* CAMERA_TRACK = "UI/Camera";
    /// By the newcomer's place among the members other than the player.
    static constexpr const char* TimelineStreamName[] = {"Champ_03_Anim", "Champ_01_Anim",
                                                         "Champ_02_Anim"};
    static constexpr const char* TimelineTrackId[] = {
        "Champ_Front_Right_Track", "Champ_Back_Left_Track", "Champ_Back_Right_Track"};

    explicit SquadStateNewChampsJoined(std::deque<SquadMember> newMembers)
        : _newMembersQueue(std::move(newMembers)) {}

    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override;
    bool IsInProgress() const { return _isInProgress; }

private:
    static engine::Task<void> Run(std::shared_ptr<SquadStateNewChampsJoined> state);
    engine::Task<void> PlayNewPlayerAnimation();
    engine::Task<void> HandleTimelineAssigns(int32_t slotIndex, SquadChampDisplayer* own);

    std::deque<SquadMember> _newMembersQueue;
    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    engine::Task<void> _task;
    engine::ui::InputLock _inputLock;
    bool _isInProgress = false;
};

/// The squad's new power: flames fly from each member who gained into the gauge, the gauge
/// fills, and the milestones passed since the last visit are granted in one call, after which
/// the reward page shows them and gives the squad page back. The last-seen totals are saved
/// with the grant, so that a game quit during the flames never grants them twice.
class SquadStateUpdateGauge : public ASquadState {
public:
    static constexpr const char* LOG_EMITTER = "SquadStateUpdateGauge";
    /// By the place of a champ in the scene's display table.
    static constexpr const char* LastRewardStreamName[] = {"ChampPlayer", "Champ01", "Champ02",
                                                           "Champ03"};

    SquadStateUpdateGauge();
    ~SquadStateUpdateGauge() override;
    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override;
    bool IsUpdatingGauge() const { return _isUpdatingGauge; }
    const std::vector<ResourcePtr>& Rewards() const { return _rewards; }

private:
    class Listener;
    void DisplayGauge();
    void OnCurrencyAnimationEnded();
    static engine::Task<void> EndUpdate(std::shared_ptr<SquadStateUpdateGauge> state);
    void AssignLastRewardBindings();
    void GiveInputBack();

    engine::Owned<Listener> _listener;
    std::vector<ResourcePtr> _rewards;
    std::shared_ptr<SquadTrainingEvent> _currentSquadEvent;
    std::shared_ptr<SquadStatus> _squadStatus;
    std::shared_ptr<SquadStatus> _lastStatus;
    int32_t _totalContribution = 0;
    int32_t _playerContribution = 0;
    int32_t _lastSeenGroupContribution = 0;
    engine::Task<void> _task;
    engine::ui::InputLock _inputLock;
    bool _isUpdatingGauge = false;
};

/// New invitations arrived while the page is open: the letter brings them in.
class SquadStateInvitationReceived : public ASquadState {
public:
    explicit SquadStateInvitationReceived(int32_t invitationDelta)
        : _invitationDelta(invitationDelta) {}

    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override { _inputLock.Release(); }

private:
    int32_t _invitationDelta = 0;
    engine::ui::InputLock _inputLock;
    std::shared_ptr<bool> _isFinished = std::make_shared<bool>(false);
};

/// The mates who came by since the player's last squad offer thank the player, each champ in
/// turn; the offer's list of mates to thank is then emptied.
class SquadStateMemberOfferFeedback : public ASquadState {
public:
    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override {}
};

}  // namespace game::liveevents
