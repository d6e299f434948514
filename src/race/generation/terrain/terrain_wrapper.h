#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "core/terrain/terrain_type.h"

namespace game {

class WayGate;

/// Maps a terrain letter to the track's terrain kind.
class TerrainUtility {
public:
    /// The kind of a letter of either case: C climb, F fly, R run, S swim, anything else none.
    static TrackTerrain Cast(char16_t letter);
};

/// The scene's registry of the four terrain type assets, and the alphabet of terrain sequences:
/// one letter per piece of track, upper case for a full piece of 20 units, lower case for a half
/// piece; B and E stand for the start and end pieces. Exactly one lives in the main scene.
class TerrainWrapper : public engine::Behaviour {
public:
    static constexpr char16_t RUN_CHAR = u'R';
    static constexpr char16_t SWIM_CHAR = u'S';
    static constexpr char16_t CLIMB_CHAR = u'C';
    static constexpr char16_t FLY_CHAR = u'F';
    static constexpr char16_t RUN_CHAR_SMALL = u'r';
    static constexpr char16_t SWIM_CHAR_SMALL = u's';
    static constexpr char16_t CLIMB_CHAR_SMALL = u'c';
    static constexpr char16_t FLY_CHAR_SMALL = u'f';
    static constexpr char16_t START_CHAR = u'B';
    static constexpr char16_t END_CHAR = u'E';
    static constexpr std::string_view RUN_STRING = "run";
    static constexpr std::string_view SWIM_STRING = "swim";
    static constexpr std::string_view CLIMB_STRING = "climb";
    static constexpr std::string_view FLY_STRING = "fly";

    /// The registry of the loaded scenes, found once and cached; throws std::runtime_error
    /// "Please add a terrain wrapper to the scene" when there is none.
    static TerrainWrapper& Instance();

    TerrainType* RunType() const { return runType.Get(); }
    TerrainType* SwimType() const { return swimType.Get(); }
    TerrainType* ClimbType() const { return climbType.Get(); }
    TerrainType* FlyType() const { return flyType.Get(); }

    /// The type of an upper-case letter R, S, C or F; throws std::invalid_argument
    /// "Character {0} does not correspond to any terrain" for any other letter.
    TerrainType* GetTerrainTypeFromChar(char16_t letter) const;
    /// The type of a letter of either case, or null.
    TerrainType* TryGetTerrainTypeFromChar(char16_t letter) const;
    /// The asset name of the type of an upper-case letter (same failure).
    std::string GetFullNameFromChar(char16_t letter) const;
    /// The terrain a lower-cased object name designates: it contains the terrain's name or
    /// begins with its letter, tested run, swim, climb, fly. Null when none.
    TerrainType* ContainsTerrainInName(std::string_view name) const;

    static bool IsRun(char16_t letter) { return (letter & ~char16_t(32)) == RUN_CHAR; }
    static bool IsSwim(char16_t letter) { return (letter & ~char16_t(32)) == SWIM_CHAR; }
    static bool IsClimb(char16_t letter) { return (letter & ~char16_t(32)) == CLIMB_CHAR; }
    static bool IsFly(char16_t letter) { return (letter & ~char16_t(32)) == FLY_CHAR; }
    /// The letter of a way gate's terrain; throws std::runtime_error
    /// "Couldn't find terrain for wayGate {0}" for a gate without a known terrain.
    static char16_t GetCharFromWayGate(const WayGate& wayGate);

    engine::Ref<TerrainType> runType;
    engine::Ref<TerrainType> swimType;
    engine::Ref<TerrainType> climbType;
    engine::Ref<TerrainType> flyType;

protected:
    void OnDestroy() override;

private:
    REFLECT(TerrainWrapper);
    static inline engine::Ref<TerrainWrapper> _instance;
};

/// The flags by which race themes file their chunk modules: one per terrain letter and one per
/// change of terrain. A module may carry several; a look-up asks for exactly one.
enum class ModuleStatus : int32_t {
    Start = 1,
    End = 2,
    Run = 4,
    Swim = 8,
    Climb = 16,
    Fly = 32,
    SmallRun = 64,
    SmallSwim = 128,
    SmallClimb = 256,
    SmallFly = 512,
    RunToSwim = 1024,
    RunToClimb = 2048,
    RunToFly = 4096,
    SwimToRun = 8192,
    SwimToClimb = 16384,
    SwimToFly = 32768,
    ClimbToRun = 65536,
    ClimbToSwim = 131072,
    SmallClimbToRun = 262144,
    SmallClimbToSwim = 524288,
    ClimbToFly = 1048576,
    SmallClimbToFly = 2097152,
    FlyToRun = 4194304,
    FlyToSwim = 8388608,
    FlyToClimb = 16777216,
};

constexpr ModuleStatus operator|(ModuleStatus a, ModuleStatus b) {
    return static_cast<ModuleStatus>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
/// Whether `flag` is one of the flags of `status`; no status contains the empty flag 0.
constexpr bool Contains(ModuleStatus status, ModuleStatus flag) {
    return static_cast<int32_t>(flag) != 0 &&
           (static_cast<int32_t>(status) & static_cast<int32_t>(flag)) ==
               static_cast<int32_t>(flag);
}

/// The 25 flags in table order, and their names.
inline constexpr int kModuleStatusCount = 25;
ModuleStatus ModuleStatusAt(int index);
std::string_view ModuleStatusName(ModuleStatus flag);

/// Finds the flag of a letter or of a change between two letters.
class ModuleStatusUtils {
public:
    /// Upper-case two-letter keys of every change of terrain.
    static const std::map<std::u16string, ModuleStatus> TRANSITION_TABLE_CASE_INSENSITIVE;
    /// Exact keys for leaving a climb: a small climb has flags of its own.
    static const std::map<std::u16string, ModuleStatus> TRANSITION_TABLE_CASE_SENSITIVE;

    /// The flag of one letter, case-sensitive (B, E, R S C F and r s c f); 0 for any other.
    static ModuleStatus GetStatus(char16_t letter);
    /// The flag of a change of terrain: a small climb leaving uses the small-climb flags,
    /// everything else the full-size ones; 0 for two letters of one terrain.
    static ModuleStatus GetTransitionStatus(char16_t from, char16_t to);
};

}  // namespace game
