#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_pool.h"
#include "ui/flow/transform_behavior.h"

namespace engine {
namespace animation {
class Animator;
class ClipPlayer;
}  // namespace animation
namespace ui {
class Button;
class Canvas;
class CanvasGroup;
}  // namespace ui
}  // namespace engine

namespace game::uiflow {

class UIFlowPool;

/// The root of every screen: shows and hides it when the pool relays the flow's open and
/// close, with its canvases, switched-off components, animations, close buttons and close
/// strategy.
class UIFlowElement : public engine::Behaviour {
public:
    /// The animator parameter that is true while the screen is open.
    static constexpr const char* AnimatorOpen = "Open";

    UIConfig* GetUIConfig() const { return _uiConfig.Get(); }
    void SetUIConfig(UIConfig* config) { _uiConfig = config; }
    void SetUIFlowPool(UIFlowPool* pool) { _uiFlowPool = pool; }
    const std::vector<engine::Ref<engine::ui::Button>>& CloseButtons() const {
        return _closeButtons;
    }
    bool HasAnimator() const { return bool(_onOpenAnimator); }
    /// The procedural animations each opening starts, for screens put together in code.
    std::vector<engine::Ref<game::ui::TransformBehavior>>& TransformBehaviorsOnOpen() {
        return _transformBehaviorsOnOpen;
    }
    bool HasLegacyAnimation() const { return bool(_openCloseAnimation); }
    bool HasAnimation() const { return HasAnimator() || HasLegacyAnimation(); }
    /// Whether the screen shows now.
    bool IsShown() const { return _shown; }

    /// Shows the screen, after `openDelay` when there is one; cancels a close still animating.
    void Open();
    /// Hides the screen by its close strategy; cancels a delayed showing still waiting.
    void Close(UIConfig::CloseStrategy closeStrategy);
    /// Clicks the first close button as a tap would.
    void ClickCloseButton();
    void DeactivateBehaviours();
    void ReactivateBehaviours();
    void DisableChildrenCanvas();
    void EnableCanvas();
    void SetCloseAnimation(engine::animation::ClipPlayer* animation) {
        _openCloseAnimation = animation;
    }

    float openDelay = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(UIFlowElement);

    void DoOpen();
    void CloseGraphicElement(UIConfig::CloseStrategy closeStrategy);
    void OnCloseButton();
    engine::Routine DelayedOpen();
    engine::Routine AnimatedClose();

    engine::Ref<UIConfig> _uiConfig;
    engine::BoundEvent onOpenElementEvent;
    engine::BoundEvent onCloseElementEvent;
    std::vector<engine::Ref<engine::ui::Button>> _closeButtons;
    // Procedural animations started at each opening.
    std::vector<engine::Ref<game::ui::TransformBehavior>> _transformBehaviorsOnOpen;
    engine::Ref<engine::animation::Animator> _onOpenAnimator;
    engine::Ref<engine::animation::ClipPlayer> _openCloseAnimation;
    std::string _openClip;
    std::string _closeClip;
    float _closeAnimationTime = 0.5f;
    engine::Ref<UIFlowPool> _uiFlowPool;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::ui::Canvas> _canvas;
    std::vector<engine::Ref<engine::ui::Canvas>> _disabledChildrenCanvasList;
    std::vector<engine::Ref<engine::Behaviour>> _behaviours;
    engine::Routine _pendingOpen;
    engine::Routine _pendingClose;
    bool _shown = false;
};

}  // namespace game::uiflow
