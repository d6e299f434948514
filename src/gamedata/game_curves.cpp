/*
 * Groups curve rows by id into immutable, shared point lists, keeps them in one process-wide
 * state, and evaluates them by id. SetDataConfigs has to run before Initialize, because Initialize
 * takes over the finished map rather than the rows. Look-ups may also fill the state themselves
 * from the pointers left by SetSource, as long as the table is still empty. Float curves and
 * 64-bit curves live in separate tables and differ beyond their ends: the first continue their
 * slope, the second hold their end value.
 */
#include "gamedata/game_curves.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/text/number_format.h"
#include "engine/time/random.h"

namespace game::gamedata {
namespace {

// The tables are what look-ups read. The two source pointers are not owned and serve only to fill
// the tables, so both documents must stay alive while a lazy fill can still happen.
struct CurveState {
    CurveTable table;
    LongCurveTable longTable;
    const GameCurvesData* source = nullptr;
    const LongGameCurveConfig* longSource = nullptr;
};

CurveState& State() {
    // Built on the first call, so code that runs during static initialisation can use it whatever
    // the order of the translation units.
    static CurveState state;
    return state;
}

}  // namespace

void GameCurvesData::SetDataConfigs() {
    engine::OrderedMap<std::string, CurvePoints> grouped;
    for (const auto& row : GAME_CURVES) grouped[row.CURVE_ID].push_back(row);
    // Starting empty lets a second call drop ids that are no longer in the rows.
    _gameCurveConfig.clear();
    for (auto& [id, points] : grouped) {
        CurvePoints sorted = points;
        // A stable sort keeps rows with the same POINT_INDEX in their table order, so the result
        // is the same on each run.
        engine::StableSort(
            sorted, [](const auto& a, const auto& b) { return a.POINT_INDEX < b.POINT_INDEX; });
        _gameCurveConfig[id] = std::make_shared<const CurvePoints>(std::move(sorted));
    }
}

void GameCurvesGetter::SetSource(const GameCurvesData* curves,
                                 const LongGameCurveConfig* longCurves) {
    // Tables that are already filled stay as they are; a new source shows only after Reset or a
    // direct Initialize.
    State().source = curves;
    State().longSource = longCurves;
}

void GameCurvesGetter::Initialize(const GameCurvesData& curves,
                                  const LongGameCurveConfig* longCurves) {
    // The map holds shared pointers, so the points are not duplicated, and a curve handed out by
    // TryGetCurve outlives a later refill.
    State().table = curves.GameCurveConfig();
    State().longTable = longCurves ? longCurves->curves : LongCurveTable{};
}

void GameCurvesGetter::Reset() {
    State().table.clear();
    State().longTable.clear();
}

void GameCurvesGetter::EnsureInitialized() {
    // An empty table stands for "not filled yet". Without a source it stays empty, and the look-up
    // then ends as an unknown id.
    if (State().table.empty() && State().source) Initialize(*State().source, State().longSource);
}

LongGameCurveConfig LongGameCurveConfig::FromRows(
    const std::vector<SerializedLongGameCurvePointItem>& rows) {
    engine::OrderedMap<std::string, LongCurvePoints> grouped;
    // Points keep the order of the rows, and the evaluation expects X to rise along that order.
    for (const auto& row : rows) grouped[row.CURVE_ID].push_back(row);
    LongGameCurveConfig config;
    for (const auto& [id, points] : grouped)
        config.curves[id] = std::make_shared<const LongCurvePoints>(points);
    return config;
}

int64_t GameCurvesGetter::EvaluateLinear(std::string_view curveId, int64_t x) {
    if (State().longTable.empty() && State().source)
        Initialize(*State().source, State().longSource);
    const auto found = State().longTable.find(curveId);
    if (curveId.empty() || found == State().longTable.end()) {
        engine::Log::Error("Couldn't get curve from id : " + std::string(curveId) + " and value " +
                           std::to_string(x) + ". The given id is not available from remote data");
        return 0;
    }
    return GetValueFromLinearCurve(x, *found->second);
}

std::pair<SerializedLongGameCurvePointItem, SerializedLongGameCurvePointItem>
GameCurvesGetter::GetBeforeAndAfterKeys(int64_t x, const LongCurvePoints& points) {
    // The first and last points are the starting answer. They remain only when x equals the last
    // X, which the loop does not test; the line between them still passes through the last point.
    std::pair<SerializedLongGameCurvePointItem, SerializedLongGameCurvePointItem> keys{
        points.front(), points.back()};
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (points[i].X_AXIS == x) return {points[i], points[i]};
        if (points[i].X_AXIS < x && x < points[i + 1].X_AXIS) keys = {points[i], points[i + 1]};
    }
    return keys;
}

int64_t GameCurvesGetter::GetValueFromLinearCurve(int64_t x, const LongCurvePoints& points) {
    const size_t n = points.size();
    if (n < 2) {
        engine::Log::Error("Curve doesn't have enough points : " + std::to_string(n) +
                           " points given in the curve");
        return 0;
    }
    // Clamping here leaves only x within the ends for the key search below.
    if (x < points.front().X_AXIS) return points.front().Y_AXIS;
    if (x > points.back().X_AXIS) return points.back().Y_AXIS;
    const auto [before, after] = GetBeforeAndAfterKeys(x, points);
    // The same point (an exact x), or two points at one x: no slope to follow.
    const bool same = before.X_AXIS == after.X_AXIS;
    // For points (0, 0), (10, 100), (20, 150) and x = 15, the keys are the last two, t is 5 / 10 =
    // 0.5 and the value 0.5 * 50 + 100 = 125. At x = 20 the keys are the two ends, t is 1 and the
    // value 150.
    const double t = same ? 0.0
                          : static_cast<double>(x - before.X_AXIS) /
                                static_cast<double>(after.X_AXIS - before.X_AXIS);
    const double value =
        t * static_cast<double>(after.Y_AXIS - before.Y_AXIS) + static_cast<double>(before.Y_AXIS);
    return engine::TruncateToInt64(value);
}

float GameCurvesGetter::GetRandomWithCustomLimits(std::string_view curveId, float lowerLimit,
                                                  float upperLimit) {
    // The limits may come in either order.
    const float lo = std::min(lowerLimit, upperLimit);
    const float hi = std::max(lowerLimit, upperLimit);
    const auto found = State().table.find(curveId);
    if (found != State().table.end() && found->second->size() >= 2) {
        const auto& points = *found->second;
        // Only the two ends are tested. The draw stays between the limits as long as the inner Y
        // values stay within 0 to 1.
        if (points.front().X_AXIS == 0 && points.front().Y_AXIS == 0 && points.back().X_AXIS == 1 &&
            points.back().Y_AXIS == 1) {
            const float r = engine::Random::Value();
            // With limits 2 and 6 and a curve value of 0.25, the result is 2 + 4 * 0.25 = 3.
            return lo + (hi - lo) * Evaluate(curveId, r);
        }
    }
    return engine::Random::Range(lo, hi);
}

float GameCurvesGetter::Evaluate(std::string_view curveId, float x) {
    EnsureInitialized();
    if (curveId.empty()) {
        engine::Log::Error("Couldn't get curve from null id");
        return 0;
    }
    const auto found = State().table.find(curveId);
    if (found == State().table.end()) {
        engine::Log::Error("Couldn't get curve from id : " + std::string(curveId) + " and value " +
                           engine::ShortestText(x) +
                           ". The given id is not available from remote data");
        return 0;
    }
    return GetValueFromCurve(x, *found->second);
}

bool GameCurvesGetter::TryGetCurve(std::string_view curveId,
                                   std::shared_ptr<const CurvePoints>& points) {
    EnsureInitialized();
    const auto found = State().table.find(curveId);
    // A miss overwrites the caller's pointer with null, and unlike Evaluate it logs nothing.
    points = found == State().table.end() ? nullptr : found->second;
    return points != nullptr;
}

void GameCurvesGetter::AddFakeCurve(const CurveTable& curves) {
    // The document's curves must go in first: once a local curve is in the table it is no longer
    // empty, and the lazy fill would not run.
    EnsureInitialized();
    for (const auto& [id, points] : curves) State().table[id] = points;
}

float GameCurvesGetter::GetValueFromCurve(float x, const CurvePoints& points) {
    const size_t n = points.size();
    if (n < 2) {
        engine::Log::Error("Curve doesn't have enough points : " + std::to_string(n) +
                           " points given in the curve");
        return 0;
    }
    const auto& first = points[0];
    const auto& last = points[n - 1];
    if (x < first.X_AXIS) {
        // Extends the first segment backwards. With (0, 0) and (10, 100) the slope is 10, so x =
        // -2 gives -20.
        const float s = (points[1].Y_AXIS - first.Y_AXIS) / (points[1].X_AXIS - first.X_AXIS);
        return (first.Y_AXIS - first.X_AXIS * s) + s * x;
    }
    if (x > last.X_AXIS) {
        const auto& before = points[n - 2];
        // Extends the last segment forwards. With (10, 100) and (20, 150) the slope is 5, so x =
        // 25 gives 150 - 100 + 125 = 175.
        const float s = (before.Y_AXIS - last.Y_AXIS) / (before.X_AXIS - last.X_AXIS);
        return (last.Y_AXIS - last.X_AXIS * s) + s * x;
    }
    // These defaults are used when x equals the last X: the line through both ends gives the last
    // Y there.
    const SerializedGameCurvePointItem* a = &first;
    const SerializedGameCurvePointItem* b = &last;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (points[i].X_AXIS == x) return points[i].Y_AXIS;
        if (points[i].X_AXIS < x && x < points[i + 1].X_AXIS) {
            a = &points[i];
            b = &points[i + 1];
        }
    }
    const float s = (a->Y_AXIS - b->Y_AXIS) / (a->X_AXIS - b->X_AXIS);
    return (b->Y_AXIS - b->X_AXIS * s) + s * x;
}

}  // namespace game::gamedata
