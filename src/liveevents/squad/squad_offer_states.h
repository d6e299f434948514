#pragma once

#include <memory>

#include "engine/object/ref.h"
#include "liveevents/squad/squad_states.h"

namespace pellwick::social {
class SocialNotification;
}

namespace game::liveevents {

/// A squad mate bought a squad offer: the first gift waiting for the player opens the claiming
/// popup with the buyer's champ, which grants it. The state lasts until that popup closes; a
/// gift that cannot be read, whose buyer left the squad or whose offer is unknown is dropped
/// here without a popup (and stays on the server).
class SquadStateReceiveOffer : public ASquadState {
public:
    static constexpr const char* LOG_EMITTER = "SquadStateReceiveOffer";

    SquadStateReceiveOffer();
    ~SquadStateReceiveOffer() override;
    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override;
    /// The gift was granted: the server forgets its notification.
    void DiscardNotification(const std::shared_ptr<pellwick::social::SocialNotification>& gift);
    bool IsInProgress() const { return _isInProgress; }

private:
    class Listener;
    void StartOfferFlow();
    void OnClaimingClosed();

    engine::Owned<Listener> _listener;
    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    bool _isInProgress = false;
};

/// The player bought a squad offer: the sending popup shows what went to the squad. The state
/// lasts until that popup closes, which clears the reward to send.
class SquadStateSendOffer : public ASquadState {
public:
    SquadStateSendOffer();
    ~SquadStateSendOffer() override;
    void Enter() override;
    std::shared_ptr<SquadStateMachine::IState> UpdateState(float deltaTime) override;
    void Exit() override;
    bool IsInProgress() const { return _isInProgress; }

private:
    class Listener;
    void OnSquadOfferSendingClosed();

    engine::Owned<Listener> _listener;
    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    bool _isInProgress = false;
};

}  // namespace game::liveevents
