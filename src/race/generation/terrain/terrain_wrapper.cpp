/*
 * Translates the letters of terrain sequences into a terrain kind, into one of the scene's terrain
 * type assets, or into the module flag of a piece or of a change between two pieces. The asset
 * look-ups read the four references of a wrapper object, which `Instance` finds once in the loaded
 * scenes and caches until that object is destroyed. Kinds and flags come from constant code and
 * tables and need no scene. Way gates go the other way, from a terrain's name to its letter. Case
 * separates full from half pieces, so it matters for flags, while some terrain look-ups ignore it.
 */
#include "race/generation/terrain/terrain_wrapper.h"

#include <array>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/text/utf.h"
#include "race/generation/waygates/way_gate.h"

namespace game {

// All four references are optional and the getters return whatever they hold, so even a valid
// letter can give null.
REGISTER_TYPE(TerrainWrapper, engine::Behaviour) {
    type.FullName("TerrainWrapper");
    type.Field("runType", &TerrainWrapper::runType, engine::Optional);
    type.Field("swimType", &TerrainWrapper::swimType, engine::Optional);
    type.Field("climbType", &TerrainWrapper::climbType, engine::Optional);
    type.Field("flyType", &TerrainWrapper::flyType, engine::Optional);
}

namespace {

// The position in this table is the index `ModuleStatusAt` takes, and index i holds the flag 1 <<
// i: index 2 is Run, 4. A new flag needs a row here, a larger `kModuleStatusCount`, and a row in
// the importer's groups, which are sized by the same constant.
constexpr std::array<std::pair<ModuleStatus, std::string_view>, kModuleStatusCount> kFlags{{
    {ModuleStatus::Start, "Start"},
    {ModuleStatus::End, "End"},
    {ModuleStatus::Run, "Run"},
    {ModuleStatus::Swim, "Swim"},
    {ModuleStatus::Climb, "Climb"},
    {ModuleStatus::Fly, "Fly"},
    {ModuleStatus::SmallRun, "SmallRun"},
    {ModuleStatus::SmallSwim, "SmallSwim"},
    {ModuleStatus::SmallClimb, "SmallClimb"},
    {ModuleStatus::SmallFly, "SmallFly"},
    {ModuleStatus::RunToSwim, "RunToSwim"},
    {ModuleStatus::RunToClimb, "RunToClimb"},
    {ModuleStatus::RunToFly, "RunToFly"},
    {ModuleStatus::SwimToRun, "SwimToRun"},
    {ModuleStatus::SwimToClimb, "SwimToClimb"},
    {ModuleStatus::SwimToFly, "SwimToFly"},
    {ModuleStatus::ClimbToRun, "ClimbToRun"},
    {ModuleStatus::ClimbToSwim, "ClimbToSwim"},
    {ModuleStatus::SmallClimbToRun, "SmallClimbToRun"},
    {ModuleStatus::SmallClimbToSwim, "SmallClimbToSwim"},
    {ModuleStatus::ClimbToFly, "ClimbToFly"},
    {ModuleStatus::SmallClimbToFly, "SmallClimbToFly"},
    {ModuleStatus::FlyToRun, "FlyToRun"},
    {ModuleStatus::FlyToSwim, "FlyToSwim"},
    {ModuleStatus::FlyToClimb, "FlyToClimb"},
}};

// Only a to z change; any other code unit comes back as it is, whatever the locale.
char16_t Upper(char16_t letter) {
    return letter >= u'a' && letter <= u'z' ? char16_t(letter - 32) : letter;
}

std::u16string Key(char16_t a, char16_t b) { return std::u16string{a, b}; }

std::string LetterText(char16_t letter) { return engine::ToUtf8(std::u16string_view(&letter, 1)); }

}  // namespace

// Holds the twelve ordered pairs of two different terrains. Pairs such as RR or BR have no entry,
// which is how they end up as 0.
const std::map<std::u16string, ModuleStatus> ModuleStatusUtils::TRANSITION_TABLE_CASE_INSENSITIVE{
    {u"RS", ModuleStatus::RunToSwim},   {u"RC", ModuleStatus::RunToClimb},
    {u"RF", ModuleStatus::RunToFly},    {u"SR", ModuleStatus::SwimToRun},
    {u"SC", ModuleStatus::SwimToClimb}, {u"SF", ModuleStatus::SwimToFly},
    {u"FR", ModuleStatus::FlyToRun},    {u"FS", ModuleStatus::FlyToSwim},
    {u"FC", ModuleStatus::FlyToClimb},  {u"CR", ModuleStatus::ClimbToRun},
    {u"CS", ModuleStatus::ClimbToSwim}, {u"CF", ModuleStatus::ClimbToFly},
};

// Only the case of the letter being left counts. "Cr" has no row here, but it folds to "CR" in the
// other table and gives the same full-size flag.
const std::map<std::u16string, ModuleStatus> ModuleStatusUtils::TRANSITION_TABLE_CASE_SENSITIVE{
    {u"CR", ModuleStatus::ClimbToRun},       {u"CS", ModuleStatus::ClimbToSwim},
    {u"cR", ModuleStatus::SmallClimbToRun},  {u"cr", ModuleStatus::SmallClimbToRun},
    {u"cS", ModuleStatus::SmallClimbToSwim}, {u"cs", ModuleStatus::SmallClimbToSwim},
    {u"CF", ModuleStatus::ClimbToFly},       {u"cF", ModuleStatus::SmallClimbToFly},
    {u"cf", ModuleStatus::SmallClimbToFly},
};

// A negative index turns into a huge size_t, so `at` throws std::out_of_range for it as it does
// for 25 and above.
ModuleStatus ModuleStatusAt(int index) { return kFlags.at(size_t(index)).first; }

// Compares whole values, so a combination such as Run | Swim (12) gives an empty name, as 0 does.
std::string_view ModuleStatusName(ModuleStatus flag) {
    for (const auto& [value, name] : kFlags) {
        if (value == flag) return name;
    }
    return {};
}

TrackTerrain TerrainUtility::Cast(char16_t letter) {
    switch (Upper(letter)) {
        case u'C':
            return TrackTerrain::CLIMB;
        case u'F':
            return TrackTerrain::FLY;
        case u'R':
            return TrackTerrain::RUN;
        case u'S':
            return TrackTerrain::SWIM;
        default:
            return TrackTerrain::NONE;
    }
}

// The first wrapper met in scene and root order wins. A failed search caches nothing, so a later
// call looks again.
TerrainWrapper& TerrainWrapper::Instance() {
    if (_instance) return *_instance;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (auto* found = root->GetComponentInChildren<TerrainWrapper>(true)) {
                _instance = engine::Ref<TerrainWrapper>(found);
                return *found;
            }
        }
    }
    throw std::runtime_error("Please add a terrain wrapper to the scene");
}

void TerrainWrapper::OnDestroy() {
    // Destroying a second wrapper must not drop the cached one, so the cache is emptied only by
    // the object it refers to.
    if (_instance.Get() == this) _instance = {};
}

// Case-sensitive: 'r' throws here, while `TryGetTerrainTypeFromChar` accepts it. Null means that
// the reference is unset, not that the letter is unknown.
TerrainType* TerrainWrapper::GetTerrainTypeFromChar(char16_t letter) const {
    switch (letter) {
        case u'C':
            return climbType.Get();
        case u'F':
            return flyType.Get();
        case u'R':
            return runType.Get();
        case u'S':
            return swimType.Get();
        default:
            throw std::invalid_argument(
                fmt::format("Character {} does not correspond to any terrain", LetterText(letter)));
    }
}

// Null has two meanings here: an unknown letter, or a terrain whose reference is unset.
TerrainType* TerrainWrapper::TryGetTerrainTypeFromChar(char16_t letter) const {
    switch (Upper(letter)) {
        case u'C':
            return climbType.Get();
        case u'F':
            return flyType.Get();
        case u'R':
            return runType.Get();
        case u'S':
            return swimType.Get();
        default:
            return nullptr;
    }
}

std::string TerrainWrapper::GetFullNameFromChar(char16_t letter) const {
    const TerrainType* found = GetTerrainTypeFromChar(letter);
    // An unset reference gives an empty name; only an unknown letter throws.
    return found ? found->Name() : std::string();
}

TerrainType* TerrainWrapper::ContainsTerrainInName(std::string_view name) const {
    // `front` is undefined on an empty view; the space matches none of the letters, so an empty
    // name gives null.
    const char first = name.empty() ? ' ' : name.front();
    const auto designates = [&](std::string_view word, char letter) {
        return name.find(word) != std::string_view::npos || first == letter ||
               first == char(letter + 32);
    };
    // The order decides between names that fit several terrains: "climb_to_run" gives run, because
    // it contains "run" and is tested for that first.
    if (designates(RUN_STRING, 'R')) return runType.Get();
    if (designates(SWIM_STRING, 'S')) return swimType.Get();
    if (designates(CLIMB_STRING, 'C')) return climbType.Get();
    if (designates(FLY_STRING, 'F')) return flyType.Get();
    return nullptr;
}

char16_t TerrainWrapper::GetCharFromWayGate(const WayGate& wayGate) {
    std::string name = wayGate.terrainName();
    // The cast matters: std::tolower is undefined for negative values, which a plain char may
    // hold. The whole name must then match, so "Swim" gives 'S' and "swimming" throws.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name == RUN_STRING) return RUN_CHAR;
    if (name == SWIM_STRING) return SWIM_CHAR;
    if (name == CLIMB_STRING) return CLIMB_CHAR;
    if (name == FLY_STRING) return FLY_CHAR;
    throw std::runtime_error(
        fmt::format("Couldn't find terrain for wayGate {}", wayGate.GetSceneObject().Name()));
}

ModuleStatus ModuleStatusUtils::GetStatus(char16_t letter) {
    switch (letter) {
        case u'B':
            return ModuleStatus::Start;
        case u'E':
            return ModuleStatus::End;
        case u'R':
            return ModuleStatus::Run;
        case u'S':
            return ModuleStatus::Swim;
        case u'C':
            return ModuleStatus::Climb;
        case u'F':
            return ModuleStatus::Fly;
        case u'r':
            return ModuleStatus::SmallRun;
        case u's':
            return ModuleStatus::SmallSwim;
        case u'c':
            return ModuleStatus::SmallClimb;
        case u'f':
            return ModuleStatus::SmallFly;
        default:
            // 0 is no enumerator, and `Contains` is false for it, so an unknown letter matches no
            // module.
            return ModuleStatus{};
    }
}

ModuleStatus ModuleStatusUtils::GetTransitionStatus(char16_t from, char16_t to) {
    // The exact table must come first, since folding would lose the half-size climb. 'c','R' finds
    // "cR" here and gives SmallClimbToRun; 'r','c' misses, folds to "RC" and gives RunToClimb;
    // 'R','r' folds to "RR" and gives 0.
    if (const auto found = TRANSITION_TABLE_CASE_SENSITIVE.find(Key(from, to));
        found != TRANSITION_TABLE_CASE_SENSITIVE.end()) {
        return found->second;
    }
    if (const auto found = TRANSITION_TABLE_CASE_INSENSITIVE.find(Key(Upper(from), Upper(to)));
        found != TRANSITION_TABLE_CASE_INSENSITIVE.end()) {
        return found->second;
    }
    return ModuleStatus{};
}

}  // namespace game
