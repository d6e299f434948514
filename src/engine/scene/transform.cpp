/*
 * Stores local position, rotation and scale, and derives world values by walking up the parents. A
 * setter stores the local value, marks the subtree dirty and then calls the hooks of derived
 * transforms; the world matrix is worked out when next read and kept until the next mark. World
 * setters convert into the parent's space and go through the local ones. The marking relies on a
 * clean matrix never standing below a dirty one.
 */
#include "engine/scene/transform.h"

#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// fmod keeps the sign, so -30 stays -30 and becomes 330 here. A tiny negative such as -1e-9 rounds
// to exactly 360 when 360 is added, which the second check turns into 0.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

}  // namespace

// The rightmost factor acts first, so this turns about z, then x, then y. ToEuler reads its matrix
// terms for the same order, so the two must change together.
glm::quat Transform::FromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Gives one of the triples that describe the rotation: asin keeps x within 90 degrees of zero
// before wrapping, so (120, 0, 0) returns as (60, 180, 180), up to rounding.
glm::vec3 Transform::ToEuler(glm::quat rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[column][row]. For R = Ry Rx Rz, R(1,2) = -sin x.
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Near x = 90 or -90 the y and z turns share an axis and the usual terms vanish with cos x. z
    // is then set to 0 and y takes the whole turn: (90, 30, 10) is the same rotation as (90, 20,
    // 0).
    if (std::abs(sinX) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    const glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(degrees.x), Wrap360(degrees.y), Wrap360(degrees.z)};
}

void Transform::SetLocalPosition(glm::vec3 position) {
    if (position == _localPosition) return;
    _localPosition = position;
    MarkDirty();
    OnLocalTransformChanged();
}

void Transform::SetLocalRotation(glm::quat rotation) {
    const glm::quat normalized = glm::normalize(rotation);
    if (normalized == _localRotation) return;
    _localRotation = normalized;
    MarkDirty();
    OnLocalTransformChanged();
}

void Transform::SetLocalScale(glm::vec3 scale) {
    if (scale == _localScale) return;
    _localScale = scale;
    MarkDirty();
    OnLocalTransformChanged();
}

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(_localRotation); }

void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

const glm::mat4& Transform::LocalToWorld() const {
    if (_dirty) {
        // Scale acts first, then rotation, then translation: with scale 2 and position (10, 0, 0),
        // the local point (1, 0, 0) lands at (12, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) *
                          glm::mat4_cast(_localRotation) * glm::scale(glm::mat4(1), _localScale);
        const Transform* parent = Parent();
        // The parent's matrix is brought up to date first, so every transform above is clean once
        // this one is; MarkDirty relies on that when it skips dirty children.
        _localToWorld = parent ? parent->LocalToWorld() * local : local;
        _dirty = false;
    }
    return _localToWorld;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

void Transform::SetPosition(glm::vec3 position) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(glm::quat rotation) {
    const Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }

void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(FromEuler(degrees)); }

// Multiplies axis by axis and leaves rotations out, so it is approximate under uneven scale: a
// child turned 90 degrees about z below a parent scaled (2, 1, 1) still gives x = 2, though its x
// axis is not stretched.
glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
    return glm::vec3(LocalToWorld() * glm::vec4(point, 1));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(WorldToLocal() * glm::vec4(point, 1));
}

Transform* Transform::Parent() const { return _parent.Get(); }

Transform* Transform::Child(size_t index) const {
    return index < _children.size() ? _children[index].Get() : nullptr;
}

std::vector<Transform*> Transform::Children() const {
    std::vector<Transform*> children;
    for (const Ref<Transform>& child : _children) {
        if (Transform* alive = child.Get()) children.push_back(alive);
    }
    return children;
}

int Transform::SiblingIndex() const {
    const Transform* parent = Parent();
    if (!parent) {
        const Scene* scene = GetSceneObject().GetScene();
        if (!scene) return 0;
        const auto roots = scene->RootObjects();
        for (size_t i = 0; i < roots.size(); ++i) {
            if (roots[i] == &GetSceneObject()) return int(i);
        }
        return 0;
    }
    for (size_t i = 0; i < parent->_children.size(); ++i) {
        if (parent->_children[i].Raw() == this) return int(i);
    }
    return 0;
}

// The transform leaves the list before the index is applied, so the index counts among the others:
// moving A to 2 in A, B, C, D gives B, C, A, D. A negative or too large index means last; a root
// object is left where it is.
void Transform::SetSiblingIndex(int index) {
    Transform* parent = Parent();
    if (!parent) return;
    auto& siblings = parent->_children;
    std::erase_if(siblings, [this](const Ref<Transform>& child) { return child.Raw() == this; });
    const size_t at =
        index < 0 || size_t(index) > siblings.size() ? siblings.size() : size_t(index);
    siblings.insert(siblings.begin() + at, Ref<Transform>(this));
    parent->OnHierarchyChanged();
}

// Takes the first child that matches each name and does not go back: if only the second of two
// children named A holds B, "A/B" gives null. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Ref<Transform>& child : current->_children) {
            if (child && child->GetSceneObject().Name() == name) {
                next = child.Get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, so SetParent's check also refuses the transform itself
// as parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* at = this; at; at = at->Parent()) {
        if (at == &other) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == Parent()) return;
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("a transform cannot become its own descendant");
    // World values are read before Detach, since afterwards they would be computed without the old
    // parent.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();
    SceneObject& object = GetSceneObject();
    Detach();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(Ref<Transform>(this));
        object.SetOwner(&parent->GetSceneObject());
        object.SetScene(parent->GetSceneObject().GetScene());
    } else {
        object.SetOwner(nullptr);
        if (Scene* scene = object.GetScene()) scene->AddRoot(object);
    }
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // The new parent's scale is divided out: world scale 6 under a parent of 2 becomes 3.
        // Where the parent's scale is 0, the world scale is stored as it is, avoiding a division
        // by zero.
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1);
        _localScale = glm::vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                parentScale.z != 0 ? scale.z / parentScale.z : scale.z);
    }
    // Needed even when no local value changed, because the matrix now depends on another parent.
    MarkDirty();
    OnLocalTransformChanged();
    OnHierarchyChanged();
    if (parent) parent->OnHierarchyChanged();
    object.RefreshActive(parent ? parent->GetSceneObject().ActiveInHierarchy() : true);
}

void Transform::Detach() {
    if (Transform* parent = Parent()) {
        std::erase_if(parent->_children,
                      [this](const Ref<Transform>& child) { return child.Raw() == this; });
        parent->OnHierarchyChanged();
    } else if (Scene* scene = GetSceneObject().GetScene()) {
        scene->RemoveRoot(GetSceneObject());
    }
    _parent.Reset();
}

namespace {
// Raised by each MarkDirty call, including those made for children, so one move can add more than
// one; only a difference between two readings has meaning.
uint64_t changes = 0;
}  // namespace

uint64_t Transform::ChangeCount() { return changes; }

void Transform::MarkDirty() {
    ++changes;
    // A matrix is computed after its parent's, so below a dirty transform every one is dirty too.
    // An inactive subtree is not drawn either, so marking it again would change nothing: the rows
    // parked in a list and the templates under a moving panel cost nothing while it scrolls.
    if (_dirty && !GetSceneObject().ActiveInHierarchy()) return;
    _dirty = true;
    OnTransformChanged();
    // A transform still dirty has had no matrix of its subtree worked out since it was marked
    // (working one out cleans every transform above it), so its subtree is marked already: a
    // layout that places a parent and then each of its children walks each subtree once.
    for (const Ref<Transform>& child : _children) {
        if (Transform* alive = child.Get(); alive && !alive->_dirty) alive->MarkDirty();
    }
}

// The registered fields are the members themselves, so loading goes past the setters; normalizing,
// marking and the hook are caught up on here.
void Transform::OnFieldsLoaded() {
    _localRotation = glm::normalize(_localRotation);
    MarkDirty();
    OnLocalTransformChanged();
}

void Transform::OnDestroyed() { Component::OnDestroyed(); }

REGISTER_TYPE(Transform, Component) {
    type.FullName("Transform")
        .Field("position", &Transform::_localPosition)
        .Field("rotation", &Transform::_localRotation)
        .Field("scale", &Transform::_localScale);
}

}  // namespace engine
