#include "gamedata/game_data_loader.h"

#include <optional>
#include <stdexcept>

#include "backend/remote_settings/remote_settings_service.h"
#include "engine/base/log.h"
#include "engine/base/type_name.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"
#include "services/core/services_manager.h"

namespace game::gamedata {
namespace {

GadgetsSectionType& RegisteredOrEmpty() {
    static GadgetsSectionType registered;
    return registered;
}

std::shared_ptr<const QVData>& Current() {
    static std::shared_ptr<const QVData> current;
    return current;
}

// The last document that passed the check, for a later start whose document is refused.
std::shared_ptr<const engine::JsonValue>& LastAccepted() {
    static std::shared_ptr<const engine::JsonValue> accepted;
    return accepted;
}

// The last document checked and the one it put in use, so that a second reader of the same
// document (a feature that reads a section of its own, then the loader) neither checks nor logs
// it again. Holding the document keeps its address from being reused by another.
struct LastVerdict {
    std::shared_ptr<const engine::JsonValue> checked;
    std::shared_ptr<const engine::JsonValue> inUse;
};
LastVerdict& LastChecked() {
    static LastVerdict verdict;
    return verdict;
}

// The document the game ships with, for a first start whose document is refused.
std::shared_ptr<const engine::JsonValue> ShippedDocument() {
    using pellwick::backend::remote_settings::RemoteSettingsConfig;
    const RemoteSettingsConfig* config = RemoteSettingsConfig::Instance();
    if (!config) return nullptr;
    return std::make_shared<const engine::JsonValue>(
        engine::JsonValue::Parse(config->DefaultBaselineData(), "the shipped remote settings"));
}

std::vector<std::pair<const char*, engine::TypeGetter>>& FeatureSections() {
    static std::vector<std::pair<const char*, engine::TypeGetter>> sections;
    return sections;
}

// Names the table file and row of the first row that does not read, for a section that failed:
// the local server serves each table from a file of its own.
std::string FailingRow(const std::string& sectionKey, const engine::JsonValue& section,
                       const engine::TypeInfo& type, const engine::JsonError& failure) {
    for (const engine::FieldInfo* field : type.Fields()) {
        if (field->Type().Kind() != engine::TypeKind::List) continue;
        const engine::JsonValue* table = section.Find(field->name);
        if (!table || !table->IsArray()) continue;
        const engine::TypeInfo& rowType = field->Type().Element();
        for (size_t row = 0; row < table->Size(); ++row) {
            void* scratch = rowType.Create();
            if (!scratch) break;
            try {
                engine::ReadValue((*table)[row], rowType, scratch);
                rowType.Destroy(scratch);
            } catch (const engine::JsonError& error) {
                rowType.Destroy(scratch);
                return sectionKey + "/" + field->name + ".json row " + std::to_string(row + 1) +
                       " is malformed: " + error.what();
            }
        }
    }
    return failure.what();
}

// Points the curves at those of a document, or at none.
void UseCurvesOf(const QVData* data) {
    GameCurvesGetter::Reset();
    if (data)
        GameCurvesGetter::SetSource(data->game_curves.get(), &data->live_ops->longGameCurveConfig);
    else
        GameCurvesGetter::SetSource(nullptr);
}

// The building of a read document's sections, in order.
struct BuildStep {
    const char* what;
    void (*build)(QVData& data);
};
constexpr BuildStep BUILD_STEPS[] = {
    {"section gadgets",
     [](QVData& data) { GadgetsSectionType::Registered().build(data.gadgets.get()); }},
    {"section game_data", [](QVData& data) { data.game_data->SetDataConfigs(); }},
    {"section game_curves", [](QVData& data) { data.game_curves->SetDataConfigs(); }},
    {"section hall_of_fame", [](QVData& data) { data.hall_of_fame->SetDataConfigs(); }},
    {"section live_ops", [](QVData& data) { data.live_ops->SetDataConfigs(); }},
    {"merge of live_ops into game_data",
     [](QVData& data) { data.live_ops->MergeLiveOpsWithGameData(data.game_data.get()); }},
    {"section news", [](QVData& data) { data.news->SetDataConfigs(); }},
};

// Starts `loader` on the document the check puts in use. One whose tables still cannot be built
// is set aside as a refused one is: the loader starts on the last document that was built in
// this run, else on the shipped one, and a later refusal falls back on that one as well.
void StartOnChecked(BalancingLoader& loader, std::shared_ptr<const engine::JsonValue> document) {
    const std::shared_ptr<const engine::JsonValue> before = LastAccepted();
    const std::shared_ptr<const engine::JsonValue> inUse = CheckedDocument(document);
    try {
        loader.Start(*inUse);
        return;
    } catch (const BalancingNotBuilt& failure) {
        LastAccepted() = before;
        LastChecked() = {};
        const bool hadOne = before && before != inUse;
        const std::shared_ptr<const engine::JsonValue> fallback =
            hadOne ? before : ShippedDocument();
        if (!fallback) {
            engine::Log::Error(failure.what(), "GameDataLoader");
            throw;
        }
        engine::Log::Error(
            std::string(failure.what()) + (hadOne ? "; the document before it stays in use"
                                                  : "; the shipped document is used"),
            "GameDataLoader");
        loader.Start(*fallback);
        LastAccepted() = fallback;
        LastChecked() = {std::move(document), fallback};
    }
}

}  // namespace

BalancingNotBuilt::BalancingNotBuilt(const std::string& what, const std::string& failure)
    : std::runtime_error("The balancing document's " + what + " cannot be built (" + failure +
                         ")") {}

bool GadgetsSectionType::Register(GadgetsSectionType type) {
    GadgetsSectionType& held = RegisteredOrEmpty();
    if (held.type) throw std::logic_error("the balancing section \"gadgets\" is registered twice");
    held = type;
    return true;
}

const GadgetsSectionType& GadgetsSectionType::Registered() {
    const GadgetsSectionType& held = RegisteredOrEmpty();
    if (!held.type)
        throw std::logic_error("no type is registered for the balancing section \"gadgets\"");
    return held;
}

std::vector<BalancingSection> BalancingSections() {
    std::vector<BalancingSection> sections = {
        {"live_ops", &engine::TypeOf<LiveOps>()},
        {"gadgets", &GadgetsSectionType::Registered().type()},
        {"game_data", &engine::TypeOf<GameData>()},
        {"game_curves", &engine::TypeOf<GameCurvesData>()},
        {"news", &engine::TypeOf<NewsData>()},
        {"hall_of_fame", &engine::TypeOf<gamedata::HallOfFameData>()},
        {"localization", &engine::TypeOf<LocalizationData>()}};
    for (const auto& [key, type] : FeatureSections()) sections.push_back({key, &type()});
    return sections;
}

bool RegisterBalancingSection(const char* key, engine::TypeGetter type) {
    for (const auto& [held, heldType] : FeatureSections()) {
        if (std::string_view(held) == key)
            throw std::logic_error(std::string("the balancing section \"") + key +
                                   "\" is registered twice");
    }
    FeatureSections().emplace_back(key, type);
    return true;
}

std::shared_ptr<const engine::JsonValue> CheckedDocument(
    std::shared_ptr<const engine::JsonValue> document) {
    if (!document) throw std::invalid_argument("no balancing document to check");
    LastVerdict& last = LastChecked();
    if (last.checked == document && last.inUse) return last.inUse;
    std::vector<RefusedCell> refused = CheckBalancing(*document, BalancingSections());
    if (refused.empty()) {
        LastAccepted() = document;
        last = {document, document};
        return document;
    }
    for (const RefusedCell& cell : refused) engine::Log::Error(cell.Text(), "GameDataLoader");
    const BalancingRefused refusal(std::move(refused));
    if (LastAccepted()) {
        engine::Log::Warning(std::string(refusal.what()) + "; the document before it stays in use",
                             "GameDataLoader");
        last = {document, LastAccepted()};
        return last.inUse;
    }
    std::shared_ptr<const engine::JsonValue> shipped = ShippedDocument();
    if (!shipped) throw refusal;
    engine::Log::Warning(std::string(refusal.what()) + "; the shipped document is used",
                         "GameDataLoader");
    LastAccepted() = shipped;
    last = {document, shipped};
    return shipped;
}

void StartCheckedOrKeepPrevious(BalancingLoader& loader, const engine::JsonValue& document) {
    // A copy: the check keeps the document it accepts for a later refusal.
    StartOnChecked(loader, std::make_shared<const engine::JsonValue>(document));
}

REGISTER_TYPE(SerializedGameCurvePointItem) {
    using R = SerializedGameCurvePointItem;
    type.Field("CURVE_ID", &R::CURVE_ID).Field("POINT_INDEX", &R::POINT_INDEX);
    type.Field("X_AXIS", &R::X_AXIS).Field("Y_AXIS", &R::Y_AXIS);
}

REGISTER_TYPE(SerializedLongGameCurvePointItem) {
    using R = SerializedLongGameCurvePointItem;
    type.Field("CURVE_ID", &R::CURVE_ID).Field("POINT_INDEX", &R::POINT_INDEX);
    type.Field("X_AXIS", &R::X_AXIS).Field("Y_AXIS", &R::Y_AXIS);
}

REGISTER_TYPE(LocalizationParams) {
    using R = LocalizationParams;
    type.Field("csvUrl", &R::csvUrl).Field("lastUpdateTimestamp", &R::lastUpdateTimestamp);
    type.Field("category", &R::category).Field("fontUrl", &R::fontUrl);
}

REGISTER_TYPE(LocalizationData) { type.Field("localization", &LocalizationData::localization); }

REGISTER_TYPE(GameCurvesData) { type.Field("GAME_CURVES", &GameCurvesData::GAME_CURVES); }

REGISTER_TYPE(NewsData) { type.Field("REQUIREMENTS", &NewsData::REQUIREMENTS); }

QVData::QVData()
    : live_ops(std::make_shared<LiveOps>()),
      hall_of_fame(std::make_shared<HallOfFameData>()),
      gadgets(std::static_pointer_cast<deterministic::GadgetsData>(
          GadgetsSectionType::Registered().make())),
      game_data(std::make_shared<GameData>()),
      game_curves(std::make_shared<GameCurvesData>()),
      news(std::make_shared<NewsData>()),
      localization(std::make_shared<LocalizationData>()) {}

BalancingLoader::BalancingLoader(std::vector<std::shared_ptr<DataClassGenerator>> generators)
    : _dataClassGenerators(std::move(generators)), _replaced(_dataClassGenerators.size()) {
    RegisterGenerators();
}

void BalancingLoader::RegisterGenerators() {
    for (size_t index = 0; index < _dataClassGenerators.size(); ++index) {
        const std::shared_ptr<DataClassGenerator>& generator = _dataClassGenerators[index];
        std::weak_ptr<DataClassGenerator> replaced = generator->Register();
        if (replaced.lock() != generator) _replaced[index] = std::move(replaced);
    }
}

void BalancingLoader::Start(const engine::JsonValue& remoteSettings) {
    if (_isStarted) return;
    const std::shared_ptr<const QVData> before = Current();
    LoadModels(remoteSettings);
    // The generators find each other through the registry while they run. One that fails puts
    // back the balancing before, with the generators that were registered for it.
    RegisterGenerators();
    const DataClassGenerator* running = nullptr;
    const char* step = "start";
    try {
        for (const auto& generator : _dataClassGenerators) {
            running = generator.get();
            generator->Initialize();
        }
        step = "links";
        for (const auto& generator : _dataClassGenerators) {
            running = generator.get();
            generator->SetDataClassReferences();
        }
    } catch (const std::exception& failure) {
        for (size_t index = 0; index < _dataClassGenerators.size(); ++index)
            _dataClassGenerators[index]->PutBack(_replaced[index]);
        Current() = before;
        UseCurvesOf(before.get());
        const std::string name = running ? engine::DemangledName(typeid(*running)) : "generator";
        throw BalancingNotBuilt("data generator " + name + " (its " + step + ")", failure.what());
    }
    _isStarted = true;
}

void BalancingLoader::Start() {
    using pellwick::backend::remote_settings::RemoteSettingsService;
    auto* remote =
        pellwick::services::ServicesManager::Instance().GetService<RemoteSettingsService>();
    // The service's own tree of the document: it is parsed once, when it is obtained.
    const std::shared_ptr<const engine::JsonValue> document =
        remote ? remote->RemoteSettingsDocument() : nullptr;
    if (!document)
        throw std::runtime_error("The balancing document needs the remote settings service");
    // The game's own start: a document that would pay the player or breaks its tables is
    // refused, and the balancing the game had stays in use.
    StartOnChecked(*this, document);
}

void BalancingLoader::LoadModels(const engine::JsonValue& remoteSettings) {
    auto data = std::make_shared<QVData>();
    const auto read = [&](const char* key, const engine::TypeInfo& type, void* section) {
        const engine::JsonValue* json = remoteSettings.Find(key);
        if (!json) return;
        try {
            engine::ReadValue(
                *json, type, section,
                engine::JsonReadOptions{std::string("remote settings \"") + key + "\""});
        } catch (const engine::JsonError& failure) {
            throw BalancingNotBuilt(std::string("section ") + key,
                                    FailingRow(key, *json, type, failure));
        }
    };
    read("live_ops", engine::TypeOf<LiveOps>(), data->live_ops.get());
    const GadgetsSectionType& gadgets = GadgetsSectionType::Registered();
    read("gadgets", gadgets.type(), data->gadgets.get());
    read("game_data", engine::TypeOf<GameData>(), data->game_data.get());
    read("game_curves", engine::TypeOf<GameCurvesData>(), data->game_curves.get());
    read("news", engine::TypeOf<NewsData>(), data->news.get());
    read("hall_of_fame", engine::TypeOf<HallOfFameData>(), data->hall_of_fame.get());
    read("localization", engine::TypeOf<LocalizationData>(), data->localization.get());
    // The sections are built with the new document current, since some read the others through
    // the accessors, and with no curves, which must not outlive the document they came from. A
    // failure puts the document before back, whole, with its curves.
    const std::shared_ptr<const QVData> before = Current();
    UseCurvesOf(nullptr);
    Current() = data;
    for (const BuildStep& step : BUILD_STEPS) {
        try {
            step.build(*data);
        } catch (const std::exception& failure) {
            Current() = before;
            UseCurvesOf(before.get());
            throw BalancingNotBuilt(step.what, failure.what());
        }
    }
    UseCurvesOf(data.get());
}

void BalancingLoader::GenerateDataClasses() {
    for (const auto& generator : _dataClassGenerators) generator->Initialize();
}

void BalancingLoader::SetDataClassReferences() {
    for (const auto& generator : _dataClassGenerators) generator->SetDataClassReferences();
}

KeptBalancing::KeptBalancing() : _current(Current()), _lastAccepted(LastAccepted()) {}

KeptBalancing::~KeptBalancing() {
    Current() = std::move(_current);
    LastAccepted() = std::move(_lastAccepted);
    LastChecked() = {};
    // The curves read the document they were filled from: refill them from the one put back.
    UseCurvesOf(Current().get());
}

REGISTER_TYPE(GameDataLoader, AMonoManager) {
    type.FullName("Game.GameDataLoader");
    type.Field("_dataClassGenerators", &GameDataLoader::_dataClassGenerators);
}

void GameDataLoader::OnStart() {
    if (IsStarted()) return;
    std::vector<std::shared_ptr<DataClassGenerator>> generators;
    for (const std::string& kind : _dataClassGenerators) {
        auto generator = DataClassGenerator::MakeKind(kind);
        if (!generator) throw std::runtime_error("No data generator is called \"" + kind + "\"");
        generators.push_back(std::move(generator));
    }
    auto loading = std::make_unique<BalancingLoader>(std::move(generators));
    loading->Start();
    _loading = std::move(loading);
    SetIsStarted(true);
}

std::shared_ptr<const QVData> GameDataLoader::QuorvaneData() { return Current(); }

std::shared_ptr<LiveOps> GameDataLoader::GetLiveOps() {
    return Current() ? Current()->live_ops : nullptr;
}

std::shared_ptr<LocalizationData> GameDataLoader::Localization() {
    return Current() ? Current()->localization : nullptr;
}

std::shared_ptr<NewsData> GameDataLoader::GetNewsData() {
    return Current() ? Current()->news : nullptr;
}

std::shared_ptr<deterministic::GadgetsData> GameDataLoader::GadgetsData() {
    return Current() ? Current()->gadgets : nullptr;
}

std::shared_ptr<HallOfFameData> GameDataLoader::HallOfFameData() {
    return Current() ? Current()->hall_of_fame : nullptr;
}

std::shared_ptr<GameData> GameDataLoader::GetGameData() {
    return Current() ? Current()->game_data : nullptr;
}

std::shared_ptr<GameCurvesData> GameDataLoader::GetGameCurvesData() {
    return Current() ? Current()->game_curves : nullptr;
}

}  // namespace game::gamedata
