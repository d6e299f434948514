#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"

namespace game::gamedata {

/// One point of a named balancing curve (a GAME_CURVES row).
struct SerializedGameCurvePointItem {
    std::string CURVE_ID;
    int32_t POINT_INDEX = 0;
    float X_AXIS = 0;
    float Y_AXIS = 0;

    const std::string& CurveId() const { return CURVE_ID; }
    int32_t PointIndex() const { return POINT_INDEX; }
    float X() const { return X_AXIS; }
    float Y() const { return Y_AXIS; }
};

using CurvePoints = std::vector<SerializedGameCurvePointItem>;

/// One point of a named 64-bit curve (a LONG_GAME_CURVES row of the live operations).
struct SerializedLongGameCurvePointItem {
    std::string CURVE_ID;
    int32_t POINT_INDEX = 0;
    int64_t X_AXIS = 0;
    int64_t Y_AXIS = 0;

    int64_t X() const { return X_AXIS; }
    int64_t Y() const { return Y_AXIS; }
};

using LongCurvePoints = std::vector<SerializedLongGameCurvePointItem>;
using LongCurveTable = engine::OrderedMap<std::string, std::shared_ptr<const LongCurvePoints>>;

/// The live-operations curves: grouped by id in table order, not sorted.
struct LongGameCurveConfig {
    LongCurveTable curves;
    static LongGameCurveConfig FromRows(const std::vector<SerializedLongGameCurvePointItem>& rows);
};
using CurveTable = engine::OrderedMap<std::string, std::shared_ptr<const CurvePoints>>;

/// The "game_curves" section: its GAME_CURVES rows grouped into curves by id, each sorted by
/// point index.
class GameCurvesData {
public:
    void SetDataConfigs();

    std::vector<SerializedGameCurvePointItem> GAME_CURVES;
    const CurveTable& GameCurveConfig() const { return _gameCurveConfig; }

private:
    CurveTable _gameCurveConfig;
};

/// Evaluates the balancing document's named curves: piecewise linear in single precision,
/// continued along the first and last segments beyond the ends.
class GameCurvesGetter {
public:
    static constexpr const char* BaseSpeedByTrophies = "base_speed_by_trophies";
    static constexpr const char* SpeedDeltaByTrophies = "speed_impact_by_trophies";
    static constexpr const char* PowerDeltaByTrophies = "power_delta_by_trophies";
    static constexpr const char* ImpactByPowerDelta = "speed_impact_by_power_delta";

    /// Empties both tables and fills them from the loaded document's curves.
    static void Initialize(const GameCurvesData& curves,
                           const LongGameCurveConfig* longCurves = nullptr);
    /// Forgets every curve; the next look-up refills from the current document.
    static void Reset();
    /// The named curve at x; 0 with an error logged for an empty or unknown id.
    static float Evaluate(std::string_view curveId, float x);
    static bool TryGetCurve(std::string_view curveId, std::shared_ptr<const CurvePoints>& points);
    /// Fewer than two points log an error and give 0.
    static float GetValueFromCurve(float x, const CurvePoints& points);
    /// The named 64-bit curve at x, clamped to its end values; 0 with an error for an unknown id.
    static int64_t EvaluateLinear(std::string_view curveId, int64_t x);
    static int64_t GetValueFromLinearCurve(int64_t x, const LongCurvePoints& points);
    static std::pair<SerializedLongGameCurvePointItem, SerializedLongGameCurvePointItem>
    GetBeforeAndAfterKeys(int64_t x, const LongCurvePoints& points);
    /// A draw between the limits shaped by the curve when it runs from (0, 0) to (1, 1); a
    /// uniform draw otherwise. Reads the table as it is, without filling it first.
    static float GetRandomWithCustomLimits(std::string_view curveId, float lowerLimit,
                                           float upperLimit);

    /// Puts local curves in the table, replacing curves of the same id (debug tools, tests).
    static void AddFakeCurve(const CurveTable& curves);

    static float GetBaseSpeedByTrophies(float x) { return Evaluate(BaseSpeedByTrophies, x); }
    static float GetSpeedDeltaByTrophies(float x) { return Evaluate(SpeedDeltaByTrophies, x); }
    static float GetPowerDeltaByTrophies(float x) { return Evaluate(PowerDeltaByTrophies, x); }
    static float GetSpeedImpactByPower(float x) { return Evaluate(ImpactByPowerDelta, x); }

    /// The document that a lazy look-up fills the table from; set by the game-data loader.
    static void SetSource(const GameCurvesData* curves,
                          const LongGameCurveConfig* longCurves = nullptr);

private:
    static void EnsureInitialized();
};

}  // namespace game::gamedata
