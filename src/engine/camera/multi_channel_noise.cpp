/*
 * Turns the game clock into a camera offset. Wave gives one channel's swing, and At calls it for
 * three position and three rotation channels, then packs the results into an Offset. Nothing is
 * stored between calls, so equal times and settings give equal offsets.
 */
#include "engine/camera/multi_channel_noise.h"

#include <cmath>
#include <numbers>

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Two sines at an irrational ratio, so that a channel never repeats visibly; each channel gets
// its own phase so that the axes do not swing together. The sum stays within -1..1.
float Wave(const NoiseChannel& channel, float frequencyGain, double time, int index) {
    // Counted in double, because after hours of clock time a float would lose the fine steps.
    const double turns = double(channel.frequency) * frequencyGain * time;
    // In turns, not radians: channel 0 starts at 0.37, channel 1 at 0.74.
    const double phase = 0.37 * (index + 1);
    constexpr double tau = 2 * std::numbers::pi;
    const double value = 0.65 * std::sin(tau * (turns + phase)) +
                         0.35 * std::sin(tau * (turns * std::numbers::sqrt2 + 2 * phase));
    return channel.amplitude * float(value);
}

}  // namespace

MultiChannelNoise::Offset MultiChannelNoise::At(double time) const {
    Offset offset;
    // The default offset is no shift and the identity rotation.
    if (amplitudeGain == 0) return offset;
    const auto along = [&](const NoiseAxes& axes, int first) {
        return glm::vec3(Wave(axes.x, frequencyGain, time, first),
                         Wave(axes.y, frequencyGain, time, first + 1),
                         Wave(axes.z, frequencyGain, time, first + 2)) *
               amplitudeGain;
    };
    offset.position = along(position, 0);
    // Indices 3 to 5 keep the rotation phases apart from the position's 0 to 2.
    offset.rotation = Transform::FromEuler(along(rotation, 3));
    return offset;
}

REGISTER_TYPE(NoiseChannel) {
    type.Field("amplitude", &NoiseChannel::amplitude);
    type.Field("frequency", &NoiseChannel::frequency);
}

REGISTER_TYPE(NoiseAxes) {
    type.Field("x", &NoiseAxes::x);
    type.Field("y", &NoiseAxes::y);
    type.Field("z", &NoiseAxes::z);
}

REGISTER_TYPE(MultiChannelNoise, Behaviour) {
    type.FullName("MultiChannelNoise");
    type.Field("amplitudeGain", &MultiChannelNoise::amplitudeGain);
    type.Field("frequencyGain", &MultiChannelNoise::frequencyGain);
    type.Field("position", &MultiChannelNoise::position);
    type.Field("rotation", &MultiChannelNoise::rotation);
}

}  // namespace engine
