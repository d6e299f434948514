/*
 * Turns waypoints into a smooth curve and answers queries for position, direction, roll, length
 * and nearest point. EnsureCache solves the Bézier control points, then walks the curve to fill a
 * table of running lengths; both stay in use until InvalidateDistanceCache is called. Evaluate
 * reads the control points in the path's own space, and the world queries apply the object's
 * transform to its result. Conversions between path units and distance read the length table, one
 * in each direction.
 */
#include "engine/camera/smooth_path.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// A resolution from a file is bounded, so that a typo cannot stall a frame measuring the path.
constexpr int kMostSamples = 1000;

// The lower bound matters too: callers divide by the result, so 0 or less becomes 1.
int Samples(int wanted) { return std::clamp(wanted, 1, kMostSamples); }

}  // namespace

REGISTER_TYPE(PathWaypoint) {
    type.Field("position", &PathWaypoint::position);
    type.Field("roll", &PathWaypoint::roll);
}

REGISTER_TYPE(PathUnits) {
    type.Value("PathUnits", PathUnits::PathUnits);
    type.Value("Distance", PathUnits::Distance);
    type.Value("Normalized", PathUnits::Normalized);
}

REGISTER_TYPE(SmoothPath, Behaviour) {
    type.FullName("SmoothPath");
    type.Field("waypoints", &SmoothPath::waypoints);
    type.Field("looped", &SmoothPath::looped);
    type.Field("resolution", &SmoothPath::resolution);
    type.Field("color", &SmoothPath::color);
    type.Field("inactiveColor", &SmoothPath::inactiveColor);
}

// Both outputs are cleared before `knots` is read, so they must be separate vectors from it. They
// get one entry a segment: 4 knots give 3 when open and 4 when looped.
void SmoothPath::ComputeSmoothControlPoints(const std::vector<glm::vec4>& knots, bool looped,
                                            std::vector<glm::vec4>& first,
                                            std::vector<glm::vec4>& second) {
    const size_t n = knots.size();
    first.clear();
    second.clear();
    if (n < 2) return;
    const size_t segments = looped ? n : n - 1;
    first.assign(segments, glm::vec4(0));
    second.assign(segments, glm::vec4(0));
    // With one segment, the first and last rows of the system below would fall on the same index.
    // Thirds give a straight line at even speed: knots 0 and 3 get 1 and 2.
    if (!looped && n == 2) {
        first[0] = (2.0f * knots[0] + knots[1]) / 3.0f;
        second[0] = (knots[0] + 2.0f * knots[1]) / 3.0f;
        return;
    }
    if (!looped) {
        // The tridiagonal system of a natural spline in Bézier form, solved by elimination:
        // 2 P0 + P1 = K0 + 2 K1; P(i-1) + 4 Pi + P(i+1) = 4 Ki + 2 K(i+1); 2 P(n-2) + 7 P(n-1) =
        // 8 K(n-1) + Kn, with n the segment count.
        const size_t m = segments;
        std::vector<float> a(m), b(m), c(m);
        std::vector<glm::vec4> r(m);
        for (size_t i = 0; i < m; ++i) {
            a[i] = i == 0 ? 0 : (i == m - 1 ? 2.0f : 1.0f);
            b[i] = i == 0 ? 2.0f : (i == m - 1 ? 7.0f : 4.0f);
            c[i] = i == m - 1 ? 0 : 1.0f;
            r[i] = i == 0       ? knots[0] + 2.0f * knots[1]
                   : i == m - 1 ? 8.0f * knots[m - 1] + knots[m]
                                : 4.0f * knots[i] + 2.0f * knots[i + 1];
        }
        // The forward pass removes each row's a term. For knots 0, 1, 2, b starts as 2, 7 and r as
        // 2, 10; w is 1, so the second row becomes 6 and 8. Solving backwards gives first = 1/3,
        // 4/3, and then second = 2/3, 5/3.
        for (size_t i = 1; i < m; ++i) {
            const float w = a[i] / b[i - 1];
            b[i] -= w * c[i - 1];
            r[i] -= w * r[i - 1];
        }
        first[m - 1] = r[m - 1] / b[m - 1];
        for (size_t i = m - 1; i-- > 0;) first[i] = (r[i] - c[i] * first[i + 1]) / b[i];
        // Mirroring the next segment's first point in the shared knot makes the slope equal on
        // both sides. The last segment has no next one; its midpoint makes the bend zero at the
        // end.
        for (size_t i = 0; i + 1 < m; ++i) second[i] = 2.0f * knots[i + 1] - first[i + 1];
        second[m - 1] = (knots[m] + first[m - 1]) * 0.5f;
        return;
    }
    // A loop: the same middle equation all round, cyclic. Diagonally dominant, so a few sweeps
    // of Gauss-Seidel settle it well below a float's precision.
    for (size_t i = 0; i < n; ++i) first[i] = (2.0f * knots[i] + knots[(i + 1) % n]) / 3.0f;
    // Updating in place lets each knot use its predecessor's new value. The cap ends the loop
    // where rounding on large coordinates keeps the change above the limit.
    for (int sweep = 0; sweep < 64; ++sweep) {
        float change = 0;
        for (size_t i = 0; i < n; ++i) {
            const glm::vec4 rhs = 4.0f * knots[i] + 2.0f * knots[(i + 1) % n];
            const glm::vec4 next = (rhs - first[(i + n - 1) % n] - first[(i + 1) % n]) / 4.0f;
            change = std::max(change, glm::length(next - first[i]));
            first[i] = next;
        }
        if (change < 1e-6f) break;
    }
    for (size_t i = 0; i < n; ++i) second[i] = 2.0f * knots[(i + 1) % n] - first[(i + 1) % n];
}

void SmoothPath::InvalidateDistanceCache() { _cacheValid = false; }

void SmoothPath::EnsureCache() const {
    if (_cacheValid) return;
    // Set before the work, since the sampling below goes through Evaluate, which calls this method
    // again and would otherwise recurse without end. For the same reason the control points must
    // be ready before the first sample.
    _cacheValid = true;
    std::vector<glm::vec4> knots;
    knots.reserve(waypoints.size());
    for (const PathWaypoint& w : waypoints) knots.emplace_back(w.position, w.roll);
    ComputeSmoothControlPoints(knots, looped, _first, _second);
    _distances.clear();
    const int steps = Samples(resolution);
    const float end = MaxPosition();
    _distances.push_back(0);
    if (end <= 0) return;
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    glm::vec3 previous = toWorld * glm::vec4(EvaluateLocalPosition(0), 1);
    // Three open waypoints at resolution 20 give 40 samples and, with the leading 0, 41 entries;
    // entry i belongs to path position i / 20.
    const int samples = static_cast<int>(std::round(end * steps));
    for (int i = 1; i <= samples; ++i) {
        const glm::vec3 point =
            toWorld * glm::vec4(EvaluateLocalPosition(static_cast<float>(i) / steps), 1);
        _distances.push_back(_distances.back() + glm::distance(previous, point));
        previous = point;
    }
}

float SmoothPath::MaxPosition() const {
    const size_t n = waypoints.size();
    if (n < 2) return 0;
    return static_cast<float>(looped ? n : n - 1);
}

// On a loop of 4 segments, -1 becomes 3 and 5 becomes 1. NaN and infinities become 0, which keeps
// the index cast in Evaluate valid.
float SmoothPath::StandardizePosition(float position) const {
    const float end = MaxPosition();
    if (end <= 0 || !std::isfinite(position)) return 0;
    if (looped) {
        position = std::fmod(position, end);
        return position < 0 ? position + end : position;
    }
    return std::clamp(position, 0.0f, end);
}

glm::vec4 SmoothPath::Evaluate(float position, bool derivative) const {
    if (waypoints.empty()) return glm::vec4(0);
    if (waypoints.size() == 1) {
        // A lone waypoint has no direction of its own, so the slope is +z, which EvaluateTangent
        // turns by the object's rotation.
        return derivative ? glm::vec4(0, 0, 1, 0)
                          : glm::vec4(waypoints[0].position, waypoints[0].roll);
    }
    EnsureCache();
    position = StandardizePosition(position);
    const size_t segments = _first.size();
    // The end of an open path would index one past the last segment: with 3 segments, position 3
    // gives segment 2 and t = 1, which is the last waypoint.
    size_t i = std::min(static_cast<size_t>(position), segments - 1);
    const float t = position - static_cast<float>(i);
    const PathWaypoint& from = waypoints[i];
    const PathWaypoint& to = waypoints[(i + 1) % waypoints.size()];
    const glm::vec4 p0(from.position, from.roll), p3(to.position, to.roll);
    const glm::vec4& p1 = _first[i];
    const glm::vec4& p2 = _second[i];
    const float u = 1 - t;
    if (derivative) {
        return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
    }
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 SmoothPath::EvaluateLocalPosition(float position) const {
    return glm::vec3(Evaluate(position, false));
}

glm::vec3 SmoothPath::EvaluatePosition(float position) const {
    return GetTransform().LocalToWorld() * glm::vec4(EvaluateLocalPosition(position), 1);
}

glm::vec3 SmoothPath::EvaluateTangent(float position) const {
    return GetTransform().Rotation() * glm::vec3(Evaluate(position, true));
}

float SmoothPath::EvaluateRoll(float position) const { return Evaluate(position, false).w; }

glm::quat SmoothPath::EvaluateOrientation(float position) const {
    glm::vec3 forward = EvaluateTangent(position);
    // Where the slope vanishes there is nothing to look along, and normalising would divide by
    // zero.
    if (glm::length(forward) < 1e-6f) return GetTransform().Rotation();
    forward = glm::normalize(forward);
    glm::vec3 up{0, 1, 0};
    // Within about 0.8 degrees of vertical, the cross product with y is too short to give a steady
    // right axis.
    if (std::abs(glm::dot(forward, up)) > 0.9999f) up = {0, 0, 1};
    // Left-handed: the look rotation maps +z to forward with y toward up.
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    const glm::vec3 trueUp = glm::cross(forward, right);
    const glm::quat look = glm::quat_cast(glm::mat3(right, trueUp, forward));
    // Multiplied on the right, the roll turns about the view's own forward axis and leaves the
    // look direction unchanged.
    return look * glm::angleAxis(glm::radians(EvaluateRoll(position)), glm::vec3(0, 0, 1));
}

float SmoothPath::PathLength() const {
    EnsureCache();
    return _distances.back();
}

float SmoothPath::FromNativeUnits(float position, PathUnits units) const {
    position = StandardizePosition(position);
    if (units == PathUnits::PathUnits) return position;
    const float end = MaxPosition();
    if (end <= 0) return 0;
    if (units == PathUnits::Normalized) return position / end;
    EnsureCache();
    // At resolution 20, position 1.525 scales to 30.5 and gives the length halfway between entries
    // 30 and 31.
    const float scaled = position * Samples(resolution);
    const size_t i = std::min(static_cast<size_t>(scaled), _distances.size() - 1);
    if (i + 1 >= _distances.size()) return _distances.back();
    return glm::mix(_distances[i], _distances[i + 1], scaled - static_cast<float>(i));
}

float SmoothPath::ToNativeUnits(float position, PathUnits units) const {
    const float end = MaxPosition();
    if (units == PathUnits::PathUnits) return StandardizePosition(position);
    if (end <= 0) return 0;
    if (units == PathUnits::Normalized) {
        if (looped) position = position - std::floor(position);
        return StandardizePosition(std::clamp(position, 0.0f, 1.0f) * end);
    }
    EnsureCache();
    const float length = _distances.back();
    if (length <= 0) return 0;
    // fmod keeps the sign, so on a loop 10 units long, -3 becomes 7.
    if (looped) position = std::fmod(position, length) + (position < 0 ? length : 0);
    position = std::clamp(position, 0.0f, length);
    // The lookup runs backwards here: with entries 0, 1, 3 at resolution 2, distance 2 lies
    // halfway between entries 1 and 2, so the result is 1.5 / 2 = 0.75.
    const auto above = std::lower_bound(_distances.begin(), _distances.end(), position);
    if (above == _distances.begin()) return 0;
    const size_t i = static_cast<size_t>(above - _distances.begin()) - 1;
    const float span = _distances[i + 1] - _distances[i];
    const float fraction = span > 0 ? (position - _distances[i]) / span : 0;
    return (static_cast<float>(i) + fraction) / static_cast<float>(Samples(resolution));
}

float SmoothPath::FindClosestPoint(glm::vec3 world, int startSegment, int searchRadius,
                                   int stepsPerSegment) const {
    const float end = MaxPosition();
    if (end <= 0) return 0;
    const glm::vec3 local = GetTransform().InverseTransformPoint(world);
    float low = 0, high = end;
    if (startSegment >= 0 && searchRadius >= 0) {
        // Segment 2 with radius 1 searches from 1 to 4, which covers segments 1, 2 and 3. On a
        // loop the window may leave the range; Evaluate wraps each sample.
        low = static_cast<float>(startSegment - searchRadius);
        high = static_cast<float>(startSegment + searchRadius + 1);
        if (!looped) {
            low = std::max(low, 0.0f);
            high = std::min(high, end);
        }
    }
    const int steps = Samples(stepsPerSegment);
    const int count = std::max(1, static_cast<int>(std::round((high - low) * steps)));
    float best = low;
    float bestDistance = INFINITY;
    for (int i = 0; i <= count; ++i) {
        const float at = low + (high - low) * static_cast<float>(i) / count;
        const float d = glm::distance(EvaluateLocalPosition(at), local);
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    // Refine between the neighbouring samples by halving.
    float step = (high - low) / count;
    for (int i = 0; i < 12; ++i) {
        step *= 0.5f;
        // Both candidates are worked out from `best` before either is tried. The halved steps add
        // up to less than one sample spacing, so the search cannot pass the neighbouring samples;
        // the last step is 1/4096 of the spacing.
        for (const float at : {best - step, best + step}) {
            if (!looped && (at < 0 || at > end)) continue;
            const float d = glm::distance(EvaluateLocalPosition(at), local);
            if (d < bestDistance) {
                bestDistance = d;
                best = at;
            }
        }
    }
    return StandardizePosition(best);
}

SmoothPath::ControlPoints SmoothPath::GetControlPoints() const {
    EnsureCache();
    ControlPoints points;
    for (size_t i = 0; i < _first.size(); ++i) {
        points.first.push_back({glm::vec3(_first[i]), _first[i].w});
        points.second.push_back({glm::vec3(_second[i]), _second[i].w});
    }
    return points;
}

}  // namespace engine
