#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class IslandTrophyTitle;
class ProgressIconStateController;
class RoadRewardView;

/// How the champion league's cups are won, opened from the champion league's information: each
/// island past the road's end is a cup, the cups of a cycle earn the cycle's reward, then a new
/// cycle begins. In the champion league it also shows the cup being played, how many cups of
/// the cycle are won and the cycle's reward; below it, it says where the cups begin.
class TrophyCupInfoPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* REACH_KEY = "CUP_INFO_REACH";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::TrophyCupInfoPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<engine::SceneObject> currentCupSection;
    engine::Ref<IslandTrophyTitle> cupTitle;
    engine::Ref<engine::ui::Image> cupImage;
    engine::Ref<engine::ui::Text> cupCountText;
    engine::Ref<ProgressIconStateController> cupIcons;
    engine::Ref<RoadRewardView> cycleReward;
    /// Shown instead of the current cup while the player is below the champion league.
    engine::Ref<engine::ui::Text> reachText;

private:
    REFLECT(TrophyCupInfoPopup);
    /// Fills the current cup; false when there is none to show.
    bool ShowCurrentCup();
};

}  // namespace game
