/*
 * Acts as one virtual camera by showing the best of its children. Each update gathers the children
 * again, picks the enabled one of highest priority and hands it to its own mixer, whose picture
 * becomes this camera's state.
 */
#include "engine/camera/clear_shot.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace engine {

REGISTER_TYPE(ClearShot, VirtualCamera) {
    type.FullName("ClearShot");
    type.Field("defaultBlend", &ClearShot::defaultBlend);
    type.Field("customBlends", &ClearShot::customBlends);
}

void ClearShot::RefreshChildren() {
    _children.clear();
    const Transform& transform = GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        Transform* child = transform.Child(i);
        if (!child) continue;
        // Looks at direct children only; a camera deeper in the hierarchy is not found.
        if (auto* camera = child->GetSceneObject().GetComponent<VirtualCamera>()) {
            _children.push_back(camera);
        }
    }
}

void ClearShot::UpdateCameraState(float deltaTime) {
    const int64_t frame = Clock::FrameCount();
    // After a gap in updates the time step means nothing: last updated in frame 10 and now in 12,
    // it becomes -1. The mixer adds no blend time for a negative step, and Composer skips its
    // damping.
    if (_updatedFrame < frame - 1) deltaTime = -1;
    _updatedFrame = frame;
    RefreshChildren();
    VirtualCamera* best = nullptr;
    _liveChildren.clear();
    for (VirtualCamera* child : _children) {
        if (!child->IsActiveAndEnabled()) continue;
        _liveChildren.push_back(child);
        // The strict comparison keeps the earlier child on equal priority.
        if (!best || child->priority > best->priority) best = child;
    }
    _mixer.Update(best, deltaTime, customBlends, defaultBlend, _liveChildren);
    // With no enabled child the picture comes from the clear shot's own transform and lens.
    _state = best ? _mixer.State()
                  : CameraState{GetTransform().Position(), GetTransform().Rotation(), lens};
    _hasState = true;
}

}  // namespace engine
