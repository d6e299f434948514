#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::tournaments {

/// The local leaderboard's period is over: the player's final rank and its reward, taken free
/// or doubled for the gem price beside it.
class LeaderboardEndPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournamentEnd; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> rankText;
    engine::Ref<rewards::ResourceDisplayer> rewardDisplayer;
    engine::Ref<engine::ui::Button> claimButton;
    engine::Ref<engine::ui::Button> doubleButton;
    engine::Ref<engine::ui::Text> priceText;

protected:
    void Awake() override;

private:
    REFLECT(LeaderboardEndPopup);

    void OnClaim();
    void OnDouble();
};

}  // namespace game::tournaments
