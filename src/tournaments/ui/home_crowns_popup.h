#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace game::tournaments {

/// Tells the player, back on the home page, how many leaderboard crowns the last race won and
/// where that puts them; the leaderboard manager closes it after a moment.
class HomeCrownsPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::HomeCrownsPopUp; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<engine::ui::Text> crownsText;
    engine::Ref<engine::ui::Text> rankText;

private:
    REFLECT(HomeCrownsPopup);
};

}  // namespace game::tournaments
