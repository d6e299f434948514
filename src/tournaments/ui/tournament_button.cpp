/*
 * Runs the home page's tournament button: the player's rank, the reward that rank earns, the time
 * left and the tap that opens the leaderboard popup. Activate finds the slot's tournament, waits
 * for its leaderboard, shows or hides the button and starts RefreshLoop. That loop compares the
 * leaderboard with the one seen on the pass before and tells UpdateRank and UpdateReward whether
 * to animate or just set the values. OnOpen and a timer reset event both lead back to Activate,
 * and OnClose stops the loop.
 */
#include "tournaments/ui/tournament_button.h"

#include <glm/common.hpp>

#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/time/date_time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/currencies/currency.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/widgets/reward_display_helpers.h"
#include "services/core/services_manager.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {

using engine::animation::Sequence;
using engine::animation::Tweens;

namespace {

// Can be null, so callers test the result before using it.
TournamentManager* Tournaments() { return RunningManager<TournamentManager>(); }

/// A tween of a graphic's colour from where it stands to `to`.
engine::animation::Tweener FadeColor(engine::ui::Graphic& graphic, engine::render::Color to,
                                     float duration) {
    // Shared by the two functions below: the first stores the starting colour and the second
    // blends away from it.
    auto from = std::make_shared<engine::render::Color>();
    engine::Ref<engine::ui::Graphic> target(&graphic);
    return Tweens::Float(
        [from, target] {
            // The colour is read when the tween asks for its start value, not when FadeColor is
            // called, so a fade placed later in a sequence can start from the colour of that
            // moment. The tweened number itself is just the blend from 0 to 1: red going from 0.2
            // to 1.0 is 0.6 halfway.
            if (target) *from = target->GetColor();
            return 0.0f;
        },
        [from, target, to](float t) {
            if (!target) return;
            target->SetColor({from->r + (to.r - from->r) * t, from->g + (to.g - from->g) * t,
                              from->b + (to.b - from->b) * t, from->a + (to.a - from->a) * t});
        },
        1.0f, duration);
}

std::string RankLabel(int32_t rank) { return "#" + std::to_string(rank); }

}  // namespace

void TournamentButton::Awake() {
    AUIFlowBehaviour::Awake();
    _button = engine::Ref<engine::ui::Button>(GetSceneObject().GetComponent<engine::ui::Button>());
    if (events::EventBus* bus = events::GameBus()) {
        bus->AddListener(this, &TournamentButton::OnTournamentEvent);
        // Remembered so that OnDestroy removes the listener only if it was added; the bus may be
        // absent here.
        _listening = true;
    }
    if (currentResourceDisplayer)
        _rewardScaleTarget = currentResourceDisplayer->GetTransform().LocalScale();
    if (rankUpImage) {
        _rankUpOriginalPosition = rankUpImage->GetTransform().LocalPosition();
        rankUpImage->SetColor(rankUpDisabledColor);
    }
    // The label rests at scale zero and is seen only while PlayQualifiedBump runs.
    if (qualifiedText) qualifiedText->GetTransform().SetLocalScale(glm::vec3(0));
    // The button stays hidden until Activate has found a tournament for its slot.
    ShowHolder(false);
    _isBeingUpdated = false;
}

void TournamentButton::ShowHolder(bool shown) {
    if (holder) holder->SetActive(shown);
    // Hidden, the button takes no room beside the play button, so the home page's column keeps
    // its height.
    if (auto* element = GetComponent<engine::ui::LayoutElement>()) element->SetIgnoreLayout(!shown);
}

void TournamentButton::OnDestroy() {
    if (_button) _button->onClick.RemoveAllOf(this);
    if (_listening) {
        // The bus is fetched again because it may already be gone by the time the button is
        // destroyed.
        if (events::EventBus* bus = events::GameBus())
            bus->RemoveListener(this, &TournamentButton::OnTournamentEvent);
        _listening = false;
    }
    AUIFlowBehaviour::OnDestroy();
}

void TournamentButton::OnOpen(const uiflow::Payload& payload) {
    // An opening that carries a tournament event goes on to the popup, with the event as its
    // payload. Otherwise, when no tournament is held yet, the manager is asked to set them up.
    if (const auto* event = payload.TryAs<TournamentEvent>()) {
        OnEventClick(*event);
    } else if (!_activeTournament) {
        if (TournamentManager* manager = Tournaments()) manager->TryInitializeTournaments();
    }
    if (_button) {
        // The page can open many times during the button's life. Removing the handler first keeps
        // one tap from calling OnClick more than once.
        _button->onClick.RemoveAllOf(this);
        _button->onClick.Add(this, &TournamentButton::OnClick);
    }
    Activate(false);
}

void TournamentButton::OnClose(const uiflow::Payload&) {
    if (_button) _button->onClick.RemoveAllOf(this);
    // Opening again goes through Activate, which starts a new loop. The previous leaderboard is
    // kept, so a rank gained while the page was closed can still be animated.
    _updateTimerRoutine.Stop();
    _isBeingUpdated = false;
}

void TournamentButton::OnClick() {
    // Offline, the tap only raises a flying text and the popup stays closed.
    if (!TournamentManager::IsOnline()) {
        if (events::EventBus* bus = events::GameBus())
            bus->DispatchEvent(FlyingTextEvent(uiflow::Localize::Translate(CONNECTION_REQUIRED_KEY), ""));
        return;
    }
    if (_activeTournament)
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupTournamentInProgress_New,
                                           uiflow::Payload::Of(_activeTournament),
                                           uiflow::OpenType::DEFAULT);
}

void TournamentButton::OnEventClick(const TournamentEvent& event) {
    if (!TournamentManager::IsOnline()) {
        if (events::EventBus* bus = events::GameBus())
            bus->DispatchEvent(FlyingTextEvent(uiflow::Localize::Translate(CONNECTION_REQUIRED_KEY), ""));
        return;
    }
    if (_activeTournament)
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupTournamentInProgress_New,
                                           uiflow::Payload::Of(event), uiflow::OpenType::DEFAULT);
}

void TournamentButton::OnTournamentEvent(TournamentEvent event) {
    // A timer reset means that the step or the tournament may have changed, so both are looked up
    // again.
    if (event.EventType == TournamentEventType::TOURNAMENT_TIMER_RESET) Activate(false);
}

engine::Task<void> TournamentButton::Activate(bool force) {
    if (_isBeingUpdated && !force) co_return;
    TournamentManager* manager = Tournaments();
    _activeTournament = manager ? manager->GetTournamentForSlot(tournamentSlot) : nullptr;
    if (_activeTournament) {
        // A local copy, because the member can be replaced while the leaderboard is awaited. The
        // copy keeps this tournament alive and the steps after the wait on the same one.
        const TournamentPtr tournament = _activeTournament;
        _activeTournamentLeaderboard = co_await Tournament::GetLeaderboardAtStep(
            tournament, tournament->PlayerStep(), false, std::nullopt);
        // Registers the button as a holder of the currency that this tournament counts as score.
        // Nothing is registered when the resource has no currency.
        if (auto* currencies = RunningManager<CurrencyManager>()) {
            Currency* currency = nullptr;
            if (currencies->TryGetCurrencyFromResourceId(tournament->Data().TournamentResource,
                                                         currency) &&
                currency)
                currencies->TryRegisterCurrencyHolder(*currency, *this);
        }
        const RankedTournamentPlayer local = _activeTournamentLeaderboard->LocalPlayerRanked();
        engine::Log::Info("[Activate] " + tournamentSlot + " rank " +
                                                           std::to_string(local.Rank) + " of " +
                                                           std::to_string(_activeTournamentLeaderboard
                                                                              ->RankedTournamentPlayers()
                                                                              .size()),
                          "TournamentButton");
        // Forced, so the reward is set at once with no animation: the displayer may still show
        // nothing, or another tournament's reward.
        UpdateReward(local, false, true);
    }
    // Comes after the wait, so a button that was hidden appears only once its leaderboard is
    // there. With no tournament in the slot it is hidden.
    ShowHolder(_activeTournament != nullptr);
    // The old loop is stopped before the new one starts; two loops would both write the texts and
    // start the same animations.
    _updateTimerRoutine.Stop();
    _updateTimerRoutine = RefreshLoop();
}

engine::Routine TournamentButton::RefreshLoop() {
    // Tested again on each pass, so the loop ends by itself when the tournament, its step timer or
    // the leaderboard goes away.
    while (_activeTournament && _activeTournament->CurrentStepTimer() && _activeTournamentLeaderboard) {
        // Read in place: a refresh of a button held still on the home page allocates nothing.
        const RankedTournamentPlayer& current = _activeTournamentLeaderboard->LocalPlayerEntry();
        bool rankedUp = false;
        bool reachedPromotionZone = false;
        bool rewardUp = false;
        // The first pass has nothing to compare with, so the values are set without animation.
        // When both pointers hold the same leaderboard no change is found either; a difference
        // needs Activate to have put another one in place.
        if (_previousTournamentLeaderboard) {
            const RankedTournamentPlayer& previous = _previousTournamentLeaderboard->LocalPlayerEntry();
            // A smaller number is a better rank: going from 5 to 3 counts, going from 3 to 5 does
            // not.
            rankedUp = current.Rank < previous.Rank;
            reachedPromotionZone = current.IsPromoted && !previous.IsPromoted;
            // The reward animates when the player had none before, or when a better rank brings a
            // different one. A reward lost or changed by falling in rank does not count.
            rewardUp = current.Reward &&
                       (!previous.Reward ||
                        (rankedUp && current.Reward->resourceId != previous.Reward->resourceId));
        }
        UpdateRank(current.Rank, current.IsPromoted, rankedUp, reachedPromotionZone);
        UpdateReward(current, rewardUp, false);
        const int32_t left = _activeTournament->CurrentStepTimer()->TimeLeft();
        if (remainingTime) {
            // With less than a second left the text is hidden rather than showing zero, while the
            // loop goes on waiting for the step to change.
            if (left < 1) {
                remainingTime->Hide();
            } else {
                remainingTime->Show();
                // Formatted into a member string that is reused from one pass to the next.
                TimeManager::FormatTimeFullTo(left, true, true, _timeLeftText);
                remainingTime->SetText(_timeLeftText);
                co_await engine::NextFrame{};
            }
        }
        // Stored after the comparisons, so that an improvement is animated once and not again on
        // the next pass.
        _previousTournamentLeaderboard = _activeTournamentLeaderboard;
        // The wait is worked out from the time left. A negative time is raised to zero first,
        // since the timer can already have run out.
        co_await engine::Delay(std::chrono::duration<double>(
            TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(std::max(left, 0)))));
    }
}

void TournamentButton::UpdateReward(const RankedTournamentPlayer& entry, bool rewardUp, bool forced) {
    // Unforced calls do nothing unless the reward went up, so the regular passes of RefreshLoop
    // leave the displayer alone.
    if (!currentResourceDisplayer || (!forced && !rewardUp)) return;
    // A rank that earns nothing shows the tournament's own icon with quantity 0.
    std::string id = entry.Reward ? entry.Reward->resourceId : std::string(TOURNAMENT_ICON_ID);
    int32_t quantity = entry.Reward ? entry.Reward->resourceQuantity : 0;
    // The list of divisions is tested first, because the best reward is looked up by the player's
    // division.
    if (_activeTournament && !_activeTournament->Divisions().empty() &&
        TournamentHelper::IsEligibleForTournamentBestReward(*_activeTournament, entry)) {
        const auto best =
            TournamentHelper::GetDivisionBestReward(*_activeTournament, _activeTournament->PlayerDivision());
        SkinService* skins = SkinService::Instance();
        auto* inventory = pellwick::services::ServicesManager::Instance()
                              .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
        // When the best reward is a skin the player already owns, the quantity shown becomes 1.
        // The id is still the one from the player's entry.
        if (skins && skins->SkinDictionary().contains(best.id) && inventory &&
            inventory->GetQuantity(best.id) > 0)
            quantity = 1;
    }
    if (forced) {
        currentResourceDisplayer->Set(id, quantity);
        return;
    }
    // An earlier swap still running would pull on the same scale, so it is ended first.
    _rewardSequence.Kill();
    engine::Transform& icon = currentResourceDisplayer->GetTransform();
    engine::Ref<rewards::ResourceDisplayer> displayer = currentResourceDisplayer;
    engine::Ref<engine::render::ParticleSystem> particles = rewardParticleSystem;
    _rewardSequence = Sequence::Create(*this);
    // The icon shrinks to nothing, changes while it cannot be seen, and grows back. It grows to
    // the scale stored in Awake, because a swap cut short may have left the present scale anywhere
    // in between.
    _rewardSequence.AppendInterval(rewardAnimDelay)
        .Append(Tweens::LocalScale(icon, glm::vec3(0), rewardScaleDownDuration).SetEase(rewardScaleDownEasing))
        .AppendCallback({this, "reward swap", [displayer, id, quantity] {
                             if (displayer) displayer->Set(id, quantity);
                         }})
        .Append(Tweens::LocalScale(icon, _rewardScaleTarget, rewardScaleUpDuration).SetEase(rewardScaleUpEasing))
        .AppendCallback({this, "reward particles", [particles] {
                             if (!particles) return;
                             // Stopping first makes the burst start again from the beginning when
                             // it is still playing from the last reward.
                             if (particles->IsPlaying()) particles->Stop();
                             particles->Play();
                         }});
}

void TournamentButton::UpdateRank(int32_t rank, bool promoted, bool rankedUp,
                                  bool reachedPromotionZone) {
    if (!rankText) return;
    const engine::render::Color color = promoted ? rankTextPromotedColor : rankTextNotPromotedColor;
    // An unchanged or worse rank is written straight away, in the colour that tells whether the
    // place is promoted.
    if (!rankedUp) {
        rankText->SetText(RankLabel(rank));
        rankText->SetColor(color);
        return;
    }
    // An animation cut short can leave the text partly scaled, so the scale is put back to one
    // before a new punch is built on it.
    Sequence::KillAll(*rankText);
    engine::Transform& rankTransform = rankText->GetTransform();
    rankTransform.SetLocalScale(glm::vec3(1));
    Sequence::Create(*rankText)
        .Append(Tweens::PunchScale(rankTransform, glm::vec3(rankPunchScale), rankPunchScaleDuration,
                                   rankPunchScaleVibrato, 1))
        .Join(FadeColor(*rankText, color, rankColorFadeIn));
    // The new number is set at once; only the punch and the colour take time.
    rankText->SetText(RankLabel(rank));
    if (reachedPromotionZone) PlayQualifiedBump();
    if (!rankUpImage) return;
    // Ends both the fades and the movement of an earlier run, as all of them are tied to the arrow
    // image. Colour and position are then reset, since that run may have stopped midway.
    Sequence::KillAll(*rankUpImage);
    rankUpImage->SetColor(rankUpDisabledColor);
    engine::Transform& arrow = rankUpImage->GetTransform();
    arrow.SetLocalPosition(_rankUpOriginalPosition);
    // The fade in has its own sequence, separate from the movement, because the movement repeats
    // and the fade must happen once.
    Sequence::Create(*rankUpImage).Append(FadeColor(*rankUpImage, rankUpEnabledColor, rankUpArrowColorFadeIn));
    const glm::vec3 start = _rankUpOriginalPosition;
    Sequence::Create(*rankUpImage)
        .AppendInterval(rankUpArrowDelay)
        .AppendCallback({this, "arrow start", [&arrow, start] { arrow.SetLocalPosition(start); }})
        .Append(Tweens::LocalMove(arrow, start + rankUpArrowMoveVector, rankUpArrowMoveDuration)
                    .SetEase(rankUpArrowMoveEasing))
        .SetLoops(std::max(rankUpArrowLoop, 1))
        .OnComplete({this, "arrow end", [this] {
                         if (rankUpImage)
                             Sequence::Create(*rankUpImage)
                                 .Append(FadeColor(*rankUpImage, rankUpDisabledColor,
                                                   rankUpArrowColorFadeOut));
                     }});
}

void TournamentButton::PlayQualifiedBump() {
    if (!qualifiedText) return;
    engine::Transform& label = qualifiedText->GetTransform();
    // Kept exactly as it is, so the label can be put back there after the movement.
    const glm::vec3 rest = label.LocalPosition();
    Sequence::KillAll(*qualifiedText);
    Sequence::Create(*qualifiedText)
        .AppendInterval(globalAnimationDelay)
        .Append(Tweens::LocalScale(label, glm::vec3(1), bumpInDelay).SetEase(bumpInEasing))
        .Append(Tweens::LocalMove(label, glm::round(rest + glm::vec3(0, float(positionDisplacement), 0)),
                                  punchPositionDelay))
        .Append(Tweens::LocalScale(label, glm::vec3(0), bumpOutDelay).SetEase(bumpOutEasing))
        .AppendCallback({this, "label rest", [&label, rest] { label.SetLocalPosition(rest); }});
}

void TournamentButton::DebugAddCrowns() {
    if (!_activeTournament) return;
    // The score is raised first, so listeners to the event below already find the new value. When
    // the currency cannot be found, the score still changes but no event is sent.
    _activeTournament->IncreaseTournamentScore(debugCrownsToAdd);
    auto* currencies = RunningManager<CurrencyManager>();
    Currency* currency = nullptr;
    if (!currencies ||
        !currencies->TryGetCurrencyFromResourceId(_activeTournament->Data().TournamentResource, currency) ||
        !currency)
        return;
    // Reports the gain on the game bus as a currency increase of the same amount that was added to
    // the score.
    auto increase = std::make_shared<CurrencyIncreaseEvent>();
    increase->currency = currency;
    increase->quantity = debugCrownsToAdd;
    if (events::EventBus* bus = events::GameBus()) bus->DispatchEvent(increase);
}

REGISTER_TYPE(TournamentButton, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.TournamentButton");
    type.Field("rankText", &TournamentButton::rankText);
    type.Field("qualifiedText", &TournamentButton::qualifiedText);
    type.Field("rankTextPromotedColor", &TournamentButton::rankTextPromotedColor);
    type.Field("rankTextNotPromotedColor", &TournamentButton::rankTextNotPromotedColor);
    type.Field("remainingTime", &TournamentButton::remainingTime);
    type.Field("tournamentSlot", &TournamentButton::tournamentSlot);
    type.Field("holder", &TournamentButton::holder);
    type.Field("currentResourceDisplayer", &TournamentButton::currentResourceDisplayer);
    // The arrow and the reward particles are the two fields marked optional: UpdateRank stops
    // before the arrow's part when it is unset, and the particle callback does nothing.
    type.Field("rankUpImage", &TournamentButton::rankUpImage, engine::Optional);
    type.Field("rankUpDisabledColor", &TournamentButton::rankUpDisabledColor);
    type.Field("rankUpEnabledColor", &TournamentButton::rankUpEnabledColor);
    type.Field("rankPunchScale", &TournamentButton::rankPunchScale);
    type.Field("rankPunchScaleDuration", &TournamentButton::rankPunchScaleDuration);
    type.Field("rankPunchScaleVibrato", &TournamentButton::rankPunchScaleVibrato);
    type.Field("rankColorFadeIn", &TournamentButton::rankColorFadeIn);
    type.Field("rankUpArrowDelay", &TournamentButton::rankUpArrowDelay);
    type.Field("rankUpArrowColorFadeIn", &TournamentButton::rankUpArrowColorFadeIn);
    type.Field("rankUpArrowMoveDuration", &TournamentButton::rankUpArrowMoveDuration);
    type.Field("rankUpArrowMoveVector", &TournamentButton::rankUpArrowMoveVector);
    type.Field("rankUpArrowMoveEasing", &TournamentButton::rankUpArrowMoveEasing);
    type.Field("rankUpArrowLoop", &TournamentButton::rankUpArrowLoop);
    type.Field("rankUpArrowColorFadeOut", &TournamentButton::rankUpArrowColorFadeOut);
    type.Field("rewardAnimDelay", &TournamentButton::rewardAnimDelay);
    type.Field("rewardScaleDownDuration", &TournamentButton::rewardScaleDownDuration);
    type.Field("rewardScaleDownEasing", &TournamentButton::rewardScaleDownEasing);
    type.Field("rewardScaleUpDuration", &TournamentButton::rewardScaleUpDuration);
    type.Field("rewardScaleUpEasing", &TournamentButton::rewardScaleUpEasing);
    type.Field("rewardParticleSystem", &TournamentButton::rewardParticleSystem, engine::Optional);
    type.Field("bumpInDelay", &TournamentButton::bumpInDelay);
    type.Field("bumpInEasing", &TournamentButton::bumpInEasing);
    type.Field("bumpOutDelay", &TournamentButton::bumpOutDelay);
    type.Field("bumpOutEasing", &TournamentButton::bumpOutEasing);
    type.Field("punchPositionDelay", &TournamentButton::punchPositionDelay);
    type.Field("positionDisplacement", &TournamentButton::positionDisplacement);
    type.Field("globalAnimationDelay", &TournamentButton::globalAnimationDelay);
    type.Field("debugCrownsToAdd", &TournamentButton::debugCrownsToAdd);
}

}  // namespace game::tournaments
