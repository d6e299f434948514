/*
 * Shows a tournament's leaderboard and, when the player has climbed since the last look, plays the
 * climb from the old rank to the new one. OnOpen reads the payload, Initialize clears the list,
 * SetUp awaits the entries, and OnLeaderboardSorted compares ranks, fills the list and starts the
 * routines. A climb then runs through StartListAnimation, PopUpSequence and RankDownSequence, each
 * handing over when a scroll or wait ends. The list item pointers and _rankRoutine are shared by
 * these steps, so OnClose has to stop them together. A floating copy of the player's row travels
 * over the list meanwhile.
 */
#include "tournaments/ui/leaderboard_ui_popup.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/easing.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/date_time.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/tournament_player_kinds.h"
#include "tournaments/ui/steps_container.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {

using engine::animation::Sequence;
using engine::animation::Tweens;

// ---- The floating row -----------------------------------------------------------------------

void TournamentPlayerRankUpUI::Initialize(const TournamentPtr& tournament,
                                          const RankedTournamentPlayer& entry) {
    // The first flag is false for a player's row; the separator labels of the popup pass true
    // there.
    if (tournamentPlayerUI) tournamentPlayerUI->Init(tournament, entry, false, true, false);
}

void TournamentPlayerRankUpUI::PopUp(glm::vec3 worldPosition) {
    GetSceneObject().SetActive(true);
    // A flight left over from an earlier climb would go on moving the row, so it is ended before
    // the row is placed.
    Sequence::KillAll(*this);
    GetTransform().SetPosition(worldPosition);
    GetTransform().SetLocalScale(glm::vec3(1));
    if (animator && !popUpAnimation.empty()) animator->Play(popUpAnimation);
}

// Starts the flight and returns at once with the length of the move alone. The 0.2 second pause
// and the landing animation come after that time, so a caller that needs them finished must wait
// longer. The target is read once here; a destination that moves later is not followed.
float TournamentPlayerRankUpUI::PopDown(engine::ui::RectTransform& destination) {
    Sequence::KillAll(*this);
    const glm::vec3 target = destination.Position();
    // The callbacks run after this method has returned, so each tests this Ref before touching the
    // row.
    auto popDown = engine::Ref<TournamentPlayerRankUpUI>(this);
    // A move that lands on whole units all the way, so the row's text never blurs in flight.
    auto from = std::make_shared<glm::vec3>();
    engine::animation::Tweener move;
    move.duration = moveToDestinationDuration;
    // The starting point is read when the tween begins, not when it is built, and reaches apply
    // through the shared pointer.
    move.start = [popDown, from] {
        if (popDown) *from = popDown->GetTransform().Position();
    };
    // Going from y 100 to y 340, an eased value of 0.333 gives 179.92, which is placed at 180.
    move.apply = [popDown, from, target](float eased) {
        if (popDown) popDown->GetTransform().SetPosition(glm::round(*from + (target - *from) * eased));
    };
    move.SetEase([](float t) { return engine::animation::easing::OutExpo(t); });
    Sequence::Create(*this)
        .Append(std::move(move))
        .AppendInterval(0.2f)
        .AppendCallback({this, "pop down", [popDown] {
                             if (popDown && popDown->animator && !popDown->popDownAnimation.empty())
                                 popDown->animator->Play(popDown->popDownAnimation);
                         }});
    return moveToDestinationDuration;
}

void TournamentPlayerRankUpUI::Hide() { GetSceneObject().SetActive(false); }

// ---- The popup ---------------------------------------------------------------------------------

namespace {

// Fades the row that currently displays an item. An item without a live row, or whose row is not
// in the map, is left alone, so callers need not check whether it is in view.
void SetAlpha(TournamentPlayerUIScrollerItem* item, float alpha) {
    if (!item || !item->instance) return;
    const auto& rows = TournamentPlayerScrollableElement::ObjectToInstance();
    const auto found = rows.find(&item->instance->GetSceneObject());
    if (found != rows.end() && found->second && found->second->HolderCanvasGroup())
        found->second->HolderCanvasGroup()->SetAlpha(alpha);
}

}  // namespace

void LeaderboardUIPopup::OnOpen(const uiflow::Payload& payload) {
    if (infoButton) {
        // Removing first keeps a repeated opening from attaching the handler twice, which would
        // open the rules two times per tap.
        infoButton->onClick.RemoveAllOf(this);
        infoButton->onClick.Add(this, &LeaderboardUIPopup::OnInfoButton);
    }
    // The climb turns interaction off and may have been cut short by closing, so each opening
    // turns it back on.
    if (scroller) scroller->SetIsInteractable(true);
    if (!payload) return;
    float delay = 0;
    if (const auto* tournament = payload.TryAs<TournamentPtr>()) {
        if (!*tournament) return;
        _animateOpen = true;
        Initialize(*tournament);
    } else if (const auto* event = payload.TryAs<TournamentEvent>()) {
        if (!event->Tournament) return;
        // A step start shows the steps bar advancing instead of the climb: _animateOpen goes
        // false, and the list waits 2 seconds before it moves. Other events animate like a plain
        // tournament payload, with no delay.
        const bool stepStart = event->EventType == TournamentEventType::TOURNAMENT_STEP_START;
        _animateOpen = !stepStart;
        Initialize(event->Tournament);
        if (stepStart) {
            if (stepsContainer)
                stepsContainer->SetStepFinished(event->Tournament->NumberOfSteps(),
                                                event->Tournament->PlayerStep());
            delay = 2;
        }
    } else {
        return;
    }
    SetUp(_currentTournament, delay);
    const RankedTournamentPlayer separator;
    // The sticky labels are drawn as separators, so they get no tournament and an empty entry.
    if (staticQualifiedTopLabel) staticQualifiedTopLabel->Init(nullptr, separator, true, true, false);
    if (staticQualifiedBottomLabel) staticQualifiedBottomLabel->Init(nullptr, separator, true, true, false);
    if (divisionButton) {
        divisionButton->onClick.RemoveAllOf(this);
        divisionButton->onClick.Add(this, &LeaderboardUIPopup::OnDivisionButton);
    }
}

void LeaderboardUIPopup::OnClose(const uiflow::Payload&) {
    if (divisionButton) divisionButton->onClick.RemoveAllOf(this);
    if (infoButton) infoButton->onClick.RemoveAllOf(this);
    // The scroll listener is added only once the entries have arrived, so closing during loading
    // finds _listening false and has nothing to detach.
    if (scroller && _listening) {
        scroller->scrollEvent.Remove(this, &LeaderboardUIPopup::OnListScrolled);
        scroller->UnRegisterScroll();
        _listening = false;
    }
    // A rank-up cut short leaves nothing behind for the next opening.
    StopRankUp();
    _sequence.Kill();
    _timeLeftRoutine.Stop();
    _rankRoutine.Stop();
    if (rankUpUI) rankUpUI->Hide();
    // The home page's next popup may have waited behind this one.
    uiflow::PopupChain::OfferNext();
}

// Detaches the climb from the scroller so that a scroll ending later cannot start the next step.
// It does not stop a routine that is already running; OnClose does that separately.
void LeaderboardUIPopup::StopRankUp() {
    if (scroller) scroller->_defaultAnimatedScrollParam.onCompleteScroll = nullptr;
    _popUpAttached = false;
    _scrollAnimationPlaying = false;
}

// The two lists are always switched to opposite states, so an object belongs in one of them, not
// both.
void LeaderboardUIPopup::SetLoading(bool loading) {
    for (const auto& object : toDisableWhenLoading)
        if (object) object->SetActive(!loading);
    for (const auto& object : toEnableWhenLoading)
        if (object) object->SetActive(loading);
}

void LeaderboardUIPopup::Initialize(const TournamentPtr& tournament) {
    SetLoading(true);
    _currentTournament = tournament;
    if (stepsContainer) stepsContainer->InitSteps(*tournament);
    if (scroller) {
        scroller->ClearAllInstances();
        scroller->ClearAllData();
        // OnLeaderboardSorted adds the listener again, so one left from the previous tournament
        // would make each scroll event count twice.
        if (_listening) scroller->scrollEvent.Remove(this, &LeaderboardUIPopup::OnListScrolled);
        _listening = false;
    }
    // These point at items of the list cleared above and must not be used after it; Populate sets
    // them anew.
    _staticQualifiedInstance = _playerUIInstance = _oldPlayerPositionUIInstance = nullptr;
    _uiTemplate = playerTemplate ? engine::Ref<TournamentPlayerUI>(playerTemplate->GetComponent<TournamentPlayerUI>())
                                 : engine::Ref<TournamentPlayerUI>();
}

// Parameters are taken by value because the coroutine goes on after its caller has returned.
engine::Task<void> LeaderboardUIPopup::SetUp(TournamentPtr tournament, float delay) {
    const TournamentLeaderboardPtr leaderboard =
        co_await Tournament::GetLeaderboardAtStep(tournament, tournament->PlayerStep(), false, std::nullopt);
    // The popup may have been opened for another tournament during the wait; a late answer for the
    // old one is then dropped.
    if (tournament != _currentTournament) co_return;
    // OnLeaderboardSorted reads the current rank and crowns from TournamentHelper, so this
    // tournament's information has to be in place there first.
    TournamentHelper::SetNecessaryInformation(*tournament);
    TournamentHelper::SaveInformation();
    SetLoading(false);
    OnLeaderboardSorted(leaderboard, delay);
}

// Compares the new rank with the saved one before calling Populate, which depends on the result to
// decide whether to add the row at the old rank. The list is then placed at its top and locked
// until the opening animation ends.
void LeaderboardUIPopup::OnLeaderboardSorted(const TournamentLeaderboardPtr& leaderboard, float delay) {
    const int32_t rank = TournamentHelper::CurrentRank();
    const int32_t crowns = TournamentHelper::CurrentCrown();
    _rankChanged = false;
    // A saved rank of -1 means there is nothing to compare with, so no climb is shown.
    if (_savedPlayerRank == -1) {
        _oldRank = _oldScore = -1;
    } else {
        _oldRank = _savedPlayerRank;
        _oldScore = _savedPlayerCrowns;
        // A smaller number is a better rank: from 8 to 5 counts as a climb, while from 5 to 8, or
        // no change, does not.
        _rankChanged = rank < _oldRank;
    }
    _savedPlayerRank = rank;
    _savedPlayerCrowns = crowns;
    Populate(leaderboard);
    if (scroller) {
        scroller->ClearAllInstances();
        scroller->RecomputeAllItemsPos();
        scroller->GoToItem(0, 0.5f, 0.5f, false);
        scroller->RegisterScroll();
        scroller->scrollEvent.Add(this, &LeaderboardUIPopup::OnListScrolled);
        _listening = true;
        // The player cannot drag the list until one of the closing steps calls this with true.
        SetVerticalScroll(false);
    }
    if (leaderboardName) leaderboardName->SetText(leaderboard->GetDivision().LocalizedDivisionName);
    if (leaderboardIconApplier) {
        uiflow::GraphicUITheme* theme = nullptr;
        if (uiflow::GraphicUIThemeManager::TryGetThemeFromName(leaderboard->GetDivision().DivisionTheme, theme) &&
            theme) {
            leaderboardIconApplier->ApplyTheme(theme);
        } else {
            // Without a reset, a division whose theme is not found would keep the look of the
            // previous one.
            leaderboardIconApplier->Reset();
        }
    }
    _timeLeftRoutine.Stop();
    _timeLeftRoutine = TimeLeftLoop();
    _sequence.Kill();
    _rankRoutine.Stop();
    // _rankRoutine holds whichever step of the opening is under way, from this delay to the final
    // landing, so stopping that one member halts the chain.
    _rankRoutine = DelayedStart(delay);
}

void LeaderboardUIPopup::Populate(const TournamentLeaderboardPtr& leaderboard) {
    _playerUIInstance = nullptr;
    if (!scroller || !_uiTemplate || !_currentTournament) return;
    const int32_t promoted =
        _currentTournament->PlayerDivisionAtStep(_currentTournament->PlayerStep()).NumberOfPromotedPlayers;
    const auto& entries = leaderboard->RankedTournamentPlayers();
    for (size_t i = 0; i < entries.size(); ++i) {
        // With 3 promoted players the entries at 0, 1 and 2 come first, then the separator, then
        // entry 3. If the number reaches or exceeds the entry count, no separator is added.
        if (static_cast<int32_t>(i) == promoted) {
            auto separator = std::make_shared<TournamentPlayerScrollableElement>(
                TournamentPlayerScrollableElement::InitParams{_currentTournament, _uiTemplate, entries[i], true,
                                                              true, false});
            separator->OverrideSize.y = QUALIFIED_DEFAULT_HEIGHT;
            _staticQualifiedInstance = &scroller->AddItem(separator);
        }
        auto element = std::make_shared<TournamentPlayerScrollableElement>(
            TournamentPlayerScrollableElement::InitParams{_currentTournament, _uiTemplate, entries[i], false,
                                                          true, false});
        auto& item = scroller->AddItem(element);
        if (entries[i].TournamentPlayer && entries[i].TournamentPlayer->IsLocal()) _playerUIInstance = &item;
    }
    if (!_rankChanged || !_animateOpen || !_playerUIInstance) return;
    // The player at the old score, directly below the row that now holds the old rank.
    const auto& local = _playerUIInstance->scrollableElement->Params().rankedTournamentPlayer;
    // A copy of the local player carrying the old score, so the climb begins with the figures last
    // seen.
    auto ghost = std::make_shared<DummyTournamentPlayer>(*local.TournamentPlayer, true, _oldScore);
    _oldPlayer = {_oldRank, ghost, false,
                  TournamentHelper::GetRewardAtPosition(
                      _currentTournament->PlayerDivisionAtStep(_currentTournament->PlayerStep()), _oldRank)};
    // Ranks count from 1 and indices from 0, so the old rank itself is the index just below the
    // row now holding it. With 3 promoted, old rank 2 gives index 2; old rank 8 gives 9, as the
    // separator has shifted the lower rows by one.
    const int32_t index = _oldRank + (_oldRank > promoted && _staticQualifiedInstance ? 1 : 0);
    if (index < 0 || index > static_cast<int32_t>(scroller->ItemCount())) return;
    auto element = std::make_shared<TournamentPlayerScrollableElement>(
        TournamentPlayerScrollableElement::InitParams{_currentTournament, _uiTemplate, _oldPlayer, false, true, false});
    _oldPlayerPositionUIInstance = &scroller->InsertItem(element, index);
}

void LeaderboardUIPopup::StartListAnimation() {
    if (!scroller || !_playerUIInstance) return;
    const bool rankUp = _rankChanged && _animateOpen && _oldPlayerPositionUIInstance;
    int32_t index = _playerUIInstance->index;
    if (rankUp) {
        index = _oldPlayerPositionUIInstance->index;
        // Kept for RankDownSequence, which gives the real row this size back when the floating row
        // lands.
        _initialSize = _playerUIInstance->size;
        // Scale zero hides the real row without changing its size, so the player is not seen at
        // both ranks at once.
        _playerUIInstance->scrollableElement->OverrideScale = glm::vec3(0);
        if (_playerUIInstance->instance && index <= 7 && _oldRank <= 7) SetAlpha(_playerUIInstance, 0);
        scroller->SetIsInteractable(false);
        // The flag is cleared as soon as PopUpSequence is started, so a second scroll completion
        // cannot start it again.
        _popUpAttached = true;
        scroller->_defaultAnimatedScrollParam.onCompleteScroll = [self = engine::Ref<LeaderboardUIPopup>(this)] {
            if (self && self->_popUpAttached) {
                self->_popUpAttached = false;
                self->_rankRoutine = self->PopUpSequence();
            }
        };
    } else {
        // With no climb to play, the end of the scroll just gives dragging back to the player.
        scroller->_defaultAnimatedScrollParam.onCompleteScroll = [self = engine::Ref<LeaderboardUIPopup>(this)] {
            if (self) self->SetVerticalScroll(true);
        };
    }
    scroller->RecomputeAllItemsPos();
    scroller->UpdateAllItemsVisibility();
    // Jumping part of the way first limits the animated scroll to MAX_PLAYER_COUNT_SCROLL items,
    // however low the player stands.
    if (index > MAX_PLAYER_COUNT_SCROLL) scroller->GoToItem(index - MAX_PLAYER_COUNT_SCROLL, 0.5f, 0.5f, false);
    if (index >= MIN_PLAYER_COUNT_SCROLL) {
        scroller->GoToItem(index, 0.5f, 0.5f, true, &scroller->_defaultAnimatedScrollParam);
        return;
    }
    scroller->GoToItem(index, 0.5f, 0.5f, false);
    // This path jumps without an animated scroll, so the callback is dropped and its work is
    // started by hand below.
    scroller->_defaultAnimatedScrollParam.onCompleteScroll = nullptr;
    if (!rankUp) {
        _rankRoutine = EnableScrollLater(0.2f);
    } else {
        _popUpAttached = false;
        _rankRoutine = PopUpSequence();
    }
}

engine::Routine LeaderboardUIPopup::PopUpSequence() {
    _scrollAnimationPlaying = true;
    if (rankUpUI) {
        rankUpUI->Initialize(_currentTournament, _oldPlayer);
        // Kept transparent until PopUp has moved it into place, so it does not flash at its former
        // position during the wait.
        if (rankUpUI->tournamentPlayerUI && rankUpUI->tournamentPlayerUI->HolderCanvasGroup())
            rankUpUI->tournamentPlayerUI->HolderCanvasGroup()->SetAlpha(0);
    }
    co_await engine::Delay(std::chrono::duration<double>(1.0));
    // The popup's objects may have changed during the wait, so they are tested again before use.
    if (!scroller || !_oldPlayerPositionUIInstance) co_return;
    if (rankUpUI && _oldPlayerPositionUIInstance->instance) {
        rankUpUI->PopUp(_oldPlayerPositionUIInstance->instance->Position());
        if (rankUpUI->tournamentPlayerUI && rankUpUI->tournamentPlayerUI->HolderCanvasGroup())
            rankUpUI->tournamentPlayerUI->HolderCanvasGroup()->SetAlpha(1);
    }
    SetAlpha(_oldPlayerPositionUIInstance, 0);
    const glm::vec2 full = _initialSize;
    for (float t = 0; t < 0.2f; t += engine::Clock::DeltaTime()) {
        _oldPlayerPositionUIInstance->scrollableElement->OverrideSize = {full.x, (1 - t) * full.y};
        if (_oldPlayerPositionUIInstance->instance) _oldPlayerPositionUIInstance->instance->SetSizeDelta({0, 0});
        scroller->RecomputeAllItemsPos();
        scroller->UpdateAllItemsVisibility();
        co_await engine::NextFrame{};
    }
    _oldPlayerPositionUIInstance->scrollableElement->OverrideSize = {0, 0};
    _oldPlayerPositionUIInstance->scrollableElement->OverrideScale = glm::vec3(0);
    scroller->RecomputeAllItemsPos();
    scroller->UpdateAllItemsVisibility();
    co_await engine::Delay(std::chrono::duration<double>(0.3));
    // Set before GoToItem, so that the completion of this very scroll finds the second half of the
    // climb attached.
    scroller->_defaultAnimatedScrollParam.onCompleteScroll = [self = engine::Ref<LeaderboardUIPopup>(this)] {
        if (!self || !self->scroller) return;
        self->scroller->_defaultAnimatedScrollParam.onCompleteScroll = nullptr;
        self->_rankRoutine = self->RankDownSequence();
    };
    scroller->GoToItem(_playerUIInstance->index, 0.5f, 0.5f, true, &scroller->_defaultAnimatedScrollParam);
}

// Second half of the climb: the floating row flies to the real row, which is then restored beneath
// it. Only after that are dragging and interaction released.
engine::Routine LeaderboardUIPopup::RankDownSequence() {
    scroller->RecomputeAllItemsPos();
    scroller->UpdateAllItemsVisibility();
    // Stays zero when there is no floating row or the real row is not live; the wait is then just
    // the post-delay.
    float travel = 0;
    if (rankUpUI && _playerUIInstance && _playerUIInstance->instance)
        travel = rankUpUI->PopDown(*_playerUIInstance->instance);
    // A move of 0.5 seconds with a post-delay of 0.2 waits 0.7 seconds.
    co_await engine::Delay(std::chrono::duration<double>(travel + moveToDestinationPostDelay));
    SetAlpha(_playerUIInstance, 1);
    if (_playerUIInstance) {
        // Undoes what StartListAnimation hid. The overrides belong to the list element, and a live
        // row gets the same values directly.
        _playerUIInstance->scrollableElement->OverrideSize = _initialSize;
        _playerUIInstance->scrollableElement->OverrideScale = glm::vec3(1);
        if (_playerUIInstance->instance) {
            _playerUIInstance->instance->SetSizeDelta(_initialSize);
            _playerUIInstance->instance->SetLocalScale(glm::vec3(1));
        }
    }
    scroller->RecomputeAllItemsPos();
    scroller->UpdateAllItemsVisibility();
    co_await engine::Delay(std::chrono::duration<double>(0.2));
    SetVerticalScroll(true);
    _scrollAnimationPlaying = false;
    scroller->SetIsInteractable(true);
}

// The delay is 0 for an ordinary opening and 2 seconds after a step start.
engine::Routine LeaderboardUIPopup::DelayedStart(float delay) {
    co_await engine::Delay(std::chrono::duration<double>(delay));
    StartListAnimation();
}

// Used when the list has jumped to its place, where no scroll completion will come to unlock it.
engine::Routine LeaderboardUIPopup::EnableScrollLater(float seconds) {
    co_await engine::Delay(std::chrono::duration<double>(seconds));
    SetVerticalScroll(true);
}

void LeaderboardUIPopup::SetVerticalScroll(bool enabled) {
    if (scroller && scroller->ScrollRect()) scroller->ScrollRect()->vertical = enabled;
    // Every way of opening ends here, once the list has come to rest on the player's row.
    if (enabled) engine::Log::Info("the list rests on the player's row", "LeaderboardUIPopup");
}

// Decides from the separator's place in the viewport whether a sticky copy shows at the top or
// bottom edge. Here y is 0 at the upper edge and falls as the separator moves down.
void LeaderboardUIPopup::OnListScrolled() {
    if (!scroller || !_staticQualifiedInstance) return;
    const float y = _staticQualifiedInstance->pos.y + scroller->CurrentScrollPos().y;
    const float h = _staticQualifiedInstance->size.y;
    const float viewport = scroller->ViewportHeight();
    // For a height of 40 the top label shows from y = -10 upwards, so it takes over slightly
    // before the separator reaches the edge.
    const bool top = y + h * 0.25f >= 0;
    // With a viewport of 800 and a height of 40, the bottom label shows once y is -760 or lower.
    const bool bottom = anchorBottomLabel && viewport + y - h <= 0;
    if (staticQualifiedTopLabel) staticQualifiedTopLabel->GetSceneObject().SetActive(top);
    if (staticQualifiedBottomLabel) staticQualifiedBottomLabel->GetSceneObject().SetActive(bottom);
    // A sticky copy stands in for the list's own separator while it shows: one label, not two.
    if (_staticQualifiedInstance->instance) {
        const auto& rows = TournamentPlayerScrollableElement::ObjectToInstance();
        const auto found = rows.find(&_staticQualifiedInstance->instance->GetSceneObject());
        if (found != rows.end() && found->second && found->second->QualifiedCanvasGroup())
            found->second->QualifiedCanvasGroup()->SetAlpha(top || bottom ? 0.0f : 1.0f);
    }
    if (_scrollAnimationPlaying) scroller->UpdateAllItemsVisibility();
}

// Rewrites the time label until the step's timer stops. It ends at once, leaving the label as it
// is, when there is no tournament or timer.
engine::Routine LeaderboardUIPopup::TimeLeftLoop() {
    if (!_currentTournament || !_currentTournament->CurrentStepTimer()) co_return;
    TournamentClockTimer* timer = _currentTournament->CurrentStepTimer();
    while (timer && timer->IsInProgress()) {
        const int32_t left = timer->TimeLeft();
        if (leaderboardTimeLeft) leaderboardTimeLeft->SetText(TimeManager::FormatTimeShort(left));
        // The time left sets the pause until the next update; a negative value is passed on as
        // zero.
        co_await engine::Delay(std::chrono::duration<double>(
            TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(std::max(left, 0)))));
        // Fetched again after the wait, because the tournament or its step may have changed and
        // the old pointer may no longer apply.
        timer = _currentTournament ? _currentTournament->CurrentStepTimer() : nullptr;
    }
}

void LeaderboardUIPopup::OnDivisionButton() {
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupTournament_DivisionList,
                                       uiflow::Payload::Of(_currentTournament), uiflow::OpenType::DEFAULT);
}

void LeaderboardUIPopup::OnInfoButton() {
    // The rules need no tournament, hence the empty payload, unlike the division list above.
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::TournamentRulesPopup, {}, uiflow::OpenType::DEFAULT);
}

// ---- The developer's button ------------------------------------------------------------------

void TempOpenLeaderboard::Awake() {
    // Falls back to a button on the same object when the field was left unset.
    if (!button) button = engine::Ref<engine::ui::Button>(GetSceneObject().GetComponent<engine::ui::Button>());
    if (button) button->onClick.Add(this, &TempOpenLeaderboard::OnClick);
}

void TempOpenLeaderboard::OnDestroy() {
    // The button may outlive this component and must not call into it afterwards.
    if (button) button->onClick.RemoveAllOf(this);
}

void TempOpenLeaderboard::OnClick() {
    auto* manager = RunningManager<TournamentManager>();
    TempTournamentOpenParameter parameter;
    // Takes the first tournament in the list; with no manager or an empty list the element is
    // still opened, with the parameter's tournament left at its default.
    if (manager && !manager->Tournaments().empty()) parameter.tournament = manager->Tournaments().front();
    uiflow::UIFlowManager::OpenElement(openElementId, uiflow::Payload::Of(parameter), uiflow::OpenType::DEFAULT);
}

REGISTER_TYPE(TempOpenLeaderboard, engine::Behaviour) {
    type.FullName("Game.Tournaments.TempOpenLeaderboard");
    type.Field("button", &TempOpenLeaderboard::button, engine::Optional);
    type.Field("openElementId", &TempOpenLeaderboard::openElementId);
}

REGISTER_TYPE(TournamentPlayerRankUpUI, engine::Behaviour) {
    type.FullName("Game.Tournaments.TournamentPlayerRankUpUI");
    type.Field("rectTransform", &TournamentPlayerRankUpUI::rectTransform, engine::Optional);
    type.Field("animator", &TournamentPlayerRankUpUI::animator);
    type.Field("popUpAnimation", &TournamentPlayerRankUpUI::popUpAnimation);
    type.Field("popDownAnimation", &TournamentPlayerRankUpUI::popDownAnimation);
    type.Field("tournamentPlayerUI", &TournamentPlayerRankUpUI::tournamentPlayerUI);
    type.Field("moveToDestinationDuration", &TournamentPlayerRankUpUI::moveToDestinationDuration);
}

REGISTER_TYPE(LeaderboardUIPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.LeaderboardUIPopup");
    type.Field("playerTemplate", &LeaderboardUIPopup::playerTemplate);
    type.Field("stepsContainer", &LeaderboardUIPopup::stepsContainer);
    type.Field("scroller", &LeaderboardUIPopup::scroller);
    type.Field("divisionButton", &LeaderboardUIPopup::divisionButton);
    type.Field("infoButton", &LeaderboardUIPopup::infoButton);
    type.Field("rankUpUI", &LeaderboardUIPopup::rankUpUI);
    type.Field("moveToDestinationPostDelay", &LeaderboardUIPopup::moveToDestinationPostDelay);
    type.Field("leaderboardName", &LeaderboardUIPopup::leaderboardName);
    type.Field("leaderboardTimeLeft", &LeaderboardUIPopup::leaderboardTimeLeft);
    type.Field("leaderboardIconApplier", &LeaderboardUIPopup::leaderboardIconApplier, engine::Optional);
    type.Field("staticQualifiedTopLabel", &LeaderboardUIPopup::staticQualifiedTopLabel);
    type.Field("staticQualifiedBottomLabel", &LeaderboardUIPopup::staticQualifiedBottomLabel, engine::Optional);
    type.Field("anchorBottomLabel", &LeaderboardUIPopup::anchorBottomLabel);
    type.Field("showQualifiedBackground", &LeaderboardUIPopup::showQualifiedBackground, engine::Optional);
    type.Field("toEnableWhenLoading", &LeaderboardUIPopup::toEnableWhenLoading);
    type.Field("toDisableWhenLoading", &LeaderboardUIPopup::toDisableWhenLoading);
}

}  // namespace game::tournaments
