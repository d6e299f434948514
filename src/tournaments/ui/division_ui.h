#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/pooling/component_object_pool.h"
#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "tournaments/tournament.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::uiflow {
class GraphicUIThemeApplier;
class TooltipButton;
}  // namespace game::uiflow
namespace game::ui {
class BumpBehaviour;
class UIStateMachine;
}  // namespace game::ui

namespace game::tournaments {

/// The middle of `rect` in the world (canvas) space, whatever its pivot.
glm::vec3 WorldCentreOf(const engine::ui::RectTransform& rect);
/// The anchored position that puts the middle of `rect` on `worldCentre`. Written as an anchored
/// position, it holds through the next layout, which a world position set directly does not.
glm::vec2 AnchoredPositionFor(const engine::ui::RectTransform& rect, glm::vec3 worldCentre);

/// The look of a division card: the player's division, any other, or one already left behind.
/// The card's UI state is the member's name.
enum class DivisionUIState : int32_t { Current = 0, Default = 1, Unlock = 2 };

/// One division of a tournament as a card: its emblem in the division's theme, its name, its
/// number of players, its description behind a tooltip and the best reward it pays.
class DivisionUI : public engine::Behaviour {
public:
    static constexpr float DIVISION_BUMP_DELAY = 0.05f;
    static constexpr float DIVISION_BUMP_BASE_DELAY = 0.15f;

    /// Shows `division` of `tournament` in `state`. The card bumps in, later the further down the
    /// list it stands, only while the division list popup is open and `skipAnimation` is off.
    void DisplayDivision(const Tournament& tournament, const Division& division,
                         DivisionUIState state, bool showInfoButton, bool skipAnimation);
    /// Moves the card onto the world position of `target`.
    void SetPosition(const engine::ui::RectTransform& target);
    std::string GetDivisionTooltip() const { return AssociatedDivision.LocalizedDivisionDescription; }
    /// The reward icon's size factor for the division at `index`: the last factor serves the
    /// divisions beyond the list; none without factors.
    static std::optional<float> RewardSizeAt(const std::vector<float>& sizes, size_t index);

    engine::ui::RectTransform& OwnRectTransform() { return *ownRectTransform; }
    engine::ui::RectTransform& DivisionImageRectTransform() { return *divisionImageRectTransform; }
    engine::ui::CanvasGroup& CanvasGroup() { return *canvasGroup; }
    const ResourcePtr& BestReward() const { return _bestReward; }

    engine::Ref<engine::ui::RectTransform> ownRectTransform;
    engine::Ref<ui::UIStateMachine> stateMachine;
    engine::Ref<rewards::ResourceDisplayer> bestReward;
    std::vector<float> divisionBasedRewardSizes;
    engine::Ref<engine::ui::RectTransform> rewardRectTransform;
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    engine::Ref<engine::ui::Text> divisionName;
    engine::Ref<engine::ui::Text> divisionPlayerCount;
    engine::Ref<uiflow::TooltipButton> tooltipButton;
    engine::Ref<engine::ui::RectTransform> divisionImageRectTransform;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<ui::BumpBehaviour> bumpBehavior;
    Division AssociatedDivision;

private:
    REFLECT(DivisionUI);

    ResourcePtr _bestReward;
};

/// The column of a tournament's division cards, reused from a pool at each update.
class DivisionContainer : public engine::Behaviour {
public:
    /// One card per division, in order: those below the player's are `Unlock`, the player's
    /// `Current` when `showCurrentState` is set and `Default` otherwise, the others `Default`.
    void UpdateDivisions(const Tournament& tournament, bool showCurrentState, bool skipAnimation);
    /// The active card that shows `division`, or none.
    DivisionUI* TryGetDivisionUIInstance(const Division& division) const;
    /// The cards on show, in order.
    std::vector<DivisionUI*> Cards() const;
    void Show();
    engine::animation::Sequence Fade(float endValue, float duration);
    engine::ui::RectTransform& DivisionParentRectTransform();

    engine::Ref<engine::SceneObject> divisionTemplate;
    engine::Ref<engine::Transform> divisionParent;
    engine::Ref<engine::ui::CanvasGroup> divisionsCanvasGroup;
    bool showInfoButtons = false;

protected:
    void OnDestroy() override { _divisionPool.reset(); }

private:
    REFLECT(DivisionContainer);

    std::unique_ptr<pool::ComponentObjectPool<DivisionUI>> _divisionPool;
    engine::Ref<engine::ui::RectTransform> _divisionParentRectTransform;
};

}  // namespace game::tournaments
