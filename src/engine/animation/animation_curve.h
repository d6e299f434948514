#pragma once

#include <vector>

namespace engine::animation {

/// One key of a curve: a value at a time, with the slopes it leaves and arrives at.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

/// A value over time through keys, as cubic Hermite pieces between them. Before the first key
/// and after the last it holds, loops or ping-pongs by its wrap modes.
class AnimationCurve {
public:
    enum class Wrap : uint8_t { Clamp, Loop, PingPong };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Eases in and out from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    /// Adds a key keeping the keys in time order; answers its index.
    int AddKey(Keyframe key);
    void RemoveKey(int index);
    void MoveKey(int index, Keyframe key);
    /// Sets every key's tangents to the slope through its neighbours (Catmull-Rom style).
    void SmoothTangents();
    const std::vector<Keyframe>& Keys() const { return _keys; }
    size_t Length() const { return _keys.size(); }
    /// The time of the last key (0 for no keys).
    float Duration() const { return _keys.empty() ? 0 : _keys.back().time; }

    Wrap preWrap = Wrap::Clamp;
    Wrap postWrap = Wrap::Clamp;

private:
    void Sort();
    std::vector<Keyframe> _keys;
};

}  // namespace engine::animation
