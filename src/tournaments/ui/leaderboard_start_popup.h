#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game::tournaments {

/// Invites the player into the local leaderboard's new period: its name, what it is about, how
/// many take part and how long the period still runs. Start fills the field and opens the
/// running leaderboard.
class LeaderboardStartPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournamentStart; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Text> playersText;
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Button> startButton;

protected:
    void Awake() override;

private:
    REFLECT(LeaderboardStartPopup);

    void OnStart();
};

}  // namespace game::tournaments
