/*
 * Shows the best reward and the remaining time of a tournament that has just started, then leads
 * on to the division page. OnOpen checks the payload and stores a copy of its event, and OnNext
 * later sends that stored event on. The time text is built once per opening and does not count
 * down here.
 */
#include "tournaments/ui/tournament_start_ui.h"

#include "core/time/time_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "rewards/displayer/resource_displayer.h"
#include "tournaments/tournament_helper.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {

void TournamentStartUI::Awake() {
    AUIFlowBehaviour::Awake();
    if (nextButton) nextButton->onClick.Add(this, &TournamentStartUI::OnNext);
}

std::string TournamentStartUI::RemainingTimeText(const Tournament& tournament, const std::string& colour) {
    TournamentClockTimer* timer = tournament.TournamentTimer();
    // A missing timer reads as finished too, so the code below can rely on having one.
    if (!tournament.IsInProgress() || !timer) return uiflow::Localize::Translate(FINISHED_LOC);
    std::string text = uiflow::Localize::Translate(ENDS_IN_LOC);
    // The colour is given without a hash sign, which is added here: FFCF01 becomes #FFCF01 in the
    // tag around the time.
    TournamentHelper::ReplaceAll(text, "{[ENDS_IN]}",
               "<color=#" + colour + ">" + TimeManager::FormatTimeShort(timer->TimeLeft()) + "</color>");
    return text;
}

void TournamentStartUI::OnOpen(const uiflow::Payload& payload) {
    const auto* event = payload ? payload.TryAs<TournamentEvent>() : nullptr;
    if (!event || event->EventType != TournamentEventType::TOURNAMENT_START || !event->Tournament) return;
    _tournamentEvent = *event;
    const TournamentHelper::BestReward reward = TournamentHelper::GetSavedBestReward(*event->Tournament);
    // With no saved reward id the displayer keeps what it showed before.
    if (resourceDisplayer && !reward.id.empty()) resourceDisplayer->Set(reward.id, 1);
    if (remainingTimeText) remainingTimeText->SetText(RemainingTimeText(*event->Tournament, remainingTimeColor));
}

void TournamentStartUI::OnNext() {
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupTournamentStart_New);
    // The popup closes in either case; the division page opens only for a stored start event.
    if (_tournamentEvent.EventType != TournamentEventType::TOURNAMENT_START) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::TournamentDivisionsPage, uiflow::Payload::Of(_tournamentEvent),
                                       uiflow::OpenType::DEFAULT);
}

REGISTER_TYPE(TournamentStartUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.TournamentStartUI");
    type.Field("resourceDisplayer", &TournamentStartUI::resourceDisplayer);
    type.Field("nextButton", &TournamentStartUI::nextButton);
    type.Field("remainingTimeText", &TournamentStartUI::remainingTimeText);
    type.Field("remainingTimeColor", &TournamentStartUI::remainingTimeColor, engine::Optional);
}

}  // namespace game::tournaments
