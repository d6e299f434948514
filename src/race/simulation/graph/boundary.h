#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace game::deterministic {

class DeterministicCompetitorState;

enum class BoundaryMode : int32_t { Inclusive = 0, Exclusive = 1 };

struct BoundaryModeUtils {
    /// Swaps Inclusive and Exclusive; any other value throws std::invalid_argument.
    static BoundaryMode Invert(BoundaryMode mode);
};

/// One end of an interval: a time in seconds or a distance in track units from now. An infinite
/// end is always excluded.
struct BoundaryPoint {
    enum class BoundarySide : int32_t { None = 0, Left = 1, Right = 2 };

    BoundaryPoint() = default;
    BoundaryPoint(float value, BoundaryMode mode, BoundarySide side);
    BoundaryPoint(const BoundaryPoint& point, BoundarySide side);
    BoundaryPoint(float value, BoundaryMode mode);

    /// Equal values are ordered by side and mode; a side of None throws std::invalid_argument.
    friend bool operator<(const BoundaryPoint& a, const BoundaryPoint& b);
    friend bool operator>(const BoundaryPoint& a, const BoundaryPoint& b);
    BoundaryPoint operator*(float scalar) const;
    BoundaryPoint operator/(float scalar) const;

    float value = 0;
    BoundaryMode mode = BoundaryMode::Inclusive;
    BoundarySide side = BoundarySide::None;
};

/// A closed, open or half-open interval.
struct Boundary {
    Boundary() = default;
    /// The single instant `value`.
    explicit Boundary(float value);
    Boundary(const BoundaryPoint& left, const BoundaryPoint& right);

    Boundary operator*(float scalar) const;
    Boundary operator/(float scalar) const;
    /// "[0 | 3[": a bracket facing the value includes it.
    std::string ToString() const;

    BoundaryPoint left;
    BoundaryPoint right;
};

/// A finite union of sorted intervals that neither overlap nor touch: the future moments (or
/// distances ahead) at which a transition holds. Immutable; every operator answers a new value.
/// The complement, intersection and union share one scratch list and are not reentrant.
class BoundaryOutput {
public:
    BoundaryOutput() = default;
    /// Throws std::invalid_argument("Invalid Output") unless each interval starts strictly after
    /// the previous one ends.
    explicit BoundaryOutput(std::span<const Boundary> boundaries);
    BoundaryOutput(std::initializer_list<Boundary> boundaries)
        : BoundaryOutput(std::span<const Boundary>(boundaries.begin(), boundaries.size())) {}

    static const BoundaryOutput& Empty();
    /// (-inf, +inf).
    static const BoundaryOutput& Infinity();
    /// [0, +inf).
    static const BoundaryOutput& ZeroToInfinity();

    static BoundaryOutput Point(float value);
    /// [value, value + distance), or the point when the distance is below the smallest float.
    static BoundaryOutput Area(float value, float distance);
    /// The point `start` when the ends are within 0.0001 of each other.
    static BoundaryOutput FromTo(float start, float end, BoundaryMode startMode,
                                 BoundaryMode endMode);

    std::span<const Boundary> Boundaries() const {
        return _heap.empty() ? std::span<const Boundary>(_inline.data(), _count)
                             : std::span<const Boundary>(_heap);
    }
    bool IsEmpty() const { return _count == 0; }

    BoundaryOutput operator*(float scalar) const;
    BoundaryOutput operator/(float scalar) const;
    BoundaryOutput operator!() const;
    BoundaryOutput operator&(const BoundaryOutput& other) const;
    BoundaryOutput operator|(const BoundaryOutput& other) const;
    /// Distances ahead of the racer as times at its current speed. A racer that does not move
    /// never reaches any of them: the answer is then empty.
    BoundaryOutput DistanceToTimeBoundaries(const DeterministicCompetitorState& competitor) const;
    /// "Empty", or the intervals joined by blanks.
    std::string ToString() const;

    /// The scratch list the complement, intersection and union collect their result in.
    static std::vector<Boundary>& BOUNDARIES_PROCESSOR();

private:
    // Most answers hold one or two intervals: those stay inline, without an allocation.
    std::array<Boundary, 2> _inline{};
    std::vector<Boundary> _heap;
    size_t _count = 0;
};

}  // namespace game::deterministic
