/*
 * Gives squad members their places on a stage and plays the flames that carry new contributions
 * into the gauge. A saved list of user ids decides who stands where: an id's index in the list is
 * the index of its place. The dictionary from user id to place must be filled before a launch,
 * since the launch routine finds its labels there. A launch compares two statuses, sends icons
 * from the labels, waits until the flights have landed, fills the gauge and reports the end
 * through onAnimationFinished. A separate animator plays the invitation letter and then refreshes
 * its badge.
 */
#include "liveevents/squad/ui/squad_currency_animator.h"

#include <algorithm>
#include <chrono>

#include "collection/skins/character_skin.h"
#include "core/data/game_services.h"
#include "data/data_cache_local.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_gauge.h"
#include "rewards/magnet/magnet_icons.h"
#include "social/game/quorvane_social_service.h"
#include "tournaments/ui/tournament_cam_renderer.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"

namespace game::liveevents {
namespace {

constexpr engine::render::Color32 kBadgeRed{0xFF, 0x4D, 0x5E, 0xFF};

/// The places of the champs' stage, in place order; each holds a "Champ" and a "Machine".
constexpr const char* kStagePlaces[] = {"Set/Place0", "Set/Place1", "Set/Place2", "Set/Place3"};

}  // namespace

// ---- The places -----------------------------------------------------------------------------

void SquadCurrencyAnimator::OnDestroy() {
    // The routine and the count-up tween both reach this object through plain pointers, so both
    // are ended before it goes away.
    _launchRoutine.Stop();
    _flights.clear();
    engine::animation::Sequence::KillAll(*this);
}

// Points the places at the champs and machines of the rendered stage. It is called at the start of
// each method that fills places, because the stage may not exist yet on the first call.
void SquadCurrencyAnimator::BindStage() {
    if (_stageBound) return;
    tournaments::TournamentChampView* view = stageView.Get();
    engine::SceneObject* stage = view ? view->Stage() : nullptr;
    if (!stage) return;
    // Set only once a stage was found, so an early call without one leaves the binding to be tried
    // again.
    _stageBound = true;
    // Bounded by both lists: with six displayers and four stage places, the last two displayers
    // keep the references from the layout.
    const size_t count = std::min(squadChampDisplayers.size(), std::size(kStagePlaces));
    for (size_t i = 0; i < count; ++i) {
        engine::SceneObject* place = stage->Find(kStagePlaces[i]);
        if (!place) continue;
        SquadChampDisplayer& displayer = squadChampDisplayers[i];
        engine::SceneObject* champ = place->Find("Champ");
        engine::SceneObject* machine = place->Find("Machine");
        // Champ and machine are bound separately, so a place that lacks one of them still gets the
        // other.
        if (champ) {
            displayer.characterTransform = engine::Ref<engine::SceneObject>(champ);
            displayer.characterSkin =
                engine::Ref<CharacterSkin>(champ->GetComponent<CharacterSkin>());
            displayer.skinParent = engine::Ref<engine::Transform>(&champ->GetTransform());
        }
        if (machine) displayer.machineTraining = engine::Ref<engine::SceneObject>(machine);
    }
}

// Fills the scene from the last known status. The saved order is loaded and cleaned before any
// member asks for a place, because the places follow from the indices in that list.
void SquadCurrencyAnimator::Initialize(const SquadStatus& lastStatus,
                                       std::shared_ptr<SquadTrainingEvent> event) {
    BindStage();
    // Read from the local cache once; afterwards the list in memory leads, and SaveOrder writes
    // its changes back.
    if (!_orderLoaded) {
        _orderLoaded = true;
        pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal();
        const auto saved =
            local ? local->GetObject<std::vector<std::string>>(SQUAD_SCENE_USERS_KEY) : nullptr;
        _savedUserIds = saved ? *saved : std::vector<std::string>();
    }
    _squadChampDictionary.clear();
    _squadEvent = std::move(event);
    // The gauge starts at the contribution last seen, not the current one, so that a following
    // launch has a difference to animate. Later calls leave it alone until ResetEvent clears the
    // flag.
    if (!_isGaugeInitialized && _squadEvent) {
        _isGaugeInitialized = true;
        const int32_t seen = _squadEvent->LastSeenGroupContribution();
        const std::shared_ptr<GaugeRewardRoad> road = _squadEvent->GaugeRewardRoad();
        if (ASquadGauge* gauge = squadGauge.Get(); gauge && road)
            gauge->Initialize(*road, seen, CurrencyIcon());
        UpdateInstant(seen);
    }
    const std::vector<std::string> cleaned = CleanSavedOrder(_savedUserIds, lastStatus);
    // Writes to the cache only when cleaning changed something, which spares a write on ordinary
    // openings.
    if (cleaned != _savedUserIds) {
        _savedUserIds = cleaned;
        SaveOrder();
    }
    // The index serves two purposes: it runs over the members and it empties the surplus places.
    // With four places and two members, places 2 and 3 are emptied, while the two members go
    // wherever the saved order puts them.
    for (size_t i = 0; i < squadChampDisplayers.size(); ++i) {
        if (i >= lastStatus.squadMembers.size()) {
            squadChampDisplayers[i].DisplayAsEmpty();
            continue;
        }
        const SquadMember& member = lastStatus.squadMembers[i];
        if (SquadChampDisplayer* place = MemberDisplayer(member.UserId())) {
            place->SetSceneProfile(member, _squadEvent);
            // The dictionary points into squadChampDisplayers, so that list must not grow or
            // shrink while entries exist.
            _squadChampDictionary.insert_or_assign(member.UserId(), place);
        }
    }
}

// Drops ids that left the squad and repeated ids, keeping the last occurrence of a repeat. Walking
// backwards does this: saved A, B, A, C with C gone collects A, then B, and the final reversal
// gives B, A.
std::vector<std::string> SquadCurrencyAnimator::CleanSavedOrder(std::vector<std::string> saved,
                                                                const SquadStatus& status) {
    std::vector<std::string> kept;
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        SquadMember member;
        const bool met = std::find(kept.begin(), kept.end(), *it) != kept.end();
        if (met || !status.TryGetMemberFromId(*it, member)) continue;
        kept.push_back(*it);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// Finds the place by the id's index in the saved order. An unknown id is appended and saved at
// once: with B, A saved, a new id C gets index 2 and keeps it on later calls.
SquadChampDisplayer* SquadCurrencyAnimator::MemberDisplayer(const std::string& userId) {
    auto found = std::find(_savedUserIds.begin(), _savedUserIds.end(), userId);
    if (found == _savedUserIds.end()) {
        _savedUserIds.push_back(userId);
        SaveOrder();
        // Adding an element can invalidate iterators, so the position is taken again from the end
        // of the list.
        found = _savedUserIds.end() - 1;
    }
    const size_t index = size_t(found - _savedUserIds.begin());
    // A squad larger than the scene's places shows only the members that have one.
    return index < squadChampDisplayers.size() ? &squadChampDisplayers[index] : nullptr;
}

// Stores a copy of the list, so later changes in memory reach the cache only through another call.
void SquadCurrencyAnimator::SaveOrder() {
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal())
        local->SetObject<std::vector<std::string>>(
            SQUAD_SCENE_USERS_KEY, std::make_shared<std::vector<std::string>>(_savedUserIds));
}

// A lighter refresh than Initialize: it neither cleans the saved order nor empties places, and it
// hands the event to the places without replacing the stored one.
void SquadCurrencyAnimator::UpdateSceneProfile(const SquadStatus& status,
                                               std::shared_ptr<SquadTrainingEvent> event) {
    BindStage();
    const size_t count = std::min(squadChampDisplayers.size(), status.squadMembers.size());
    for (size_t i = 0; i < count; ++i) {
        const SquadMember& member = status.squadMembers[i];
        if (SquadChampDisplayer* place = MemberDisplayer(member.UserId())) {
            place->SetSceneProfile(member, event);
            _squadChampDictionary.insert_or_assign(member.UserId(), place);
        }
    }
}

// Takes the first empty place and records the newcomer in both the dictionary and the saved order,
// so launches and later openings can find the member. Returns null when no place is free, and then
// nothing is recorded.
SquadChampDisplayer* SquadCurrencyAnimator::SetNewMember(const QuorvaneSocialProfile& profile) {
    BindStage();
    for (SquadChampDisplayer& place : squadChampDisplayers) {
        if (!place.IsEmpty()) continue;
        const std::string id = profile.userId.value_or("");
        _squadChampDictionary.insert_or_assign(id, &place);
        _savedUserIds.push_back(id);
        SaveOrder();
        place.NewMemberJoinAnimationSetup(profile);
        return &place;
    }
    return nullptr;
}

SquadChampDisplayer* SquadCurrencyAnimator::GetOwnDisplayer() {
    social::QuorvaneSocialService* social = social::QuorvaneSocialService::Instance();
    return social ? TryGetSquadChampDisplayer(social->UserId()) : nullptr;
}

SquadChampDisplayer* SquadCurrencyAnimator::TryGetSquadChampDisplayer(const std::string& userId) {
    // Skips empty places and an empty id, so a missing user id cannot match a place that shows
    // nobody.
    for (SquadChampDisplayer& place : squadChampDisplayers)
        if (!place.IsEmpty() && !userId.empty() && place.UserId() == userId) return &place;
    return nullptr;
}

void SquadCurrencyAnimator::HideAll() {
    for (SquadChampDisplayer& place : squadChampDisplayers) place.DisplayAsEmpty();
}

void SquadCurrencyAnimator::ResetChampsPosRot() {
    for (SquadChampDisplayer& place : squadChampDisplayers) place.ResetChampPosRot();
}

void SquadCurrencyAnimator::EnableAllChampsAnimators(bool enable) {
    // Champs whose model is not loaded have no animator and are passed over; they are not switched
    // later when the model arrives.
    for (SquadChampDisplayer& place : squadChampDisplayers)
        if (engine::animation::Animator* animator = place.ChampAnimator())
            animator->SetEnabled(enable);
}

// Forgets the order both in memory and in the cache. The two must go together: the order is not
// read from the cache again, so a list left in memory would carry the old squad into the next
// event.
void SquadCurrencyAnimator::ResetEvent() {
    HideAll();
    _squadChampDictionary.clear();
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal())
        local->DeleteKey(SQUAD_SCENE_USERS_KEY);
    _savedUserIds.clear();
    // Lets the next Initialize set up the gauge again with that event's reward road and last seen
    // value.
    _isGaugeInitialized = false;
}

// ---- The gauge ------------------------------------------------------------------------------

int64_t SquadCurrencyAnimator::GaugeMax() const {
    // Zero without an event, so the gauge text then ends in "/ 0".
    return _squadEvent ? _squadEvent->GetMaxProgressionValue() : 0;
}

std::string SquadCurrencyAnimator::CurrencyIcon() const {
    // Falls back to the flame sprite when the event, its currency or the icon name is missing, so
    // launches and the gauge are always given a name.
    Currency* currency = _squadEvent ? _squadEvent->SquadCurrency() : nullptr;
    return currency && !currency->currencyIcon.empty() ? currency->currencyIcon
                                                       : "liveevents/squad_flame";
}

void SquadCurrencyAnimator::UpdateInstant(int32_t contribution) {
    if (ASquadGauge* gauge = squadGauge.Get()) gauge->UpdateGaugeRewardsInstant(contribution);
    ShowValue(contribution);
}

// Records the value even without a text to show it in. A contribution of 120 with a maximum of 500
// reads "120 / 500".
void SquadCurrencyAnimator::ShowValue(int32_t contribution) {
    _gaugeValue = contribution;
    if (engine::ui::Text* text = gaugeText.Get())
        text->SetText(std::to_string(contribution) + " / " + std::to_string(GaugeMax()));
}

// ---- The flames -----------------------------------------------------------------------------

std::vector<CurrencyLaunchParam> SquadCurrencyAnimator::LaunchList(
    const SquadStatus& lastStatus, const SquadStatus& currentStatus) {
    // Takes the difference per member of the current status: 30 before and 45 now gives 15, and a
    // newcomer with 20 gives the full 20. Members who have left produce no entry, and a fallen
    // contribution gives a negative amount.
    std::vector<CurrencyLaunchParam> launches;
    for (const SquadMember& member : currentStatus.squadMembers) {
        SquadMember before;
        const int32_t was =
            lastStatus.TryGetMemberFromId(member.UserId(), before) ? before.powerContribution : 0;
        launches.push_back({member.UserId(), member.powerContribution - was});
    }
    return launches;
}

// Starts the whole sequence. Both totals are stored first because the gauge step reads them much
// later, after the flights have landed.
void SquadCurrencyAnimator::LaunchCurrencyAnimation(SquadStatus lastStatus,
                                                    SquadStatus currentStatus,
                                                    int32_t lastSeenTotal, int32_t newTotal) {
    _lastSeenContribution = lastSeenTotal;
    _currentTotalContribution = newTotal;
    std::vector<CurrencyLaunchParam> launches = LaunchList(lastStatus, currentStatus);
    // Summed in 64 bits so that adding several 32-bit amounts cannot overflow.
    int64_t sum = 0;
    for (const CurrencyLaunchParam& launch : launches) sum += launch.currencyToLaunch;
    _isAnimating = true;
    // With a sum of zero the end is reported inside this call and the gauge is not touched, so
    // listeners must be attached beforehand.
    if (sum == 0) {
        Finish();
        return;
    }
    // A launch still under way is stopped, since two routines would share the same counter and
    // flight list.
    _launchRoutine.Stop();
    _launchRoutine = Launch(this, std::move(launches));
}

engine::Routine SquadCurrencyAnimator::Launch(SquadCurrencyAnimator* host,
                                              std::vector<CurrencyLaunchParam> launches) {
    host->_numberOfLauncher = 0;
    host->_flights.clear();
    // Held true over the loop because its waits let earlier flights land while later ones have not
    // started; OnLaunchEnded reads it to hold the gauge back.
    host->_isLaunching = true;
    bool launched = false;
    for (const CurrencyLaunchParam& launch : launches) {
        // Drops members who gained nothing, including negative differences; members without a
        // place are dropped just below. Neither counts as a launcher.
        if (launch.currencyToLaunch < 1) continue;
        auto found = host->_squadChampDictionary.find(launch.userId);
        if (found == host->_squadChampDictionary.end() || !found->second) continue;
        SquadChampDisplayer* place = found->second;
        ++host->_numberOfLauncher;
        launched = true;
        // Caps the icons only. The gauge is filled from the stored totals, so a large contribution
        // still counts in full.
        const int32_t amount = std::min(launch.currencyToLaunch, MAX_ICONS_PER_LAUNCH);
        while (place->IsSettingSkin()) co_await engine::NextFrame{};
        if (engine::animation::Animator* animator = place->ChampAnimator())
            animator->SetTrigger(FLAMES_UP_TRIGGER);
        // Adds up frame times to give the champ's gesture a head start before the icons leave the
        // label.
        for (float waited = 0; waited < SECONDS_BEFORE_FLIGHT; waited += engine::Clock::DeltaTime())
            co_await engine::NextFrame{};
        SquadChampUI* label = place->squadChampUI.Get();
        std::shared_ptr<rewards::MagnetIconAnimator> flight =
            label ? label->LaunchAnimation(amount, host->CurrencyIcon()) : nullptr;
        if (!flight) {
            // Nothing can fly from this label: its share still counts as landed.
            host->OnLaunchEnded(0);
            continue;
        }
        // The list keeps the flights alive until Finish or the next launch clears it.
        host->_flights.push_back(flight);
        flight->onGlobalAnimationEnd.Add(host, &SquadCurrencyAnimator::OnLaunchEnded);
        // A flight of no icon has ended inside the launch, before its end could be heard.
        if (flight->TotalItemCount() == 0) host->OnLaunchEnded(0);
    }
    // From here a landing may fill the gauge. If the flights all landed during the loop, no
    // further landing will come, so the routine fills the gauge itself; if nobody had anything to
    // launch, it goes straight to the end.
    host->_isLaunching = false;
    if (!launched)
        host->Finish();
    else if (host->_numberOfLauncher == 0)
        host->FillGauge();
}

void SquadCurrencyAnimator::OnLaunchEnded(int32_t) {
    // Ignores an end reported beyond the expected number, so the counter cannot drop below zero
    // and fill the gauge twice.
    if (_numberOfLauncher <= 0) return;
    --_numberOfLauncher;
    // A flight can land before the next member's flames are launched: the gauge waits for all.
    if (_numberOfLauncher > 0 || _isLaunching) return;
    FillGauge();
}

void SquadCurrencyAnimator::FillGauge() {
    // Without a rise there is nothing to animate, so the final values are shown at once.
    if (_currentTotalContribution <= _lastSeenContribution) {
        OnGaugeFilled();
        return;
    }
    ASquadGauge* gauge = squadGauge.Get();
    if (!gauge) {
        OnGaugeFilled();
        return;
    }
    // The count runs beside the road's own fill, whose end closes the update.
    const float from = float(_lastSeenContribution);
    const float to = float(_currentTotalContribution);
    // An earlier count-up would write to the same text as the new one, so it is ended first.
    engine::animation::Sequence::KillAll(*this);
    engine::animation::Sequence::Create(*this).Append(engine::animation::Tweens::Float(
        [from] { return from; }, [this](float value) { ShowValue(int32_t(value)); }, to,
        GAUGE_FILL_SECONDS));
    // Takes a start and a gain, not a start and an end: from 100 to 160 it receives 100 and 60.
    // The gain is computed in 64 bits.
    gauge->AnimateCurrency(_lastSeenContribution,
                           int64_t(_currentTotalContribution) - _lastSeenContribution,
                           GAUGE_FILL_SECONDS,
                           engine::Callback<void()>(this, &SquadCurrencyAnimator::OnGaugeFilled));
}

void SquadCurrencyAnimator::OnGaugeFilled() {
    // Ends the count-up first, so that a late step cannot overwrite the final number. The exact
    // total is then written directly, since the tween works in floats and cuts off fractions.
    engine::animation::Sequence::KillAll(*this);
    if (ASquadGauge* gauge = squadGauge.Get())
        gauge->AnimateRewardsInstant(_lastSeenContribution, _currentTotalContribution);
    ShowValue(_currentTotalContribution);
    Finish();
}

// Resets the state before invoking the callback, so a listener that starts another launch from it
// does not have its new state wiped.
void SquadCurrencyAnimator::Finish() {
    _isAnimating = false;
    _flights.clear();
    onAnimationFinished.Invoke();
}

REGISTER_TYPE(SquadCurrencyAnimator, engine::Behaviour) {
    using T = SquadCurrencyAnimator;
    type.Field("squadChampDisplayers", &T::squadChampDisplayers);
    type.Field("squadGauge", &T::squadGauge);
    type.Field("gaugeText", &T::gaugeText, engine::Optional);
    type.Field("stageView", &T::stageView, engine::Optional);
}

// ---- The invitation letter ------------------------------------------------------------------

void ReceiveInvitationAnimator::Init(std::shared_ptr<SquadNetworkHandler> handler,
                                     int32_t newInvitations, std::function<void()> onFinish,
                                     bool leaderboardOpen) {
    // Ends a letter that is still playing, so two routines do not drive the same clips.
    _routine.Stop();
    _routine = Play(this, std::move(handler), newInvitations, std::move(onFinish), leaderboardOpen);
}

engine::Routine ReceiveInvitationAnimator::Play(ReceiveInvitationAnimator* host,
                                                std::shared_ptr<SquadNetworkHandler> handler,
                                                int32_t newInvitations,
                                                std::function<void()> onFinish,
                                                bool leaderboardOpen) {
    // With the leaderboard open both animations are skipped, but the badge and the finish callback
    // still follow.
    if (!leaderboardOpen) {
        if (engine::animation::ClipPlayer* letter = host->invitationAnimation.Get()) {
            // The clip length is in seconds: 1.25 becomes 1250 milliseconds. It is read before the
            // clip starts, and the wait lets the letter end before the counter clip begins.
            const auto length = std::chrono::milliseconds(
                int64_t(engine::animation::ClipPlayer::ClipLength(letter->CurrentClip()) * 1000));
            letter->Play();
            co_await engine::WaitSeconds(length);
        }
        if (engine::animation::ClipPlayer* delta = host->deltaAnimation.Get()) {
            // Set before the clip plays, so the counter never appears with an old number; three
            // new invitations read "+3".
            if (engine::ui::Text* text = host->invitationDeltaText.Get())
                text->SetText("+" + std::to_string(newInvitations));
            const auto length = std::chrono::milliseconds(
                int64_t(engine::animation::ClipPlayer::ClipLength(delta->CurrentClip()) * 1000));
            delta->Play();
            co_await engine::WaitSeconds(length);
        }
    }
    // The badge waits for the animations, so it does not give the new count away early. The
    // handler is held by the routine itself and so survives the waits.
    host->RefreshBadge(handler.get());
    if (onFinish) onFinish();
}

void ReceiveInvitationAnimator::RefreshBadge(const SquadNetworkHandler* handler) {
    RedDotUI* badge = redDot.Get();
    if (!badge) return;
    badge->Reset();
    // Counts all cached pending invitations, not just the new ones shown by the counter clip;
    // without a handler the count is 0.
    RedDotManagerSetup::SetNewPendingInvites(
        handler ? int32_t(handler->CachedPendingInvites.size()) : 0, *badge, kBadgeRed);
}

void ReceiveInvitationAnimator::OnClose(const uiflow::Payload&) {
    // Brings both clips to their end, so the letter is not left half played when the page opens
    // again.
    if (engine::animation::ClipPlayer* letter = invitationAnimation.Get()) letter->Complete();
    if (engine::animation::ClipPlayer* delta = deltaAnimation.Get()) delta->Complete();
}

REGISTER_TYPE(ReceiveInvitationAnimator, uiflow::AUIFlowBehaviour) {
    using T = ReceiveInvitationAnimator;
    type.Field("invitationAnimation", &T::invitationAnimation);
    type.Field("invitationDeltaText", &T::invitationDeltaText, engine::Optional);
    type.Field("redDot", &T::redDot);
    type.Field("deltaAnimation", &T::deltaAnimation, engine::Optional);
}

}  // namespace game::liveevents
