#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace pellwick::extensions {

/// How `TransformUtils::Rescale` fits a rectangle into a size: wholly inside, or covering it.
enum class RESCALE_MODE : int32_t { FIT = 0, COVER = 1 };

/// Resets, copies and partial setters of transforms, walks and searches of their children, and
/// small vector conversions. Pass NaN for any component that should stay as it is. Main thread only.
class TransformUtils {
public:
    static constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

    /// World position 0, world rotation identity, local scale 1.
    static void Reset(engine::Transform& t);
    /// Copies the world position, the world rotation and the local scale, in that order.
    static void ApplyFrom(engine::Transform& dst, const engine::Transform& src);
    static glm::vec3 Clone(glm::vec3 vector) { return vector; }
    static glm::vec2 Clone(glm::vec2 vector) { return vector; }
    /// The rotation as three angles in degrees, each wrapped into [0, 360).
    static glm::vec3 ToVector(glm::quat rotation);
    static glm::quat ToQuaternion(glm::vec3 degrees);
    /// The vector's heading: atan2(y, x) expressed in degrees, within (-180, 180].
    static float ToAngle(glm::vec2 vector);

    static void SetPosition(engine::Transform& t, float x = kKeep, float y = kKeep,
                            float z = kKeep);
    static void SetLocalPosition(engine::Transform& t, float x = kKeep, float y = kKeep,
                                 float z = kKeep);
    /// Degrees; a NaN component keeps the current world rotation's angle.
    static void SetRotation(engine::Transform& t, float x = kKeep, float y = kKeep,
                            float z = kKeep);
    static void SetLocalRotation(engine::Transform& t, float x = kKeep, float y = kKeep,
                                 float z = kKeep);
    static void SetScale(engine::Transform& t, float x = kKeep, float y = kKeep, float z = kKeep);
    static void SetAllScale(engine::Transform& t, float s);
    static void SetScaleX(engine::Transform& t, float value);
    static void SetScaleY(engine::Transform& t, float value);
    static void SetScaleZ(engine::Transform& t, float value);
    static void SetScaleX(engine::SceneObject& o, float value);
    static void SetScaleY(engine::SceneObject& o, float value);
    static void SetScaleZ(engine::SceneObject& o, float value);

    static glm::vec3 To3(glm::vec2 vector, float z = 0) { return {vector.x, vector.y, z}; }
    static glm::vec2 To2(glm::vec3 vector) { return {vector.x, vector.y}; }
    /// Each component from the engine's float range [-b/2, b/2], x first.
    static glm::vec3 RandomPointInside(glm::vec3 bounds);

    /// Scales the rectangle's size by one factor so that it fits in (FIT) or covers (COVER)
    /// width x height.
    static void Rescale(engine::ui::RectTransform& r, int32_t width, int32_t height,
                        RESCALE_MODE rescaleMode = RESCALE_MODE::FIT);

    /// Runs the action on each direct child, as the children stood when the walk began.
    static void ForAllChildren(engine::Transform& t,
                               const std::function<void(engine::Transform&)>& action);
    static void ForAllChildren(engine::SceneObject& o,
                               const std::function<void(engine::Transform&)>& action);
    /// Destroys the scene object of every direct child at the end of the frame.
    static void DestroyAllChildren(engine::Transform& t);
    /// The transform itself when its object bears the name, else its first direct child that
    /// does, else the first match of a depth-first search of each child in turn; or null.
    static engine::Transform* FindChildWithName(engine::Transform& t, std::string_view name);
    /// Every transform whose object bears the name, depth first, the transform itself first.
    static std::vector<engine::Transform*> FindChildrenWithName(engine::Transform& t,
                                                                std::string_view name);
};

}  // namespace pellwick::extensions
