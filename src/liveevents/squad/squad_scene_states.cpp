/*
 * Plays the scenes of the squad page: first-visit entrance, arrival of new members, filling of the
 * gauge, invitation letter and mates' thanks. A state starts its scene in Enter, UpdateState
 * returns null while a flag says the scene is running, and every state here then hands over to a
 * new SquadStateIdle. The longer scenes are coroutines that hold a shared pointer to their state,
 * so they survive its removal from the machine. The results go back to the squad event as
 * last-seen totals and a saved status, which the idle and fetch states compare with current values
 * to choose what plays next.
 */
#include "liveevents/squad/squad_scene_states.h"

#include <chrono>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/text.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "liveevents/squad/squad_offer_synchronizer.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_currency_animator.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_manager.h"
#include "services/logging/zem_log.h"
#include "social/game/quorvane_social_service.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

constexpr const char* FTUE_CLOSED_KEY = "squad ftue rules closed";
constexpr auto SKIN_POLL = std::chrono::milliseconds(25);

events::EventBus* Bus() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

SquadCurrencyAnimator* Animator(SquadEventPage* page) {
    return page ? page->CurrencyAnimator() : nullptr;
}

engine::animation::Animator* ChampAnimator(SquadChampDisplayer* displayer) {
    return displayer ? displayer->ChampAnimator() : nullptr;
}

}  // namespace

// Counts frame time instead of asking the player whether it has finished. The wait comes before
// the count, so a duration of 0.05 s with frames of 0.02 s yields three times (at 0, 0.02 and
// 0.04) and stops at 0.06. A zero duration returns right after Play, and a player destroyed during
// a wait ends the count early.
engine::Task<void> PlayTimelineToEnd(engine::Ref<engine::TimelinePlayer> player,
                                     engine::Ref<engine::Timeline> timeline) {
    if (!player || !timeline) co_return;
    // The caller has put the timeline on the player and bound and muted its tracks; setting it
    // again here would undo the mutes.
    if (player->timeline.Get() != timeline.Get()) player->SetTimeline(timeline.Get());
    player->Play();
    const double duration = timeline->Duration();
    for (double played = 0; played < duration; played += engine::Clock::DeltaTime()) {
        co_await engine::Yield();
        if (!player) co_return;
    }
}

// ---- The entrance ---------------------------------------------------------------------------

/// Hears the first-time rules close for the entrance, which it outlives at most until its end.
class SquadStateFtue::Listener : public engine::Object {
public:
    explicit Listener(std::weak_ptr<SquadStateFtue> state) : state(std::move(state)) {}
    void OnClosed() {
        if (auto held = state.lock()) held->OnFtueEnd();
    }
    // Weak, because the state owns this listener: a shared pointer back would keep both alive.
    std::weak_ptr<SquadStateFtue> state;
};

SquadStateFtue::SquadStateFtue() = default;
SquadStateFtue::~SquadStateFtue() = default;

// With no event, or with the first visit already done, nothing starts: _isRunning stays false and
// the first UpdateState moves on to idle.
void SquadStateFtue::Enter() {
    _squadEvent = Controlled() ? Controlled()->CurrentSquadEvent() : nullptr;
    if (!_squadEvent || _squadEvent->IsFtueDone()) return;
    _listener = engine::Owned<Listener>(
        engine::New<Listener>(std::static_pointer_cast<SquadStateFtue>(shared_from_this())));
    // The callback holds this raw pointer, so the subscription has to be removed before _listener
    // is emptied; Exit keeps that order.
    Listener* listener = _listener.Get();
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::PopupSquadEventFtueRules,
        uiflow::CallbackDelegate(listener, FTUE_CLOSED_KEY,
                                 [listener](const uiflow::Payload&) { listener->OnClosed(); }));
    _isRunning = true;
    _task = TryPlayEntranceAnimation(std::static_pointer_cast<SquadStateFtue>(shared_from_this()));
}

// Runs the entrance under an input lock. On success _isRunning stays true, because the rules popup
// is now open and OnFtueEnd clears the flag when it closes. A failure clears it here, since the
// popup may never have opened.
engine::Task<void> SquadStateFtue::TryPlayEntranceAnimation(std::shared_ptr<SquadStateFtue> state) {
    engine::ui::InputLock input = engine::ui::EventSystem::LockInput();
    state->_isRunning = true;
    try {
        co_await state->PlayEntranceAnimation();
    } catch (const std::exception& error) {
        state->_isRunning = false;
        UIFlowManager::OpenElement(UIIds::MainPage);
        FlyText(uiflow::Localize::Translate(SquadStateFetch::STATUS_ERROR_TERM));
        ZemLog::Error(LOG_EMITTER, std::string("Error on Squad Training FTUE ") + error.what());
    }
    input.Release();
}

engine::Task<void> SquadStateFtue::PlayEntranceAnimation() {
    engine::Ref<SquadEventPage> page = Controlled();
    if (!page) throw std::runtime_error("the squad page is gone");
    SquadChampDisplayer* own = nullptr;
    // Polls until the player's champ has its skin. The animator and displayer are looked up again
    // on each pass because either may change during the delay, and the page is tested before it is
    // used again. With no displayer the loop ends and the entrance goes on without a champ.
    while (true) {
        SquadCurrencyAnimator* animator = Animator(page.Get());
        own = animator ? animator->GetOwnDisplayer() : nullptr;
        if (!own || !own->IsSettingSkin()) break;
        co_await engine::Delay(SKIN_POLL);
        if (!page) throw std::runtime_error("the squad page is gone");
    }
    engine::Ref<engine::TimelinePlayer> player(page->PlayableDirector());
    engine::Ref<engine::Timeline> timeline(page->FtueTimeLine());
    if (player && timeline) {
        // The timeline has to be on the player before its outputs are read and bound.
        // PlayTimelineToEnd then finds it already set and leaves the binding alone.
        player->SetTimeline(timeline.Get());
        for (const engine::TimelinePlayer::Output& output : player->Outputs())
            if (output.stream == PLAYER_STREAM)
                player->SetBinding(output.stream, ChampAnimator(own));
        co_await PlayTimelineToEnd(player, timeline);
    }
    // Opened even when there is no player or timeline: closing these rules is what marks the visit
    // done, so without them the state would keep waiting.
    UIFlowManager::OpenElement(
        UIIds::PopupSquadEventFtueRules,
        uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(_squadEvent)),
        uiflow::OpenType::DEFAULT);
}

void SquadStateFtue::OnFtueEnd() {
    if (_squadEvent) _squadEvent->SetIsFtueDone(true);
    _isRunning = false;
}

std::shared_ptr<SquadStateMachine::IState> SquadStateFtue::UpdateState(float) {
    if (_squadEvent && !_squadEvent->IsFtueDone() && _isRunning) return nullptr;
    return std::make_shared<SquadStateIdle>();
}

void SquadStateFtue::Exit() {
    if (Listener* listener = _listener.Get()) {
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Close, UIIds::PopupSquadEventFtueRules,
            uiflow::CallbackDelegate::Named(listener, engine::CallbackKey(FTUE_CLOSED_KEY)));
        listener->state.reset();
    }
    _listener = {};
}

// ---- The newcomers --------------------------------------------------------------------------

void SquadStateNewChampsJoined::Enter() {
    _squadEvent = Controlled() ? Controlled()->CurrentSquadEvent() : nullptr;
    _isInProgress = true;
    _task = Run(std::static_pointer_cast<SquadStateNewChampsJoined>(shared_from_this()));
}

// Gives input back and clears _isInProgress whether the animation ends, stops early or throws.
// Otherwise UpdateState would keep returning null and the page would stay locked.
engine::Task<void> SquadStateNewChampsJoined::Run(
    std::shared_ptr<SquadStateNewChampsJoined> state) {
    state->_inputLock = engine::ui::EventSystem::LockInput();
    try {
        co_await state->PlayNewPlayerAnimation();
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER, std::string("Error while new player joined: ") + error.what());
    }
    state->_inputLock.Release();
    state->_isInProgress = false;
}

// Plays the newcomers one at a time from the front of the queue. Those shown are gathered in a
// copy that is saved after the last one: if the page goes away or something throws midway, the
// saved status is unchanged and the next fetch finds the same members new again.
engine::Task<void> SquadStateNewChampsJoined::PlayNewPlayerAnimation() {
    engine::Ref<SquadEventPage> page = Controlled();
    if (!page || !_squadEvent) throw std::runtime_error("the squad page has no squad event");
    const size_t members =
        _squadEvent->CurrentStatus ? _squadEvent->CurrentStatus->squadMembers.size() : 0;
    // The first newcomer's place among the mates, counted from zero. With four members and two
    // newcomers, 4 - 2 - 1 = 1, so they take places 1 and 2. The signed casts let a missing or
    // short status give a negative place instead of a huge unsigned one.
    int32_t slotIndex = int32_t(members) - int32_t(_newMembersQueue.size()) - 1;
    const std::shared_ptr<SquadStatus> saved = _squadEvent->LastSavedStatus();
    auto lastSeen = std::make_shared<SquadStatus>(saved ? *saved : SquadStatus());
    while (!_newMembersQueue.empty()) {
        SquadMember newcomer = _newMembersQueue.front();
        _newMembersQueue.pop_front();
        // Saved with no power, so that the gauge state, which compares the saved status with the
        // current one, finds all that the newcomer brought as a gain: 0 saved against 300 now, for
        // instance.
        newcomer.powerContribution = 0;
        if (engine::ui::Text* name = page->NewPlayerNameHandler())
            social::screens::ShowCoachName(name, social::screens::Text(newcomer.profile.userName),
                                           newcomer.profile.isVip);
        if (rewards::ResourceDisplayer* icon = page->NewPlayerIcon()) {
            const std::string iconId = social::screens::CoachIcon(newcomer.profile.icon);
            if (iconId.empty())
                icon->Clear();
            else
                icon->Set(iconId, 1);
        }
        SquadCurrencyAnimator* animator = Animator(page.Get());
        SquadChampDisplayer* displayer =
            animator ? animator->SetNewMember(newcomer.profile) : nullptr;
        // A parent scaled to zero keeps the champ from showing while its skin is being set; the
        // scale goes back to one after the timeline.
        if (displayer) {
            if (engine::Transform* parent = displayer->skinParent.Get())
                parent->SetLocalScale(glm::vec3(0));
            while (displayer->IsSettingSkin()) {
                co_await engine::Yield();
                if (!page) co_return;
            }
        }
        engine::Ref<engine::TimelinePlayer> player(page->PlayableDirector());
        engine::Ref<engine::Timeline> timeline(page->NewChampJoinTimeline());
        if (player && timeline) {
            // Set first, since HandleTimelineAssigns reads the player's outputs, and
            // PlayTimelineToEnd must find the same timeline to keep the bindings and mutes.
            player->SetTimeline(timeline.Get());
            co_await HandleTimelineAssigns(slotIndex,
                                           animator ? animator->GetOwnDisplayer() : nullptr);
            co_await PlayTimelineToEnd(player, timeline);
        }
        if (!page) co_return;
        if (displayer) {
            if (engine::Transform* parent = displayer->skinParent.Get())
                parent->SetLocalScale(glm::vec3(1));
            displayer->PopFriendSceneUI(newcomer, _squadEvent);
        }
        ++slotIndex;
        lastSeen->AddMember(newcomer);
    }
    _squadEvent->SetLastSavedStatus(lastSeen);
}

// Binds the player's champ and the mates up to the newcomer's place, then mutes the tracks that
// don't belong to this arrival. It has to run after SetTimeline and before Play.
engine::Task<void> SquadStateNewChampsJoined::HandleTimelineAssigns(int32_t slotIndex,
                                                                    SquadChampDisplayer* own) {
    engine::Ref<SquadEventPage> page = Controlled();
    if (!page) co_return;
    engine::Ref<engine::TimelinePlayer> player(page->PlayableDirector());
    SquadCurrencyAnimator* animator = Animator(page.Get());
    if (!player || !animator) co_return;
    std::vector<SquadChampDisplayer>& displayers = animator->SquadChampDisplayersList();
    constexpr int32_t places = int32_t(std::size(TimelineStreamName));
    for (const engine::TimelinePlayer::Output& output : player->Outputs()) {
        if (output.stream == PLAYER_STREAM && own) {
            player->SetBinding(output.stream, ChampAnimator(own));
            continue;
        }
        // Looks for the place this stream belongs to, from the newcomer's down to the first. Place
        // i uses displayer i + 1, so for place 1, Champ_01_Anim gets displayer 2 and Champ_03_Anim
        // gets displayer 1. The cap keeps the index inside the table of names when the squad has
        // more places than that.
        for (int32_t i = std::min(slotIndex, places - 1); i >= 0; --i) {
            if (output.stream != TimelineStreamName[i]) continue;
            if (size_t(i + 1) >= displayers.size()) break;
            while (displayers[size_t(i + 1)].IsSettingSkin()) {
                co_await engine::Yield();
                if (!page) co_return;
            }
            player->SetBinding(output.stream, ChampAnimator(&displayers[size_t(i + 1)]));
        }
    }
    // Outside the named places there is no track to keep, so the mutes stay as they are.
    if (slotIndex < 0 || slotIndex >= places) co_return;
    const engine::Timeline* timeline = page->NewChampJoinTimeline();
    if (!timeline) co_return;
    for (const engine::TimelineTrack& track : timeline->tracks) {
        // Every track gets an explicit value, which also undoes the choice made for the previous
        // newcomer. For place 0, the camera and Champ_Front_Right_Track stay on.
        const bool kept = track.name == CAMERA_TRACK || track.name == TimelineTrackId[slotIndex];
        player->SetTrackMuted(track.name, !kept);
    }
}

std::shared_ptr<SquadStateMachine::IState> SquadStateNewChampsJoined::UpdateState(float) {
    if (_isInProgress) return nullptr;
    return std::make_shared<SquadStateIdle>();
}

void SquadStateNewChampsJoined::Exit() {
    SquadCurrencyAnimator* animator = Animator(Controlled().Get());
    const std::shared_ptr<SquadStatus> saved =
        _squadEvent ? _squadEvent->LastSavedStatus() : nullptr;
    if (animator && saved) animator->UpdateSceneProfile(*saved, _squadEvent);
}

// ---- The gauge ------------------------------------------------------------------------------

/// Hears the end of the flames for the gauge state.
class SquadStateUpdateGauge::Listener : public engine::Object {
public:
    explicit Listener(std::weak_ptr<SquadStateUpdateGauge> state) : state(std::move(state)) {}
    void OnFinished() {
        if (auto held = state.lock()) held->OnCurrencyAnimationEnded();
    }
    std::weak_ptr<SquadStateUpdateGauge> state;
};

SquadStateUpdateGauge::SquadStateUpdateGauge() = default;
SquadStateUpdateGauge::~SquadStateUpdateGauge() = default;

void SquadStateUpdateGauge::Enter() {
    _currentSquadEvent = Controlled() ? Controlled()->CurrentSquadEvent() : nullptr;
    if (!_currentSquadEvent) return;
    _playerContribution = _currentSquadEvent->PlayerContribution();
    // The player's share comes from the local value, for example 700 + 300 = 1000. The same value
    // is written into the copied status below, so that the total and the member list agree while
    // CurrentStatus stays unchanged.
    _totalContribution = _currentSquadEvent->GetTotalContribution(false) + _playerContribution;
    _squadStatus = std::make_shared<SquadStatus>(
        _currentSquadEvent->CurrentStatus ? *_currentSquadEvent->CurrentStatus : SquadStatus());
    social::QuorvaneSocialService* social = social::QuorvaneSocialService::Instance();
    if (social) _squadStatus->TrySetMemberContribution(social->UserId(), _playerContribution);
    DisplayGauge();
}

// Grants the rewards first, then starts the flames. The old group total has to be read before the
// new one is saved: it is the lower end of the reward range, the start of the animation and, in
// EndUpdate, part of the test for the last milestone.
void SquadStateUpdateGauge::DisplayGauge() {
    _isUpdatingGauge = true;
    _inputLock = engine::ui::EventSystem::LockInput();
    _lastSeenGroupContribution = _currentSquadEvent->LastSeenGroupContribution();
    const std::shared_ptr<SquadStatus> saved = _currentSquadEvent->LastSavedStatus();
    _lastStatus = std::make_shared<SquadStatus>(saved ? *saved : SquadStatus());
    _rewards.clear();
    if (const std::shared_ptr<GaugeRewardRoad> road = _currentSquadEvent->GaugeRewardRoad())
        for (const RoadElementPtr& element :
             road->GetRewardElementsInRange(_lastSeenGroupContribution, _totalContribution))
            if (ResourcePtr reward = element ? element->GetReward() : nullptr)
                _rewards.push_back(std::move(reward));
    // The totals seen are saved in the same frame as the grant: quitting during the flames that
    // follow must not grant the same milestones again at the next visit.
    _currentSquadEvent->SetLastSeenPlayerContribution(_playerContribution);
    _currentSquadEvent->SetLastSeenGroupContribution(_totalContribution);
    if (!_rewards.empty()) {
        if (InventoryManager* inventory = InventoryManager::Instance()) {
            RewardsVisibilityParams visibility;
            visibility.addRewards = true;
            visibility.showAllCurrencies = true;
            InventoryAnalyticsParams analytics;
            analytics.source = "SquadEventPage";
            inventory->AddResourcesToInventory(_rewards, visibility, analytics);
        }
    }
    SquadCurrencyAnimator* animator = Animator(Controlled().Get());
    // With no animator no finish event will come, so the end runs directly; otherwise the state
    // would keep waiting with input locked.
    if (!animator) {
        OnCurrencyAnimationEnded();
        return;
    }
    _listener = engine::Owned<Listener>(
        engine::New<Listener>(std::static_pointer_cast<SquadStateUpdateGauge>(shared_from_this())));
    // Subscribed before the launch, so that an animation that finishes at once is still heard.
    animator->onAnimationFinished.Add(_listener.Get(), &Listener::OnFinished);
    animator->LaunchCurrencyAnimation(*_lastStatus, *_squadStatus, _lastSeenGroupContribution,
                                      _totalContribution);
}

// Reached from the finish event or straight from DisplayGauge, where _listener is still empty. The
// subscription is dropped first, so that another finish event cannot start EndUpdate a second
// time.
void SquadStateUpdateGauge::OnCurrencyAnimationEnded() {
    SquadCurrencyAnimator* animator = Animator(Controlled().Get());
    if (Listener* listener = _listener.Get()) {
        if (animator) animator->onAnimationFinished.Remove(listener, &Listener::OnFinished);
        listener->state.reset();
    }
    _listener = {};
    _task = EndUpdate(std::static_pointer_cast<SquadStateUpdateGauge>(shared_from_this()));
}

// Errors are logged here and not passed on, because the flag cleared at the end is what lets
// UpdateState leave.
engine::Task<void> SquadStateUpdateGauge::EndUpdate(std::shared_ptr<SquadStateUpdateGauge> state) {
    try {
        engine::Ref<SquadEventPage> page = state->Controlled();
        if (SquadCurrencyAnimator* animator = Animator(page.Get()))
            animator->UpdateInstant(state->_totalContribution);
        const std::shared_ptr<GaugeRewardRoad> road = state->_currentSquadEvent->GaugeRewardRoad();
        const auto& elements = road ? road->RewardElements() : std::vector<RoadElementPtr>();
        // True on the visit that passes the final milestone. With the last element at 1000, going
        // from 900 to 1200 completes the road, while going from 1200 to 1300 does not, so the
        // closing timeline isn't replayed.
        const bool completed = !elements.empty() && elements.back() &&
                               elements.back()->value > state->_lastSeenGroupContribution &&
                               elements.back()->value <= state->_totalContribution;
        if (completed && page && page->PlayableDirector() && page->LastRewardTimeline()) {
            engine::Ref<engine::TimelinePlayer> player(page->PlayableDirector());
            player->SetTimeline(page->LastRewardTimeline());
            state->AssignLastRewardBindings();
            player->Play();
            const auto length =
                std::chrono::milliseconds(int64_t(page->LastRewardTimeline()->Duration() * 1000));
            co_await engine::Delay(length);
        }
        state->GiveInputBack();
        // The reward page opens over the camp, which its close gives back in the same entry of
        // the page history: closed first, the camp would bring the home page back for a frame,
        // and with it the home page's popups over the reward page.
        if (!state->_rewards.empty())
            if (RewardManager* rewardPage = RewardManager::Instance()) rewardPage->OpenRewardPage();
        // Saved after the scenes, so that Exit can redraw the members from it; an error before
        // this line leaves the older status in place.
        state->_currentSquadEvent->SetLastSavedStatus(state->_squadStatus);
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER,
                      std::string("Error at the end of the gauge update: ") + error.what());
    }
    // Whatever went wrong above, the page gets its input back and leaves this state.
    state->GiveInputBack();
    state->_isUpdatingGauge = false;
}

// Runs up to three times for one update, twice in EndUpdate and once in Exit, so it relies on
// Release accepting a lock that is already released.
void SquadStateUpdateGauge::GiveInputBack() { _inputLock.Release(); }

// Pairs the display table with the stream names by position, in the table's own order: the third
// entry, k = 2, goes to Champ02. A stream the timeline lacks still uses up its position, and
// entries beyond the last name get no binding.
void SquadStateUpdateGauge::AssignLastRewardBindings() {
    SquadEventPage* page = Controlled().Get();
    SquadCurrencyAnimator* animator = Animator(page);
    engine::TimelinePlayer* player = page ? page->PlayableDirector() : nullptr;
    if (!animator || !player) return;
    const std::vector<engine::TimelinePlayer::Output> outputs = player->Outputs();
    size_t k = 0;
    for (const auto& [userId, displayer] : animator->SquadChampDisplayers()) {
        if (k >= std::size(LastRewardStreamName)) break;
        for (const engine::TimelinePlayer::Output& output : outputs) {
            if (output.stream != LastRewardStreamName[k]) continue;
            player->SetBinding(output.stream, ChampAnimator(displayer));
            break;
        }
        ++k;
    }
}

std::shared_ptr<SquadStateMachine::IState> SquadStateUpdateGauge::UpdateState(float) {
    if (_isUpdatingGauge) return nullptr;
    return std::make_shared<SquadStateIdle>();
}

// Repeats the clean-up of OnCurrencyAnimationEnded for an exit during the flames; after a normal
// end _listener is already empty and that block is passed over.
void SquadStateUpdateGauge::Exit() {
    GiveInputBack();
    SquadCurrencyAnimator* animator = Animator(Controlled().Get());
    if (Listener* listener = _listener.Get()) {
        if (animator) animator->onAnimationFinished.Remove(listener, &Listener::OnFinished);
        listener->state.reset();
    }
    _listener = {};
    const std::shared_ptr<SquadStatus> saved =
        _currentSquadEvent ? _currentSquadEvent->LastSavedStatus() : nullptr;
    if (animator && saved) animator->UpdateSceneProfile(*saved, _currentSquadEvent);
}

// ---- The invitation letter ------------------------------------------------------------------

void SquadStateInvitationReceived::Enter() {
    _inputLock = engine::ui::EventSystem::LockInput();
    // The callback shares this flag and not the state, so it can fire after the state is gone
    // without touching freed memory.
    std::shared_ptr<bool> finished = _isFinished;
    SquadEventPage* page = Controlled().Get();
    if (!page) {
        *finished = true;
        return;
    }
    page->PlaySquadInviteReceiveAnimation(_invitationDelta, [finished] { *finished = true; });
}

std::shared_ptr<SquadStateMachine::IState> SquadStateInvitationReceived::UpdateState(float) {
    if (!*_isFinished) return nullptr;
    return std::make_shared<SquadStateIdle>();
}

// ---- The mates' thanks ----------------------------------------------------------------------

void SquadStateMemberOfferFeedback::Enter() {
    SquadEventPage* page = Controlled().Get();
    const std::shared_ptr<SquadTrainingEvent> event = page ? page->CurrentSquadEvent() : nullptr;
    if (!event || !event->OfferSynchronizer()) return;
    SquadOfferFeedbackSynchronizer& feedback = event->OfferSynchronizer()->FeedbackSynchronizer();
    // A mate who has since left the squad gets no event, but the clearing below drops them from
    // the record as well.
    if (events::EventBus* bus = Bus())
        for (const std::string& memberId : feedback.feedbackSentMembers)
            if (event->IsUserInSquad(memberId)) bus->DispatchEvent(SendFeedbackEvent{{}, memberId});
    SquadOfferSaveObject record = event->GetSquadOfferSaveObject();
    record.membersAtPurchaseTime.clear();
    event->SetSquadOfferSaveObject(std::move(record));
    event->SaveSquadOfferSaveObject();
}

// All the work is done in Enter, so the state leaves at its first update.
std::shared_ptr<SquadStateMachine::IState> SquadStateMemberOfferFeedback::UpdateState(float) {
    return std::make_shared<SquadStateIdle>();
}

}  // namespace game::liveevents
