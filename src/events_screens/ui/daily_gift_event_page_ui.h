#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/rolling/rolling_timer.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
}  // namespace engine::ui
namespace game::liveevents {
class TimerDisplayer;
}
namespace game::events {
class MountainQuestPage;
}

/// The daily gift block of an event's page (the mountain quest's, the event lobby's): the day's
/// gift of the current event to claim, or the time until the next one. It is evaluated again at
/// each opening, when its countdown ends and when a claim finds the gift gone; a claim itself
/// hands over to the reward page.
class DailyGiftEventPageUI : public game::uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* DAILY_GIFT_LOCATION = "daily_gift";
    static constexpr const char* DAILY_GIFT_DESCRIPTION = "DAILY_GIFT_DESCRIPTION";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    game::uiflow::UIIds Id() const override { return page; }
    void OnOpen(const game::uiflow::Payload& payload) override;
    void OnClose(const game::uiflow::Payload& payload) override;

    void UpdateClaimButtonAvailability();
    void OnClickClaimButton();
    void ShowDailyGiftTooltip();

    engine::Ref<engine::ui::Button> claimButton;
    engine::Ref<engine::ui::Button> tooltipButton;
    engine::Ref<engine::ui::Image> availableGiftImage;
    engine::Ref<engine::ui::Image> unavailableGiftImage;
    engine::Ref<engine::SceneObject> availableHolder;
    engine::Ref<engine::SceneObject> unavailableHolder;
    engine::Ref<game::liveevents::TimerDisplayer> timerDisplayer;
    engine::Ref<game::events::MountainQuestPage> mountainQuestPage;
    engine::Ref<engine::ui::RectTransform> tooltipAnchor;
    /// The page whose opening and closing the block follows.
    game::uiflow::UIIds page = game::uiflow::UIIds::MountainQuestPage;

private:
    REFLECT(DailyGiftEventPageUI);

    std::string _gameEventId;
    /// The countdown to the next gift, which the timer display reads while it runs.
    engine::Owned<game::events::RollingTimer> _nextGiftTimer;
};
