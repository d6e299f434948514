#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/reflect/reflect.h"
#include "engine/scene/component.h"

namespace engine {

/// Where a scene object stands: position, rotation and scale relative to its parent, and the
/// parent and children that make up the hierarchy. Axes are left-handed, y up and z forward;
/// Euler angles are in degrees and applied z, then x, then y. Every scene object has one.
class Transform : public Component {
public:
    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 position);
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 scale);
    /// Degrees in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(glm::vec3 point) const;
    glm::vec3 InverseTransformPoint(glm::vec3 point) const;
    glm::vec3 TransformDirection(glm::vec3 direction) const { return Rotation() * direction; }

    Transform* Parent() const;
    /// Moves under `parent` (null: to the root of the scene), keeping the world position,
    /// rotation and scale when `worldPositionStays`, the local ones otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _children.size(); }
    Transform* Child(size_t index) const;
    std::vector<Transform*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    /// A descendant by a path of names joined by "/", or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    /// Euler conversion used by transforms, in degrees, z then x then y.
    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat rotation);

    /// Counts every move of any transform in the process, so that a system that mirrors
    /// positions (the physics world) can tell whether anything moved since it last looked.
    static uint64_t ChangeCount();

    /// Whether this is a canvas rectangle (ui::RectTransform), known without a cast.
    bool IsRectTransform() const { return _isRectTransform; }

    Transform() = default;

protected:
    explicit Transform(bool isRectTransform) : _isRectTransform(isRectTransform) {}

    void OnFieldsLoaded() override;
    void OnDestroyed() override;
    /// The transform or one above it moved; derived transforms refresh what they cache.
    virtual void OnTransformChanged() {}
    /// This transform's own position, rotation or scale was set (not one above it).
    virtual void OnLocalTransformChanged() {}
    /// The children were added, removed or reordered, or this transform got a new parent.
    virtual void OnHierarchyChanged() {}
    /// A component of the object was added, removed, enabled or disabled, or the object was
    /// activated or deactivated.
    virtual void OnComponentsChanged() {}

private:
    REFLECT(Transform);
    friend class SceneObject;
    friend class Behaviour;

    void MarkDirty();
    void Detach();

    glm::vec3 _localPosition{0};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1};
    Ref<Transform> _parent;
    std::vector<Ref<Transform>> _children;
    mutable glm::mat4 _localToWorld{1};
    mutable bool _dirty = true;
    bool _isRectTransform = false;
};

}  // namespace engine
