#pragma once

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "core/settings/haptic_manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class CanvasGroup;
class CanvasScaler;
class VerticalLayoutGroup;
class RectTransform;
class ScrollView;
}  // namespace engine::ui

namespace game::ui {

class BumpBehaviour;

/// Resets, snaps and steps a scroll view to a position or an element, and tells when a drag
/// starts and ends (true for the player's, false for a timed snap).
class ResetScrollRect : public engine::Behaviour {
public:
    using DragDelegate = engine::Signal<bool>;

    void ResetTo(float value) { resetTo = value; }
    void ResetInstantVertical(float value);
    void ResetVertical() { ResetInstantVertical(resetTo); }
    void GoToElement(engine::ui::RectTransform& target);
    void GoToElement();
    /// Puts `target` at the scroll view's origin.
    void SnapTo(engine::ui::RectTransform& target, bool updateCanvases);
    void AddOffset(float offset);
    /// Glides there in fixed steps, `timePer1000` seconds for each 1000 units; `onDuration`
    /// hears the time it will take.
    void SnapToYTimed(engine::ui::RectTransform& target, float timePer1000,
                      std::function<void(float)> onDuration = {});
    /// The vertical position that shows `target` (or the stored element) by the layout.
    float GetRatio(engine::ui::RectTransform* target = nullptr);
    void SetFromValue();
    void DebugNormalizedPosition();
    bool IsDragging() const { return _isDragging; }

    engine::Ref<engine::ui::ScrollView> scrollRect;
    float resetTo = 1;
    float delta = 0.02f;
    bool resetTimed = false;
    engine::Ref<engine::ui::RectTransform> element;
    engine::Ref<engine::ui::VerticalLayoutGroup> layoutVertical;
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;
    bool resetOnEnable = true;
    bool isSnapping = false;
    float heightMultiplier = 1;
    int bottomPadding = 500;
    int pos = 0;
    DragDelegate StartDragEvent;
    DragDelegate EndDragEvent;
    bool targetSet = false;
    bool isUpwards = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(ResetScrollRect);
    glm::vec2 SnapPosition(const engine::ui::RectTransform& target) const;
    void OnBeginDrag();
    void OnEndDrag();
    engine::Routine ResetRoutine();
    engine::Routine SnapRoutine(glm::vec2 target, int steps, float step);
    bool _isDragging = false;
};

/// A list element that bumps when scrolling brings it into view.
class IScrollBounceElement {
public:
    virtual ~IScrollBounceElement() = default;
    virtual BumpBehaviour* GetBumpBehaviour() = 0;
    virtual engine::ui::RectTransform& GetRectTransform() = 0;
};

/// Bumps each list element as scrolling brings its top edge above a threshold line, a little
/// apart when several come in one frame, with an optional haptic; elements scrolled back below
/// shrink to their bump's start. Pending bumps end with `OnClose` and with the bouncer.
class ScrollViewElementBouncer : public engine::Behaviour {
public:
    void OnOpen(const std::vector<IScrollBounceElement*>& elements);
    void UpdateElements(const std::vector<IScrollBounceElement*>& elements);
    void ResetElementsBounce();
    void OnClose();
    bool IsVisible(const engine::ui::RectTransform& rect) const;

    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<engine::ui::RectTransform> bounceRect;
    bool shouldDelayBumpsOnSameFrame = true;
    float delayBetweenBumpsOnSameFrame = 0.1f;
    bool hapticEnabled = false;
    haptic::HapticFeedbackType hapticFeedbackType = haptic::HapticFeedbackType::ImpactLight;
    bool disableCheckForASmallDelayOnContentChange = true;
    float disableCheckDelay = 0.5f;
    bool resetItemsScaleOnContentChange = true;
    bool preComputeInvisibleElements = true;

private:
    REFLECT(ScrollViewElementBouncer);
    struct Element {
        IScrollBounceElement* element = nullptr;
        engine::Ref<engine::ui::RectTransform> rect;
        engine::Ref<BumpBehaviour> bump;
    };

    void SetElements(const std::vector<IScrollBounceElement*>& elements);
    void InitBumpVariables();
    void InitVisibilityDictionary();
    bool ShouldDisableCheckForDelay() const;
    void DisableCheckForDelay();
    void Listen();
    void StopListening();
    void ResetAllElementsVisible();
    void OnDragging(glm::vec2 position);
    void BounceElementsIfNeeded();
    bool GetElementEnabledState(const IScrollBounceElement* element) const;
    void BumpElement(const engine::Ref<BumpBehaviour>& bump, float delay);
    void BumpElementAndHapticIfNeeded(BumpBehaviour& bump);
    void Hide(const Element& element);

    float _lowThreshold = 0;
    std::vector<Element> _elements;
    std::unordered_map<const IScrollBounceElement*, bool> _elementsVisibility;
    std::unordered_map<const IScrollBounceElement*, bool> _elementsEnabledState;
};

/// Puts its page's scroll view at a fixed position each time the page shows.
class UIFlowScrollablePage : public engine::Behaviour {
public:
    engine::Ref<engine::ui::ScrollView> scrollRect;
    bool isVertical = true;
    float scrollValue = 0;

protected:
    void OnEnable() override;

private:
    REFLECT(UIFlowScrollablePage);
    engine::Routine ApplyRoutine();
};

/// Hides a list element (by its canvas group's alpha) while it lies wholly outside its scroll
/// view; input stays as it is. It checks while its linked screen is open.
class UICulling : public uiflow::UIFlowComponent {
public:
    /// (left, top, right, bottom) of a rectangle's world corners.
    glm::vec4 GetBox(const engine::ui::RectTransform& rect) const;
    /// Overlap with some area; rectangles that only touch do not intersect.
    static bool AreIntersecting(glm::vec4 a, glm::vec4 b);
    void OnUpdate() override;

    engine::Ref<engine::ui::RectTransform> _container;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;

protected:
    void Awake() override;

private:
    REFLECT(UICulling);
    void GetReferences();

    // One set of corners for every culling element: boxes are read one at a time.
    static inline std::array<glm::vec3, 4> _corners{};
};

}  // namespace game::ui
