#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
}

namespace game::tournaments {

/// The tournament's rules, with one info button per tournament size that opens the content of
/// that size's chest on top of it.
class TournamentRulesPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::TournamentRulesPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    engine::Ref<engine::ui::Button> smallTournamentInfo;
    std::string smallTournamentId;
    engine::Ref<engine::ui::Button> bigTournamentInfo;
    std::string bigTournamentId;
    engine::Ref<engine::ui::Button> megaTournamentInfo;
    std::string megaTournamentId;

private:
    REFLECT(TournamentRulesPopup);
    static void OpenChest(const std::string& chestId);
};

}  // namespace game::tournaments
