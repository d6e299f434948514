// The physics world over Bullet's collision world: colliders, queries and trigger contacts.
#include "engine/physics/physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine::physics {

// `object` keeps a plain pointer to `shape`, so `shape` is declared first and destroyed after it.
// `inWorld` keeps the object from being added or removed twice; it stays false while there is no
// shape.
struct Collider::Body {
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    glm::vec4 key{0};
    bool inWorld = false;
};

// `array` points into the two vectors and copies nothing, so they must not grow or change once it
// is built, and the whole must live as long as the shape reading it.
struct MeshCollider::Triangles {
    std::vector<btScalar> positions;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

namespace {

btVector3 ToBullet(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Casts with no limit still need an end point.
constexpr float kFarthest = 100000.0f;

// Ids start at 1 and are never reused. The plain counter relies on colliders being made on the
// main thread.
uint64_t NextColliderId() {
    static uint64_t next = 0;
    return ++next;
}

// Bullet's pools of contact manifolds and pair algorithms, made whole up front (4096 each by
// default, about 4 MB). A race's colliders touch in far fewer pairs; past the pool, Bullet
// allocates each one on its own, with the same results.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

/// The one collision world of the process. Never freed: colliders held by statics may leave
/// it at exit.
class PhysicsWorld {
public:
    static PhysicsWorld& Get() {
        static auto* world = new PhysicsWorld();
        return *world;
    }

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Sync(Collider& collider);
    void SyncAll();
    /// Syncs when any transform moved since the last time.
    void SyncIfMoved();
    void Step();
    // Reads one bit: with bit 5 set in `ignored[3]`, layers 3 and 5 do not meet. Looking at the
    // row of `a` alone is enough because `IgnoreLayerCollision` writes both rows. The clamp keeps
    // the index and the shift within 0 to 31.
    bool LayersMeet(int a, int b) const {
        return !((ignored[std::clamp(a, 0, 31)] >> std::clamp(b, 0, 31)) & 1u);
    }
    // Null for an object that `Sync` did not set up, such as the probe of an overlap query.
    static Collider* Of(const btCollisionObject* object) {
        return static_cast<Collider*>(object->getUserPointer());
    }

    // The order of these four matters: the dispatcher takes the address of the configuration, and
    // the world those of the other three, so each must be built before its user and outlive it.
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // Ordered, so colliders are synchronised in the same order on every pass.
    std::map<uint64_t, Collider*> colliders;           // by id
    // `Step` compares this with the new pairs by `set_difference`, which needs both sides sorted.
    std::set<std::pair<uint64_t, uint64_t>> contacts;  // touching pairs, lower id first
    std::array<uint32_t, 32> ignored{};
    // Starts at a value the change count is not expected to have, so the first `SyncIfMoved` does
    // a full pass.
    uint64_t syncedChanges = ~0ull;

private:
    void Notify(uint64_t selfId, uint64_t otherId, bool enter);
};

// The collider is listed even if `Sync` finds no shape for it, as with a mesh collider that has no
// mesh yet; later passes then try again.
void PhysicsWorld::Add(Collider& collider) {
    colliders[collider.Id()] = &collider;
    Sync(collider);
}

// The steps are ordered for handlers that call back into the world. The pairs leave `contacts`
// before anyone is told, so a handler that disables the other collider does not end the same
// contact twice. The collider leaves `colliders` last, because `Notify` finds both sides there and
// would otherwise stay silent.
void PhysicsWorld::Remove(Collider& collider) {
    Collider::Body& body = *collider._body;
    if (body.inWorld) world.removeCollisionObject(&body.object);
    body.inWorld = false;
    // Contacts end with the collider: both sides hear of it, the leaving one first.
    std::vector<std::pair<uint64_t, uint64_t>> ended;
    // Pairs keep the lower id first, so the leaving collider may be on either side. They are
    // copied out because handlers may change `contacts` during the notices.
    for (const auto& pair : contacts) {
        if (pair.first == collider.Id() || pair.second == collider.Id()) ended.push_back(pair);
    }
    for (const auto& pair : ended) contacts.erase(pair);
    for (const auto& [a, b] : ended) {
        const uint64_t other = a == collider.Id() ? b : a;
        Notify(collider.Id(), other, false);
        Notify(other, collider.Id(), false);
    }
    colliders.erase(collider.Id());
}

// Brings one body up to date with its component: first the shape, if its key changed, then scale,
// margin, pose and layer, and last the broadphase. Field edits such as `size` or `center` reach
// Bullet only through here.
void PhysicsWorld::Sync(Collider& collider) {
    Collider::Body& body = *collider._body;
    const glm::vec4 key = collider.ShapeKey();
    if (!body.shape || key != body.key) {
        // Bullet keeps pair data made for the old shape, so the object leaves the world before
        // that shape is freed and is added again below with the new one.
        if (body.inWorld) world.removeCollisionObject(&body.object);
        body.inWorld = false;
        body.shape = collider.MakeShape();
        body.key = key;
        // With no shape the object stays out of the world. The key is already stored, but the
        // missing shape alone makes the next `Sync` try again.
        if (!body.shape) return;
        body.object.setCollisionShape(body.shape.get());
        body.object.setUserPointer(&collider);
        // Contacts are found and reported, but nothing is pushed apart. This sets the whole flag
        // word, so the default static flag goes too.
        body.object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    const Transform& transform = collider.GetTransform();
    // A mirrored object keeps its size: a scale of -2 counts as 2.
    glm::vec3 scale = glm::abs(transform.LossyScale());
    // Bullet's sphere cannot become an ellipsoid, so the largest axis is used for all three:
    // radius 0.5 under a scale of (1, 3, 2) gives a ball of radius 1.5.
    if (dynamic_cast<SphereCollider*>(&collider))
        scale = glm::vec3(std::max({scale.x, scale.y, scale.z}));
    body.shape->setLocalScaling(ToBullet(scale));
    body.shape->setMargin(std::max(0.0f, collider.contactOffset));
    const glm::vec3 position = transform.TransformPoint(collider.center);
    const glm::quat rotation = transform.Rotation();
    // Bullet's quaternion constructor takes w last, while glm's takes it first. The pose must be
    // set before the object is added or its box updated, since both compute the box from it.
    body.object.setWorldTransform(btTransform(
        btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBullet(position)));
    const int layer = std::clamp(collider.GetSceneObject().Layer(), 0, 31);
    if (!body.inWorld) {
        // The group is the layer's bit, so layer 5 gives 32, and the mask lets every group
        // through. Layers are filtered later, by `LayersMeet` in `Step` and by `Accepts` in
        // queries.
        world.addCollisionObject(&body.object, 1 << layer, -1);
        body.inWorld = true;
    } else {
        // The layer may have changed since the object was added, so the group is rewritten in
        // place. Without the box update, queries would look for the collider where it was before.
        body.object.getBroadphaseHandle()->m_collisionFilterGroup = 1 << layer;
        world.updateSingleAabb(&body.object);
    }
}

void PhysicsWorld::SyncAll() {
    for (const auto& [id, collider] : colliders) Sync(*collider);
    syncedChanges = Transform::ChangeCount();
}

// Lets a run of queries between moves cost one comparison each. Writes to plain fields such as
// `radius` do not change the count by themselves; they are picked up by the next full pass, which
// each `Step` makes.
void PhysicsWorld::SyncIfMoved() {
    if (syncedChanges != Transform::ChangeCount()) SyncAll();
}

// Tells one side of a contact: its signal first, then the handlers on its object. It works from
// ids because an earlier handler may have removed either collider, and in that case nothing is
// sent.
void PhysicsWorld::Notify(uint64_t selfId, uint64_t otherId, bool enter) {
    const auto self = colliders.find(selfId);
    const auto other = colliders.find(otherId);
    if (self == colliders.end() || other == colliders.end()) return;
    Collider& a = *self->second;
    Collider& b = *other->second;
    (enter ? a.onTriggerEnter : a.onTriggerExit).Invoke(b);
    for (Component* component : a.GetSceneObject().GetComponents<Component>()) {
        auto* handler = dynamic_cast<TriggerHandler*>(component);
        if (!handler) continue;
        // A behaviour that is disabled or inactive is passed over. A handler that is a component
        // but not a behaviour has no such state and is told regardless.
        if (auto* behaviour = dynamic_cast<Behaviour*>(component);
            behaviour && !behaviour->IsActiveAndEnabled())
            continue;
        // One handler's exception is logged and the remaining handlers still hear of the contact.
        try {
            enter ? handler->OnTriggerEnter(b) : handler->OnTriggerExit(b);
        } catch (...) {
            Log::CurrentException(enter ? "OnTriggerEnter" : "OnTriggerExit");
        }
        // A handler may have disabled the other collider, so the rest are not told about one that
        // has left. While `Remove` sends its exits the leaving collider is still listed, so those
        // go through.
        if (colliders.find(otherId) == colliders.end()) return;
    }
}

// One fixed step: synchronise, detect, gather the touching trigger pairs, compare them with the
// last step's, then tell both sides of what changed. With no colliders there are no contacts left
// to end, since `Remove` takes a collider's pairs with it.
void PhysicsWorld::Step() {
    if (colliders.empty()) return;
    // A full pass, not `SyncIfMoved`, so that edits to sizes, offsets and layers count even when
    // no transform moved.
    SyncAll();
    // Contacts are found afresh each step: a kept contact point is only re-measured, which
    // misleads once a collider jumps (a racer placed on the far side of a gate).
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        dispatcher.getManifoldByIndexInternal(i)->clearManifold();
    world.performDiscreteCollisionDetection();
    std::set<std::pair<uint64_t, uint64_t>> touching;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        Collider* a = Of(manifold->getBody0());
        Collider* b = Of(manifold->getBody1());
        // Two colliders that are both solid never make a contact here; at least one must be a
        // trigger.
        if (!a || !b || !(a->isTrigger || b->isTrigger)) continue;
        if (!LayersMeet(a->GetSceneObject().Layer(), b->GetSceneObject().Layer())) continue;
        // With two default offsets the reach is 0.01 + 0.01 = 0.02, so a point at distance 0.015
        // touches and one at 0.03 does not. Overlapping shapes have negative distances and pass. A
        // manifold may hold no points at all, so its existence proves nothing.
        const float reach = std::max(0.0f, a->contactOffset) + std::max(0.0f, b->contactOffset);
        bool touches = false;
        for (int j = 0; j < manifold->getNumContacts() && !touches; ++j)
            touches = manifold->getContactPoint(j).getDistance() <= reach;
        // Ids 7 and 3 are stored as (3, 7) whichever body Bullet put first, so a pair matches
        // itself from step to step. `minmax` returns references to the temporary ids, so its
        // result must be used within this statement.
        if (touches) touching.insert(std::minmax(a->Id(), b->Id()));
    }
    std::vector<std::pair<uint64_t, uint64_t>> ended, started;
    // With (1, 2) and (1, 5) before and (1, 5) and (3, 4) now, (1, 2) has ended and (3, 4) has
    // started; (1, 5) goes on without a notice.
    std::set_difference(contacts.begin(), contacts.end(), touching.begin(), touching.end(),
                        std::back_inserter(ended));
    std::set_difference(touching.begin(), touching.end(), contacts.begin(), contacts.end(),
                        std::back_inserter(started));
    // Replaced before any handler runs: one that disables a collider enters `Remove`, which must
    // see this step's pairs. `touching` is not to be read after this.
    contacts = std::move(touching);
    // Ends are told before starts, and in each pair the lower id hears first, so the order of
    // notices is repeatable.
    for (const auto& [a, b] : ended) {
        Notify(a, b, false);
        Notify(b, a, false);
    }
    for (const auto& [a, b] : started) {
        Notify(a, b, true);
        Notify(b, a, true);
    }
}

// Colliders.

Collider::Collider() : _body(std::make_unique<Body>()), _id(NextColliderId()) {}

// Defined here because `Body` is complete only in this file. It does not leave the world, which
// keeps plain pointers to colliders, so `OnDisable` must have run first.
Collider::~Collider() = default;

// Queries can find the collider from now on; enter notices wait for the next `Step`.
void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }

// Exit notices run inside this call, before it returns.
void Collider::OnDisable() { PhysicsWorld::Get().Remove(*this); }

// A collider whose shape was never made gives a zero box at the origin. A disabled one gives the
// box of its last placement.
Collider::Bounds Collider::WorldBounds() const {
    if (!_body->shape) return {};
    btVector3 low, high;
    _body->shape->getAabb(_body->object.getWorldTransform(), low, high);
    return {FromBullet(low), FromBullet(high)};
}

// Bullet takes half extents: a size of (2, -1, 0) becomes (1, 0.5, 0.0001). The lower limit keeps
// a flat box from having no thickness.
std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
    return std::make_unique<btBoxShape>(
        ToBullet(glm::max(glm::abs(size) * 0.5f, glm::vec3(1e-4f))));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
    return std::make_unique<btSphereShape>(std::max(std::abs(radius), 1e-4f));
}

// A disabled collider just stores the mesh, and `OnEnable` synchronises it later. Null goes back
// to the renderer's mesh.
void MeshCollider::SetMesh(std::shared_ptr<const render::Mesh> mesh) {
    _mesh = std::move(mesh);
    if (IsActiveAndEnabled()) PhysicsWorld::Get().Sync(*this);
}

const render::Mesh* MeshCollider::SourceMesh() const {
    if (_mesh) return _mesh.get();
    const auto* renderer = GetSceneObject().GetComponent<render::MeshRenderer>();
    return renderer ? renderer->GetMesh() : nullptr;
}

// Another mesh, a new version of the same mesh or a flip of `convex` each changes the key and
// makes `Sync` build a new shape. No mesh gives zeros.
glm::vec4 MeshCollider::ShapeKey() const {
    const render::Mesh* mesh = SourceMesh();
    return {mesh ? static_cast<float>(mesh->Id()) : 0,
            mesh ? static_cast<float>(mesh->Version()) : 0, convex ? 1 : 0, 0};
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() const {
    const render::Mesh* mesh = SourceMesh();
    // Fewer than three indices make no triangle; the null result keeps the collider out of the
    // world.
    if (!mesh || mesh->indices.size() < 3) return nullptr;
    // The hull copies the points, so `_triangles` plays no part. Each point is added without
    // updating the box, which is then computed once for all of them.
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const render::Mesh::Vertex& v : mesh->vertices)
            hull->addPoint(ToBullet(v.position), false);
        hull->recalcLocalAabb();
        return hull;
    }
    // Copies the mesh data, because Bullet's triangle shape reads positions and indices through
    // pointers for as long as it lives.
    auto triangles = std::make_shared<Triangles>();
    for (const render::Mesh::Vertex& v : mesh->vertices) {
        triangles->positions.insert(triangles->positions.end(),
                                    {v.position.x, v.position.y, v.position.z});
    }
    triangles->indices.assign(mesh->indices.begin(), mesh->indices.end());
    // Counts are in triangles and vertices, strides in bytes. The division drops an incomplete
    // last triangle, so 7 indices give 2.
    triangles->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles->indices.size() / 3), triangles->indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
        triangles->positions.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles->array.get(), true);
    // Moving the pointer leaves the buffers where the shape expects them. This also frees the
    // buffers of an earlier shape, which `Sync` has already taken out of the world.
    _triangles = std::move(triangles);
    return shape;
}

// Queries.

namespace {

// Stands in for Bullet's own group and mask test in all the queries. Layer 4 passes a mask of 16,
// since 16 >> 4 leaves the low bit set. Layers set to ignore each other have no effect here.
bool Accepts(const btBroadphaseProxy* proxy, uint32_t mask, TriggerQuery triggers) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Collider* collider = PhysicsWorld::Of(object);
    if (!collider) return false;
    if (collider->isTrigger && triggers == TriggerQuery::Ignore) return false;
    const int layer = std::clamp(collider->GetSceneObject().Layer(), 0, 31);
    return (mask >> layer) & 1u;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, TriggerQuery triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(proxy, mask, triggers);
    }
    uint32_t mask;
    TriggerQuery triggers;
};

struct SweepHit {
    const btCollisionObject* object;
    float fraction;
    btVector3 point, normal;
};

// Every object a swept ball meets, the nearest point of each; none it starts inside.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(uint32_t mask, TriggerQuery triggers, bool all)
        : mask(mask), triggers(triggers), all(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(proxy, mask, triggers);
    }
    // Bullet calls this for each hit and carries on with the returned fraction as its limit, so
    // what is returned decides which later hits are still reported.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        // A fraction of zero means the ball began in contact. The hit is dropped and the limit
        // left as it was, so objects further along are still found.
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        const SweepHit hit{result.m_hitCollisionObject, result.m_hitFraction,
                           result.m_hitPointLocal, normal};
        // One object can be hit several times, as a mesh is through its triangles. Hits at 0.6 and
        // then 0.4 leave a single entry at 0.4.
        auto same = std::find_if(hits.begin(), hits.end(),
                                 [&](const SweepHit& h) { return h.object == hit.object; });
        if (same == hits.end()) {
            hits.push_back(hit);
        } else if (hit.fraction < same->fraction) {
            *same = hit;
        }
        // Keeping the limit unchanged lets hits behind this one through. Otherwise the limit
        // shrinks to the nearest so far, though `hits` may still hold farther objects that were
        // met earlier.
        if (all) return m_closestHitFraction;
        m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
        return m_closestHitFraction;
    }
    uint32_t mask;
    TriggerQuery triggers;
    bool all;
    std::vector<SweepHit> hits;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probe, uint32_t mask, TriggerQuery triggers)
        : probe(probe), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet may pass the probe as either side, so the collider is whichever object is not the
        // probe.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        // The set of ids takes an object with many contact points once and puts the results in id
        // order.
        if (Collider* collider = PhysicsWorld::Of(other)) found.insert(collider->Id());
        return 0;
    }
    const btCollisionObject* probe;
    uint32_t mask;
    TriggerQuery triggers;
    std::set<uint64_t> found;
};

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A query of a point at infinity or of no direction has no answer, rather than one from Bullet
// working on NaN.
bool Usable(glm::vec3 origin, glm::vec3 direction) {
    return Finite(origin) && Finite(direction) && glm::length(direction) > 1e-8f;
}

// -3 gives 0, 50 stays 50, and 250000, infinity and NaN all give 100000.
float Reach(float maxDistance) {
    return std::isfinite(maxDistance) ? std::clamp(maxDistance, 0.0f, kFarthest) : kFarthest;
}

std::vector<RaycastHit> Sweep(glm::vec3 origin, float radius, glm::vec3 direction,
                              float maxDistance, uint32_t mask, TriggerQuery triggers, bool all) {
    // Written as `!(radius > 0)` so that NaN is refused as well as zero and negative values.
    if (!Usable(origin, direction) || !(radius > 0) || !std::isfinite(radius)) return {};
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncIfMoved();
    const float reach = Reach(maxDistance);
    const glm::vec3 end = origin + glm::normalize(direction) * reach;
    btSphereShape ball(radius);
    SweepCallback callback(mask, triggers, all);
    const btQuaternion still(0, 0, 0, 1);
    physics.world.convexSweepTest(&ball, btTransform(still, ToBullet(origin)),
                                  btTransform(still, ToBullet(end)), callback, 0);
    std::vector<RaycastHit> hits;
    for (const SweepHit& hit : callback.hits) {
        // The fraction is of the whole sweep: 0.25 of a reach of 40 is a distance of 10.
        hits.push_back({PhysicsWorld::Of(hit.object), FromBullet(hit.point),
                        glm::normalize(FromBullet(hit.normal)), hit.fraction * reach});
    }
    // Bullet reports hits in no useful order. Equal distances are settled by id, so the same scene
    // gives the same list.
    StableSort(hits, [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance ||
               (a.distance == b.distance && a.collider->Id() < b.collider->Id());
    });
    return hits;
}

}  // namespace

// Returns the nearest accepted hit, or nothing when the input is unusable. Transforms moved since
// the last pass are synchronised first, so the ray meets colliders where they are now.
std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           uint32_t layerMask, TriggerQuery triggers) {
    if (!Usable(origin, direction)) return std::nullopt;
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncIfMoved();
    const float reach = Reach(maxDistance);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + glm::normalize(direction) * reach);
    RayCallback callback(from, to, layerMask, triggers);
    physics.world.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;
    return RaycastHit{PhysicsWorld::Of(callback.m_collisionObject),
                      FromBullet(callback.m_hitPointWorld),
                      glm::normalize(FromBullet(callback.m_hitNormalWorld)),
                      callback.m_closestHitFraction * reach};
}

std::optional<RaycastHit> Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                              float maxDistance, uint32_t layerMask,
                                              TriggerQuery triggers) {
    std::vector<RaycastHit> hits =
        Sweep(origin, radius, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return std::nullopt;
    // The sweep may have kept farther objects too; sorting has put the nearest in front.
    return hits.front();
}

std::vector<RaycastHit> Physics::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                               float maxDistance, uint32_t layerMask,
                                               TriggerQuery triggers) {
    return Sweep(origin, radius, direction, maxDistance, layerMask, triggers, true);
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                              TriggerQuery triggers) {
    if (!Finite(center) || !(radius > 0) || !std::isfinite(radius)) return {};
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncIfMoved();
    btSphereShape ball(radius);
    // The probe lives on the stack and is never added to the world, so it does not show up in
    // other queries or contacts.
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBullet(center)));
    OverlapCallback callback(&probe, layerMask, triggers);
    physics.world.contactTest(&probe, callback);
    std::vector<Collider*> found;
    for (uint64_t id : callback.found) {
        if (const auto at = physics.colliders.find(id); at != physics.colliders.end())
            found.push_back(at->second);
    }
    return found;
}

// Fills `results` in id order and returns how many were written; entries after that keep their old
// values. If colliders 3, 5 and 9 overlap and there is room for two, 3 and 5 are given.
int Physics::OverlapSphereNonAlloc(glm::vec3 center, float radius, std::span<Collider*> results,
                                   uint32_t layerMask, TriggerQuery triggers) {
    if (results.empty() || !Finite(center) || !(radius > 0) || !std::isfinite(radius)) return 0;
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncIfMoved();
    btSphereShape ball(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBullet(center)));
    OverlapCallback callback(&probe, layerMask, triggers);
    physics.world.contactTest(&probe, callback);
    int filled = 0;
    for (uint64_t id : callback.found) {
        if (static_cast<size_t>(filled) == results.size()) break;
        if (const auto at = physics.colliders.find(id); at != physics.colliders.end())
            results[filled++] = at->second;
    }
    return filled;
}

bool Physics::CheckSphere(glm::vec3 center, float radius, uint32_t layerMask,
                          TriggerQuery triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

// Sets the bit on both sides: for layers 2 and 5, bit 5 of row 2 and bit 2 of row 5. Layers
// outside 0 to 31 are left alone. A contact already under way between the layers ends with exit
// notices at the next `Step`.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& ignored = PhysicsWorld::Get().ignored;
    const auto set = [&](int x, int y) {
        ignored[x] = ignore ? ignored[x] | (1u << y) : ignored[x] & ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

// Unlike the setter, this clamps: layer 40 is answered as layer 31.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !PhysicsWorld::Get().LayersMeet(a, b);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().SyncAll(); }

// Runs a step whatever `AutoSimulation` says; the flag is just kept here for whoever drives the
// steps.
void Physics::Simulate() { PhysicsWorld::Get().Step(); }

namespace {
bool& AutoSimulationFlag() {
    static bool on = true;
    return on;
}
}  // namespace

bool Physics::AutoSimulation() { return AutoSimulationFlag(); }

void Physics::SetAutoSimulation(bool on) { AutoSimulationFlag() = on; }

// Counts enabled colliders, including those that have no shape yet.
size_t Physics::ColliderCount() { return PhysicsWorld::Get().colliders.size(); }

// Colliders and running contacts stay; pairs that were ignored can start a contact at the next
// `Step`.
void Physics::ResetSettings() {
    PhysicsWorld::Get().ignored.fill(0);
    AutoSimulationFlag() = true;
}

}  // namespace engine::physics
