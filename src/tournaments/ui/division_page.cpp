/*
 * Plays the outcome of a tournament event on the division page. OnOpen copies the event and
 * OutcomeOf picks the branch: a tip beside the player's card, or a rank-up that runs as a chain of
 * highlight slide, card flight, emblem flight and arrival on the promoted or end screen. Each part
 * starts the next from its closing callback, and the branches lead to Finish, which unlocks the
 * page and validates a finished step. The parts share one routine handle and one sequence handle,
 * so a part stops or replaces what came before it. A press completes the running part through
 * Update.
 */
#include "tournaments/ui/division_page.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_bus_scriptable.h"
#include "engine/animation/easing.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "rewards/displayer/resource_displayer.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/ui/division_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {

using engine::animation::Sequence;
using engine::animation::Tweener;
using engine::animation::Tweens;
namespace easing = engine::animation::easing;

namespace {

Tweener Alpha(engine::ui::CanvasGroup& group, float to, float duration) {
    // The lambdas keep a Ref and test it on each call, so a group that is gone makes the tween do
    // nothing instead of touching a dead object.
    const engine::Ref<engine::ui::CanvasGroup> target(&group);
    return Tweens::Float([target] { return target ? target->Alpha() : 0.0f; },
                         [target](float alpha) {
                             if (target) target->SetAlpha(alpha);
                         },
                         to, duration);
}

Tweener SizeTo(engine::ui::RectTransform& rect, glm::vec2 to, float duration) {
    const engine::Ref<engine::ui::RectTransform> target(&rect);
    // The starting size is read when the tween is made, not when it begins to play, so the rect
    // must already have its starting size. The tween itself runs a share from 0 to 1: from a width
    // of 100 to 300, a share of 0.25 sets 150.
    const glm::vec2 from = rect.SizeDelta();
    return Tweens::Float([] { return 0.0f; },
                         [target, from, to](float t) {
                             if (target) target->SetSizeDelta(from + (to - from) * t);
                         },
                         1.0f, duration);
}

/// Moves the middle of `rect` onto `worldCentre` through its anchored position.
Tweener MoveTo(engine::ui::RectTransform& rect, glm::vec3 worldCentre, float duration) {
    const engine::Ref<engine::ui::RectTransform> target(&rect);
    // As in SizeTo, the start is stored when the tween is made. Callers therefore place the rect
    // first and build the move after; the other order would make it jump back to its old place.
    const glm::vec2 from = rect.AnchoredPosition();
    // Only the end point is rounded, so the rect comes to rest on whole units, for example 10 for
    // 10.4. The steps on the way are not rounded, and the target is not followed if it moves
    // later.
    const glm::vec2 to = glm::round(AnchoredPositionFor(rect, worldCentre));
    return Tweens::Float([] { return 0.0f; },
                         [target, from, to](float t) {
                             if (target) target->SetAnchoredPosition(from + (to - from) * t);
                         },
                         1.0f, duration);
}

// The immediate form of MoveTo, through the same conversion but without the rounding.
void PlaceAt(engine::ui::RectTransform& rect, glm::vec3 worldCentre) {
    rect.SetAnchoredPosition(AnchoredPositionFor(rect, worldCentre));
}

// True only when the lookup succeeds and gives a theme, so callers can use the pointer without
// another test.
bool ThemeNamed(const std::string& name, uiflow::GraphicUITheme*& theme) {
    return uiflow::GraphicUIThemeManager::TryGetThemeFromName(name, theme) && theme;
}

}  // namespace

// ---- The highlight -----------------------------------------------------------------------

void DivisionHighlightUI::PopUpOn(const engine::ui::RectTransform& card) {
    // A slide still running would go on moving and scaling the highlight, and would later report
    // its end to the page.
    _slideSequence.Kill();
    GetSceneObject().SetActive(true);
    if (ownRectTransform) PlaceAt(*ownRectTransform, WorldCentreOf(card));
    GetTransform().SetLocalScale(glm::vec3(0));
    _slideSequence = Sequence::Create(*this).Append(
        Tweens::LocalScale(GetTransform(), glm::vec3(1), 0.2f).SetEase(easing::InOutCubic));
}

void DivisionHighlightUI::Slide(const engine::ui::RectTransform& start, const engine::ui::RectTransform& target) {
    GetSceneObject().SetActive(true);
    _slideSequence.Kill();
    if (!ownRectTransform) return;
    // Has to come before MoveTo is built below, as that stores the current position as its start.
    PlaceAt(*ownRectTransform, WorldCentreOf(start));
    GetTransform().SetLocalScale(glm::vec3(0));
    const glm::vec3 destination = WorldCentreOf(target);
    engine::animation::PunchSettings punch;
    punch.punch = glm::vec3(punchStrength);
    punch.vibrato = 10;
    punch.elasticity = 1;
    // The highlight grows, rests, then moves and punches at the same time, and the callback waits
    // for the longer of the two. With a wait of 0.5, a move of 0.4 and a punch of 0.6 seconds, the
    // end is reported after 0.2 + 0.5 + 0.6 = 1.3 seconds.
    _slideSequence = Sequence::Create(*this)
                         .Append(Tweens::LocalScale(GetTransform(), glm::vec3(1), 0.2f).SetEase(easing::InOutCubic))
                         .AppendInterval(initialWait)
                         .Append(MoveTo(*ownRectTransform, destination, moveAnimationTime))
                         .Join(Tweens::Punch(GetTransform(), engine::animation::ShakeProperty::Scale, punch,
                                             punchAnimationTime))
                         .AppendCallback({this, "slid", [this] { onSlideComplete.Invoke(); }});
}

void DivisionHighlightUI::CompleteSlide() {
    // The slide's end may start the next part, which replaces the handle: finish a copy.
    Sequence running = _slideSequence;
    // Killing with true runs the sequence to its end, so the closing callback fires and the page
    // moves on to the card flight. Without a running slide a press changes nothing here.
    if (running.IsActive()) running.Kill(true);
}

// Hides by scale and leaves the object active; PopUpOn and Slide both grow it again from zero.
void DivisionHighlightUI::Hide() {
    _slideSequence.Kill();
    GetTransform().SetLocalScale(glm::vec3(0));
}

// ---- The promoted and end screens ----------------------------------------------------------

void AppearingScreen::Hide() {
    _appearSequence.Kill();
    // The screen is hidden through its alpha alone and its objects stay active, so Appear only has
    // to raise the alphas again.
    if (promotedCanvasGroup) promotedCanvasGroup->SetAlpha(0);
    for (const auto& group : appearCanvasGroups)
        if (group) group->SetAlpha(0);
    // Lets a derived screen stop the animations it runs beside the shared fade.
    OnHidden();
}

void AppearingScreen::Appear() {
    _appearSequence.Kill();
    if (promotedCanvasGroup) promotedCanvasGroup->SetAlpha(1);
    // The first group shows at once, which is why the loop below starts at index 1.
    if (!appearCanvasGroups.empty() && appearCanvasGroups.front()) appearCanvasGroups.front()->SetAlpha(1);
    _appearSequence = Sequence::Create(*this);
    for (size_t i = 1; i < appearCanvasGroups.size(); ++i) {
        if (!appearCanvasGroups[i]) continue;
        // The groups fade in one after another, each followed by a pause, the last one too. With
        // three groups, a fade of 0.3 and a pause of 0.1 seconds, the second fades from 0 to 0.3,
        // the third from 0.4 to 0.7, and OnAppeared comes at 0.8. An empty slot adds neither fade
        // nor pause.
        _appearSequence.Append(Alpha(*appearCanvasGroups[i], 1, fadeAnimationTime)).AppendInterval(delayBetweenFade);
    }
    _appearSequence.AppendCallback({this, "appeared", [this] { OnAppeared(); }});
}

void AppearingScreen::ApplyTheme(const Division& division) {
    uiflow::GraphicUITheme* theme = nullptr;
    // A division whose theme is not found keeps the look the screen had before.
    if (divisionThemeApplier && ThemeNamed(division.DivisionTheme, theme)) divisionThemeApplier->ApplyTheme(theme);
}

void DivisionPromotedScreen::Initialize(const Division& division, const std::string& rewardId,
                                        int32_t rewardQuantity) {
    ApplyTheme(division);
    // Translated once, at first use.
    if (!_promotedTo) _promotedTo = uiflow::Localize::Translate(PROMOTED_TO_DIVISION_LOC_KEY);
    if (!_bestPrize) _bestPrize = uiflow::Localize::Translate(DIVISION_BEST_PRIZE_LOC_KEY);
    // The optional also remembers an empty translation, so it is not asked for again; the label
    // then keeps the text it had.
    if (promotedToLabel && !_promotedTo->empty()) {
        // Works on a copy, as the replacement would otherwise remove the key from the kept text
        // and the next division's name would have nowhere to go.
        std::string text = *_promotedTo;
        TournamentHelper::ReplaceAll(text, DIVISION_REPLACE_KEY, division.LocalizedDivisionName);
        promotedToLabel->SetText(text);
    }
    if (divisionBestPrizeLabel && !_bestPrize->empty()) {
        std::string text = *_bestPrize;
        TournamentHelper::ReplaceAll(text, DIVISION_REPLACE_KEY, division.LocalizedDivisionName);
        divisionBestPrizeLabel->SetText(text);
    }
    if (competeAgainstGroup) competeAgainstGroup->SetActive(true);
    // Without a reward id the displayer is left as it was, not cleared.
    if (resourceDisplayer && !rewardId.empty()) resourceDisplayer->Set(rewardId, rewardQuantity);
}

// Runs in a straight line from `from` to `to` over two seconds and cuts off the fraction. From
// 1000 to 301 after 1 second the share is 0.5, which gives 650.5 and shows 650. The clamp holds
// the result at `to` for any later time.
int32_t DivisionPromotedScreen::CountAt(int32_t from, int32_t to, float elapsed) {
    const float share = std::clamp(elapsed / 2.0f, 0.0f, 1.0f);
    return static_cast<int32_t>(std::trunc(static_cast<float>(from) + static_cast<float>(to - from) * share));
}

void DivisionPromotedScreen::PlayerCountDrop(int32_t from, int32_t to) {
    if (!numberOfPlayersLabel) return;
    numberOfPlayersLabel->SetText(std::to_string(from));
    // The callbacks below count time in this member, so it must start again from 0 for each
    // countdown.
    _countDownElapsed = 0;
    _countSequence.Kill();
    engine::Transform& label = numberOfPlayersLabel->GetTransform();
    engine::animation::PunchSettings punch;
    punch.punch = {0, -15, 0};
    punch.vibrato = 2;
    punch.elasticity = 0.2f;
    punch.snapping = true;
    _countSequence = Sequence::Create(*this).AppendInterval(1).Append(
        Tweens::LocalScale(label, glm::vec3(1.3f), 0.35f).SetEase(engine::animation::Ease::InOutBack));
    // Ten punches of 0.2 seconds fill the two seconds that CountAt divides by; a change to the
    // number, the length or that divisor needs the others changed with it. With the first second
    // of waiting, the growth of 0.35 and the shrinking of 0.2, the whole countdown lasts 3.55
    // seconds.
    for (int i = 0; i < 10; ++i) {
        // Each callback shows the count before it adds its 0.2 seconds, so the first still shows
        // `from` and the tenth is only at about nine tenths of the way.
        _countSequence.Append(Tweens::Punch(label, engine::animation::ShakeProperty::Position, punch, 0.2f))
            .AppendCallback({this, engine::CallbackKey(i), [this, from, to] {
                                 if (numberOfPlayersLabel)
                                     numberOfPlayersLabel->SetText(
                                         std::to_string(CountAt(from, to, _countDownElapsed)));
                                 _countDownElapsed += 0.2f;
                             }});
    }
    // The closing callback writes `to` itself, so the last number is exact whatever the steps
    // before it showed.
    _countSequence.Append(Tweens::LocalScale(label, glm::vec3(1), 0.2f).SetEase(engine::animation::Ease::InOutBack))
        .AppendCallback({this, "count end", [this, to] {
                             if (numberOfPlayersLabel) numberOfPlayersLabel->SetText(std::to_string(to));
                         }});
}

void DivisionPromotedScreen::OnHidden() {
    // The countdown is a sequence apart from the fade, so it has to be stopped here; otherwise it
    // would go on changing the label of a hidden screen.
    _countSequence.Kill();
    for (const auto& particles : particleSystems)
        if (particles) particles->Stop(true);
}

// Called from the end of the fade sequence, so the particles start only after the last group is
// visible.
void DivisionPromotedScreen::OnAppeared() {
    for (const auto& particles : particleSystems)
        if (particles) particles->Play();
}

void EndOfTournamentScreen::Initialize(const Division& division, const std::string& rewardId,
                                       int32_t rewardQuantity) {
    ApplyTheme(division);
    if (resourceDisplayer && !rewardId.empty()) resourceDisplayer->Set(rewardId, rewardQuantity);
}

// ---- The page ------------------------------------------------------------------------------

DivisionPage::Outcome DivisionPage::OutcomeOf(const TournamentEvent& event) {
    const TournamentLeaderboardPtr& board = event.FinalLeaderboard;
    const bool end = event.EventType == TournamentEventType::TOURNAMENT_END;
    // Without a final leaderboard there is no division to rank up from: the end of a tournament
    // has nothing to show, and other events fall back to the tip.
    if (!board) return end ? Outcome::Nothing : Outcome::Tip;
    const bool last = event.Tournament && TournamentHelper::IsLastDivision(*event.Tournament, board->GetDivision());
    // A week that just started has no outcome yet: its leaderboard ranks everyone at 0 crowns.
    const bool promoted = board->LocalPlayerRanked().IsPromoted &&
                          event.EventType != TournamentEventType::TOURNAMENT_START;
    // The last division is tested first and wins over a promotion. A promoted player in the last
    // division gets ReachedTip, while the end of a tournament in a lower division gives RankUp
    // even without a promotion. RankUp is returned only when the leaderboard exists, and
    // RankUpSequence relies on that.
    if (!last && (promoted || end)) return Outcome::RankUp;
    return last ? Outcome::ReachedTip : Outcome::Tip;
}

void DivisionPage::OnOpen(const uiflow::Payload& payload) {
    // Comes before the payload is read, so an opening without a usable event still clears what an
    // earlier one left on screen.
    HideScreens();
    const auto* event = payload ? payload.TryAs<TournamentEvent>() : nullptr;
    if (!event || !event->Tournament) return;
    _currentTournament = event->Tournament;
    // Kept as a copy, because the later parts read the event many frames after the payload was
    // handed over.
    _tournamentEvent = *event;
    Initialize();
}

void DivisionPage::Initialize() {
    _finished = false;
    // The close buttons stay locked until Finish, so they cannot be used to leave before a
    // finished step is validated.
    SetCloseButtonsInteractable(false);
    if (tapToContinue) tapToContinue->GetSceneObject().SetActive(false);
    if (divisionContainer) {
        divisionContainer->UpdateDivisions(*_currentTournament, false, false);
        divisionContainer->Show();
    }
    switch (OutcomeOf(_tournamentEvent)) {
        case Outcome::RankUp:
            // A rank-up shows no tip, so one left from an earlier opening is switched off.
            if (tournamentTipParent) {
                tournamentTipParent->SetLocalScale(glm::vec3(1));
                tournamentTipParent->GetSceneObject().SetActive(false);
            }
            RankUpSequence();
            break;
        case Outcome::Tip: ShowTip(false); break;
        case Outcome::ReachedTip: ShowTip(true); break;
        // An end without its leaderboard has nothing to play: the page can be left at once.
        case Outcome::Nothing: Finish(tapToContinueDefaultInteractableDelay); break;
    }
}

const std::string& DivisionPage::NotPromotedText() {
    // An unset optional means not asked yet. An empty translation is kept as well, and ShowTip
    // then leaves its text blank.
    if (!_tournamentNotPromotedLoc) _tournamentNotPromotedLoc = uiflow::Localize::Translate(TOURNAMENT_NOT_PROMOTED_LOC_KEY);
    return *_tournamentNotPromotedLoc;
}

const std::string& DivisionPage::ReachedText() {
    if (!_reachedDivisionLoc) _reachedDivisionLoc = uiflow::Localize::Translate(TOURNAMENT_REACHED_DIVISION_KEY);
    return *_reachedDivisionLoc;
}

void DivisionPage::ShowTip(bool reached) {
    if (tournamentTipParent) {
        // Scaled to zero before it is switched on, so nothing is seen until TipRoutine lets it
        // grow.
        tournamentTipParent->SetLocalScale(glm::vec3(0));
        tournamentTipParent->GetSceneObject().SetActive(true);
    }
    const Division division = _currentTournament->PlayerDivision();
    std::string text;
    if (reached) {
        text = ReachedText();
    } else if (!NotPromotedText().empty()) {
        text = NotPromotedText();
        // Replaces the key with the number of promoted players, so a division that promotes 5
        // shows "5". The work is done on a copy and the kept translation stays whole.
        TournamentHelper::ReplaceAll(text, TOURNAMENT_NOT_PROMOTED_REPLACE_KEY, std::to_string(division.NumberOfPromotedPlayers));
    }
    if (tournamentTipText) tournamentTipText->SetText(text);
    DivisionUI* card = divisionContainer ? divisionContainer->TryGetDivisionUIInstance(division) : nullptr;
    _targetDivisionUI = engine::Ref<DivisionUI>(card);
    // Without its card there is nothing to point at; the page still ends and validates.
    if (!card) {
        Finish(tapToContinueDefaultInteractableDelay);
        return;
    }
    // The handle is shared with the slide and the tap delay; whatever still runs on it must stop
    // before it is replaced.
    _routine.Stop();
    _routine = TipRoutine();
}

engine::Routine DivisionPage::TipRoutine() {
    // The column lays its cards out at the end of the frame.
    co_await engine::NextFrame{};
    // The second wait makes sure that a whole frame, with the layout at its end, has passed before
    // the card's place is read.
    co_await engine::NextFrame{};
    // The card is tested again, as it may have gone during the two waits.
    if (divisionHighlightUI && _targetDivisionUI) divisionHighlightUI->PopUpOn(_targetDivisionUI->OwnRectTransform());
    // As long as the highlight's growth in PopUpOn, so the tip starts to grow when the highlight
    // has its full size.
    co_await engine::Delay(std::chrono::duration<double>(0.2));
    _rankUpSequence.Kill();
    _rankUpSequence = Sequence::Create(*this);
    if (tournamentTipParent)
        _rankUpSequence.Append(Tweens::LocalScale(*tournamentTipParent, glm::vec3(1), 0.4f)
                                   .SetEase(engine::animation::Ease::OutBack));
    // The routine ends once the sequence is built; from here the sequence alone leads to Finish,
    // and a press can bring that forward.
    _rankUpSequence.AppendCallback({this, "tip", [this] { Finish(tapToContinueDefaultInteractableDelay); }});
}

void DivisionPage::RankUpSequence() {
    // Used without a null test, which holds because OutcomeOf gives RankUp only for an event with
    // a leaderboard.
    const TournamentLeaderboardPtr& board = _tournamentEvent.FinalLeaderboard;
    const bool end = _tournamentEvent.EventType == TournamentEventType::TOURNAMENT_END;
    // At the end of a tournament the arrival is the leaderboard's own division, so both lookups
    // below give the same card and the highlight stays on it. After a step it is the next
    // division, which may not exist.
    const std::optional<Division> arrival = end ? std::optional<Division>(board->GetDivision()) : board->NextDivision();
    DivisionUI* from = divisionContainer ? divisionContainer->TryGetDivisionUIInstance(board->GetDivision()) : nullptr;
    DivisionUI* to = divisionContainer && arrival ? divisionContainer->TryGetDivisionUIInstance(*arrival) : nullptr;
    // A card that cannot be found ends the sequence where it is, and the page can still be left.
    if (!from || !to || !arrival) {
        Finish(tapToContinueDefaultInteractableDelay);
        return;
    }
    _targetDivisionUI = engine::Ref<DivisionUI>(to);
    // Readies the one screen that will appear and hides the other. EmblemFlight and Arrival choose
    // by the same event type, so the three tests must stay alike.
    if (end) {
        if (endOfTournamentScreen)
            endOfTournamentScreen->Initialize(_tournamentEvent.ReachedDivision, _tournamentEvent.BestRewardId,
                                              _tournamentEvent.BestRewardQuantity);
        if (promotedScreen) promotedScreen->Hide();
    } else {
        // After a step the best reward is looked up for the division being entered; at the end the
        // event already carries its own.
        const TournamentHelper::BestReward reward = TournamentHelper::GetDivisionBestReward(*_currentTournament, *arrival);
        if (promotedScreen) promotedScreen->Initialize(*arrival, reward.id, reward.quantity);
        if (endOfTournamentScreen) endOfTournamentScreen->Hide();
    }
    uiflow::GraphicUITheme* theme = nullptr;
    if (dummyDivisionThemeApplier && ThemeNamed(arrival->DivisionTheme, theme))
        dummyDivisionThemeApplier->ApplyTheme(theme);
    _routine.Stop();
    _routine = StartSlide(from, to);
}

engine::Routine DivisionPage::StartSlide(DivisionUI* from, DivisionUI* to) {
    // The raw pointers are turned into Refs before the first wait, since a card may be destroyed
    // while the routine is suspended.
    const engine::Ref<DivisionUI> start(from);
    const engine::Ref<DivisionUI> target(to);
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (!start || !target) co_return;
    // Without a highlight the slide is skipped and the chain goes on with the card flight.
    if (!divisionHighlightUI) {
        OnSlideComplete();
        co_return;
    }
    // Adds the listener once only; a second one would start the card flight twice for one slide.
    if (!_slideListened) {
        divisionHighlightUI->onSlideComplete.Add(this, &DivisionPage::OnSlideComplete);
        _slideListened = true;
    }
    divisionHighlightUI->Slide(start->OwnRectTransform(), target->OwnRectTransform());
}

void DivisionPage::OnSlideComplete() {
    // The listener serves a single slide. It is removed and the flag cleared before the next part
    // starts, so a later slide can add it again.
    if (divisionHighlightUI) divisionHighlightUI->onSlideComplete.RemoveAllOf(this);
    _slideListened = false;
    CardFlight();
}

void DivisionPage::CardFlight() {
    // Without the card, its copy or the column nothing can fly, so the page goes straight to its
    // end and neither screen appears.
    if (!_targetDivisionUI || !dummyDivisionInstance || !divisionContainer) {
        Finish(tapToContinueAnimationInteractableDelay);
        return;
    }
    DivisionUI& copy = *dummyDivisionInstance;
    // The copy takes the card's place before the move is built below, as MoveTo stores its start
    // at that moment. The copy flies instead of the card, so the column's own layout is not
    // disturbed.
    copy.SetPosition(_targetDivisionUI->OwnRectTransform());
    copy.GetSceneObject().SetActive(true);
    if (copy.canvasGroup) copy.canvasGroup->SetAlpha(1);
    copy.DisplayDivision(*_currentTournament, _targetDivisionUI->AssociatedDivision, DivisionUIState::Current, false,
                         true);
    _rankUpSequence.Kill();
    if (divisionHighlightUI) divisionHighlightUI->Hide();
    // The column fades out first, then the copy flies to the middle of the cards' parent, and only
    // then does the emblem leave it.
    _rankUpSequence = Sequence::Create(*this);
    if (divisionContainer->divisionsCanvasGroup)
        _rankUpSequence.Append(Alpha(*divisionContainer->divisionsCanvasGroup, 0, fadeAnimationTime));
    _rankUpSequence
        .Append(MoveTo(*copy.ownRectTransform, WorldCentreOf(divisionContainer->DivisionParentRectTransform()),
                       slideAnimationTime)
                    .SetEase(easing::InExpo))
        .AppendCallback({this, "card flown", [this] { EmblemFlight(); }});
}

void DivisionPage::EmblemFlight() {
    // Without an emblem to fly the result is still shown, at once.
    if (!dummyDivisionInstance || !dummyDivisionSprite) {
        Arrival();
        return;
    }
    engine::ui::RectTransform& emblem = dummyDivisionInstance->DivisionImageRectTransform();
    dummyDivisionSprite->GetSceneObject().SetActive(true);
    // The flying emblem gets the size and place of the card's own before that one is switched off,
    // so the exchange does not show. Both must also be set before the tweens below are built,
    // which store them as their start.
    dummyDivisionSprite->SetSizeDelta(emblem.Size());
    PlaceAt(*dummyDivisionSprite, WorldCentreOf(emblem));
    emblem.GetSceneObject().SetActive(false);
    const bool end = _tournamentEvent.EventType == TournamentEventType::TOURNAMENT_END;
    // The casts give both branches the one base type that the conditional needs, as the two
    // screens are unrelated to each other.
    AppearingScreen* screen = end ? static_cast<AppearingScreen*>(endOfTournamentScreen.Get())
                                  : static_cast<AppearingScreen*>(promotedScreen.Get());
    _rankUpSequence = Sequence::Create(*this).AppendInterval(waitBeforePromotedScreenTime);
    if (screen && screen->divisionSpriteRectTransform) {
        engine::ui::RectTransform& slot = screen->DivisionSpriteRectTransform();
        // Move, resizing and fade start together. The fade takes half the time, so the card is
        // gone before the emblem lands. Without a screen or its slot only the wait remains, and
        // then the arrival.
        _rankUpSequence.Append(MoveTo(*dummyDivisionSprite, WorldCentreOf(slot), promotedSlideTime))
            .Join(SizeTo(*dummyDivisionSprite, slot.Size(), promotedSlideTime));
        if (dummyDivisionInstance->canvasGroup)
            _rankUpSequence.Join(Alpha(*dummyDivisionInstance->canvasGroup, 0, promotedSlideTime / 2));
    }
    _rankUpSequence.AppendCallback({this, "emblem flown", [this] { Arrival(); }});
}

void DivisionPage::Arrival() {
    // The flying emblem has done its part and is switched off as the screen starts to appear.
    if (dummyDivisionSprite) dummyDivisionSprite->GetSceneObject().SetActive(false);
    const TournamentLeaderboardPtr& board = _tournamentEvent.FinalLeaderboard;
    if (_tournamentEvent.EventType == TournamentEventType::TOURNAMENT_END) {
        if (endOfTournamentScreen) endOfTournamentScreen->Appear();
    } else if (promotedScreen) {
        promotedScreen->Appear();
        // Counts from the players of the division being left to those of the next, for example
        // from 1000 to 500. If there is no next division, the event's reached division gives the
        // end number.
        const int32_t from = board ? board->GetDivision().TotalPlayers : 0;
        const int32_t to = board && board->NextDivision() ? board->NextDivision()->TotalPlayers
                                                          : _tournamentEvent.ReachedDivision.TotalPlayers;
        // Does not wait for the screen's fade: the countdown runs on a sequence of its own beside
        // it.
        promotedScreen->PlayerCountDrop(from, to);
    }
    if (eventBus) {
        PlayAnimationRendererEvent celebrate;
        celebrate.tournamentEvent = _tournamentEvent;
        eventBus->GetEventBus().DispatchEvent(celebrate);
    }
    // Called while the screen is still fading in; the tap delay begins now and not at the end of
    // that animation.
    Finish(tapToContinueAnimationInteractableDelay);
}

void DivisionPage::Finish(float delay) {
    SetCloseButtonsInteractable(true);
    if (tapToContinue) {
        tapToContinue->GetSceneObject().SetActive(true);
        // The tap target is visible from here but does not react until the delay has passed.
        tapToContinue->SetInteractable(false);
    }
    // Only the end of a step is validated; the start and the end of a tournament pass through here
    // without it.
    if (_tournamentEvent.EventType == TournamentEventType::TOURNAMENT_STEP_END && _currentTournament)
        _currentTournament->ValidateStep(_tournamentEvent.FinalLeaderboard);
    _finished = true;
    // An earlier delay still running would make the tap target react too soon.
    _routine.Stop();
    _routine = EnableTapToContinue(delay);
}

engine::Routine DivisionPage::EnableTapToContinue(float delay) {
    co_await engine::DelayRealtime(std::chrono::duration<double>(delay));
    if (tapToContinue) tapToContinue->SetInteractable(true);
}

void DivisionPage::Update() {
    // A press brings the running part of the sequence to its end; the parts after it still play.
    if (engine::ui::EventSystem::PointerDownFrame() != engine::Clock::FrameCount()) return;
    if (divisionHighlightUI) divisionHighlightUI->CompleteSlide();
    // Finishes a copy, because the closing callback may start the next part, as the card flight
    // does with the emblem flight, and so assign this member while Kill is still running.
    Sequence running = _rankUpSequence;
    if (running.IsActive()) running.Kill(true);
}

void DivisionPage::HideScreens() {
    if (divisionHighlightUI) divisionHighlightUI->Hide();
    if (promotedScreen) promotedScreen->Hide();
    if (endOfTournamentScreen) endOfTournamentScreen->Hide();
}

void DivisionPage::SetCloseButtonsInteractable(bool interactable) {
    for (const auto& button : closeButtons)
        if (button) button->SetInteractable(interactable);
}

void DivisionPage::OnClose(const uiflow::Payload&) {
    _routine.Stop();
    // Killed without completing, unlike in Update, so no closing callback carries on to the next
    // part or to Finish after the page has closed.
    _rankUpSequence.Kill();
    if (divisionHighlightUI) {
        // A slide cut short never reaches OnSlideComplete, so its listener is taken off here and
        // the flag below reset with it.
        divisionHighlightUI->onSlideComplete.RemoveAllOf(this);
        divisionHighlightUI->Hide();
    }
    _slideListened = false;
    if (promotedScreen) promotedScreen->Hide();
    if (dummyDivisionInstance) dummyDivisionInstance->GetSceneObject().SetActive(false);
    // Each close leads back to the main page, whatever payload came with it.
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MainPage, {}, uiflow::OpenType::DEFAULT);
}

// The names are strings beside the member pointers, so renaming a member does not change its
// registered name.
REGISTER_TYPE(DivisionHighlightUI, engine::Behaviour) {
    type.FullName("Game.Tournaments.DivisionHighlightUI");
    type.Field("ownRectTransform", &DivisionHighlightUI::ownRectTransform);
    type.Field("initialWait", &DivisionHighlightUI::initialWait, engine::Optional);
    type.Field("moveAnimationTime", &DivisionHighlightUI::moveAnimationTime, engine::Optional);
    type.Field("punchStrength", &DivisionHighlightUI::punchStrength, engine::Optional);
    type.Field("punchAnimationTime", &DivisionHighlightUI::punchAnimationTime, engine::Optional);
}

REGISTER_TYPE(AppearingScreen, engine::Behaviour) {
    type.FullName("Game.Tournaments.AppearingScreen");
    type.Field("divisionThemeApplier", &AppearingScreen::divisionThemeApplier);
    type.Field("divisionSpriteRectTransform", &AppearingScreen::divisionSpriteRectTransform);
    type.Field("resourceDisplayer", &AppearingScreen::resourceDisplayer);
    type.Field("promotedCanvasGroup", &AppearingScreen::promotedCanvasGroup);
    type.Field("appearCanvasGroups", &AppearingScreen::appearCanvasGroups);
    type.Field("fadeAnimationTime", &AppearingScreen::fadeAnimationTime, engine::Optional);
    type.Field("delayBetweenFade", &AppearingScreen::delayBetweenFade, engine::Optional);
}

// Registers only the fields this screen adds; those it shares with the end screen are registered
// once, under AppearingScreen.
REGISTER_TYPE(DivisionPromotedScreen, AppearingScreen) {
    type.FullName("Game.Tournaments.DivisionPromotedScreen");
    type.Field("promotedToLabel", &DivisionPromotedScreen::promotedToLabel);
    type.Field("numberOfPlayersLabel", &DivisionPromotedScreen::numberOfPlayersLabel);
    type.Field("divisionBestPrizeLabel", &DivisionPromotedScreen::divisionBestPrizeLabel);
    type.Field("competeAgainstGroup", &DivisionPromotedScreen::competeAgainstGroup);
    type.Field("particleSystems", &DivisionPromotedScreen::particleSystems, engine::Optional);
}

// Adds no fields of its own, as it works entirely with those of its base.
REGISTER_TYPE(EndOfTournamentScreen, AppearingScreen) { type.FullName("Game.Tournaments.EndOfTournamentScreen"); }

REGISTER_TYPE(DivisionPage, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.DivisionPage");
    type.Field("closeButtons", &DivisionPage::closeButtons);
    type.Field("divisionHighlightUI", &DivisionPage::divisionHighlightUI);
    type.Field("divisionContainer", &DivisionPage::divisionContainer);
    type.Field("dummyDivisionInstance", &DivisionPage::dummyDivisionInstance);
    type.Field("promotedScreen", &DivisionPage::promotedScreen);
    type.Field("endOfTournamentScreen", &DivisionPage::endOfTournamentScreen);
    type.Field("tapToContinue", &DivisionPage::tapToContinue);
    type.Field("tapToContinueAnimationInteractableDelay", &DivisionPage::tapToContinueAnimationInteractableDelay,
               engine::Optional);
    type.Field("tapToContinueDefaultInteractableDelay", &DivisionPage::tapToContinueDefaultInteractableDelay,
               engine::Optional);
    type.Field("tournamentTipParent", &DivisionPage::tournamentTipParent);
    type.Field("tournamentTipText", &DivisionPage::tournamentTipText);
    type.Field("dummyDivisionSprite", &DivisionPage::dummyDivisionSprite);
    type.Field("dummyDivisionThemeApplier", &DivisionPage::dummyDivisionThemeApplier);
    // Unlike the two tap delays above, these four times of the flights are not marked optional.
    type.Field("fadeAnimationTime", &DivisionPage::fadeAnimationTime);
    type.Field("slideAnimationTime", &DivisionPage::slideAnimationTime);
    type.Field("waitBeforePromotedScreenTime", &DivisionPage::waitBeforePromotedScreenTime);
    type.Field("promotedSlideTime", &DivisionPage::promotedSlideTime);
    type.Field("eventBus", &DivisionPage::eventBus);
}

}  // namespace game::tournaments
