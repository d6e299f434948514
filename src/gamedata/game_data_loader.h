#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/reflect/json.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_curves.h"
#include "gamedata/game_data.h"
#include "gamedata/live_ops.h"
#include "gamedata/tables/hall_of_fame_tables.h"

namespace game::deterministic {
class GadgetsData;
struct SerializedGadgetItem;
struct SerializedGadgetPoolItem;
}  // namespace game::deterministic

namespace game::gamedata {

/// The "gadgets" section of the balancing document is read into the race simulation's type,
/// which registers with the loader, from its own source while the program starts, how that type
/// is made, named and built once read, and where its GADGET and GADGET_POOLS rows are, which the
/// game data's own tables read:
///
///     QUORVANE_GADGETS_SECTION(GadgetsData, &BuildGadgetsSection, &GadgetRowsOf, &PoolRowsOf);
///
/// A second registration stops the program with an error; a loader that finds none refuses to
/// start, naming the section.
struct GadgetsSectionType {
    const engine::TypeInfo& (*type)() = nullptr;
    std::shared_ptr<void> (*make)() = nullptr;
    /// Builds the section's look-ups after it is read; throws what they throw.
    void (*build)(void* section) = nullptr;
    const std::vector<deterministic::SerializedGadgetItem>& (*gadgetRows)(const void* section) =
        nullptr;
    const std::vector<deterministic::SerializedGadgetPoolItem>& (*gadgetPools)(
        const void* section) = nullptr;

    static bool Register(GadgetsSectionType type);
    /// The registered type; throws std::logic_error when none is.
    static const GadgetsSectionType& Registered();
};

/// Expands in a source that includes engine/reflect/type_registry.h.
#define QUORVANE_GADGETS_SECTION(Type, build, gadgetRows, gadgetPools)                   \
    [[maybe_unused]] static const bool qvGadgetsSection =                                \
        ::game::gamedata::GadgetsSectionType::Register(                                  \
            {+[]() -> const ::engine::TypeInfo& { return ::engine::TypeOf<Type>(); },    \
             +[]() -> std::shared_ptr<void> { return std::make_shared<Type>(); }, build, \
             gadgetRows, gadgetPools})

/// Where the live localisation sheet and its font are found: the one object of the
/// "localization" section, whose keys are camel case.
struct LocalizationParams {
    std::string csvUrl;
    int64_t lastUpdateTimestamp = 0;
    std::string category;
    std::string fontUrl;

    const std::string& CsvUrl() const { return csvUrl; }
    int64_t LastUpdateTimestamp() const { return lastUpdateTimestamp; }
    const std::string& Category() const { return category; }
    const std::string& FontUrl() const { return fontUrl; }
};

/// The "localization" section.
struct LocalizationData {
    LocalizationParams localization;
};

/// The balancing document: sections of tables under top-level keys of the remote settings.
struct QVData {
    std::shared_ptr<LiveOps> live_ops;
    std::shared_ptr<gamedata::HallOfFameData> hall_of_fame;
    std::shared_ptr<deterministic::GadgetsData> gadgets;
    std::shared_ptr<GameData> game_data;
    std::shared_ptr<GameCurvesData> game_curves;
    std::shared_ptr<NewsData> news;
    std::shared_ptr<LocalizationData> localization;

    QVData();
};

/// Reads the balancing document once, builds each section's look-ups and runs the data
/// generators in list order, then links them: the work of the game-data loader, apart from the
/// scene so that tests and tools can run it on a document of their own. Main thread only.
class BalancingLoader {
public:
    explicit BalancingLoader(std::vector<std::shared_ptr<DataClassGenerator>> generators);

    /// A fault leaves the loader not started and skips the generators after the failing one. A
    /// section or a generator that fails throws `BalancingNotBuilt` naming it, with the
    /// balancing before current again, whole, and the registry holding the generators it had.
    /// A loader that has started does nothing.
    void Start(const engine::JsonValue& remoteSettings);
    /// The same with the document of the remote settings service, which must have started, once
    /// it passes the balancing check, as `StartCheckedOrKeepPrevious` does.
    void Start();
    bool IsStarted() const { return _isStarted; }

    /// Reads the document and builds its sections, then makes it the current one. A section
    /// with a malformed row, named by its table file and row, or that fails to build throws
    /// `BalancingNotBuilt`: either way the document before stays current, whole, with its curves.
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

private:
    void RegisterGenerators();

    std::vector<std::shared_ptr<DataClassGenerator>> _dataClassGenerators;
    // What each generator replaced in the registry, to be put back when the start fails.
    std::vector<std::weak_ptr<DataClassGenerator>> _replaced;
    bool _isStarted = false;
};

/// A balancing document whose sections cannot be built from its tables, naming the section or
/// step that failed and why.
class BalancingNotBuilt : public std::runtime_error {
public:
    BalancingNotBuilt(const std::string& what, const std::string& failure);
};

/// Keeps the balancing in use when it is made and puts it back when it ends, with the curves
/// that read it: for a tool or a test that starts a loader on a document of its own for a while,
/// so that whatever runs after it reads the balancing it had before (none before a first start).
/// Main thread only; keepers end in the reverse order of their making.
class KeptBalancing {
public:
    KeptBalancing();
    ~KeptBalancing();
    KeptBalancing(const KeptBalancing&) = delete;
    KeptBalancing& operator=(const KeptBalancing&) = delete;

private:
    std::shared_ptr<const QVData> _current;
    std::shared_ptr<const engine::JsonValue> _lastAccepted;
};

/// The manager of the main scene that loads the balancing document from the remote settings
/// when the scene starts, and runs the generators that its scene list names, in that order.
/// Every feature reads the balancing through the static accessors below, once this manager has
/// started; the document stays current until the next main scene's loader starts.
class GameDataLoader : public AMonoManager {
public:
    /// The listed generator of exactly type T, or null (also before the start).
    template <class T>
    std::shared_ptr<T> GetDataClassGenerator() const {
        return _loading ? _loading->GetDataClassGenerator<T>() : nullptr;
    }
    /// The generator kinds named in the scene, in running order.
    const std::vector<std::string>& DataClassGeneratorKinds() const { return _dataClassGenerators; }

    static std::shared_ptr<const QVData> QuorvaneData();
    static std::shared_ptr<gamedata::LiveOps> GetLiveOps();
    static std::shared_ptr<deterministic::GadgetsData> GadgetsData();
    static std::shared_ptr<gamedata::GameData> GetGameData();
    static std::shared_ptr<GameCurvesData> GetGameCurvesData();
    static std::shared_ptr<LocalizationData> Localization();
    static std::shared_ptr<gamedata::NewsData> GetNewsData();
    /// The "hall_of_fame" section; null before a start.
    static std::shared_ptr<gamedata::HallOfFameData> HallOfFameData();

protected:
    /// Reads the remote settings service's document; an unknown generator kind or a malformed
    /// table fails the start with a message that names it.
    void OnStart() override;

private:
    REFLECT(GameDataLoader);

    std::vector<std::string> _dataClassGenerators;
    std::unique_ptr<BalancingLoader> _loading;
};

}  // namespace game::gamedata
