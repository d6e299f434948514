/*
 * Builds and edits curves whose keys stay sorted by time, and evaluates them as cubic Hermite
 * pieces. The constructor sorts and AddKey inserts in place, so Evaluate can find the keys around
 * a time by binary search. A time outside the keys is first folded back into range by WrapTime.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/base/stable_sort.h"

namespace engine::animation {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both slopes equal to the chord the Hermite piece is exactly straight: (0, 1) to (2, 5)
    // gives slope 2. Equal times would divide by zero, so they get slope 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::Sort() {
    // Stable, so keys at the same time keep their given order, as AddKey does by inserting after
    // its equals.
    StableSort(_keys, [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
    const auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(_keys.insert(at, key) - _keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < static_cast<int>(_keys.size())) _keys.erase(_keys.begin() + index);
}

void AnimationCurve::MoveKey(int index, Keyframe key) {
    RemoveKey(index);
    AddKey(key);
}

void AnimationCurve::SmoothTangents() {
    for (size_t i = 0; i < _keys.size(); ++i) {
        // An end key stands in for its missing neighbour, which makes its slope one-sided: keys
        // (0, 1), (0.3, 1.15), (0.6, 1) get slopes 0.5, 0 and -0.5.
        const Keyframe& before = _keys[i == 0 ? 0 : i - 1];
        const Keyframe& after = _keys[std::min(i + 1, _keys.size() - 1)];
        const float span = after.time - before.time;
        const float slope = span > 0 ? (after.value - before.value) / span : 0;
        _keys[i].inTangent = _keys[i].outTangent = slope;
    }
}

namespace {

float WrapTime(float t, float start, float end, AnimationCurve::Wrap wrap) {
    const float length = end - start;
    if (length <= 0 || wrap == AnimationCurve::Wrap::Clamp) return std::clamp(t, start, end);
    // Two lengths make one ping-pong there and back. fmod keeps the sign of its dividend, hence
    // the shift below. Over 0 to 2, a time of 3 ping-pongs to 1, and -0.5 loops to 1.5.
    float local = std::fmod(t - start, 2 * length);
    if (local < 0) local += 2 * length;
    if (wrap == AnimationCurve::Wrap::Loop) return start + std::fmod(local, length);
    return start + (local <= length ? local : 2 * length - local);
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (_keys.size() == 1 || std::isnan(time)) return _keys.front().value;
    const float start = _keys.front().time;
    const float end = _keys.back().time;
    if (time < start) time = WrapTime(time, start, end, preWrap);
    if (time > end) time = WrapTime(time, start, end, postWrap);
    const auto after = std::upper_bound(_keys.begin(), _keys.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    if (after == _keys.begin()) return _keys.front().value;
    if (after == _keys.end()) return _keys.back().value;
    const Keyframe& a = *(after - 1);
    const Keyframe& b = *after;
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;  // a step
    const float t = (time - a.time) / span;
    // Slopes are per unit of time while t runs from 0 to 1, so each is scaled by span.
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * span * a.outTangent +
           (-2 * t3 + 3 * t2) * b.value + (t3 - t2) * span * b.inTangent;
}

}  // namespace engine::animation
