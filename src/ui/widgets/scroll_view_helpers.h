#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "core/settings/haptic_manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
class ScrollView;
}  // namespace engine::ui

namespace game::ui {

class BumpBehaviour;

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
/// view; input stays as it is.
class UICulling : public engine::Behaviour {
public:
    /// (left, top, right, bottom) of a rectangle's world corners.
    glm::vec4 GetBox(const engine::ui::RectTransform& rect) const;
    /// Overlap with some area; rectangles that only touch do not intersect.
    static bool AreIntersecting(glm::vec4 a, glm::vec4 b);
    void OnUpdate();

    engine::Ref<engine::ui::RectTransform> _container;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;

protected:
    void Awake() override { GetReferences(); }
    // TODO(ui/flow): updated by its screen's flow component while the screen is open, once
    // the flow components exist; until then every frame.
    void LateUpdate() override { OnUpdate(); }

private:
    REFLECT(UICulling);
    void GetReferences();
};

}  // namespace game::ui
