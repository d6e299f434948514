#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace engine::physics {

class Collider;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// Whether a query sees triggers.
enum class TriggerQuery : uint8_t { Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;  // along the cast, from its origin
};

/// Queries over the colliders of the loaded scenes, and the fixed steps that report trigger
/// contacts. The same colliders, placed alike and enabled in the same order, give the same
/// answers and the same notices in the same order, on every run.
///
/// Queries see every collider where its transform is: a query after anything moved first
/// brings the world up to date. A change of a collider's size or mesh alone is seen at the next
/// step or after `SyncTransforms`. A cast that starts inside a collider does not report it.
/// Main thread only.
class Physics {
public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    /// The gap kept between a cast's ball and what it meets, in world units, as movers use it.
    static constexpr float kDefaultContactOffset = 0.01f;
    /// How many times a mover may slide along what it met in one move.
    static constexpr int kDefaultSolverVelocityIterations = 1;

    /// The first collider along the ray, within `maxDistance`, on a layer of `layerMask`.
    static std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance = kNoLimit,
                                             uint32_t layerMask = kAllLayers,
                                             TriggerQuery triggers = TriggerQuery::Ignore);
    /// The first collider a ball of `radius` meets when moved along the ray.
    static std::optional<RaycastHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                float maxDistance = kNoLimit,
                                                uint32_t layerMask = kAllLayers,
                                                TriggerQuery triggers = TriggerQuery::Ignore);
    /// Every collider the ball meets, nearest first (ties by collider id).
    static std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius,
                                                 glm::vec3 direction, float maxDistance = kNoLimit,
                                                 uint32_t layerMask = kAllLayers,
                                                 TriggerQuery triggers = TriggerQuery::Ignore);
    /// The colliders that touch or lie within the ball, in order of their ids.
    static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                                uint32_t layerMask = kAllLayers,
                                                TriggerQuery triggers = TriggerQuery::Collide);
    static bool CheckSphere(glm::vec3 center, float radius, uint32_t layerMask = kAllLayers,
                            TriggerQuery triggers = TriggerQuery::Ignore);
    /// The same as `OverlapSphere` into the caller's buffer, which is reused from call to call:
    /// answers how many it filled; colliders beyond its size are left out.
    static int OverlapSphereNonAlloc(glm::vec3 center, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = kAllLayers,
                                     TriggerQuery triggers = TriggerQuery::Collide);

    /// Whether objects on layers `a` and `b` (0 to 31) meet in trigger contacts; all do at first.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    /// Moves every collider to its transform now.
    static void SyncTransforms();
    /// One fixed step: synchronises, finds the contacts and sends the enter and exit notices.
    /// The frame loop runs it after each fixed update.
    static void Simulate();
    /// The colliders in the world, in order of their ids.
    static size_t ColliderCount();
    /// Forgets ignored layer pairs and switches the simulation back on (tests).
    static void ResetSettings();
    /// Whether rigid bodies move by themselves at the fixed steps (on at start).
    static bool AutoSimulation();
    static void SetAutoSimulation(bool on);
};

}  // namespace engine::physics
