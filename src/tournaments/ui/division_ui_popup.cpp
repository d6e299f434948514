/*
 * Opens the division list: it fills the cards and the steps strip from the tournament in the
 * payload, then grows the strip and titles from nothing. The count of earlier openings decides
 * whether that intro plays or is skipped to its end.
 */
#include "tournaments/ui/division_ui_popup.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/ui/widgets/button.h"
#include "tournaments/tournament.h"
#include "tournaments/ui/division_ui.h"
#include "tournaments/ui/steps_container.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {

using engine::animation::Sequence;
using engine::animation::Tweens;

void DivisionUIPopup::OnOpen(const uiflow::Payload& payload) {
    if (infoButton) {
        // Removing first keeps one click from opening the rules twice when OnOpen runs again
        // without a close between.
        infoButton->onClick.RemoveAllOf(this);
        infoButton->onClick.Add(this, &DivisionUIPopup::OnInfoButton);
    }
    const auto* tournament = payload ? payload.TryAs<TournamentPtr>() : nullptr;
    // Without a tournament the info button still works, but the opening is not counted, so the
    // intro remains for the next one.
    if (!tournament || !*tournament) return;
    const bool reopened = nbOpenings > 0;
    if (divisionContainer) divisionContainer->UpdateDivisions(**tournament, true, reopened);
    if (stepsContainer) stepsContainer->InitSteps(**tournament);
    // An intro still running would write to the same scales as the new one.
    _introSequence.Kill();
    _introSequence = Sequence::Create(*this);
    if (stepsContainer) {
        stepsContainer->GetTransform().SetLocalScale(glm::vec3(0));
        _introSequence.Append(Tweens::LocalScale(stepsContainer->GetTransform(), glm::vec3(1), 0.65f));
    }
    for (const auto& title : {divisionTitle, rewardTitle}) {
        if (!title) continue;
        title->SetLocalScale(glm::vec3(0));
        // Joined tweens run beside the strip's: titles finish at 0.5, the strip at 0.65.
        _introSequence.Join(Tweens::LocalScale(*title, glm::vec3(1), 0.5f));
    }
    // Completes the sequence instead of dropping it, which would leave the scales at zero.
    if (reopened) _introSequence.Kill(true);
    ++nbOpenings;
}

void DivisionUIPopup::OnClose(const uiflow::Payload&) {
    if (infoButton) infoButton->onClick.RemoveAllOf(this);
}

void DivisionUIPopup::OnInfoButton() {
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::TournamentRulesPopup, {}, uiflow::OpenType::DEFAULT);
}

REGISTER_TYPE(DivisionUIPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.DivisionUIPopup");
    type.Field("infoButton", &DivisionUIPopup::infoButton);
    type.Field("divisionContainer", &DivisionUIPopup::divisionContainer);
    type.Field("stepsContainer", &DivisionUIPopup::stepsContainer);
    type.Field("divisionTitle", &DivisionUIPopup::divisionTitle);
    type.Field("rewardTitle", &DivisionUIPopup::rewardTitle);
}

}  // namespace game::tournaments
