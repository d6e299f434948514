/*
 * Records the look of an object tree and puts it back on request: canvas group settings, image
 * sprites and colours, and local transforms. `RecordInitialStates` walks the tree, collects the
 * reset components it finds and hands each of them the full object list, from which each picks out
 * its own kind of component. `ResetStates` later replays the stored entries without walking again,
 * so it reaches just what the last recording found.
 */
#include "ui/widgets/state_reset.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace pellwick::statereset {
namespace {

/// The object and its active descendants, depth first, the root first.
void Walk(engine::SceneObject& object, std::vector<engine::SceneObject*>& out) {
    // The root goes in without an activity check. A child that is switched off is left out with
    // its whole subtree, so an active button under an inactive panel is not recorded.
    out.push_back(&object);
    for (engine::Transform* child : object.GetTransform().Children()) {
        engine::SceneObject& childObject = child->GetSceneObject();
        if (childObject.ActiveSelf()) Walk(childObject, out);
    }
}

}  // namespace

void CanvasGroupStateReset::FillInitialStates(const std::vector<engine::SceneObject*>& objects) {
    // Emptied first so that recording again replaces the old entries instead of adding to them.
    _canvasGroupStates.clear();
    for (engine::SceneObject* object : objects) {
        if (auto* group = object->GetComponent<engine::ui::CanvasGroup>())
            _canvasGroupStates.push_back(
                {group, group->Alpha(), group->Interactable(), group->BlocksRaycasts()});
    }
}

void CanvasGroupStateReset::ResetState() {
    for (const CanvasGroupState& state : _canvasGroupStates) {
        // An empty reference skips just this entry; the rest are still restored.
        if (!state.canvasGroup) continue;
        state.canvasGroup->SetAlpha(state.alpha);
        state.canvasGroup->SetInteractable(state.interactable);
        state.canvasGroup->SetBlocksRaycasts(state.blockRaycasts);
    }
}

void ImageStateReset::FillInitialStates(const std::vector<engine::SceneObject*>& objects) {
    _imageStates.clear();
    for (engine::SceneObject* object : objects) {
        // The sprite is kept by its name, and `ResetState` hands that name back to the image.
        if (auto* image = object->GetComponent<engine::ui::Image>())
            _imageStates.push_back({image, image->SpriteName(), image->GetColor()});
    }
}

void ImageStateReset::ResetState() {
    for (const ImageState& state : _imageStates) {
        if (!state.image) continue;
        state.image->SetColor(state.color);
        state.image->SetSprite(state.sprite);
    }
}

void TransformStateReset::FillInitialStates(const std::vector<engine::SceneObject*>& objects) {
    _transformStates.clear();
    for (engine::SceneObject* object : objects) {
        engine::Transform& transform = object->GetTransform();
        // Position, scale and rotation are all stored whatever the flags say, because the flags
        // are read on reset and can change in between without a new recording. The values are
        // local, so they stay relative to the parent.
        _transformStates.push_back({&transform, transform.LocalPosition(), transform.LocalScale(),
                                    transform.LocalRotation()});
    }
}

void TransformStateReset::ResetState() {
    for (const TransformState& state : _transformStates) {
        if (!state.transform) continue;
        if (_resetPosition) state.transform->SetLocalPosition(state.position);
        if (_resetScale) state.transform->SetLocalScale(state.scale);
        if (_resetRotation) state.transform->SetLocalRotation(state.rotation);
    }
}

void StateResetter::ResetStates() {
    // Works from the stored list, so an object switched off after recording still gets its values
    // back, though its active state is left alone.
    for (const auto& reset : _initialStates)
        if (reset) reset->ResetState();
}

void StateResetter::RecordInitialStates() {
    std::vector<engine::SceneObject*> objects;
    Walk(GetSceneObject(), objects);
    _initialStates.clear();
    for (engine::SceneObject* object : objects)
        for (AInitialStateReset* reset : object->GetComponents<AInitialStateReset>())
            _initialStates.emplace_back(reset);
    // Each component gets every walked object, not just its own, so one of a kind covers the whole
    // tree and a second of that kind stores the same entries again. The vector ends with this
    // call, so an implementation must copy out what it needs.
    for (const auto& reset : _initialStates) reset->FillInitialStates(objects);
}

REGISTER_TYPE(AInitialStateReset, engine::Behaviour) {}

REGISTER_TYPE(CanvasGroupStateReset::CanvasGroupState) {
    using S = CanvasGroupStateReset::CanvasGroupState;
    type.FullName("Pellwick.StateReset.CanvasGroupState");
    type.Field("canvasGroup", &S::canvasGroup);
    type.Field("alpha", &S::alpha);
    type.Field("interactable", &S::interactable);
    type.Field("blockRaycasts", &S::blockRaycasts);
}

REGISTER_TYPE(ImageStateReset::ImageState) {
    using S = ImageStateReset::ImageState;
    type.FullName("Pellwick.StateReset.ImageState");
    type.Field("image", &S::image);
    type.Field("sprite", &S::sprite);
    type.Field("color", &S::color);
}

REGISTER_TYPE(TransformStateReset::TransformState) {
    using S = TransformStateReset::TransformState;
    type.FullName("Pellwick.StateReset.TransformState");
    type.Field("transform", &S::transform);
    type.Field("position", &S::position);
    type.Field("scale", &S::scale);
    type.Field("rotation", &S::rotation);
}

REGISTER_TYPE(CanvasGroupStateReset, AInitialStateReset) {
    type.FullName("Pellwick.StateReset.CanvasGroupStateReset");
    type.Field("_canvasGroupStates", &CanvasGroupStateReset::_canvasGroupStates);
}

REGISTER_TYPE(ImageStateReset, AInitialStateReset) {
    type.FullName("Pellwick.StateReset.ImageStateReset");
    type.Field("_imageStates", &ImageStateReset::_imageStates);
}

REGISTER_TYPE(TransformStateReset, AInitialStateReset) {
    type.FullName("Pellwick.StateReset.TransformStateReset");
    type.Field("_resetPosition", &TransformStateReset::_resetPosition);
    type.Field("_resetScale", &TransformStateReset::_resetScale);
    type.Field("_resetRotation", &TransformStateReset::_resetRotation);
    type.Field("_transformStates", &TransformStateReset::_transformStates);
}

REGISTER_TYPE(StateResetter, engine::Behaviour) {
    type.FullName("Pellwick.StateReset.StateResetter");
    type.Field("_initialStates", &StateResetter::_initialStates);
    type.Method("ResetStates", &StateResetter::ResetStates);
}

}  // namespace pellwick::statereset
