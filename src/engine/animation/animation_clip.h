#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/object/ref.h"

namespace engine {
class SceneObject;
class JsonValue;
struct FieldInfo;
}  // namespace engine

namespace engine::animation {

/// A property a clip animates: an object by its path below the animated root ("" is the root
/// itself) and a property of it, such as "localPosition.y", "localScale.x", "localEulerAngles.z",
/// "anchoredPosition.x", "sizeDelta.y", "color.a", "alpha", "active", or "<Component>.<field>"
/// for a float field of a registered component.
struct PropertyPath {
    std::string path;
    std::string property;
    bool operator==(const PropertyPath&) const = default;
};

/// A named moment of a clip that calls a method by name on the animated object's components.
struct AnimationEvent {
    float time = 0;
    std::string function;
    std::optional<std::string> text;
    std::optional<float> number;
};

/// Curves of properties on named paths over a length of time, with events. Clips are data: see
/// ReadClip for the file form.
class AnimationClip {
public:
    std::string name;
    float length = 0;  // seconds; the last key's time when not set
    bool loop = false;
    std::vector<std::pair<PropertyPath, AnimationCurve>> curves;
    std::vector<AnimationEvent> events;

    float Length() const;
};

/// Thrown for a clip or controller that cannot be read; the message names the file and line.
class AnimationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a clip from its document:
///
///     length: 1.2
///     loop: true
///     curves:
///       - {path: Body, property: localScale.y, keys: [[0, 1], [0.3, 1.15], [0.6, 1]]}
///       - {path: Body, property: color.a, keys: [[0, 1, 0, 0], [1, 0, 0, 0]], smooth: false}
///     events:
///       - {time: 0.3, function: OnStep, text: left}
///
/// A key is [time, value] (tangents smoothed through the neighbours) or [time, value, in, out].
std::shared_ptr<AnimationClip> ReadClip(const JsonValue& document, std::string_view name);
/// The clip at an asset address ("champ/run" is assets/champ/run.yaml), read once and kept;
/// throws AnimationError naming the asset when it is missing or malformed.
std::shared_ptr<AnimationClip> LoadClip(std::string_view address);

/// Calls the event's function on every component of `object` that has a method of that name,
/// with the event's text or number when the method takes one; an exception ends only that call,
/// and is logged.
void DispatchEvent(SceneObject& object, const AnimationEvent& event);

/// A property resolved on one object: reads and writes it as a float. A plain value, so that
/// binding a clip's curves takes no room of its own; it reads 0 and writes nothing once its
/// object is gone.
class PropertyBinding {
public:
    /// Resolves `property` on `root`; an empty binding when the path or property does not exist.
    static PropertyBinding Resolve(SceneObject& root, const PropertyPath& property);
    bool Valid() const { return _kind != Kind::None; }
    float Get() const;
    void Set(float value) const;

private:
    enum class Kind : uint8_t {
        None,
        LocalPosition,
        LocalScale,
        LocalEulerAngles,
        AnchoredPosition,
        SizeDelta,
        Color,
        Alpha,
        Active,
        Field,
    };

    Kind _kind = Kind::None;
    int _axis = 0;
    Ref<Object> _target;                // the transform, graphic, canvas group, object or component
    const FieldInfo* _field = nullptr;  // a component's float field
};

}  // namespace engine::animation
