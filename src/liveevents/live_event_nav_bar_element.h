#pragma once

#include <string>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/currencies/currency_manager.h"
#include "ui/flow/navbar/nav_bar_element.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace game::uiflow {

/// The live event button of the bar: a bubble over the home page with the live event manager's
/// word, the squad power it counts (a punch on each change), and a click, once online, that the
/// live event manager leads to the running event's page, its teasing or its end.
class LiveEventNavBarElement : public NavBarElement, public ICurrencyHolder {
public:
    static constexpr float FADE_DURATION = 0.4f;

    bool IsBeingUpdated() const override { return _isBeingUpdated; }
    void SetIsBeingUpdated(bool updating) override { _isBeingUpdated = updating; }
    /// The squad power shown here changed: a punch of the button's scale.
    void ForceUpdate() override;

    engine::Ref<engine::ui::CanvasGroup> bubbleHolderCanvas;
    engine::Ref<engine::ui::Text> bubbleText;
    engine::Ref<engine::animation::ClipPlayer> bubbleAnimation;
    engine::Ref<engine::SceneObject> redDotUI;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnButtonClick() override;

private:
    REFLECT(LiveEventNavBarElement);
    void RefreshBubble();
    void HideBubble();
    void OnScreenOpen(UIConfig& config, const Payload& payload, const AnalyticsParams& analytics,
                      UIConfig::CloseStrategy strategy);

    bool _isBeingUpdated = false;
    engine::animation::Sequence _punch;
    engine::animation::Sequence _fade;
    std::string _noConnection;
};

}  // namespace game::uiflow
