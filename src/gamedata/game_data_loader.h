#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/json.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_curves.h"
#include "gamedata/game_data.h"

namespace game::deterministic {
class GadgetsData;
}

namespace game::gamedata {

/// The live-operations section. Only its 64-bit curves are declared so far.
// TODO(gamedata): the live-operations tables and their merge into the game data.
struct LiveOps {
    std::vector<SerializedLongGameCurvePointItem> LONG_GAME_CURVES;
    LongGameCurveConfig longGameCurveConfig;
    void SetDataConfigs() { longGameCurveConfig = LongGameCurveConfig::FromRows(LONG_GAME_CURVES); }
};

/// The balancing document: sections of tables under top-level keys of the remote settings.
struct QVData {
    std::shared_ptr<LiveOps> live_ops;
    std::shared_ptr<deterministic::GadgetsData> gadgets;
    std::shared_ptr<GameData> game_data;
    std::shared_ptr<GameCurvesData> game_curves;
    // TODO(gamedata): the "hall_of_fame", "news" and "localization" sections.

    QVData();
};

/// Reads the balancing document once, builds each section's look-ups and runs the data
/// generators in list order, then links them. Main thread only.
class GameDataLoader {
public:
    explicit GameDataLoader(std::vector<std::shared_ptr<DataClassGenerator>> generators);

    // TODO(services): take the document from the remote settings service once it exists; until
    // then the caller hands over the picked remote settings document.
    /// Nothing is caught: a fault leaves the loader not started and skips the generators after
    /// the failing one. A loader that has started does nothing.
    void Start(const engine::JsonValue& remoteSettings);
    bool IsStarted() const { return _isStarted; }

    void LoadModels(const engine::JsonValue& remoteSettings);
    void GenerateDataClasses();
    void SetDataClassReferences();

    /// The listed generator of exactly type T, or null.
    template <class T>
    std::shared_ptr<T> GetDataClassGenerator() const {
        for (const auto& generator : _dataClassGenerators) {
            const DataClassGenerator& held = *generator;
            if (typeid(held) == typeid(T)) return std::static_pointer_cast<T>(generator);
        }
        return nullptr;
    }

    static std::shared_ptr<const QVData> QuorvaneData();
    static std::shared_ptr<deterministic::GadgetsData> GadgetsData();
    static std::shared_ptr<gamedata::GameData> GetGameData();
    static std::shared_ptr<GameCurvesData> GetGameCurvesData();

private:
    std::vector<std::shared_ptr<DataClassGenerator>> _dataClassGenerators;
    bool _isStarted = false;
};

}  // namespace game::gamedata
