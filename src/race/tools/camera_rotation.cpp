/*
 * Turns drags and wheel scrolling into the angles and camera distance of a viewing rig. The drag
 * surface signals the start of a drag and the whole offset since then; once connected to the rig,
 * these reach StartRotate and UpdateRotationDelta, and Update applies the result each frame.
 */
#include "race/tools/camera_rotation.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace game {

REGISTER_TYPE(CameraRotation, engine::Behaviour) {
    type.FullName("CameraRotation");
    type.Field("localCameraTransform", &CameraRotation::localCameraTransform, engine::Optional);
    type.Field("cameraMaxZoomInLocaPosition", &CameraRotation::cameraMaxZoomInLocaPosition);
    type.Field("cameraMaxZoomOutLocaPosition", &CameraRotation::cameraMaxZoomOutLocaPosition);
    type.Field("mouseScrollMultiplier", &CameraRotation::mouseScrollMultiplier);
    type.Field("rotationDeltaMultiplier", &CameraRotation::rotationDeltaMultiplier);
    type.Method("StartRotate", &CameraRotation::StartRotate);
    type.Method("EndRotation", &CameraRotation::EndRotation);
}

REGISTER_TYPE(DraggableImageUI, engine::Behaviour) { type.FullName("DraggableImageUI"); }

void CameraRotation::Reset() {
    _startEulerAngles = GetTransform().EulerAngles();
    _maxZoomLength = glm::distance(cameraMaxZoomInLocaPosition, cameraMaxZoomOutLocaPosition);
    // Starts halfway: the default positions at z 10 and 40 give a length of 30, a start of 15 and
    // a camera at z 25.
    _currentZoomLength = _maxZoomLength / 2;
}

// Takes the angles reached so far as the new start and clears the delta, so a new drag goes on
// from there without a jump.
void CameraRotation::StartRotate() {
    _startEulerAngles = GetTransform().EulerAngles();
    _deltaEulerAngles = glm::vec3(0);
}

void CameraRotation::UpdateRotationDelta(glm::vec2 delta) {
    // Replaced, not added up, because a drag reports its whole offset each time.
    _deltaEulerAngles = glm::vec3(delta.y, delta.x, 0);
}

void CameraRotation::Update() {
    const float scroll = engine::ui::EventSystem::WheelScroll().y;
    // With the default multiplier of -1, a positive scroll shortens the length and brings the
    // camera nearer.
    _currentZoomLength =
        std::clamp(_currentZoomLength + scroll * mouseScrollMultiplier, 0.0f, _maxZoomLength);
    // Equal end positions give length 0; the test avoids dividing by it.
    const float t =
        _maxZoomLength > 0 ? std::clamp(_currentZoomLength / _maxZoomLength, 0.0f, 1.0f) : 0.0f;
    if (engine::Transform* camera = localCameraTransform.Get()) {
        camera->SetLocalPosition(cameraMaxZoomInLocaPosition +
                                 (cameraMaxZoomOutLocaPosition - cameraMaxZoomInLocaPosition) * t);
    }
    // Built from the start angles rather than the current ones, so the turn doesn't add up from
    // frame to frame.
    GetTransform().SetEulerAngles(_startEulerAngles + _deltaEulerAngles * rotationDeltaMultiplier);
}

void DraggableImageUI::OnBeginDrag(const engine::ui::PointerEvent& event) {
    _startPosition = event.position;
    onBeginDrag.Invoke();
}

void DraggableImageUI::OnDrag(const engine::ui::PointerEvent& event) {
    onDrag.Invoke(event.position - _startPosition);
}

void DraggableImageUI::OnEndDrag(const engine::ui::PointerEvent&) { onEndDrag.Invoke(); }

}  // namespace game
