/*
 * Reduces the end points of a track's chunks to short point lists, and samples a smooth path into
 * a polyline. The simplifiers share one flow: the points are gathered with their offset, then
 * handed to the Simplify override, which judges them by vertical deviation in one class and by
 * triangle area in the other. The convex generator gathers a narrower set of points itself and
 * walks over it greedily. No state is kept between calls, and the results stay in track order.
 */
#include "race/generation/cameras/curve_simplifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/scene/transform.h"

namespace game {

namespace {

// Compared with squared distances, so points closer than about 1e-5 units count as the same.
constexpr float kSamePoint = 1e-10f;

float SquaredDistance(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// Looks at the last point alone, so a track that later returns to an earlier place keeps both
// points.
void AppendDistinct(std::vector<glm::vec3>& points, glm::vec3 point) {
    if (!points.empty() && SquaredDistance(points.back(), point) < kSamePoint) return;
    points.push_back(point);
}

}  // namespace

std::vector<glm::vec3> CurveSimplifier::GatherPoints(const EditorRaceChunks& chunks,
                                                     glm::vec3 offset) {
    std::vector<glm::vec3> points;
    for (const auto& chunk : chunks) {
        if (!chunk || !chunk->EndPoint()) continue;
        AppendDistinct(points, chunk->EndPoint()->Position() + offset);
    }
    return points;
}

std::vector<glm::vec3> CurveSimplifier::Generate(const EditorRaceChunks& chunks,
                                                 glm::vec3 offset) const {
    return Simplify(GatherPoints(chunks, offset));
}

// Split appends its points after both recursive calls, so `kept` is not in track order. Filtering
// the original list by it restores the order and adds the two ends, which Split never reports.
std::vector<glm::vec3> DouglasPeuckerCurveSimplifier::Simplify(
    std::vector<glm::vec3> points) const {
    // Without this return, size() - 1 would wrap around on an empty list.
    if (points.empty()) return points;
    std::vector<glm::vec3> kept;
    Split(points, 0, points.size() - 1, kept);
    const glm::vec3 first = points.front(), last = points.back();
    std::erase_if(points, [&](glm::vec3 p) {
        // Exact comparison is enough because the kept points are unmodified copies of these.
        const bool split =
            std::any_of(kept.begin(), kept.end(), [&](glm::vec3 k) { return k == p; });
        return !split && SquaredDistance(p, first) >= kSamePoint &&
               SquaredDistance(p, last) >= kSamePoint;
    });
    return points;
}

void DouglasPeuckerCurveSimplifier::Split(const std::vector<glm::vec3>& points, size_t start,
                                          size_t end, std::vector<glm::vec3>& kept) const {
    // Coinciding ends give no chord direction, and normalizing a zero vector would yield NaN.
    if (start >= end || SquaredDistance(points[start], points[end]) == 0) return;
    const glm::vec3 d = glm::normalize(points[end] - points[start]);
    const glm::vec3 up(0, 1, 0);
    // A vertical chord is parallel to up and their cross product would be zero, so the x axis
    // takes its place.
    const glm::vec3 reference = std::fabs(glm::dot(d, up)) >= 1 ? glm::vec3(1, 0, 0) : up;
    const glm::vec3 side = glm::normalize(glm::cross(d, reference));
    // This normal is perpendicular to the chord and lies in the vertical plane through it, so
    // sideways deviation does not count. For a chord from (0,0,0) to (10,0,0) it is (0,-1,0), and
    // the point (5,2,3) measures 2.
    const glm::vec3 normal = glm::normalize(glm::cross(d, side));
    float best = _epsilon;
    // Zero can mean "no split" because candidates start at start + 1, which is at least 1.
    size_t split = 0;
    for (size_t i = start + 1; i < end; ++i) {
        const float distance = std::fabs(glm::dot(normal, points[i] - points[start]));
        // On equal distances the later point wins.
        if (distance > _epsilon && distance >= best) {
            best = distance;
            split = i;
        }
    }
    if (split == 0) return;
    Split(points, start, split, kept);
    Split(points, split, end, kept);
    kept.push_back(points[split]);
}

// Half the length of the cross product: (0,0,0), (1,1,0), (2,0,0) gives 1, and points on one line
// give 0.
float VisvalingamWhyattCurveSimplifier::GetArea(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return 0.5f * glm::length(glm::cross(b - a, c - a));
}

std::vector<VisvalingamWhyattCurveSimplifier::VertexArea>
VisvalingamWhyattCurveSimplifier::GenerateVertexArea(const std::vector<glm::vec3>& points) {
    std::vector<VertexArea> areas;
    const float infinity = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const bool end = i == 0 || i + 1 == points.size();
        areas.push_back(
            {points[i], end ? infinity : GetArea(points[i - 1], points[i], points[i + 1])});
    }
    return areas;
}

std::vector<glm::vec3> VisvalingamWhyattCurveSimplifier::Generate(const EditorRaceChunks& chunks,
                                                                  glm::vec3 offset) const {
    engine::Log::Info("_pass Visvalingam " + fmt::format("{}", _areaEpsilon), "CameraGenerator");
    return CurveSimplifier::Generate(chunks, offset);
}

// Areas are computed once and then updated just for the neighbours of each removed point. Lists of
// two points or fewer come back unchanged.
std::vector<glm::vec3> VisvalingamWhyattCurveSimplifier::Simplify(
    std::vector<glm::vec3> points) const {
    std::vector<VertexArea> line = GenerateVertexArea(points);
    // The two ends weigh infinitely, so the smallest area is always an interior point's.
    while (line.size() > 2) {
        size_t j = 1;
        for (size_t i = 2; i + 1 < line.size(); ++i) {
            // The strict comparison removes the earliest of equally small triangles first.
            if (line[i].area < line[j].area) j = i;
        }
        if (line[j].area >= _areaEpsilon) break;
        // Both neighbours are recomputed before the erase, while the indices still include j. With
        // five points and j = 2, point 1 is measured with 0 and 3, and point 3 with 1 and 4. The
        // guards leave the ends at infinity and keep j - 2 and j + 2 in range.
        if (j != 1)
            line[j - 1].area = GetArea(line[j - 2].vertex, line[j - 1].vertex, line[j + 1].vertex);
        if (j + 1 != line.size() - 1)
            line[j + 1].area = GetArea(line[j - 1].vertex, line[j + 1].vertex, line[j + 2].vertex);
        line.erase(line.begin() + std::ptrdiff_t(j));
    }
    std::vector<glm::vec3> result;
    for (const VertexArea& entry : line) result.push_back(entry.vertex);
    return result;
}

std::vector<glm::vec3> ConvexCurveGenerator::Generate(const EditorRaceChunks& chunks,
                                                      glm::vec3 offset) {
    std::vector<glm::vec3> points;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const auto& chunk = chunks[i];
        if (!chunk || !chunk->EndPoint()) continue;
        // Edges go by position in the chunk list, so when the first chunk is null no other chunk
        // takes its role.
        const bool edge = i == 0 || i + 1 == chunks.size();
        if (!edge && chunk->associatedSequence.size() == 1) continue;
        AppendDistinct(points, chunk->EndPoint()->Position() + offset);
    }
    return GenerateConvexCurve(points, glm::vec3(0, 1, 0));
}

// Every step moves to a later index, so the walk ends, normally at the last point. Heights 0, 0,
// 2, 0 at x = 0, 1, 2, 4 give slopes of 0, 0.71 and 0 from the start, so the walk jumps to the
// third point, then to the last, and drops the second.
std::vector<glm::vec3> ConvexCurveGenerator::GenerateConvexCurve(
    const std::vector<glm::vec3>& points, glm::vec3 up) {
    if (points.empty()) return {};
    std::vector<glm::vec3> hull{points.front()};
    size_t current = 0;
    while (current + 1 < points.size()) {
        int chosen = -1;
        float best = -std::numeric_limits<float>::infinity();
        for (size_t k = current + 1; k < points.size(); ++k) {
            const glm::vec3 offset = points[k] - points[current];
            const float length = glm::length(offset);
            // A nearly coincident point counts as level, which avoids dividing by almost zero.
            const glm::vec3 direction = length > 0.00001f ? offset / length : glm::vec3(0);
            const float upward = glm::dot(direction, up);
            // Ties go to the nearest index, so a level track keeps all its points.
            if (upward > best) {
                best = upward;
                chosen = int(k);
            }
        }
        // Reached when no candidate passes the comparison, as with NaN; the hull built so far is
        // returned.
        if (chosen < 0) {
            engine::Log::Error(fmt::format("ERROR AT ConvexCurveGenerator.GenerateConvexCurve(List<"
                                           "Vector3> curve, Vector3 up) | Chosen index is out of "
                                           "bounds index: {} selectedIndex:{}",
                                           current, chosen),
                               "CameraGenerator");
            break;
        }
        hull.push_back(points[size_t(chosen)]);
        current = size_t(chosen);
    }
    return hull;
}

engine::PathWaypoint SmoothPathUtility::WaypointFromVector4(glm::vec4 value) {
    return {glm::vec3(value), value.w};
}

std::pair<std::vector<engine::PathWaypoint>, std::vector<engine::PathWaypoint>>
SmoothPathUtility::GenerateControlPoints(const engine::SmoothPath& path) {
    if (path.waypoints.size() < 2) return {};
    std::vector<glm::vec4> knots;
    // Roll travels as the fourth component, so it is smoothed together with the position.
    for (const engine::PathWaypoint& waypoint : path.waypoints)
        knots.emplace_back(waypoint.position, waypoint.roll);
    std::vector<glm::vec4> first, second;
    engine::SmoothPath::ComputeSmoothControlPoints(knots, path.looped, first, second);
    std::pair<std::vector<engine::PathWaypoint>, std::vector<engine::PathWaypoint>> controls;
    for (glm::vec4 value : first) controls.first.push_back(WaypointFromVector4(value));
    for (glm::vec4 value : second) controls.second.push_back(WaypointFromVector4(value));
    return controls;
}

std::optional<std::vector<glm::vec3>> SmoothPathUtility::GenerateSmoothCurve(
    const engine::SmoothPath& path) {
    const size_t n = path.waypoints.size();
    const size_t segments = path.looped ? n : (n == 0 ? 0 : n - 1);
    if (segments == 0) return std::nullopt;
    const auto [c1, c2] = GenerateControlPoints(path);
    // Keeps the division by r below valid for a resolution under 1.
    const int r = std::max(1, path.resolution);
    std::vector<glm::vec3> samples;
    // With three waypoints and resolution 10, an open path yields 20 samples plus its end, and a
    // looped one 30 plus a copy of the first.
    const size_t capacity = size_t(r) * n + 1;
    for (size_t i = 0; i < segments && i < c1.size(); ++i) {
        const glm::vec3 a = path.waypoints[i].position;
        const glm::vec3 b = path.waypoints[(i + 1) % n].position;
        for (int j = 0; j < r && samples.size() < capacity; ++j) {
            // t stops short of 1 because that point is the next segment's t = 0; the final end is
            // added after the loop.
            const float t = float(j) / float(r), u = 1 - t;
            samples.push_back(a * (u * u * u) + c1[i].position * (3 * t * u * u) +
                              c2[i].position * (3 * t * t * u) + b * (t * t * t));
        }
    }
    if (samples.size() < capacity)
        samples.push_back(path.looped ? samples.front() : path.waypoints.back().position);
    return samples;
}

}  // namespace game
