#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// A point a path passes through, in the path object's own space, and the roll of the view
/// there in degrees.
struct PathWaypoint {
    glm::vec3 position{0};
    float roll = 0;
};

/// How a position along a path is counted.
enum class PathUnits : uint8_t {
    PathUnits,   // waypoint indices: 1.5 is halfway between waypoints 1 and 2
    Distance,    // world units from the start
    Normalized,  // 0 at the start, 1 at the end
};

/// A track for cameras (dollies) that passes smoothly through its waypoints: one cubic Bézier
/// segment between two waypoints, with control points chosen so that the curve and its slope
/// and bend are continuous at every waypoint. It opens at the first waypoint and ends at the
/// last, or loops back to the first. Positions are world positions of the path's object.
/// After changing `waypoints`, `looped` or `resolution` in code, call `InvalidateDistanceCache`.
class SmoothPath : public Behaviour {
public:
    /// The lowest and highest position in path units (0, and the segment count).
    float MinPosition() const { return 0; }
    float MaxPosition() const;
    /// A position in path units kept in range: clamped on an open path, wrapped on a loop.
    float StandardizePosition(float position) const;

    glm::vec3 EvaluateLocalPosition(float position) const;
    /// The world position at `position` in path units.
    glm::vec3 EvaluatePosition(float position) const;
    /// The world direction the path runs in at `position` (not normalised).
    glm::vec3 EvaluateTangent(float position) const;
    /// Looking along the path with the world's up, turned by the waypoints' roll.
    glm::quat EvaluateOrientation(float position) const;
    float EvaluateRoll(float position) const;

    /// Length in world units, measured on `resolution` samples a segment.
    float PathLength() const;
    float ToNativeUnits(float position, PathUnits units) const;
    float FromNativeUnits(float position, PathUnits units) const;
    /// The position (path units) of the path's point nearest to `world`. `startSegment` and
    /// `searchRadius` limit the search to segments around a known one (-1 searches all);
    /// `stepsPerSegment` sets how finely each segment is searched before refining.
    float FindClosestPoint(glm::vec3 world, int startSegment = -1, int searchRadius = -1,
                           int stepsPerSegment = 10) const;

    /// The control points of each segment: segment i runs from waypoint i through first[i]
    /// and second[i] to waypoint i + 1 (to waypoint 0 at the end of a loop). Rolls are carried
    /// in the same way. Both are empty with fewer than two waypoints.
    struct ControlPoints {
        std::vector<PathWaypoint> first, second;
    };
    ControlPoints GetControlPoints() const;
    /// Smooth control points for knots of (position, roll): C2 continuous through them, open
    /// (a natural end at both sides) or looped.
    static void ComputeSmoothControlPoints(const std::vector<glm::vec4>& knots, bool looped,
                                           std::vector<glm::vec4>& first,
                                           std::vector<glm::vec4>& second);

    void InvalidateDistanceCache();

    std::vector<PathWaypoint> waypoints;
    bool looped = false;
    int resolution = 20;  // samples a segment, for lengths and drawings (1 to 1,000)
    render::Color color = render::Color::Rgb(0x1E2A5A);  // how tools draw it when selected
    render::Color inactiveColor = render::Color::Rgb(0x8FB8D8);

private:
    REFLECT(SmoothPath);

    glm::vec4 Evaluate(float position, bool derivative) const;
    void EnsureCache() const;

    mutable bool _cacheValid = false;
    mutable std::vector<glm::vec4> _first, _second;
    mutable std::vector<float> _distances;  // at every 1 / resolution of a segment
};

}  // namespace engine
