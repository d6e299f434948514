/*
 * Changes engine transforms through their own getters and setters, adding partial updates, child
 * walks, name searches and a proportional resize. The setters that take x, y and z read the
 * current value, let Merge swap in the components that are not NaN, and write the whole vector
 * back. The per-axis scale setters go through SetScale with kKeep for the other two axes. Nothing
 * is stored between calls.
 */
#include "extensions/scene/transform_utils.h"

#include <cmath>

#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::extensions {
namespace {

// NaN marks a component to keep and has to be found with std::isnan, since NaN compares unequal
// even to itself. With current (1, 2, 3) and arguments (NaN, 5, NaN) the result is (1, 5, 3).
glm::vec3 Merge(glm::vec3 current, float x, float y, float z) {
    return {std::isnan(x) ? current.x : x, std::isnan(y) ? current.y : y,
            std::isnan(z) ? current.z : z};
}

bool Named(const engine::Transform& t, std::string_view name) {
    return t.GetSceneObject().Name() == name;
}

// Goes on below a match, so nested objects of the same name are found too; a parent is added
// before its children.
void CollectNamed(engine::Transform& t, std::string_view name,
                  std::vector<engine::Transform*>& found) {
    if (Named(t, name)) found.push_back(&t);
    for (engine::Transform* child : t.Children()) CollectNamed(*child, name, found);
}

}  // namespace

void TransformUtils::Reset(engine::Transform& t) {
    t.SetPosition(glm::vec3(0));
    // glm takes w first here, so this is the identity rotation.
    t.SetRotation(glm::quat(1, 0, 0, 0));
    t.SetLocalScale(glm::vec3(1));
}

// Position and rotation are copied in world space but scale in local space, so under parents of
// different scale the two objects can still differ in world size.
void TransformUtils::ApplyFrom(engine::Transform& dst, const engine::Transform& src) {
    dst.SetPosition(src.Position());
    dst.SetRotation(src.Rotation());
    dst.SetLocalScale(src.LocalScale());
}

glm::vec3 TransformUtils::ToVector(glm::quat rotation) {
    return engine::Transform::ToEuler(rotation);
}

glm::quat TransformUtils::ToQuaternion(glm::vec3 degrees) {
    return engine::Transform::FromEuler(degrees);
}

// For example, (0, 1) gives 90 and (-1, 0) gives 180.
float TransformUtils::ToAngle(glm::vec2 vector) {
    return glm::degrees(std::atan2(vector.y, vector.x));
}

void TransformUtils::SetPosition(engine::Transform& t, float x, float y, float z) {
    t.SetPosition(Merge(t.Position(), x, y, z));
}

void TransformUtils::SetLocalPosition(engine::Transform& t, float x, float y, float z) {
    t.SetLocalPosition(Merge(t.LocalPosition(), x, y, z));
}

void TransformUtils::SetRotation(engine::Transform& t, float x, float y, float z) {
    t.SetEulerAngles(Merge(t.EulerAngles(), x, y, z));
}

void TransformUtils::SetLocalRotation(engine::Transform& t, float x, float y, float z) {
    t.SetLocalEulerAngles(Merge(t.LocalEulerAngles(), x, y, z));
}

void TransformUtils::SetScale(engine::Transform& t, float x, float y, float z) {
    t.SetLocalScale(Merge(t.LocalScale(), x, y, z));
}

void TransformUtils::SetAllScale(engine::Transform& t, float s) { t.SetLocalScale(glm::vec3(s)); }
void TransformUtils::SetScaleX(engine::Transform& t, float value) {
    SetScale(t, value, kKeep, kKeep);
}
void TransformUtils::SetScaleY(engine::Transform& t, float value) {
    SetScale(t, kKeep, value, kKeep);
}
void TransformUtils::SetScaleZ(engine::Transform& t, float value) {
    SetScale(t, kKeep, kKeep, value);
}
void TransformUtils::SetScaleX(engine::SceneObject& o, float value) {
    SetScaleX(o.GetTransform(), value);
}
void TransformUtils::SetScaleY(engine::SceneObject& o, float value) {
    SetScaleY(o.GetTransform(), value);
}
void TransformUtils::SetScaleZ(engine::SceneObject& o, float value) {
    SetScaleZ(o.GetTransform(), value);
}

// The bounds are full side lengths centred on the origin: (4, 2, 0) gives x within 2 and y within
// 1 of zero, and z at 0. The caller adds the centre.
glm::vec3 TransformUtils::RandomPointInside(glm::vec3 bounds) {
    const float x = engine::Random::Range(-bounds.x / 2, bounds.x / 2);
    const float y = engine::Random::Range(-bounds.y / 2, bounds.y / 2);
    const float z = engine::Random::Range(-bounds.z / 2, bounds.z / 2);
    return {x, y, z};
}

void TransformUtils::Rescale(engine::ui::RectTransform& r, int32_t width, int32_t height,
                             RESCALE_MODE rescaleMode) {
    // Copied before either axis is set, so the height is scaled from its original value. Both
    // sides must be non-zero because they are divisors below.
    const glm::vec2 size = r.Size();
    const float fx = static_cast<float>(width) / size.x;
    const float fy = static_cast<float>(height) / size.y;
    // A 200 x 100 rectangle going into 100 x 100 has the ratios 0.5 and 1: FIT takes 0.5 and gives
    // 100 x 50, COVER takes 1 and stays at 200 x 100.
    const float factor = rescaleMode == RESCALE_MODE::COVER ? std::max(fx, fy) : std::min(fx, fy);
    using Axis = engine::ui::RectTransform::Axis;
    r.SetSizeWithCurrentAnchors(Axis::Horizontal, size.x * factor);
    r.SetSizeWithCurrentAnchors(Axis::Vertical, size.y * factor);
}

void TransformUtils::ForAllChildren(engine::Transform& t,
                                    const std::function<void(engine::Transform&)>& action) {
    // Gathered before the first call, so the action may add, move or remove children without
    // disturbing the loop.
    std::vector<engine::Ref<engine::Transform>> children;
    for (engine::Transform* child : t.Children()) children.emplace_back(child);
    for (const auto& child : children) {
        // An earlier action may have done away with this child; a reference that has become empty
        // is skipped.
        if (child) action(*child);
    }
}

void TransformUtils::ForAllChildren(engine::SceneObject& o,
                                    const std::function<void(engine::Transform&)>& action) {
    ForAllChildren(o.GetTransform(), action);
}

void TransformUtils::DestroyAllChildren(engine::Transform& t) {
    if (t.ChildCount() == 0) return;
    // Relies on Destroy being deferred to the end of the frame, as the children are not gathered
    // first the way ForAllChildren does it.
    for (engine::Transform* child : t.Children()) engine::Object::Destroy(&child->GetSceneObject());
}

engine::Transform* TransformUtils::FindChildWithName(engine::Transform& t, std::string_view name) {
    if (Named(t, name)) return &t;
    const std::vector<engine::Transform*> children = t.Children();
    // All direct children are tried before any descent, so a direct child wins over a deeper
    // namesake under an earlier sibling.
    for (engine::Transform* child : children) {
        if (Named(*child, name)) return child;
    }
    // Each recursive call applies the same order one level down: the child, its direct children,
    // then their subtrees.
    for (engine::Transform* child : children) {
        if (engine::Transform* found = FindChildWithName(*child, name)) return found;
    }
    return nullptr;
}

std::vector<engine::Transform*> TransformUtils::FindChildrenWithName(engine::Transform& t,
                                                                     std::string_view name) {
    std::vector<engine::Transform*> found;
    CollectNamed(t, name, found);
    return found;
}

// The texts are written out apart from the enumerators, so a new or renamed mode has to be changed
// here as well.
REGISTER_TYPE(RESCALE_MODE) {
    type.Value("FIT", RESCALE_MODE::FIT).Value("COVER", RESCALE_MODE::COVER);
}

}  // namespace pellwick::extensions
