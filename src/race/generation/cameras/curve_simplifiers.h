#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/smooth_path.h"
#include "race/generation/track/editor_race_chunk.h"

namespace game {

/// Thins the chain of a track's chunk end points into the few control points of a dolly path.
class CurveSimplifier {
public:
    virtual ~CurveSimplifier() = default;
    /// The end points of the chunks plus `offset`, repeats dropped, then simplified.
    virtual std::vector<glm::vec3> Generate(const EditorRaceChunks& chunks, glm::vec3 offset) const;
    virtual std::vector<glm::vec3> Simplify(std::vector<glm::vec3> points) const = 0;

protected:
    static std::vector<glm::vec3> GatherPoints(const EditorRaceChunks& chunks, glm::vec3 offset);
};

/// Keeps the points that stand more than `Epsilon` above or below the chord of their stretch, in
/// the vertical plane through it: a track that only turns sideways keeps its two ends.
class DouglasPeuckerCurveSimplifier : public CurveSimplifier {
public:
    explicit DouglasPeuckerCurveSimplifier(float epsilon) : _epsilon(epsilon) {}
    float Epsilon() const { return _epsilon; }
    std::vector<glm::vec3> Simplify(std::vector<glm::vec3> points) const override;

private:
    void Split(const std::vector<glm::vec3>& points, size_t start, size_t end,
               std::vector<glm::vec3>& kept) const;
    float _epsilon;
};

/// Drops the point of the smallest triangle with its neighbours until every triangle left is at
/// least `AreaEpsilon` large; never the two ends.
class VisvalingamWhyattCurveSimplifier : public CurveSimplifier {
public:
    struct VertexArea {
        glm::vec3 vertex{0};
        float area = 0;
    };

    explicit VisvalingamWhyattCurveSimplifier(float areaEpsilon) : _areaEpsilon(areaEpsilon) {}
    float AreaEpsilon() const { return _areaEpsilon; }
    std::vector<glm::vec3> Generate(const EditorRaceChunks& chunks,
                                    glm::vec3 offset) const override;
    std::vector<glm::vec3> Simplify(std::vector<glm::vec3> points) const override;
    static float GetArea(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    static std::vector<VertexArea> GenerateVertexArea(const std::vector<glm::vec3>& points);

private:
    float _areaEpsilon;
};

/// The upper hull of a track, over which the introduction camera flies.
class ConvexCurveGenerator {
public:
    /// The end points of the transition chunks and of the first and last chunks, plus `offset`.
    static std::vector<glm::vec3> Generate(const EditorRaceChunks& chunks, glm::vec3 offset);
    /// From the first point, each step goes to the later point that lies most upward from it.
    static std::vector<glm::vec3> GenerateConvexCurve(const std::vector<glm::vec3>& points,
                                                      glm::vec3 up);
};

/// Samples the curve a dolly travels on a smooth path.
class SmoothPathUtility {
public:
    /// The polyline of `resolution` samples a segment, with the end added; empty without a
    /// segment.
    static std::optional<std::vector<glm::vec3>> GenerateSmoothCurve(
        const engine::SmoothPath& path);
    static std::pair<std::vector<engine::PathWaypoint>, std::vector<engine::PathWaypoint>>
    GenerateControlPoints(const engine::SmoothPath& path);
    static engine::PathWaypoint WaypointFromVector4(glm::vec4 value);
};

}  // namespace game
