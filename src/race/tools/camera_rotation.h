#pragma once

#include <glm/glm.hpp>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

namespace engine {
class Transform;
}

namespace game {

/// An orbit-and-zoom rig for looking at a champ: dragging turns it, the wheel moves its camera
/// between the nearest and the farthest local position.
class CameraRotation : public engine::Behaviour {
public:
    void StartRotate();
    /// A horizontal drag turns about the vertical axis, a vertical one about the horizontal.
    void UpdateRotationDelta(glm::vec2 delta);
    void EndRotation() {}
    float CurrentZoomLength() const { return _currentZoomLength; }

    engine::Ref<engine::Transform> localCameraTransform;
    glm::vec3 cameraMaxZoomInLocaPosition{0, 0, 10};
    glm::vec3 cameraMaxZoomOutLocaPosition{0, 0, 40};
    float mouseScrollMultiplier = -1;
    float rotationDeltaMultiplier = 1;

protected:
    void OnFieldsLoaded() override { Reset(); }
    void Awake() override { Reset(); }
    void Update() override;

private:
    REFLECT(CameraRotation);
    void Reset();

    glm::vec3 _startEulerAngles{0};
    glm::vec3 _deltaEulerAngles{0};
    float _maxZoomLength = 0;
    float _currentZoomLength = 0;
};

/// A drag surface: it tells where a drag began, how far it went since, and when it ended.
class DraggableImageUI : public engine::Behaviour, public engine::ui::DragHandler {
public:
    void OnBeginDrag(const engine::ui::PointerEvent& event) override;
    void OnDrag(const engine::ui::PointerEvent& event) override;
    void OnEndDrag(const engine::ui::PointerEvent& event) override;

    engine::Signal<> onBeginDrag;
    engine::Signal<> onEndDrag;
    engine::Signal<glm::vec2> onDrag;

private:
    REFLECT(DraggableImageUI);
    glm::vec2 _startPosition{0};
};

}  // namespace game
