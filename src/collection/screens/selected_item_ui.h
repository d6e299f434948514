#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/graphic.h"

namespace engine {
class Transform;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace game {

/// One item of a collection grid: the part of it that the selection overlay lifts (`holder`),
/// the renderers clipped to the grid while it is lifted, and an animation its screen may set.
class CollectionItemUI : public engine::Behaviour {
public:
    engine::ui::RectTransform* Holder() const { return holder.Get(); }
    const std::function<void()>& PlayAnimation() const { return playAnimation; }
    void SetPlayAnimation(std::function<void()> animation) { playAnimation = std::move(animation); }

    engine::Ref<engine::ui::RectTransform> holder;
    /// Every graphic below the item, when the data names none.
    std::vector<engine::Ref<engine::ui::Graphic>> canvasRenderers;
    std::function<void()> playAnimation = [] {};

protected:
    void Awake() override;

private:
    REFLECT(CollectionItemUI);
};

/// The selection overlay of the collection grids: it lifts the tapped item above the grid,
/// clipped to the grid's visible area, with its "info" and "equip" buttons, and lets it go at
/// the next release of the pointer anywhere (after that release's own click). Tapping the
/// selected item again deselects it. Main thread only.
class SelectedItemUI : public engine::Behaviour {
public:
    using SelectedItemUIDelegate = engine::Signal<CollectionItemUI*>;
    static constexpr float CHECK_VISIBILITY_DELAY = 0.2f;

    /// `sortOrder` -1 keeps the overlay's own sorting order. No equip action hides that button.
    void SnapToItem(CollectionItemUI* item, std::function<void()> infoAction,
                    std::function<void()> equipAction, int32_t sortOrder = -1);
    void UnsnapItem();
    /// Clips every renderer of the list to the grid's visible area.
    void SetTargetClippingRect(const std::vector<engine::Ref<engine::ui::Graphic>>& renderers);
    /// Raises `OnSnapItemNotVisibleEvent` when the overlay lies under a border area.
    void CheckVisibility();

    CollectionItemUI* SnappedItem() const { return snappedItem.Get(); }

    engine::Ref<engine::ui::RectTransform> itemParentTransform;
    engine::Ref<engine::Transform> bufferTransform;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<engine::ui::Button> equipButton;
    engine::Ref<engine::animation::ClipPlayer> animation;
    engine::Ref<engine::ui::RectTransform> maskRectTransform;
    std::vector<engine::Ref<engine::ui::RectTransform>> borderAreas;
    engine::Ref<engine::ui::Canvas> rootCanvas;
    std::string openInfoEquipClip;
    std::string openInfoClip;
    engine::Ref<engine::ui::CanvasGroup> infoCanvas;
    engine::Ref<engine::ui::CanvasGroup> equipCanvas;
    engine::Ref<engine::ui::Canvas> ownCanvas;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    std::vector<engine::Ref<engine::ui::Graphic>> canvasRendererToClip;
    int32_t defaultSortOrder = -1;

    SelectedItemUIDelegate OnSnapItemEvent;
    SelectedItemUIDelegate OnUnSnapItemEvent;
    SelectedItemUIDelegate OnSnapItemNotVisibleEvent;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(SelectedItemUI);

    void SetButton(engine::ui::Button* button, engine::ui::CanvasGroup* group,
                   std::function<void()> action);
    engine::Routine WaitForRelease();
    engine::Routine CheckVisibilityLater(uint64_t selection);

    engine::Ref<CollectionItemUI> snappedItem;
    engine::Routine _releaseWait;
    engine::Routine _visibilityCheck;
    /// Counts selections, so that a visibility check only looks at the one it was made for.
    uint64_t _selection = 0;
};

/// A full-screen graphic that draws nothing and takes every tap, except inside its priority
/// zone (left and bottom edges included, right and top excluded).
class RaycastBlockerExceptZone : public engine::ui::Graphic {
public:
    bool HitTest(glm::vec2 canvasPoint) const override;

    engine::Ref<engine::ui::RectTransform> priorityZone;

private:
    REFLECT(RaycastBlockerExceptZone);
};

/// A section title that shows only while its section lists something.
class CollectionTitle : public engine::Behaviour {
public:
    template <class List>
    void UpdateVisibility(const List& list) {
        GetSceneObject().SetActive(!list.empty());
    }

private:
    REFLECT(CollectionTitle);
};

/// Marks an object of a hall-of-fame layout; it has no behaviour of its own.
class SilhouetteUICropperHandler : public engine::Behaviour {
private:
    REFLECT(SilhouetteUICropperHandler);
};

}  // namespace game
