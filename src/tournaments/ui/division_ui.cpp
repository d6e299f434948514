/*
 * Fills division cards from tournament data and keeps a pooled column of them, one card per
 * division. UpdateDivisions takes the cards from the pool and calls DisplayDivision on each, which
 * stores the division on the card. TryGetDivisionUIInstance searches by that stored division, so
 * it finds nothing until the column has been filled once. The two free functions turn a rect's
 * world centre into an anchored position, which is how SetPosition lays a card over a rect that
 * may have another parent.
 */
#include "tournaments/ui/division_ui.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/displayer/resource_displayer.h"
#include "tournaments/tournament_helper.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/curve_behaviours.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::tournaments {

namespace {

// The returned text selects the card's UI state, so it must stay equal to the names registered for
// the enum at the end of the file. A value outside the enum falls back to "Default".
const char* StateName(DivisionUIState state) {
    switch (state) {
        case DivisionUIState::Current: return "Current";
        case DivisionUIState::Unlock: return "Unlock";
        default: return "Default";
    }
}

// Finds the division by equality. One that is not in the tournament gives the number of divisions,
// one past the last valid index, so the result must not index the list unchecked; RewardSizeAt
// clamps it.
size_t IndexOf(const Tournament& tournament, const Division& division) {
    const auto& divisions = tournament.Divisions();
    const auto found = std::find(divisions.begin(), divisions.end(), division);
    return static_cast<size_t>(found - divisions.begin());
}

// The popup must have a config before it is asked whether it is open; the config itself is not
// read.
bool DivisionListOpen() {
    uiflow::UIConfig* config = nullptr;
    return uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::PopupTournament_DivisionList, config) && config &&
           uiflow::UIFlowManager::IsOpened(uiflow::UIIds::PopupTournament_DivisionList);
}

}  // namespace

// Averages two opposite corners: (0, 0) and (4, 2) give (2, 1).
glm::vec3 WorldCentreOf(const engine::ui::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

// Both centres are taken into the parent's local space and only their difference is added, so the
// rect's own pivot and anchors drop out. With an anchored position of (10, 0), a centre now at (5,
// 5) and one wanted at (25, 5), the result is (30, 0). Without a RectTransform as parent the
// present position comes back, and the rect stays put.
glm::vec2 AnchoredPositionFor(const engine::ui::RectTransform& rect, glm::vec3 worldCentre) {
    const auto* parent = dynamic_cast<const engine::ui::RectTransform*>(rect.Parent());
    if (!parent) return rect.AnchoredPosition();
    const glm::vec2 now = parent->WorldToLocal(glm::vec2(WorldCentreOf(rect)));
    const glm::vec2 wanted = parent->WorldToLocal(glm::vec2(worldCentre));
    return rect.AnchoredPosition() + (wanted - now);
}

// The empty test has to come first, because size() - 1 is unsigned and would wrap around. With
// sizes {1, 1.5}, index 0 gives 1 and index 4 is clamped to 1, giving 1.5.
std::optional<float> DivisionUI::RewardSizeAt(const std::vector<float>& sizes, size_t index) {
    if (sizes.empty()) return std::nullopt;
    return sizes[std::min(index, sizes.size() - 1)];
}

void DivisionUI::DisplayDivision(const Tournament& tournament, const Division& division,
                                 DivisionUIState state, bool, bool skipAnimation) {
    // A reused card may have had its image switched off, so it is switched on again at each
    // display.
    if (divisionImageRectTransform) divisionImageRectTransform->GetSceneObject().SetActive(true);
    AssociatedDivision = division;
    if (stateMachine) stateMachine->SetState(StateName(state));
    if (divisionName) divisionName->SetText(division.LocalizedDivisionName);
    if (tooltipButton) {
        // Read at tap time, so that a reused card tells its present division.
        const engine::Ref<DivisionUI> self(this);
        // The captured handle is tested at each call, and an empty text stands in when it holds no
        // card.
        tooltipButton->DynamicTextFunc() = [self] { return self ? self->GetDivisionTooltip() : std::string(); };
    }
    if (graphicUIThemeApplier) {
        uiflow::GraphicUITheme* theme = nullptr;
        if (uiflow::GraphicUIThemeManager::TryGetThemeFromName(division.DivisionTheme, theme) && theme)
            graphicUIThemeApplier->ApplyTheme(theme);
    }
    if (divisionPlayerCount) divisionPlayerCount->SetText(std::to_string(division.TotalPlayers));
    const TournamentHelper::BestReward reward = TournamentHelper::GetDivisionBestReward(tournament, division);
    // Stored before the test for an empty id, so BestReward() is non-null after every display,
    // even for a division without a reward.
    _bestReward = std::make_shared<DefaultInventoryResource>(reward.id, reward.quantity);
    // Everything below concerns a card with a reward: the displayer, its size and the bump.
    if (reward.id.empty()) return;
    if (bestReward) bestReward->Set(reward.id, reward.quantity);
    const size_t index = IndexOf(tournament, division);
    if (const auto factor = RewardSizeAt(divisionBasedRewardSizes, index); factor && rewardRectTransform)
        rewardRectTransform->SetSizeDelta({*factor, *factor});
    if (!bumpBehavior) return;
    if (DivisionListOpen() && !skipAnimation) {
        // Cards further down start later: index 0 waits 1 * 0.05 + 0.15 = 0.2, index 3 waits 4 *
        // 0.05 + 0.15 = 0.35. The delay is set before the start so that this bump uses it.
        bumpBehavior->SetDelay(static_cast<float>(index + 1) * DIVISION_BUMP_DELAY + DIVISION_BUMP_BASE_DELAY);
        bumpBehavior->StartBump();
    } else {
        bumpBehavior->FinishInstant();
    }
}

// Matches centre to centre, so card and target may differ in size, pivot and parent.
void DivisionUI::SetPosition(const engine::ui::RectTransform& target) {
    if (ownRectTransform) ownRectTransform->SetAnchoredPosition(AnchoredPositionFor(*ownRectTransform, WorldCentreOf(target)));
}

void DivisionContainer::UpdateDivisions(const Tournament& tournament, bool showCurrentState, bool skipAnimation) {
    if (!divisionTemplate || !divisionParent) return;
    // The pool is built on the first update and kept; later updates first release every card, so
    // the loop below starts from an empty column.
    if (_divisionPool) {
        _divisionPool->ReleaseAll();
    } else {
        _divisionPool = std::make_unique<pool::ComponentObjectPool<DivisionUI>>(
            *divisionTemplate, divisionParent.Get(), true, 10, 100);
    }
    const int32_t current = tournament.CurrentDivisionIndex();
    const auto& divisions = tournament.Divisions();
    for (size_t k = 0; k < divisions.size(); ++k) {
        const auto index = static_cast<int32_t>(k);
        // With the player at index 2 of four divisions, cards 0 and 1 are Unlock, card 2 is
        // Current or Default depending on showCurrentState, and card 3 is Default.
        const DivisionUIState state = index < current    ? DivisionUIState::Unlock
                                      : index > current  ? DivisionUIState::Default
                                      : showCurrentState ? DivisionUIState::Current
                                                         : DivisionUIState::Default;
        DivisionUI& card = _divisionPool->Get(divisionParent.Get());
        // Released cards go back to the end, so the column keeps the divisions' order.
        card.GetTransform().SetAsLastSibling();
        card.GetSceneObject().SetName("Division" + std::to_string(k));
        card.DisplayDivision(tournament, divisions[k], state, showInfoButtons, skipAnimation);
    }
}

// Skips cards whose scene object is switched off. The pool owns the returned card, and the next
// update may give it another division, so look it up again rather than keep the pointer.
DivisionUI* DivisionContainer::TryGetDivisionUIInstance(const Division& division) const {
    if (!_divisionPool) return nullptr;
    for (const auto& card : _divisionPool->ActiveObjects())
        if (card && card->GetSceneObject().ActiveSelf() && card->AssociatedDivision == division)
            return card.Get();
    return nullptr;
}

// Unlike the lookup by division, this includes cards whose scene object is switched off.
std::vector<DivisionUI*> DivisionContainer::Cards() const {
    std::vector<DivisionUI*> cards;
    if (!_divisionPool) return cards;
    for (const auto& card : _divisionPool->ActiveObjects())
        if (card) cards.push_back(card.Get());
    return cards;
}

void DivisionContainer::Show() {
    if (divisionsCanvasGroup) divisionsCanvasGroup->SetAlpha(1);
}

// The sequence is handed to the caller, not stored here, so chaining or killing it is the caller's
// job. Without a canvas group it comes back empty and can still be chained.
engine::animation::Sequence DivisionContainer::Fade(float endValue, float duration) {
    using engine::animation::Tweens;
    engine::animation::Sequence sequence = engine::animation::Sequence::Create(*this);
    if (!divisionsCanvasGroup) return sequence;
    const engine::Ref<engine::ui::CanvasGroup> group = divisionsCanvasGroup;
    // The tween starts from the group's own alpha, not from a fixed value. Its callbacks hold a
    // Ref and test it, so they do nothing without a group.
    sequence.Append(Tweens::Float([group] { return group ? group->Alpha() : 0.0f; },
                                  [group](float alpha) {
                                      if (group) group->SetAlpha(alpha);
                                  },
                                  endValue, duration));
    return sequence;
}

// The cast is done once and cached. Callers need divisionParent to be set and to be a
// RectTransform, because the result is dereferenced without a test.
engine::ui::RectTransform& DivisionContainer::DivisionParentRectTransform() {
    if (!_divisionParentRectTransform && divisionParent)
        _divisionParentRectTransform = engine::Ref<engine::ui::RectTransform>(
            dynamic_cast<engine::ui::RectTransform*>(divisionParent.Get()));
    return *_divisionParentRectTransform;
}

REGISTER_TYPE(DivisionUIState) {
    type.Value("Current", DivisionUIState::Current);
    type.Value("Default", DivisionUIState::Default);
    type.Value("Unlock", DivisionUIState::Unlock);
}

REGISTER_TYPE(DivisionUI, engine::Behaviour) {
    type.FullName("Game.Tournaments.DivisionUI");
    type.Field("ownRectTransform", &DivisionUI::ownRectTransform);
    type.Field("stateMachine", &DivisionUI::stateMachine);
    type.Field("bestReward", &DivisionUI::bestReward);
    // May be left out: with no sizes, RewardSizeAt returns nothing and the reward keeps its
    // present size.
    type.Field("divisionBasedRewardSizes", &DivisionUI::divisionBasedRewardSizes, engine::Optional);
    type.Field("rewardRectTransform", &DivisionUI::rewardRectTransform);
    type.Field("graphicUIThemeApplier", &DivisionUI::graphicUIThemeApplier);
    type.Field("divisionName", &DivisionUI::divisionName);
    type.Field("divisionPlayerCount", &DivisionUI::divisionPlayerCount);
    type.Field("tooltipButton", &DivisionUI::tooltipButton);
    type.Field("divisionImageRectTransform", &DivisionUI::divisionImageRectTransform);
    type.Field("canvasGroup", &DivisionUI::canvasGroup);
    type.Field("bumpBehavior", &DivisionUI::bumpBehavior);
}

// The pool and the cached parent rect are not registered, since both are built on demand from the
// fields below.
REGISTER_TYPE(DivisionContainer, engine::Behaviour) {
    type.FullName("Game.Tournaments.DivisionContainer");
    type.Field("divisionTemplate", &DivisionContainer::divisionTemplate);
    type.Field("divisionParent", &DivisionContainer::divisionParent);
    type.Field("divisionsCanvasGroup", &DivisionContainer::divisionsCanvasGroup);
    type.Field("showInfoButtons", &DivisionContainer::showInfoButtons, engine::Optional);
}

}  // namespace game::tournaments
