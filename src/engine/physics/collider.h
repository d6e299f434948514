#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

class btCollisionShape;

namespace engine::render {
struct Mesh;
}

namespace engine::physics {

class Collider;

/// Implemented by components that want to hear when a trigger on their object starts or stops
/// touching another collider, or when their collider starts or stops touching a trigger.
class TriggerHandler {
public:
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

protected:
    ~TriggerHandler() = default;
};

/// A shape in the physics world, placed by its object's transform (rotation, position and
/// scale) with `center` in the object's own space. Colliders do not move by themselves: the
/// world only answers queries and reports trigger contacts, at fixed steps. A trigger (or any
/// collider touching one) tells the `TriggerHandler` components on its object, and its signals,
/// when a contact starts and ends; the layers of both objects must be set to meet
/// (`Physics::IgnoreLayerCollision`). Disabling a collider ends its contacts with exit notices.
/// Main thread only.
class Collider : public Behaviour {
public:
    ~Collider() override;

    /// The world box around the collider as of the last synchronisation.
    struct Bounds {
        glm::vec3 min{0}, max{0};
    };
    Bounds WorldBounds() const;
    /// A number no other collider of this run has; contacts and hits are ordered by it.
    uint64_t Id() const { return _id; }

    bool isTrigger = false;
    glm::vec3 center{0};
    float contactOffset = 0.01f;  // metres: shapes this close count as touching

    Signal<Collider&> onTriggerEnter;
    Signal<Collider&> onTriggerExit;

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;

    /// The Bullet shape of the collider's own size, unscaled (the world scales it).
    virtual std::unique_ptr<btCollisionShape> MakeShape() const = 0;
    /// The values the shape was made from: when they change the shape is made again.
    virtual glm::vec4 ShapeKey() const = 0;

private:
    REFLECT(Collider);
    friend class PhysicsWorld;

    struct Body;
    std::unique_ptr<Body> _body;
    uint64_t _id;
};

/// A box of `size`, centred on `center`.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1};

protected:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    glm::vec4 ShapeKey() const override { return {size, 0}; }

private:
    REFLECT(BoxCollider);
};

/// A ball of `radius` around `center`; a scaled object scales it by its largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    glm::vec4 ShapeKey() const override { return {radius, 0, 0, 0}; }

private:
    REFLECT(SphereCollider);
};

/// The triangles of a mesh: the one given in code, else the mesh of the renderer on its object.
/// `convex` wraps them in their hull instead, which may touch other meshes; two concave meshes
/// never report a contact with each other.
class MeshCollider : public Collider {
public:
    void SetMesh(std::shared_ptr<const render::Mesh> mesh);

    bool convex = false;

protected:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    glm::vec4 ShapeKey() const override;

private:
    REFLECT(MeshCollider);
    const render::Mesh* SourceMesh() const;

    std::shared_ptr<const render::Mesh> _mesh;
    struct Triangles;
    mutable std::shared_ptr<Triangles> _triangles;  // what Bullet's mesh shape reads from
};

}  // namespace engine::physics
