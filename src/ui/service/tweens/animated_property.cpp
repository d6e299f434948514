/*
 * Interpolates from an initial value to a property's target for each value type a tween can
 * animate, and registers those types for reflection. The generic base only throws, so each
 * concrete type brings its own Animate: vectors and colors blend per component, integers pass
 * through float and back, a bool switches, and a quaternion rotates. Animate does not look at
 * isAnimated, so that check belongs to the caller.
 */
#include "ui/service/tweens/animated_property.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace pellwick::zemtweener {
namespace {

// Progress beyond the ends extrapolates: from 10 to 20, p = 0.25 gives 12.5 and p = 1.5 gives 25.
float Lerp(float initial, float target, float p) { return (target - initial) * p + initial; }

}  // namespace

template <class T>
T AAnimatedProperty<T>::Animate(T, float) const {
    // From returns this class by value, so the class cannot be abstract; a value type without its
    // own Animate is therefore reported at run time.
    throw std::logic_error(fmt::format(
        "Please override the Animate method and provide a valid way to lerp for type {0}",
        engine::TypeOf<T>().FullName()));
}

template <class T>
std::string AAnimatedProperty<T>::ToString() const {
    return engine::TypeOf<T>().FullName() + " animated? " + (isAnimated ? "True" : "False");
}

// Animate and ToString are defined in this source file and not in the header, so other files can
// link only against the value types listed here. A new value type needs its own line.
template class AAnimatedProperty<bool>;
template class AAnimatedProperty<int32_t>;
template class AAnimatedProperty<uint32_t>;
template class AAnimatedProperty<uint16_t>;
template class AAnimatedProperty<uint64_t>;
template class AAnimatedProperty<float>;
template class AAnimatedProperty<engine::render::Color>;
template class AAnimatedProperty<engine::render::Color32>;
template class AAnimatedProperty<glm::quat>;
template class AAnimatedProperty<glm::vec2>;
template class AAnimatedProperty<glm::vec3>;
template class AAnimatedProperty<glm::vec4>;

bool AnimatedBool::Animate(bool initialValue, float percent) const {
    return percent < threshold ? initialValue : value;
}

// From 0 to 10 at 0.59 the float result 5.9 becomes 5. A float holds every whole number only up to
// 16,777,216, so larger values may be rounded before they are blended.
int32_t AnimatedInt::Animate(int32_t initialValue, float percent) const {
    return static_cast<int32_t>(
        Lerp(static_cast<float>(initialValue), static_cast<float>(value), percent));
}

uint32_t AnimatedUint::Animate(uint32_t initialValue, float percent) const {
    const float result = Lerp(static_cast<float>(initialValue), static_cast<float>(value), percent);
    // Converting a negative float of -1 or below straight to an unsigned type is undefined in C++,
    // so it goes through the signed type first. From 0 to 10 at -0.5 the result -5 becomes
    // 4294967291.
    if (result < 0) return static_cast<uint32_t>(static_cast<int32_t>(result));
    return static_cast<uint32_t>(result);
}

uint16_t AnimatedUshort::Animate(uint16_t initialValue, float percent) const {
    const float result = Lerp(static_cast<float>(initialValue), static_cast<float>(value), percent);
    // Overshoot wraps and does not saturate: from 0 to 60000 at 1.25 the result 75000 becomes
    // 75000 - 65536 = 9464.
    return static_cast<uint16_t>(static_cast<int32_t>(result) & 0xFFFF);
}

uint64_t AnimatedUlong::Animate(uint64_t initialValue, float percent) const {
    const float result = Lerp(static_cast<float>(initialValue), static_cast<float>(value), percent);
    // Same detour as in AnimatedUint, with a 64-bit signed step to match the wider type: -5
    // becomes 2^64 - 5.
    if (result < 0) return static_cast<uint64_t>(static_cast<int64_t>(result));
    return static_cast<uint64_t>(result);
}

float AnimatedFloat::Animate(float initialValue, float percent) const {
    return Lerp(initialValue, value, percent);
}

engine::render::Color AnimatedColor::Animate(engine::render::Color initial, float p) const {
    return {initial.r + (value.r - initial.r) * p, initial.g + (value.g - initial.g) * p,
            initial.b + (value.b - initial.b) * p, initial.a + (value.a - initial.a) * p};
}

engine::render::Color32 AnimatedColor32::Animate(engine::render::Color32 initial, float p) const {
    // The difference is taken as int so that a falling channel can go negative: 200 to 100 at 0.25
    // is -25 + 200 = 175. Overshoot wraps: 0 to 200 at 1.5 is 300, stored as 44.
    const auto channel = [p](uint8_t from, uint8_t to) {
        const int difference = int(to) - int(from);
        const float result = static_cast<float>(difference) * p + static_cast<float>(from);
        return static_cast<uint8_t>(static_cast<int32_t>(result) & 0xFF);
    };
    return {channel(initial.r, value.r), channel(initial.g, value.g), channel(initial.b, value.b),
            channel(initial.a, value.a)};
}

glm::quat AnimatedQuaternion::Animate(glm::quat initialValue, float percent) const {
    // glm::slerp takes the shorter arc, so a target 270 degrees away about one axis is reached by
    // turning 90 degrees the other way.
    return glm::slerp(initialValue, value, percent);
}

glm::vec2 AnimatedVector2::Animate(glm::vec2 initial, float p) const {
    return initial + (value - initial) * p;
}

glm::vec3 AnimatedVector3::Animate(glm::vec3 initial, float p) const {
    return initial + (value - initial) * p;
}

glm::vec4 AnimatedVector4::Animate(glm::vec4 initial, float p) const {
    return initial + (value - initial) * p;
}

namespace {

// Both members live in the base, so their addresses are pointers to base members; the casts turn
// them into pointers to members of Class, the type being registered. T must be the value type
// Class derives from, since any other base would not compile here.
template <class Class, class T>
void AnimatedFields(engine::TypeBuilder<Class>& type) {
    type.Field("isAnimated", static_cast<bool Class::*>(&AAnimatedProperty<T>::isAnimated));
    type.Field("value", static_cast<T Class::*>(&AAnimatedProperty<T>::value));
}

}  // namespace

// Registers threshold as well, the one field a concrete type adds to the shared pair.
REGISTER_TYPE(AnimatedBool) {
    AnimatedFields<AnimatedBool, bool>(type);
    type.Field("threshold", &AnimatedBool::threshold);
}
REGISTER_TYPE(AnimatedInt) { AnimatedFields<AnimatedInt, int32_t>(type); }
REGISTER_TYPE(AnimatedUint) { AnimatedFields<AnimatedUint, uint32_t>(type); }
REGISTER_TYPE(AnimatedUshort) { AnimatedFields<AnimatedUshort, uint16_t>(type); }
REGISTER_TYPE(AnimatedUlong) { AnimatedFields<AnimatedUlong, uint64_t>(type); }
REGISTER_TYPE(AnimatedFloat) { AnimatedFields<AnimatedFloat, float>(type); }
REGISTER_TYPE(AnimatedColor) { AnimatedFields<AnimatedColor, engine::render::Color>(type); }
REGISTER_TYPE(AnimatedColor32) { AnimatedFields<AnimatedColor32, engine::render::Color32>(type); }
REGISTER_TYPE(AnimatedQuaternion) { AnimatedFields<AnimatedQuaternion, glm::quat>(type); }
REGISTER_TYPE(AnimatedVector2) { AnimatedFields<AnimatedVector2, glm::vec2>(type); }
REGISTER_TYPE(AnimatedVector3) { AnimatedFields<AnimatedVector3, glm::vec3>(type); }
REGISTER_TYPE(AnimatedVector4) { AnimatedFields<AnimatedVector4, glm::vec4>(type); }

}  // namespace pellwick::zemtweener
