#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// One axis of camera shake: how far it swings and how often.
struct NoiseChannel {
    float amplitude = 0;  // metres for a position axis, degrees for a rotation axis
    float frequency = 0;  // swings a second
};

/// The three channels of one kind, along or about the camera's own x, y and z axes.
struct NoiseAxes {
    NoiseChannel x, y, z;
};

/// Shakes the virtual camera on its object on six channels (position x, y, z in the camera's
/// own axes, then pitch, yaw and roll about them). The offsets are a function of the game clock
/// alone, so a replay shakes alike; the gains scale every channel's amplitude and frequency, and an
/// amplitude gain of 0 stills the camera.
class MultiChannelNoise : public Behaviour {
public:
    struct Offset {
        glm::vec3 position{0};  // in the camera's own axes
        glm::quat rotation{1, 0, 0, 0};
    };

    float AmplitudeGain() const { return amplitudeGain; }
    void SetAmplitudeGain(float gain) { amplitudeGain = gain; }
    float FrequencyGain() const { return frequencyGain; }
    void SetFrequencyGain(float gain) { frequencyGain = gain; }
    /// The offset at `time` seconds of the game clock.
    Offset At(double time) const;

    float amplitudeGain = 1;
    float frequencyGain = 1;
    NoiseAxes position{{0.08f, 1.9f}, {0.1f, 2.6f}, {0.04f, 1.3f}};
    NoiseAxes rotation{{0.6f, 2.2f}, {0.6f, 1.7f}, {0.3f, 1.1f}};  // pitch, yaw, roll

private:
    REFLECT(MultiChannelNoise);
};

}  // namespace engine
