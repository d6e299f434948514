/*
 * Shows how a tournament step or a whole tournament ended for the local player, then pays the
 * rewards and leads to the division page. OnOpen hands a matching event to SetUp, which resets the
 * screen, waits for the leaderboard and passes it to OnLeaderboardSorted to fill and place the
 * list. OnNext reads the stored event, player entry and division as they stand, whether or not the
 * fetch has ended, so SetUp gives them values before it waits. When there are rewards, a one-shot
 * listener points the reward page back to the division page.
 */
#include "tournaments/ui/tournament_summary_popup.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/ui/leaderboard_ui_popup.h"
#include "tournaments/ui/steps_container.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {

namespace {

// One unit is enough to count as owned. Without the inventory service the answer is false, so
// RewardsOf then treats a skin as not yet owned and grants it.
bool OwnsAlready(const std::string& resourceId) {
    auto* inventory = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
    return inventory && inventory->GetQuantity(resourceId) >= 1;
}

void Show(const engine::Ref<engine::ui::Text>& text, bool shown) {
    if (text) text->GetSceneObject().SetActive(shown);
}

}  // namespace

void TournamentSummaryPopup::Awake() {
    AUIFlowBehaviour::Awake();
    if (nextButton) nextButton->onClick.Add(this, &TournamentSummaryPopup::OnNext);
}

void TournamentSummaryPopup::OnDestroy() {
    if (nextButton) nextButton->onClick.RemoveAllOf(this);
    // The flag is set exactly while the reward page listener is registered. Leaving it registered
    // would let the flow manager call into a destroyed popup.
    if (_divisionPageAfterRewards)
        uiflow::UIFlowManager::RemoveListener(
            uiflow::UIFlowManager::State::Open, uiflow::UIIds::RewardPage,
            uiflow::CallbackDelegate(this, &TournamentSummaryPopup::OnRewardPageOpened));
    AUIFlowBehaviour::OnDestroy();
}

void TournamentSummaryPopup::OnOpen(const uiflow::Payload& payload) {
    const auto* event = payload ? payload.TryAs<TournamentEvent>() : nullptr;
    if (event && event->Tournament) {
        // Only the end of a tournament passes a start time to the fetch; a step end passes none.
        // Any other event leaves the stored state alone, though the labels below are still
        // initialised.
        if (event->EventType == TournamentEventType::TOURNAMENT_END)
            SetUp(*event, event->TournamentStartTime);
        else if (event->EventType == TournamentEventType::TOURNAMENT_STEP_END)
            SetUp(*event, std::nullopt);
    }
    // The two fixed labels are initialised as qualified-only rows, which show just the separator
    // text, so a default entry is enough.
    const RankedTournamentPlayer separator;
    if (staticQualifiedTopLabel)
        staticQualifiedTopLabel->Init(_tournamentEvent.Tournament, separator, true, true, false);
    if (staticQualifiedBottomLabel)
        staticQualifiedBottomLabel->Init(_tournamentEvent.Tournament, separator, true, true, false);
}

// Keeps the local player's entry and the leaderboard it came from in step, because OnNext pays
// from the first and sends the second on inside the event. A null leaderboard resets the entry to
// a default one.
void TournamentSummaryPopup::TakeEntry(const TournamentLeaderboardPtr& leaderboard) {
    _localTournamentPlayer =
        leaderboard ? leaderboard->LocalPlayerRanked() : RankedTournamentPlayer();
    _tournamentEvent.FinalLeaderboard = leaderboard;
}

// Takes the event by value: the coroutine goes on using it after the wait, when the payload behind
// OnOpen's pointer may be gone.
engine::Task<void> TournamentSummaryPopup::SetUp(TournamentEvent event,
                                                 std::optional<int64_t> start) {
    if (loadingPanel) loadingPanel->SetActive(true);
    _tournamentEvent = event;
    _finishedTournament = event.Tournament;
    // Until the fetch ends, Next pays from the event's own final leaderboard, never from an
    // earlier opening's.
    TakeEntry(event.FinalLeaderboard);
    // The final leaderboard's own division is preferred; the tournament's record for the player's
    // current step is the fallback. OnLeaderboardSorted sets the division again once the fetch is
    // done.
    _reachedDivision =
        event.FinalLeaderboard
            ? event.FinalLeaderboard->GetDivision()
            : _finishedTournament->PlayerDivisionAtStep(_finishedTournament->PlayerStep());
    if (scroller) {
        scroller->ClearAllInstances();
        scroller->ClearAllData();
    }
    // This points at an item held by the scroller, whose data has just been cleared, so it must be
    // reset before a scroll event can read it.
    _staticQualifiedInstance = nullptr;
    const bool stepEnd = event.EventType == TournamentEventType::TOURNAMENT_STEP_END;
    for (const auto& object : endOfStepObjects)
        if (object) object->SetActive(stepEnd);
    for (const auto& object : endOfTournamentObjects)
        if (object) object->SetActive(!stepEnd);
    if (!event.StepIdx) co_return;
    const TournamentPtr tournament = _finishedTournament;
    const TournamentLeaderboardPtr leaderboard =
        co_await Tournament::GetLeaderboardAtStep(tournament, *event.StepIdx, true, start);
    // Another opening may have replaced the finished tournament during the wait. The local copy
    // reveals that, and the late answer is dropped instead of filling the list of a different
    // tournament.
    if (tournament != _finishedTournament || !leaderboard) co_return;
    if (loadingPanel) loadingPanel->SetActive(false);
    OnLeaderboardSorted(leaderboard);
}

// Fills the list and brings the local player's row into view. A far row is reached by a jump and
// then an animated scroll, a near one at once with scrolling briefly locked.
void TournamentSummaryPopup::OnLeaderboardSorted(const TournamentLeaderboardPtr& leaderboard) {
    TakeEntry(leaderboard);
    // Has to precede Populate, which takes the division name, the theme and the number of promoted
    // players from it.
    _reachedDivision = _finishedTournament->PlayerDivisionAtStep(_finishedTournament->PlayerStep());
    const int32_t index = Populate(leaderboard);
    if (!scroller) return;
    scroller->ClearAllInstances();
    scroller->RecomputeAllItemsPos();
    scroller->GoToItem(0, 0.5f, 0.5f, false);
    scroller->RegisterScroll();
    // The popup can be opened again with the same scroller, so the flag keeps the handler from
    // being added twice.
    if (!_listening) scroller->scrollEvent.Add(this, &TournamentSummaryPopup::OnListScrolled);
    _listening = true;
    scroller->RecomputeAllItemsPos();
    scroller->UpdateAllItemsVisibility();
    // Shortens the animation for a player far down the list. If the maximum were 20 and the index
    // 50, the list would jump to 30 and animate only the last 20 items.
    if (index > LeaderboardUIPopup::MAX_PLAYER_COUNT_SCROLL)
        scroller->GoToItem(index - LeaderboardUIPopup::MAX_PLAYER_COUNT_SCROLL, 0.5f, 0.5f, false);
    if (index >= LeaderboardUIPopup::MIN_PLAYER_COUNT_SCROLL) {
        // The parameter object belongs to the scroller and is reused, so a completion callback
        // left from another scroll must not fire here.
        scroller->_defaultAnimatedScrollParam.onCompleteScroll = nullptr;
        scroller->GoToItem(index, 0.5f, 0.5f, true, &scroller->_defaultAnimatedScrollParam);
        return;
    }
    if (scroller->ScrollRect()) scroller->ScrollRect()->vertical = false;
    // Populate returns -1 when it finds no row for the player, which becomes 0 here and shows the
    // top of the list.
    scroller->GoToItem(std::max(index, 0), 0.5f, 0.5f, false);
    // Stopping the earlier routine keeps it from unlocking the list before this opening's own
    // delay has passed.
    _scrollRoutine.Stop();
    _scrollRoutine = EnableScrollLater();
}

engine::Routine TournamentSummaryPopup::EnableScrollLater() {
    // The scroller is tested again after the wait, since it may have gone in the meantime.
    co_await engine::Delay(std::chrono::duration<double>(0.2));
    if (scroller && scroller->ScrollRect()) scroller->ScrollRect()->vertical = true;
}

// Fills the labels, theme, steps and list from the stored event and division, and returns the
// local player's index among the leaderboard entries, or -1. The separator is not counted in that
// index. It adds to the list without clearing it, so SetUp has to empty the scroller first.
int32_t TournamentSummaryPopup::Populate(const TournamentLeaderboardPtr& leaderboard) {
    if (divisionLabel) divisionLabel->SetText(_reachedDivision.LocalizedDivisionName);
    if (finalDivisionLabel) finalDivisionLabel->SetText(_reachedDivision.LocalizedDivisionName);
    uiflow::GraphicUITheme* theme = nullptr;
    if (divisionThemeApplier &&
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(_reachedDivision.DivisionTheme, theme) &&
        theme)
        divisionThemeApplier->ApplyTheme(theme);
    // The steps display gets the number after the ended step: an ended step 2 is passed as 3, and
    // an event without a step passes none.
    if (stepsContainer)
        stepsContainer->InitSteps(*_finishedTournament,
                                  _tournamentEvent.StepIdx
                                      ? std::optional<int32_t>(*_tournamentEvent.StepIdx + 1)
                                      : std::nullopt);
    // Both texts start hidden, so that the end of a tournament and a step ended in the last
    // division, where neither applies, show no text left from an earlier opening.
    Show(promotedText, false);
    Show(notPromotedText, false);
    const bool stepEnd = _tournamentEvent.EventType == TournamentEventType::TOURNAMENT_STEP_END;
    if (stepEnd && !TournamentHelper::IsLastDivision(*_finishedTournament, _reachedDivision)) {
        Show(promotedText, _localTournamentPlayer.IsPromoted);
        Show(notPromotedText, !_localTournamentPlayer.IsPromoted);
    }
    int32_t target = -1;
    if (!scroller || !playerTemplate) return target;
    const engine::Ref<TournamentPlayerUI> rowTemplate(
        playerTemplate->GetComponent<TournamentPlayerUI>());
    if (!rowTemplate) return target;
    const int32_t promoted = _reachedDivision.NumberOfPromotedPlayers;
    const auto& entries = leaderboard->RankedTournamentPlayers();
    for (size_t e = 0; e < entries.size(); ++e) {
        // The separator goes in before the first entry that is not promoted. With 3 promoted
        // players it precedes entries[3], the fourth row. If the count is negative or not below
        // the number of entries, no separator is added and the pointer stays null.
        if (static_cast<int32_t>(e) == promoted) {
            // The entry only fills the parameter here, because the qualified flag, the first true,
            // makes this item a separator.
            auto separator = std::make_shared<TournamentPlayerScrollableElement>(
                TournamentPlayerScrollableElement::InitParams{_finishedTournament, rowTemplate,
                                                              entries[e], true, false, false});
            separator->OverrideSize.y = QUALIFIED_DEFAULT_HEIGHT;
            _staticQualifiedInstance = &scroller->AddItem(separator);
        }
        scroller->AddItem(std::make_shared<TournamentPlayerScrollableElement>(
            TournamentPlayerScrollableElement::InitParams{_finishedTournament, rowTemplate,
                                                          entries[e], false, false, true}));
        // The player is recognised by rank, not by identity, so the local entry has to come from
        // this same leaderboard; OnLeaderboardSorted sees to that by calling TakeEntry first.
        if (entries[e].Rank == _localTournamentPlayer.Rank) target = static_cast<int32_t>(e);
    }
    return target;
}

// Shows a fixed label at the top or bottom edge while the separator row is scrolled out of view
// there. Without a separator in the list both labels stay as they are.
void TournamentSummaryPopup::OnListScrolled() {
    if (!scroller || !_staticQualifiedInstance) return;
    // Adding the scroll offset turns the item's place in the list into one relative to the
    // viewport, where y is 0 at the top and falls towards the bottom.
    const float y = _staticQualifiedInstance->pos.y + scroller->CurrentScrollPos().y;
    const float h = _staticQualifiedInstance->size.y;
    const float viewport = scroller->ViewportHeight();
    // With a height of 100, the top label shows from y = -25 upwards: -20 gives 5 and shows it,
    // -30 gives -5 and hides it.
    if (staticQualifiedTopLabel)
        staticQualifiedTopLabel->GetSceneObject().SetActive(y + h * 0.25f >= 0);
    // With a viewport of 800 and a height of 100, the bottom label shows from y = -700 downwards:
    // -700 gives 0 and shows it, -650 gives 50 and hides it.
    if (staticQualifiedBottomLabel)
        staticQualifiedBottomLabel->GetSceneObject().SetActive(viewport + y - h <= 0);
}

// Builds the list to pay without changing any state. The reward of the rank comes first, and the
// best reward can only be added to it: an entry without a rank reward gets an empty list.
std::vector<ResourcePtr> TournamentSummaryPopup::RewardsOf(const TournamentEvent& event,
                                                           const RankedTournamentPlayer& local) {
    std::vector<ResourcePtr> rewards;
    if (!local.Reward || local.Reward->resourceId.empty()) return rewards;
    rewards.push_back(InventoryResourceFactory::ResourceFromResourceId(
        local.Reward->resourceId, local.Reward->resourceQuantity));
    // The week's top prize goes with the end of the tournament, to a ranked player of the last
    // division, judged on this final leaderboard alone.
    if (event.EventType != TournamentEventType::TOURNAMENT_END || !event.Tournament) return rewards;
    if (!TournamentHelper::IsEligibleForTournamentBestReward(*event.Tournament, local.Rank))
        return rewards;
    const TournamentHelper::BestReward best =
        TournamentHelper::GetSavedBestReward(*event.Tournament);
    if (best.id.empty()) return rewards;
    // A saved quantity below 1 is raised to 1, so a prize with an id is never granted zero times.
    ResourcePtr resource =
        InventoryResourceFactory::ResourceFromResourceId(best.id, std::max(best.quantity, 1));
    // Only skins are held back when already owned; other kinds of resource are granted again.
    if (std::dynamic_pointer_cast<SkinInventoryResource>(resource) && OwnsAlready(best.id))
        return rewards;
    rewards.push_back(std::move(resource));
    return rewards;
}

// Closes the popup, pays what is due and moves on to the division page, directly or by way of the
// reward page. The event has to be completed before it goes into a payload, since the division
// page is given that payload.
void TournamentSummaryPopup::OnNext() {
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupTournamentEnd_New,
                                        uiflow::Payload::Of(_finishedTournament));
    if (!_finishedTournament) return;
    _tournamentEvent.ReachedDivision = _reachedDivision;
    TournamentHelper::SetReachedEndStep(*_finishedTournament, true);
    const bool stepEnd = _tournamentEvent.EventType == TournamentEventType::TOURNAMENT_STEP_END;
    // The week's end plays on the division page too: the division the week ended in, with the
    // best reward that division pays.
    if (!stepEnd) {
        const TournamentHelper::BestReward best =
            TournamentHelper::GetDivisionBestReward(*_finishedTournament, _reachedDivision);
        _tournamentEvent.BestRewardId = best.id;
        _tournamentEvent.BestRewardQuantity = best.quantity;
    }
    std::vector<ResourcePtr> rewards = RewardsOf(_tournamentEvent, _localTournamentPlayer);
    if (!rewards.empty()) {
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        visibility.showRewards = true;
        InventoryAnalyticsParams analytics;
        analytics.location = "tournament";
        analytics.source = "tournament";
        analytics.funnelId = TournamentManager::GetActiveTournamentId(*_finishedTournament);
        analytics.costType = "Free";
        analytics.costValue = 0;
        analytics.isChoosable = "false";
        // The reward page goes back to the division page when it closes: the page it replaces
        // is noted as it opens, so the division page is noted once it has opened.
        uiflow::UIFlowManager::SetLastClosedConfig(uiflow::UILayerIds::PageLayer,
                                                   uiflow::UIIds::TournamentDivisionsPage,
                                                   uiflow::Payload::Of(_tournamentEvent));
        // Registered before the resources are added, because that call asks for the rewards to be
        // shown and may open the reward page at once. The flag prevents a second registration if
        // Next is pressed again before the page opens.
        if (!_divisionPageAfterRewards)
            uiflow::UIFlowManager::AddListener(
                uiflow::UIFlowManager::State::Open, uiflow::UIIds::RewardPage,
                uiflow::CallbackDelegate(this, &TournamentSummaryPopup::OnRewardPageOpened));
        _divisionPageAfterRewards = true;
        if (InventoryManager* inventory = RunningManager<InventoryManager>())
            inventory->AddResourcesToInventory(rewards, visibility, analytics);
    } else {
        // A tournament end already had its best reward filled in above; a step end gets it here,
        // just before the event is sent.
        if (stepEnd) {
            const TournamentHelper::BestReward best =
                TournamentHelper::GetDivisionBestReward(*_finishedTournament, _reachedDivision);
            _tournamentEvent.BestRewardId = best.id;
            _tournamentEvent.BestRewardQuantity = best.quantity;
        }
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::TournamentDivisionsPage,
                                           uiflow::Payload::Of(_tournamentEvent),
                                           uiflow::OpenType::DEFAULT);
    }
    // Comes last, so that the rewards and the division above are read before the tournament is
    // ended.
    if (!stepEnd) TournamentHelper::EndTournament(_finishedTournament);
}

// Runs once per payout: it clears the flag and unregisters itself, so that later openings of the
// reward page for other reasons do not lead to the division page.
void TournamentSummaryPopup::OnRewardPageOpened(const uiflow::Payload&) {
    if (!_divisionPageAfterRewards) return;
    _divisionPageAfterRewards = false;
    uiflow::UIFlowManager::RemoveListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::RewardPage,
        uiflow::CallbackDelegate(this, &TournamentSummaryPopup::OnRewardPageOpened));
    uiflow::UIFlowManager::SetLastClosedConfig(uiflow::UILayerIds::PageLayer,
                                               uiflow::UIIds::TournamentDivisionsPage,
                                               uiflow::Payload::Of(_tournamentEvent));
}

// The methods above test each of these references before use, so one left unset drops its own part
// of the screen and the rest still works.
REGISTER_TYPE(TournamentSummaryPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.TournamentSummaryPopup");
    type.Field("playerTemplate", &TournamentSummaryPopup::playerTemplate);
    type.Field("scroller", &TournamentSummaryPopup::scroller);
    type.Field("endOfStepObjects", &TournamentSummaryPopup::endOfStepObjects);
    type.Field("endOfTournamentObjects", &TournamentSummaryPopup::endOfTournamentObjects);
    type.Field("loadingPanel", &TournamentSummaryPopup::loadingPanel);
    type.Field("stepsContainer", &TournamentSummaryPopup::stepsContainer, engine::Optional);
    type.Field("divisionThemeApplier", &TournamentSummaryPopup::divisionThemeApplier,
               engine::Optional);
    type.Field("divisionLabel", &TournamentSummaryPopup::divisionLabel, engine::Optional);
    type.Field("finalDivisionLabel", &TournamentSummaryPopup::finalDivisionLabel, engine::Optional);
    type.Field("promotedText", &TournamentSummaryPopup::promotedText);
    type.Field("notPromotedText", &TournamentSummaryPopup::notPromotedText);
    type.Field("staticQualifiedTopLabel", &TournamentSummaryPopup::staticQualifiedTopLabel);
    type.Field("staticQualifiedBottomLabel", &TournamentSummaryPopup::staticQualifiedBottomLabel);
    type.Field("nextButton", &TournamentSummaryPopup::nextButton, engine::Optional);
}

}  // namespace game::tournaments
