#pragma once

#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
namespace game::gamedata {
class LootPoolItemSelector;
}

namespace game::tournaments {

class Tournament;

/// A speech bubble on the leaderboard that, once in each tournament step, teases one reward
/// drawn from the tournament's best-reward pool. The step it last showed for is kept in the
/// player's synchronised save, so the bubble stays quiet on every device until the next step.
class TournamentBestRewardBubble : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* LAST_DAY_KEY = "TournamentBestRewardBubble_LastDay";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournamentInProgress_New; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// Whether the bubble is due for the tournament's running step; when it is, the step is
    /// recorded as shown.
    static bool ConsumeDue(const Tournament& tournament);
    /// Shows a fresh draw of the tournament's best-reward pool; false (bubble hidden) when the
    /// pool gives nothing.
    bool ShowReward(const Tournament& tournament);
    void Hide();

    engine::Ref<engine::ui::Image> bestRewardImage;
    engine::Ref<engine::ui::Text> bestRewardQuantity;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    /// Plays the clip that shows the bubble.
    engine::Ref<engine::animation::ClipPlayer> bubbleAnimation;
    std::string bubbleClip;

private:
    REFLECT(TournamentBestRewardBubble);
    engine::Routine ShowLater();

    std::shared_ptr<gamedata::LootPoolItemSelector> _selector;
    engine::Routine _showRoutine;
};

}  // namespace game::tournaments
