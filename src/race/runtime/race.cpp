/*
 * Creates race tracks, counts how often a race was done and keeps the catalogue of races by id. A
 * track is either loaded as a prefab (CustomRace) or generated from a letter sequence and a theme
 * (RuntimeRace); both leave it in Result, which is null after a failed attempt. The catalogue is
 * built from the game data rows, hands out shared race objects and answers unknown ids with a
 * default race. Counts live in the data cache under an id or asset name joined with a suffix.
 */
#include "race/runtime/race.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/tables/race_tables.h"
#include "progression/trophyroad/road_races.h"
#include "race/generation/theme/race_theme_manager.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"

namespace game {
namespace {

// Gives -1 both when there is no cache and when the race was never counted.
int32_t ReadTimesDone(std::string_view key) {
    auto* cache = GameServices::DataCache();
    return cache ? cache->GetInt(key, -1) : -1;
}

void WriteTimesDone(std::string_view key, int32_t value) {
    if (auto* cache = GameServices::DataCache()) cache->SetInt(key, value, true, false);
}

// A race never counted reads as -1 and must become 1, not 0; 4 becomes 5.
int32_t Incremented(int32_t timesDone) { return timesDone < 0 ? 1 : timesDone + 1; }

// A count's key, made in the stack's room: a finish reads and writes it on a frame of the race.
class TimesDoneKey {
public:
    TimesDoneKey(std::string_view id, std::string_view suffix) {
        _text.append(id.data(), id.data() + id.size());
        _text.append(suffix.data(), suffix.data() + suffix.size());
    }
    // The view points into this object's buffer and must not outlive it. The callers pass a
    // temporary, which lasts until their cache call has returned.
    operator std::string_view() const { return {_text.data(), _text.size()}; }

private:
    fmt::memory_buffer _text;
};

// The road's rules, below the race's runtime, ask the catalogue through this.
[[maybe_unused]] const bool registeredRoadRaces =
    (RoadRaces::Register(
         [](const std::string& raceId) -> std::optional<RoadRaces::ForcedModifiers> {
             // Registration runs during static initialization, so the catalogue is looked up only
             // when a caller asks.
             const auto catalogue =
                 gamedata::DataClassGenerator::GetDataGenerator<RaceDataGenerator>();
             std::shared_ptr<ARace> race;
             // Contains is asked first because TryGetRaceFromId answers an unknown id with the
             // default race, whose modifiers would then pass for this one's.
             if (!catalogue || !catalogue->Contains(raceId)) return std::nullopt;
             catalogue->TryGetRaceFromId(raceId, race);
             if (!race) return std::nullopt;
             return RoadRaces::ForcedModifiers{race->ForcedModifier1(), race->ForcedModifier2(),
                                               race->ForcedModifier3()};
         }),
     true);

RaceManager* FindRaceManager() { return RunningManager<RaceManager>(); }

}  // namespace

// ---- ARace ----------------------------------------------------------------------------------

RaceBehavior* ARace::Result() const { return _result.Get(); }

void ARace::SetResult(RaceBehavior* track) { _result = track; }

void ARace::DestroyRace() {
    throw std::logic_error("[ARace] DestroyRace is not supported: the race manager removes tracks");
}

int32_t ARace::TimesDone() const {
    return ReadTimesDone(TimesDoneKey(_raceId, DATA_CACHE_TIMES_DONE_KEY_SUFFIX));
}

void ARace::SetTimesDone(int32_t value) {
    WriteTimesDone(TimesDoneKey(_raceId, DATA_CACHE_TIMES_DONE_KEY_SUFFIX), value);
}

void ARace::IncrementRace() { SetTimesDone(Incremented(TimesDone())); }

// Must use the same key as SetTimesDone, or the room would be made for a different entry than the
// one a finish writes.
void ARace::MakeRoomToCount() const {
    if (auto* cache = GameServices::DataCache())
        cache->MakeRoomForScalar(TimesDoneKey(_raceId, DATA_CACHE_TIMES_DONE_KEY_SUFFIX));
}

// Upper and lower case count alike, repeats collapse and other letters are skipped: "RsRx" gives
// RUN and SWIM.
std::set<TrackTerrain> ARace::GetRaceTerrains() const {
    std::set<TrackTerrain> terrains;
    for (const char letter : Sequence()) {
        // A plain char can be negative, for which toupper is undefined, hence the cast.
        switch (std::toupper(static_cast<unsigned char>(letter))) {
            case 'C':
                terrains.insert(TrackTerrain::CLIMB);
                break;
            case 'F':
                terrains.insert(TrackTerrain::FLY);
                break;
            case 'R':
                terrains.insert(TrackTerrain::RUN);
                break;
            case 'S':
                terrains.insert(TrackTerrain::SWIM);
                break;
            default:
                break;
        }
    }
    return terrains;
}

// ---- RaceLocalData --------------------------------------------------------------------------

int32_t RaceLocalData::TimesDone() const {
    return ReadTimesDone(TimesDoneKey(Name(), _dataCacheTimesDoneKeySuffix));
}

void RaceLocalData::SetTimesDone(int32_t value) {
    WriteTimesDone(TimesDoneKey(Name(), _dataCacheTimesDoneKeySuffix), value);
}

void RaceLocalData::IncrementRace() { SetTimesDone(Incremented(TimesDone())); }

// Orders by times done, fewest first; a race never counted reads as -1 and so comes before one
// done once.
int RaceLocalData::CompareTo(const RaceLocalData& other) const {
    const int32_t mine = TimesDone();
    const int32_t theirs = other.TimesDone();
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

REGISTER_TYPE(RaceLocalData, engine::Object) {
    type.Field("racePrefabRef", &RaceLocalData::racePrefabRef);
    type.Field("racePreview", &RaceLocalData::racePreview, engine::Optional);
    type.Field("raceLetterSequence", &RaceLocalData::raceLetterSequence, engine::Optional);
    type.Field("_dataCacheTimesDoneKeySuffix", &RaceLocalData::_dataCacheTimesDoneKeySuffix,
               engine::Optional);
}

// ---- CustomRace -----------------------------------------------------------------------------

CustomRace::CustomRace(const gamedata::SerializedRaceItem& row) {
    // Only the row's values are copied here; the prefab's data is looked up by this id on first
    // need.
    _raceId = row.RACE_ID;
    _numberOfChamps = row.NB_PLAYERS;
    _recommendedGadgetPoolId = row.RECOMMENDED_GADGET_POOL_ID;
    _overrideRecommendedGadget = row.OVERRIDE_RECOMMENDED_GADGET;
    _maxRecommendedGadget = row.MAX_RECOMMENDED_GADGET;
    _displayNameOverride = row.DISPLAY_NAME_OVERRIDE;
    _forcedModifiers[0] = row.FORCED_MODIFIER_1;
    _forcedModifiers[1] = row.FORCED_MODIFIER_2;
    _forcedModifiers[2] = row.FORCED_MODIFIER_3;
}

// The local data counts as resolved from the start, so no lookup through the race manager follows.
// A null parent is allowed: Parent then asks the manager.
CustomRace::CustomRace(RaceLocalData& localData, int32_t numberOfChamps, engine::Transform* parent)
    : _raceParent(parent), _raceLocalData(&localData), _localDataResolved(true) {
    _raceId = localData.Name();
    _numberOfChamps = numberOfChamps;
}

std::string CustomRace::Sequence() const {
    const RaceLocalData* data = _raceLocalData.Get();
    // The cast lets a const call fill the lookup's cache. Once resolved, a race without data keeps
    // giving an empty sequence and does not search again.
    if (!data && !_localDataResolved) data = const_cast<CustomRace*>(this)->GetRaceLocalData();
    return data ? data->raceLetterSequence : std::string();
}

RaceManager* CustomRace::Manager() const { return FindRaceManager(); }

engine::Transform* CustomRace::Parent() const {
    if (_raceParent) return _raceParent.Get();
    RaceManager* manager = Manager();
    return manager ? manager->RaceParent() : nullptr;
}

// Looks the data up once and remembers the outcome, null included, so a failure is logged once and
// not on every call. The race manager must be running by the first call, because a lookup without
// it is remembered as null too.
RaceLocalData* CustomRace::GetRaceLocalData() {
    if (_localDataResolved) return _raceLocalData.Get();
    _localDataResolved = true;
    if (_raceId.empty()) {
        engine::Log::Error("Could not find race with empty id", "CustomRace");
        return nullptr;
    }
    RaceManager* manager = Manager();
    RaceLocalData* data = nullptr;
    if (!manager) return nullptr;
    if (!manager->TryGetLocalRaceDataFromName(_raceId, data)) {
        engine::Log::Error("Could not find RaceLocalData with id " + _raceId, "CustomRace");
    }
    _raceLocalData = data;
    return data;
}

std::string CustomRace::Preview() {
    RaceLocalData* data = GetRaceLocalData();
    return data ? data->racePreview : std::string();
}

engine::Routine CustomRace::InstantiateRace() {
    // Cleared first, so a caller that checks Result afterwards sees this attempt's track or null,
    // never an earlier one.
    SetResult(nullptr);
    RaceLocalData* data = GetRaceLocalData();
    if (!data) co_return;
    // Copied before the wait, so that nothing is read from the data object while the prefab loads.
    const std::string address = data->racePrefabRef;
    engine::Ref<engine::Transform> parent(Parent());
    engine::Ref<engine::SceneObject> instance;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(address, parent);
    } catch (const std::exception& error) {
        // A throw leaves the instance null, so it ends in the same error path as an empty result.
        engine::Log::Warning(error.what(), "CustomRace");
    }
    if (!instance) {
        engine::Log::Error("Error while instantiating race with id " + _raceId, "CustomRace");
        co_return;
    }
    RaceBehavior* track = instance->GetComponent<RaceBehavior>();
    if (!track) {
        engine::Log::Error(
            "Race Behavior could not be find when instantiating race with id " + _raceId,
            "CustomRace");
        co_return;
    }
    // The meshes are combined before the track is published, so whoever finds it in Result gets it
    // with that step done.
    track->CombineMesh();
    SetResult(track);
}

// ---- RuntimeRace ----------------------------------------------------------------------------

RuntimeRace::RuntimeRace(const gamedata::SerializedRuntimeRaceItem& row) {
    _raceId = row.RACE_ID;
    _sequence = row.SEQUENCE;
    _recommendedGadgetPoolId = row.RECOMMENDED_GADGET_POOL_ID;
    _overrideRecommendedGadget = row.OVERRIDE_RECOMMENDED_GADGET;
    _maxRecommendedGadget = row.MAX_RECOMMENDED_GADGET;
    _forcedModifiers[0] = row.FORCED_MODIFIER_1;
    _forcedModifiers[1] = row.FORCED_MODIFIER_2;
    _forcedModifiers[2] = row.FORCED_MODIFIER_3;
}

// The other race only lends its three forced modifiers; with null they keep their defaults.
RuntimeRace::RuntimeRace(std::string id, std::string sequence, std::string gadgetPoolId,
                         const ARace* race) {
    _raceId = std::move(id);
    _sequence = std::move(sequence);
    _recommendedGadgetPoolId = std::move(gadgetPoolId);
    if (race) {
        _forcedModifiers[0] = race->ForcedModifier1();
        _forcedModifiers[1] = race->ForcedModifier2();
        _forcedModifiers[2] = race->ForcedModifier3();
    }
}

RuntimeRace::RuntimeRace(std::string id, std::string sequence, engine::Transform* parent,
                         const ARace* race)
    : RuntimeRace(std::move(id), std::move(sequence), std::string(), race) {
    // When set, this parent takes the place of the race manager's one at generation.
    _customRaceParent = parent;
}

// Must run before InstantiateRace, which refuses a null container or a number of champs of 0 or
// less.
void RuntimeRace::SetupRaceParameters(engine::Transform* container, std::string biomeId,
                                      int32_t numberOfChamps, std::string confettiPrefab) {
    _raceContainer = container;
    _biomeId = std::move(biomeId);
    _numberOfChamps = numberOfChamps;
    _confettiPrefab = std::move(confettiPrefab);
}

// Replaces the container alone; the biome, the number of champs and the confetti stay as
// SetupRaceParameters left them.
void RuntimeRace::OverrideRaceContainer(engine::Transform* container) {
    _raceContainer = container;
}

// Picks a theme, then generates the track in one go, without waiting in between. The theme is the
// one referenced for this biome and race; if that lookup or its loading fails, the manager's
// default is used, or the constant when the manager is absent or names none.
engine::Routine RuntimeRace::InstantiateRace() {
    SetResult(nullptr);
    if (!_raceContainer || _numberOfChamps <= 0) {
        engine::Log::Error("You should call SetupRaceParameters before calling InstantiateRace",
                           "RuntimeRace");
        co_return;
    }
    auto* themes = RunningManager<RaceThemeManager>();
    std::string themePath = themes ? themes->DefaultRaceTheme() : std::string(DEFAULT_RACE_THEME);
    std::string themeId = themePath;
    if (themes) {
        try {
            // Both values are assigned only after the lookup has returned, so a throw keeps the
            // default path and id.
            const RaceThemeReference reference = themes->GetRaceThemeReference(_biomeId, _raceId);
            themePath = reference.raceTheme;
            themeId = reference.id;
        } catch (const std::exception& error) {
            engine::Log::Warning(error.what(), "RuntimeRace");
        }
    }
    RaceTheme* theme = themePath.empty() ? nullptr : engine::Resources::Load<RaceTheme>(themePath);
    if (!theme) {
        engine::Log::Error("Error while instantiating race theme with id " + themeId,
                           "RuntimeRace");
        const std::string fallback = themes && !themes->DefaultRaceTheme().empty()
                                         ? themes->DefaultRaceTheme()
                                         : std::string(DEFAULT_RACE_THEME);
        theme = engine::Resources::Load<RaceTheme>(fallback);
    }
    if (!theme) co_return;
    RuntimeRaceGenerationParameters parameters;
    parameters.sequence = Sequence();
    engine::Transform* parent = _customRaceParent.Get();
    if (!parent) {
        RaceManager* manager = FindRaceManager();
        parent = manager ? manager->RaceParent() : nullptr;
    }
    parameters.raceParent = parent;
    parameters.raceContainer = _raceContainer;
    parameters.raceTheme = theme;
    parameters.isRacePreview = false;
    parameters.numberOfChamps = _numberOfChamps;
    parameters.confettiPrefab = _confettiPrefab;
    try {
        RuntimeRaceGenerator generator;
        SetResult(generator.GenerateRace(parameters));
    } catch (const std::exception& error) {
        engine::Log::Error(
            "Error while generating the track of race " + _raceId + ": " + error.what(),
            "RuntimeRace");
        // A throw from the generator is logged and ends like the other failures, with no track in
        // Result.
        SetResult(nullptr);
    }
    co_return;
}

// ---- RaceDataGenerator ----------------------------------------------------------------------

void RaceDataGenerator::Initialize() {
    // Without game data the catalogue is emptied instead of keeping the rows of an earlier build.
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) {
        Build({}, {});
        return;
    }
    const gamedata::RaceConfig& config = data->RaceConfig();
    Build(*config.CustomRaces, *config.RuntimeRaces);
}

// The order matters: Add keeps the first race of an id, so a custom race wins over a runtime race
// with the same id.
void RaceDataGenerator::Build(
    const std::vector<gamedata::SerializedRaceItem>& customRaces,
    const std::vector<gamedata::SerializedRuntimeRaceItem>& runtimeRaces) {
    _races.clear();
    _racesDictionary.clear();
    for (const auto& row : customRaces) Add(std::make_shared<CustomRace>(row));
    for (const auto& row : runtimeRaces) Add(std::make_shared<RuntimeRace>(row));
}

void RaceDataGenerator::Add(std::shared_ptr<ARace> race) {
    if (Contains(race->RaceId())) return;
    // The dictionary comes first because the next line moves the pointer away. Both containers
    // then share one race object.
    _racesDictionary.insert_or_assign(race->RaceId(), race);
    _races.push_back(std::move(race));
}

bool RaceDataGenerator::Contains(const std::string& id) const {
    return _racesDictionary.find(id) != _racesDictionary.end();
}

// The return value tells whether the id itself was found. On false, the output still holds the
// default race, or null if the catalogue lacks it, so callers must check the result before taking
// it for the race they asked for. An empty id goes straight to the default.
bool RaceDataGenerator::TryGetRaceFromId(const std::string& id,
                                         std::shared_ptr<ARace>& race) const {
    const auto find = [this](const std::string& key) -> std::shared_ptr<ARace> {
        const auto at = _racesDictionary.find(key);
        return at == _racesDictionary.end() ? nullptr : at->second;
    };
    if (!id.empty()) {
        if (auto found = find(id)) {
            race = std::move(found);
            return true;
        }
    }
    race = find(DEFAULT_RACE_ID);
    if (!race) {
        engine::Log::Error(std::string("The race catalogue lacks the default race ") +
                               DEFAULT_RACE_ID + ", asked for \"" + id + "\"",
                           LOG_EMITTER);
    }
    return false;
}

std::shared_ptr<ARace> RaceDataGenerator::GetRandomRace() const {
    if (_races.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: with 5 races the index must run from 0 to 4.
    const int index = engine::Random::Range(0, static_cast<int>(_races.size()));
    return _races[static_cast<size_t>(index)];
}

REGISTER_DATA_GENERATOR(RaceDataGenerator, "RaceDataGenerator");

}  // namespace game
