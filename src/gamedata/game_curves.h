#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

    /// Empties the table and fills it from the loaded document's curves.
    static void Initialize(const GameCurvesData& curves);
    /// Forgets every curve; the next look-up refills from the current document.
    static void Reset();
    /// The named curve at x; 0 with an error logged for an empty or unknown id.
    static float Evaluate(std::string_view curveId, float x);
    static bool TryGetCurve(std::string_view curveId, std::shared_ptr<const CurvePoints>& points);
    /// Fewer than two points log an error and give 0.
    static float GetValueFromCurve(float x, const CurvePoints& points);
    /// Puts local curves in the table, replacing curves of the same id (debug tools, tests).
    static void AddFakeCurve(const CurveTable& curves);

    static float GetBaseSpeedByTrophies(float x) { return Evaluate(BaseSpeedByTrophies, x); }
    static float GetSpeedDeltaByTrophies(float x) { return Evaluate(SpeedDeltaByTrophies, x); }
    static float GetPowerDeltaByTrophies(float x) { return Evaluate(PowerDeltaByTrophies, x); }
    static float GetSpeedImpactByPower(float x) { return Evaluate(ImpactByPowerDelta, x); }

    /// The document that a lazy look-up fills the table from; set by the game-data loader.
    static void SetSource(const GameCurvesData* curves);

private:
    static void EnsureInitialized();
};

}  // namespace game::gamedata
