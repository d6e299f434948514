/*
 * Binds three info buttons to the chests whose ids sit beside them, for as long as the popup is
 * open. OnOpen attaches a tap handler to each button, the handler passes its id to OpenChest, and
 * OnClose detaches the handlers again. The popup itself is the owner key of each handler, which is
 * how both methods know what to remove.
 */
#include "tournaments/ui/tournament_rules_popup.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "rewards/chests/chest_info.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {

void TournamentRulesPopup::OpenChest(const std::string& chestId) {
    rewards::ChestContentInfoUIPopup::OpenParam parameter;
    parameter.rewardId = chestId;
    parameter.itemModel = InventoryResourceFactory::ResourceFromResourceId(chestId, 1);
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupChestContentInfoUI, uiflow::Payload::Of(parameter),
                                       uiflow::OpenType::STACK);
}

void TournamentRulesPopup::OnOpen(const uiflow::Payload&) {
    // Each button is bound afresh, so that a reopened popup opens one chest per tap.
    const auto bind = [this](const engine::Ref<engine::ui::Button>& button, const std::string& chestId) {
        // A button left unset is skipped, and the others still get their handlers.
        if (!button) return;
        button->onClick.RemoveAllOf(this);
        // The id is captured by value: the handler outlives this call, and it keeps the id the
        // popup had when it opened.
        button->onClick.Add(this, "chest", [chestId] { OpenChest(chestId); });
    };
    bind(smallTournamentInfo, smallTournamentId);
    bind(bigTournamentInfo, bigTournamentId);
    bind(megaTournamentInfo, megaTournamentId);
}

void TournamentRulesPopup::OnClose(const uiflow::Payload&) {
    for (const auto& button : {smallTournamentInfo, bigTournamentInfo, megaTournamentInfo})
        if (button) button->onClick.RemoveAllOf(this);
}

REGISTER_TYPE(TournamentRulesPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.TournamentRulesPopup");
    type.Field("smallTournamentInfo", &TournamentRulesPopup::smallTournamentInfo);
    type.Field("smallTournamentId", &TournamentRulesPopup::smallTournamentId);
    type.Field("bigTournamentInfo", &TournamentRulesPopup::bigTournamentInfo);
    type.Field("bigTournamentId", &TournamentRulesPopup::bigTournamentId);
    type.Field("megaTournamentInfo", &TournamentRulesPopup::megaTournamentInfo);
    type.Field("megaTournamentId", &TournamentRulesPopup::megaTournamentId);
}

}  // namespace game::tournaments
