#pragma once

#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/reflect/reflect.h"
#include "engine/render/color.h"

namespace pellwick::zemtweener {

/// A single member of the record a tween animates: the value the field should reach (or start from, in an
/// initial state), and whether the field takes part in the tween at all. Writing the value
/// flags it for good; fields nobody flagged are left alone, so one record can animate, say,
/// only a transform's scale. `Animate` is each value type's interpolation; the progress may lie
/// outside [0, 1] and nothing is clamped. All arithmetic is single precision.
template <class T>
class AAnimatedProperty {
public:
    AAnimatedProperty() : value() {}
    explicit AAnimatedProperty(T defaultValue) : value(defaultValue) {}
    virtual ~AAnimatedProperty() = default;

    const T& Value() const { return value; }
    /// Stores the value and flags the field as animated; nothing clears the flag again.
    void SetValue(T newValue) {
        value = newValue;
        isAnimated = true;
    }
    operator T() const { return value; }
    /// An unflagged property holding `newValue`.
    static AAnimatedProperty From(T newValue) { return AAnimatedProperty(newValue); }

    /// The value between `initialValue` (at 0) and `value` (at 1). Each concrete type defines
    /// it; the base throws std::logic_error naming the value type.
    virtual T Animate(T initialValue, float percent) const;
    /// Copies `other`'s value when `other` is flagged; this one's flag does not change.
    void TryOverride(const AAnimatedProperty& other) {
        if (other.isAnimated) value = other.value;
    }
    /// The value type's name, " animated? ", then True or False.
    virtual std::string ToString() const;

    bool isAnimated = false;
    T value;
};

/// Switches from the initial value to the target once the progress reaches `threshold`.
class AnimatedBool : public AAnimatedProperty<bool> {
public:
    AnimatedBool(bool defaultValue = false, float threshold = 0.5f)
        : AAnimatedProperty(defaultValue), threshold(threshold) {}
    bool Animate(bool initialValue, float percent) const override;

    float threshold = 0.5f;
};

class AnimatedInt : public AAnimatedProperty<int32_t> {
public:
    /// Truncated toward zero.
    int32_t Animate(int32_t initialValue, float percent) const override;
};

class AnimatedUint : public AAnimatedProperty<uint32_t> {
public:
    /// A negative result keeps the bits of its signed 32-bit truncation.
    uint32_t Animate(uint32_t initialValue, float percent) const override;
};

class AnimatedUshort : public AAnimatedProperty<uint16_t> {
public:
    /// Truncated as a 32-bit integer; the low 16 bits are kept.
    uint16_t Animate(uint16_t initialValue, float percent) const override;
};

class AnimatedUlong : public AAnimatedProperty<uint64_t> {
public:
    /// Both ends in single precision; a negative result keeps the bits of its signed 64-bit
    /// truncation.
    uint64_t Animate(uint64_t initialValue, float percent) const override;
};

class AnimatedFloat : public AAnimatedProperty<float> {
public:
    float Animate(float initialValue, float percent) const override;
};

/// Per channel; channels may leave [0, 1].
class AnimatedColor : public AAnimatedProperty<engine::render::Color> {
public:
    AnimatedColor() : AAnimatedProperty(engine::render::Color{0, 0, 0, 0}) {}
    engine::render::Color Animate(engine::render::Color initialValue, float percent) const override;
};

/// Per channel, truncated toward zero; the low eight bits become the channel.
class AnimatedColor32 : public AAnimatedProperty<engine::render::Color32> {
public:
    engine::render::Color32 Animate(engine::render::Color32 initialValue,
                                    float percent) const override;
};

/// Spherical interpolation without clamping the progress. The default (0, 0, 0, 0) is no valid
/// rotation: a rotation tween needs an explicit target.
class AnimatedQuaternion : public AAnimatedProperty<glm::quat> {
public:
    AnimatedQuaternion() : AAnimatedProperty(glm::quat(0, 0, 0, 0)) {}
    glm::quat Animate(glm::quat initialValue, float percent) const override;
};

class AnimatedVector2 : public AAnimatedProperty<glm::vec2> {
public:
    glm::vec2 Animate(glm::vec2 initialValue, float percent) const override;
};

class AnimatedVector3 : public AAnimatedProperty<glm::vec3> {
public:
    glm::vec3 Animate(glm::vec3 initialValue, float percent) const override;
};

class AnimatedVector4 : public AAnimatedProperty<glm::vec4> {
public:
    glm::vec4 Animate(glm::vec4 initialValue, float percent) const override;
};

}  // namespace pellwick::zemtweener
