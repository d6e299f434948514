/*
 * Registers Collider and its box, sphere and mesh kinds with the type registry, giving each a full
 * name and the fields reflection reaches by name; the three kinds name Collider as base and list
 * just their own fields.
 */
#include "engine/physics/collider.h"

#include "engine/reflect/type_registry.h"

namespace engine::physics {

REGISTER_TYPE(Collider, Behaviour) {
    type.FullName("Collider");
    type.Field("isTrigger", &Collider::isTrigger);
    type.Field("center", &Collider::center);
    type.Field("contactOffset", &Collider::contactOffset);
}

REGISTER_TYPE(BoxCollider, Collider) {
    type.FullName("BoxCollider");
    type.Field("size", &BoxCollider::size);
}

REGISTER_TYPE(SphereCollider, Collider) {
    type.FullName("SphereCollider");
    type.Field("radius", &SphereCollider::radius);
}

REGISTER_TYPE(MeshCollider, Collider) {
    type.FullName("MeshCollider");
    type.Field("convex", &MeshCollider::convex);
}

}  // namespace engine::physics
