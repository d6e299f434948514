/*
 * Implements arithmetic on sorted sets of intervals: scaling, complement, intersection and union.
 * The comparison of points takes side and mode into account, and the order check and merging loops
 * rest on it. The set operators walk their sorted operands once, gather intervals in the shared
 * scratch list and copy it into a new BoundaryOutput, whose constructor checks the order again.
 */
#include "race/simulation/graph/boundary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/text/number_format.h"
#include "race/simulation/core/competitor.h"

namespace game::deterministic {
namespace {

using Side = BoundaryPoint::BoundarySide;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();

// An infinite end is stored as excluded whatever mode was asked for. The complement relies on
// this: inverting the mode of an infinite end still gives an excluded one, so no gap appears
// there.
BoundaryMode ForcedMode(float value, BoundaryMode mode) {
    return std::isinf(value) ? BoundaryMode::Exclusive : mode;
}

// Only equal finite values pass. Two equal infinities fail because inf - inf is NaN; operators <
// and > then both answer false for them.
bool SameValue(float a, float b) { return std::fabs(a - b) < kSmallestFloat; }

bool BothIncluded(const BoundaryPoint& a, const BoundaryPoint& b) {
    return a.mode == BoundaryMode::Inclusive && b.mode == BoundaryMode::Inclusive;
}

const BoundaryPoint& Later(const BoundaryPoint& a, const BoundaryPoint& b) { return b > a ? b : a; }
const BoundaryPoint& Earlier(const BoundaryPoint& a, const BoundaryPoint& b) {
    return b < a ? b : a;
}

}  // namespace

std::vector<Boundary>& BoundaryOutput::BOUNDARIES_PROCESSOR() {
    static std::vector<Boundary> list = [] {
        std::vector<Boundary> made;
        made.reserve(15);
        return made;
    }();
    return list;
}

BoundaryMode BoundaryModeUtils::Invert(BoundaryMode mode) {
    switch (mode) {
        case BoundaryMode::Inclusive:
            return BoundaryMode::Exclusive;
        case BoundaryMode::Exclusive:
            return BoundaryMode::Inclusive;
    }
    throw std::invalid_argument("Unknown boundary mode");
}

BoundaryPoint::BoundaryPoint(float value, BoundaryMode mode, BoundarySide side)
    : value(value), mode(ForcedMode(value, mode)), side(side) {}

BoundaryPoint::BoundaryPoint(const BoundaryPoint& point, BoundarySide side)
    : BoundaryPoint(point.value, point.mode, side) {}

BoundaryPoint::BoundaryPoint(float value, BoundaryMode mode)
    : BoundaryPoint(value, mode, BoundarySide::None) {}

// At equal values, [3 comes before ]3 and 3[ before 3]. A right end is less than a left end unless
// both include the value, so 3[ is less than [3 but 3] is not. A left end is never less than a
// right end there.
bool operator<(const BoundaryPoint& a, const BoundaryPoint& b) {
    if (a.side == Side::None || b.side == Side::None) {
        throw std::invalid_argument("Not supported yet");
    }
    if (!SameValue(a.value, b.value)) return a.value < b.value;
    const bool aExcluded = a.mode == BoundaryMode::Exclusive;
    const bool bExcluded = b.mode == BoundaryMode::Exclusive;
    if (a.side == Side::Left && b.side == Side::Left) return !aExcluded && bExcluded;
    if (a.side == Side::Right && b.side == Side::Right) return aExcluded && !bExcluded;
    if (a.side == Side::Left) return false;
    return aExcluded || bExcluded;
}

// Has to stay the exact mirror of operator<, since the order check and Later use this one while
// Earlier and the intersection loop use the other.
bool operator>(const BoundaryPoint& a, const BoundaryPoint& b) {
    if (a.side == Side::None || b.side == Side::None) {
        throw std::invalid_argument("Not supported yet");
    }
    if (!SameValue(a.value, b.value)) return a.value > b.value;
    const bool aExcluded = a.mode == BoundaryMode::Exclusive;
    const bool bExcluded = b.mode == BoundaryMode::Exclusive;
    if (a.side == Side::Left && b.side == Side::Left) return aExcluded && !bExcluded;
    if (a.side == Side::Right && b.side == Side::Right) return !aExcluded && bExcluded;
    if (a.side == Side::Left) return aExcluded || bExcluded;
    return false;
}

// The constructor excludes an end that overflows to infinity. Sides are kept, so the scalar must
// be positive: -1 would turn [1 | 2] into [-1 | -2].
BoundaryPoint BoundaryPoint::operator*(float scalar) const {
    return BoundaryPoint(value * scalar, mode, side);
}

BoundaryPoint BoundaryPoint::operator/(float scalar) const { return *this * (1.0f / scalar); }

Boundary::Boundary(float value)
    : left(value, BoundaryMode::Inclusive, Side::Left),
      right(value, BoundaryMode::Inclusive, Side::Right) {}

// Stamps the sides on points built without one; until then comparing them throws.
Boundary::Boundary(const BoundaryPoint& left, const BoundaryPoint& right)
    : left(left, Side::Left), right(right, Side::Right) {}

Boundary Boundary::operator*(float scalar) const { return Boundary(left * scalar, right * scalar); }

Boundary Boundary::operator/(float scalar) const { return *this * (1.0f / scalar); }

std::string Boundary::ToString() const {
    std::string text = left.mode == BoundaryMode::Inclusive ? "[" : "]";
    text += engine::ShortestText(left.value);
    text += " | ";
    text += engine::ShortestText(right.value);
    text += right.mode == BoundaryMode::Inclusive ? "]" : "[";
    return text;
}

BoundaryOutput::BoundaryOutput(std::span<const Boundary> boundaries) : _count(boundaries.size()) {
    for (size_t i = 1; i < boundaries.size(); ++i) {
        // Neighbours may share a value if at least one excludes it: after [0 | 3], ]3 | 5] passes
        // and [3 | 5] throws.
        if (!(boundaries[i].left > boundaries[i - 1].right)) {
            throw std::invalid_argument("Invalid Output");
        }
    }
    // Boundaries() picks the storage by whether _heap is empty, so _heap must stay empty for up to
    // two intervals and hold the whole list from three on.
    if (boundaries.size() <= _inline.size()) {
        std::copy(boundaries.begin(), boundaries.end(), _inline.begin());
    } else {
        _heap.assign(boundaries.begin(), boundaries.end());
    }
}

const BoundaryOutput& BoundaryOutput::Empty() {
    static const BoundaryOutput empty;
    return empty;
}

const BoundaryOutput& BoundaryOutput::Infinity() {
    static const BoundaryOutput infinity{Boundary(
        BoundaryPoint(-kInfinity, BoundaryMode::Exclusive),
        BoundaryPoint(kInfinity, BoundaryMode::Exclusive))};
    return infinity;
}

const BoundaryOutput& BoundaryOutput::ZeroToInfinity() {
    static const BoundaryOutput zeroToInfinity{Boundary(
        BoundaryPoint(0.0f, BoundaryMode::Inclusive), BoundaryPoint(kInfinity, BoundaryMode::Exclusive))};
    return zeroToInfinity;
}

BoundaryOutput BoundaryOutput::Point(float value) {
    if (std::isinf(value)) return {};
    return BoundaryOutput{Boundary(value)};
}

BoundaryOutput BoundaryOutput::Area(float value, float distance) {
    // Negative distances also give the point: Area(5, -1) is [5 | 5], while Area(5, 2) is [5 | 7[.
    if (distance < kSmallestFloat) return Point(value);
    return BoundaryOutput{Boundary(BoundaryPoint(value, BoundaryMode::Inclusive),
                                   BoundaryPoint(value + distance, BoundaryMode::Exclusive))};
}

BoundaryOutput BoundaryOutput::FromTo(float start, float end, BoundaryMode startMode,
                                      BoundaryMode endMode) {
    // The difference of two equal infinities is NaN and fails the tolerance test, hence the
    // separate check; Point then answers empty. Ends that nearly meet lose their modes: 2 to
    // 2.00005 gives [2 | 2] even if both were excluded.
    const bool sameInfinity = std::isinf(start) && start == end;
    if (std::fabs(start - end) < 0.0001f || sameInfinity) return Point(start);
    return BoundaryOutput{Boundary(BoundaryPoint(start, startMode), BoundaryPoint(end, endMode))};
}

BoundaryOutput BoundaryOutput::operator*(float scalar) const {
    if (IsEmpty()) return {};
    const auto boundaries = Boundaries();
    if (boundaries.size() == 1) return BoundaryOutput{boundaries[0] * scalar};
    std::vector<Boundary> scaled;
    scaled.reserve(boundaries.size());
    for (const auto& boundary : boundaries) scaled.push_back(boundary * scalar);
    return BoundaryOutput(std::span<const Boundary>(scaled));
}

BoundaryOutput BoundaryOutput::operator/(float scalar) const { return *this * (1.0f / scalar); }

BoundaryOutput BoundaryOutput::operator!() const {
    if (IsEmpty()) return Infinity();
    auto& list = BOUNDARIES_PROCESSOR();
    list.clear();
    // The left end of the next gap. For [0 | 3[ the first gap closes at 0 excluded, giving ]-inf |
    // 0[, and the next opens at 3 included, giving [3 | inf[.
    BoundaryPoint running(-kInfinity, BoundaryMode::Exclusive, Side::Left);
    for (const auto& boundary : Boundaries()) {
        const BoundaryPoint gapEnd(boundary.left.value, BoundaryModeUtils::Invert(boundary.left.mode),
                                   Side::Right);
        // At equal values a gap of one instant remains only if both neighbours exclude it: between
        // [0 | 3[ and ]3 | 5] it is [3 | 3].
        if (running.value < boundary.left.value ||
            (running.value == boundary.left.value && BothIncluded(running, gapEnd))) {
            list.emplace_back(running, gapEnd);
        }
        if (boundary.right.value == kInfinity) return BoundaryOutput(std::span<const Boundary>(list));
        running = BoundaryPoint(boundary.right.value, BoundaryModeUtils::Invert(boundary.right.mode),
                                Side::Left);
    }
    list.emplace_back(running, BoundaryPoint(kInfinity, BoundaryMode::Exclusive));
    return BoundaryOutput(std::span<const Boundary>(list));
}

BoundaryOutput BoundaryOutput::operator&(const BoundaryOutput& other) const {
    if (IsEmpty() || other.IsEmpty()) return {};
    auto& list = BOUNDARIES_PROCESSOR();
    list.clear();
    size_t i = 0;
    size_t j = 0;
    const auto first = Boundaries();
    const auto second = other.Boundaries();
    while (i < first.size() && j < second.size()) {
        const Boundary& a = first[i];
        const Boundary& b = second[j];
        const BoundaryPoint& start = Later(a.left, b.left);
        const BoundaryPoint& end = Earlier(a.right, b.right);
        // [0 | 5] and [3 | 8[ share [3 | 5]. Ends that meet at one value must both include it: [0
        // | 3] and [3 | 5] share [3 | 3], but [0 | 3[ and [3 | 5] share nothing.
        if (end.value > start.value || (end.value == start.value && BothIncluded(start, end))) {
            list.emplace_back(start, end);
        }
        // Drops the interval that ends first, since the other may still overlap what follows. On a
        // tie either could go, as neither reaches past that value.
        if (a.right < b.right) {
            ++i;
        } else {
            ++j;
        }
    }
    return BoundaryOutput(std::span<const Boundary>(list));
}

BoundaryOutput BoundaryOutput::operator|(const BoundaryOutput& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    auto& list = BOUNDARIES_PROCESSOR();
    list.clear();
    size_t i = 0;
    size_t j = 0;
    const auto first = Boundaries();
    const auto second = other.Boundaries();
    while (i < first.size() || j < second.size()) {
        // Takes the interval that starts first from either operand, an included start winning at
        // equal values, so taken never starts before last.
        bool fromFirst = j >= second.size();
        if (!fromFirst && i < first.size()) {
            const BoundaryPoint& a = first[i].left;
            const BoundaryPoint& b = second[j].left;
            fromFirst = a.value < b.value || (a.value == b.value && a.mode == BoundaryMode::Inclusive);
        }
        const Boundary& taken = fromFirst ? first[i++] : second[j++];
        if (list.empty()) {
            list.push_back(taken);
            continue;
        }
        Boundary& last = list.back();
        const BoundaryPoint& start = Later(last.left, taken.left);
        const BoundaryPoint& end = Earlier(last.right, taken.right);
        // One including end is enough to join here: [0 | 3[ and [3 | 5] become [0 | 5]. With ]3 |
        // 5] instead, 3 belongs to neither and they stay apart.
        const bool touching =
            end.value == start.value &&
            (start.mode == BoundaryMode::Inclusive || end.mode == BoundaryMode::Inclusive);
        if (end.value > start.value || touching) {
            // The later right end wins because last may reach past taken: [0 | 9] absorbing [2 |
            // 4] stays [0 | 9].
            last = Boundary(Earlier(last.left, taken.left), Later(last.right, taken.right));
        } else {
            list.push_back(taken);
        }
    }
    return BoundaryOutput(std::span<const Boundary>(list));
}

BoundaryOutput BoundaryOutput::DistanceToTimeBoundaries(
    const DeterministicCompetitorState& competitor) const {
    const float speed = competitor.Speed();
    // The negated test also catches a NaN speed. At speed 50, [0 | 100[ becomes [0 | 2[.
    if (!(speed > 0)) return {};
    return *this / speed;
}

std::string BoundaryOutput::ToString() const {
    if (IsEmpty()) return "Empty";
    std::string text;
    for (const auto& boundary : Boundaries()) {
        if (!text.empty()) text += " ";
        text += boundary.ToString();
    }
    return text;
}

}  // namespace game::deterministic
