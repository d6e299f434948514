#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class RectTransform;
class ScrollView;
}  // namespace engine::ui

namespace game::uiflow {

/// Brings a chosen element of a screen's scroll view into place, at once or as an eased glide
/// whose length grows with the distance, puts the scroll back to its reset position when the
/// screen opens or closes, and tells when each snap ends.
class UIFlowScrollableElement : public UIFlowComponent {
public:
    enum class ScrollDirection : int32_t { Vertical = 0, Horizontal = 1 };

    /// Selects the element and snaps to it: a glide when `timed`, else at once after a layout.
    void SnapToElement(engine::ui::RectTransform* element, bool timed);
    /// Glides to the destination of that name; the selected destination stays as it was.
    void SnapToElement(std::string_view elementName);
    /// Lays the scroll view out again, then glides to the selected destination, if any.
    void SnapToElement();
    void ResetToResetValue();
    void ResetSnap();
    void AddOffset(float offset);
    void SetDestination(engine::ui::RectTransform* element) { _selectedDestination = element; }
    void SetDestinationByName(std::string_view name) {
        _selectedDestination = GetDestinationByName(name);
    }
    void SetResetRect(engine::ui::RectTransform* element) { _resetRect = element; }
    /// By name, ignoring case and surrounding spaces: an equal name, else the first that
    /// contains it, else the first contained in it.
    engine::ui::RectTransform* GetDestinationByName(std::string_view name) const;
    const std::vector<engine::Ref<engine::ui::RectTransform>>& DestinationRects() const {
        return destinationRects;
    }
    bool IsSnapping() const { return _isSnapping; }
    /// The glide's length for a distance, from the times per thousand units.
    float GlideSeconds(float distance) const;
    /// The next open puts the content back where the last close found it, in place of the
    /// reset: for a screen that a page covered for a moment and that comes back under it.
    void KeepPlaceAtNextOpen() { _keepPlace = true; }

    void OnOpen() override;
    void OnClose() override;

    ScrollDirection _scrollDirection = ScrollDirection::Vertical;
    engine::Ref<engine::ui::ScrollView> _scrollRect;
    std::vector<engine::Ref<engine::ui::RectTransform>> destinationRects;
    float _timePerThousand = 0.27f;
    float _maximumScrollTime = 1;
    float _minimumScrollTime = 0.33f;
    float _delay = 0;
    bool autoReset = true;
    float autoResetValue = 0;
    engine::animation::AnimationCurve easingCurve =
        engine::animation::AnimationCurve::Linear(0, 0, 1, 1);
    /// Raised at the end of every snap with the destination selected then, or none.
    engine::Signal<engine::ui::RectTransform*> onSnapToComplete;

protected:
    void Awake() override;

private:
    REFLECT(UIFlowScrollableElement);
    glm::vec2 TargetPosition(const engine::ui::RectTransform& target) const;
    void SnapTo(const engine::ui::RectTransform& target, bool updateCanvas);
    void SnapToYTimed(const engine::ui::RectTransform& target, float timePerThousand);
    engine::Routine Glide(engine::Ref<engine::ui::RectTransform> target);
    float AxisPosition() const;
    void SetAxisPosition(float value);

    bool _isSnapping = false;
    bool targetSet = false;
    engine::Ref<engine::ui::RectTransform> _selectedDestination;
    engine::Ref<engine::ui::RectTransform> _resetRect;
    glm::vec2 _placeAtClose{0, 0};
    bool _keepPlace = false;
    bool _placeTaken = false;
};

}  // namespace game::uiflow
