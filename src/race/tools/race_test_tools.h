#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/operation_util.h"
#include "race/simulation/modifiers/display_modifiers.h"

namespace engine {
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace game::gamedata {
struct SerializedAiHandMadeItem;
}

namespace game {

class ARace;
class Character;
class CharacterData;
class Equipment;
class EquipmentManager;
class RaceBehavior;
class RaceLocalData;

/// The biomes a tested race can be dressed in.
enum class BiomeEnum : int32_t {
    Beach = 0,
    Canyon = 1,
    CoralReef = 2,
    Crystal = 3,
    Forest = 4,
    ForestSnow = 5,
    Jungle = 6,
    Meadow = 7,
    Mecha = 8,
    OutdoorStadium = 9,
    Park = 10,
    SkyHotAirBalloon = 11,
    SkyPurple = 12,
    SkyStorm = 13,
    Sport = 14,
    Swamp = 15,
    Volcano = 16,
    WinterSportStation = 17
};
std::string BiomeName(BiomeEnum biome);

/// Which profile values a tester overrides, one decimal digit each.
enum class ProfileParametersEnum : int32_t {
    Trophies = 1,
    RunPower = 10,
    SwimPower = 100,
    ClimbPower = 1000,
    FlyPower = 10000,
    Gadget = 100000,
    GadgetLevel = 1000000,
    PickedSkin = 10000000
};

/// The designers' race tester: plays one configured race outside the normal flow. The screens
/// of a test scene wait for its ready notice.
class RaceTester : public engine::Behaviour {
public:
    static constexpr const char* DEFAULT_PROFILE_COACH_ICON_ID = "coachicon_base_happy";
    static constexpr const char* PERMA_BOOST_TESTS = "PERMA_BOOST_TESTS";
    static constexpr const char* MODIFIER_TESTS = "MODIFIER_TESTS";

    /// Raised once the tester's race is ready.
    static engine::Signal<>& raceTesterReady();
    static RaceTester* Instance();

    std::string BiomeId() const { return BiomeName(biomeId); }
    bool UseModifier() const { return _useModifier; }
    const events::ModifierConstructorParameters& ModifierConstructorParameters() const {
        return _modifierConstructorParameters;
    }
    RaceBehavior* CurrentRaceBehaviour() const { return _currentRaceBehavior.Get(); }
    void SetRaceData(RaceLocalData* data) { _raceData = data; }
    RaceLocalData* RaceData() const { return _raceData.Get(); }
    const std::vector<engine::Ref<Character>>& Characters() const { return _characters; }
    /// Marks the race ready and tells the listeners.
    void SetReady();
    /// The tester's camera button: the camera manager's other mode, on the tester's track.
    void SwitchCamera();

    std::string sequence;
    BiomeEnum biomeId = BiomeEnum::Meadow;
    int32_t numberOfPlayers = 6;
    std::string confettiPrefab;
    engine::Ref<engine::Transform> raceParent;
    int32_t profileParameterEnum = 0;
    int32_t _specificRacersCount = -1;
    bool isRaceInit = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(RaceTester);
    bool _useModifier = false;
    events::ModifierConstructorParameters _modifierConstructorParameters;
    engine::Ref<RaceLocalData> _raceData;
    engine::Ref<RaceBehavior> _currentRaceBehavior;
    std::vector<engine::Ref<Character>> _characters;
    std::vector<engine::Ref<Character>> _charactersOnRace;
};

/// One race's times per gadget, for the gadget tester's comparison.
class GadgetTesterRaceResult {
public:
    explicit GadgetTesterRaceResult(const ARace& race);
    GadgetTesterRaceResult(std::string raceId, std::string racePreview);

    /// False, keeping the first time, when the gadget has a result already.
    bool AddGadgetResult(std::shared_ptr<Equipment> gadget, float time);
    /// Shortest time first; equal times keep their order.
    void SortResults();

    std::string RaceId;
    std::string RacePreview;
    std::vector<std::pair<std::shared_ptr<Equipment>, float>> gadgetResults;
};

enum class TestType : int32_t { CustomRaces = 0, RuntimeRaces = 1 };

/// The designers' gadget tester: races every gadget on a set of races and compares the times
/// in a comma-separated file of the data folder.
class GadgetTester : public engine::Behaviour {
public:
    static constexpr const char* DEFAULT_PROFILE_COACH_ICON_ID = "coachicon_base_happy";
    static constexpr const char* CSV_HEADER = "RACE_ID,GADGET_NAME,TIME";

    static GadgetTester* Instance();
    bool isCustomRace() const { return testType == TestType::CustomRaces; }
    bool isRuntimeRace() const { return testType != TestType::CustomRaces; }
    /// The data folder + "/" + `csvFileName`, and its temporary copy with a "_" before the name.
    std::string CSVPath() const;
    std::string TempCSVPath() const;
    const std::vector<std::shared_ptr<Equipment>>& Gadgets() const { return gadgets; }
    const std::shared_ptr<Equipment>& ReferenceGadget() const { return referenceGadget; }
    float MinimumAdvanceToValidate() const { return minimumAdvanceToValidate; }
    bool UseModifiers() const { return useModifiers; }
    const std::vector<engine::Ref<Character>>& Characters() const { return _characters; }

    std::vector<std::shared_ptr<Equipment>> gadgets;
    int32_t gadgetLevel = 13;
    std::shared_ptr<Equipment> referenceGadget;
    float minimumAdvanceToValidate = 2.0f;
    TestType testType = TestType::CustomRaces;
    bool useRaceManagerRaces = true;
    std::vector<engine::Ref<RaceLocalData>> raceLocalDatas;
    std::vector<std::string> raceParameters;
    float timeScale = 1;
    int32_t nbChampsPerRace = 26;
    std::string csvFileName = "GadgetData.csv";
    bool useModifiers = false;
    int32_t _specificRacersCount = -1;
    int32_t profileParameterEnum = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(GadgetTester);
    std::vector<engine::Ref<Character>> _characters;
    std::vector<engine::Ref<Character>> _charactersOnRace;
};

/// An empty marker of the test scenes.
class PleaseWait : public engine::Behaviour {
private:
    REFLECT(PleaseWait);
};

namespace reviewer {

enum class CustomRaceMode : int32_t { Sequence = 0, RaceLocalData = 1, Remote = 2 };
enum class RecommendedGadgetMode : int32_t { RemoteId = 0, Custom = 1, Simulation = 2 };
enum class AiProfileType : int32_t {
    DEFINED = 0,
    PLAYER_BASED_POWER = 1,
    PLAYER_POWER_ADAPTATIVE = 2
};
enum class RaceProfileMode : int32_t {
    Custom = 0,
    RemoteHandmade = 1,
    RemoteAiProfile = 2,
    CustomAiProfile = 3
};
enum class PermaBoostRaceReviewer : int32_t {
    permaboost_start_run = 0,
    permaboost_start_swim = 1,
    permaboost_start_climb = 2,
    permaboost_start_fly = 3,
    permaboost_end_run = 4,
    permaboost_end_swim = 5,
    permaboost_end_climb = 6,
    permaboost_end_fly = 7
};
/// The reviewer's profile values to copy, as bit flags.
enum class ProfileParametersEnum : int32_t {
    RunPower = 1,
    SwimPower = 2,
    ClimbPower = 4,
    FlyPower = 8,
    Equipment = 16,
    EquipmentLevel = 32,
    PickedSkin = 64,
    Ability = 128,
    AiHandmadeRemoteId = 256,
    AiProfileRemoteId = 512
};

/// A race for the reviewer: from a sequence, a local data or a catalogue id.
struct CustomRaceParameters {
    CustomRaceMode mode = CustomRaceMode::Sequence;
    engine::Ref<RaceLocalData> raceLocalData;
    std::string sequence;
    BiomeEnum biomeId = BiomeEnum::Meadow;
    std::string remoteId;
    bool speedCalculationFoldout = false;
    int32_t speedCalculationTrophy = 0;
    int32_t speedCalculationPowerBase = 0;
    int32_t speedCalculationPlayerTotalPower = 0;
    bool recommendedGadgetFoldout = false;
    RecommendedGadgetMode recommendedGadgetMode = RecommendedGadgetMode::RemoteId;
    std::string recommendedGadgetPoolId;
    bool recommendedGadgetListFoldout = false;
    std::vector<std::string> recommendedGadgetList;
    int32_t simulationMaxRecommendedGadget = 0;

    /// The race described, built under `raceParent`; none (with the error logged where the mode
    /// says so) when it cannot be made.
    std::shared_ptr<ARace> TryGenerateRace(
        engine::Transform* raceParent, int32_t racersPerRace,
        const std::map<std::string, std::shared_ptr<ARace>>& racesById,
        const std::string& confettiPrefab) const;
};

/// A modifier of the reviewer's own, on the gadgets its restriction selects.
struct CustomModifierParams {
    static constexpr const char* ID = "RaceReviewer.CustomModifier";
    static constexpr const char* ICON_ID = "icon_speed_high";
    static constexpr const char* LOCALIZATION_KEY = "SPEED_HIGH";

    events::AffectedEquipmentType type = events::AffectedEquipmentType::Any;
    gamedata::ComparisonOperation operation = gamedata::ComparisonOperation::Equal;
    std::string restrictionValue;
    events::ModifierBonusType bonusType = events::ModifierBonusType::Speed;
    float bonusValue = 1;

    /// The gadgets of `all` that the restriction selects, in their order; `levelOf` gives a
    /// gadget's level for a level restriction.
    std::vector<std::shared_ptr<Equipment>> GetConcernedEquipments(
        const std::vector<std::shared_ptr<Equipment>>& all,
        const std::function<int32_t(const Equipment&)>& levelOf = {}) const;
};

/// An AI profile the reviewer makes up.
struct CustomAiProfileParameters {
    CustomAiProfileParameters() = default;
    /// A type name that is not one of the types gives DEFINED.
    CustomAiProfileParameters(std::string_view profileTypeName, int32_t trophies, float varianceMin,
                              float varianceMax, int32_t powerOffset, float recommendedRatio,
                              float bestRecommendedRatio, int32_t gadgetLevelMin,
                              int32_t gadgetLevelMax);

    AiProfileType profileType = AiProfileType::DEFINED;
    int32_t trophies = 0;
    glm::vec2 varianceMinMax{-1, 1};
    int32_t powerOffset = 0;
    float recommendedRatio = 0;
    float bestRecommendedRatio = 0;
    glm::vec2 overrideGadgetMinMaxLevel{0, 0};
    glm::vec2 overridePermaBoostMinMaxLevel{0, 0};
};

/// One opponent the reviewer races.
struct RaceProfileParameter {
    RaceProfileParameter() = default;
    /// The id goes to the remote AI profile or the hand-made AI by the mode; other modes drop it.
    RaceProfileParameter(RaceProfileMode mode, std::string id);
    static RaceProfileParameter CreateCustom(
        float run, float swim, float climb, float fly, std::string gadget, int32_t gadgetLevel,
        std::map<PermaBoostRaceReviewer, int32_t> permaBoostLevels = {});
    static RaceProfileParameter CreateRemoteHandmade(std::string id);
    static RaceProfileParameter CreateRemoteProfile(std::string id);
    static RaceProfileParameter CreateCustomProfile(
        std::shared_ptr<CustomAiProfileParameters> parameters);

    /// Copies from `other` each value whose flag `flags` sets.
    void CopyParameter(int32_t flags, const RaceProfileParameter& other);
    /// The record's four terrain levels, its gadget's id and level.
    void OverrideWithCharacterData(const CharacterData& data);
    /// A hand-made opponent's four terrain levels, the id of its gadget (looked up in
    /// `gadgets`; an unknown gadget leaves the id as it is) and its gadget level.
    void OverrideWithAI(const gamedata::SerializedAiHandMadeItem& row,
                        const EquipmentManager& gadgets);

    RaceProfileMode raceProfileMode = RaceProfileMode::Custom;
    std::string aiHandmadeRemoteId;
    std::string aiProfileRemoteId;
    float runPowerLevel = 1;
    float swimPowerLevel = 1;
    float climbPowerLevel = 1;
    float flyPowerLevel = 1;
    std::string pickedGadget;
    int32_t gadgetLevel = 1;
    std::map<PermaBoostRaceReviewer, int32_t> permaBoostLvls;
    bool expandAppearance = false;
    std::string pickedSkin;
    std::string name;
    /// Shared by copies.
    std::shared_ptr<CustomAiProfileParameters> customAiProfileParameters;
};

/// The times of one race for every profile raced on it.
struct RaceReviewerProfile {
    std::string equipment;
    int32_t equipmentLevel = 1;
    std::map<std::string, float> powersPerTerrain;
    std::vector<std::string> permaBoostItemDatas;
    std::vector<std::string> skins;
    std::string aiProfileRemoteId;
};

struct RaceReviewerResult {
    std::string raceId;
    std::string racePreview;
    std::string texture2D;
    std::vector<std::pair<RaceReviewerProfile, float>> raceResults;
    std::string Sequence;
    bool Init = false;
    CustomRaceParameters CustomRaceParameters;
};

/// The designers' race reviewer: races configured opponents on chosen races at up to 2000 times
/// normal speed and exports the times.
class RaceReviewer : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "RaceReviewer";
    static constexpr int32_t CHARACTER_PER_RACE_GADGETS = 13;
    static constexpr float MAX_TIMESCALE = 2000;
    static constexpr const char* DEFAULT_PROFILE_COACH_ICON_ID = "coachicon_base_happy";
    static constexpr int32_t DEFAULT_TROPHY = 5000;
    static constexpr int64_t MS_TIMEOUT = 180000;
    static constexpr int32_t MIN_LEVEL_GADGET = 1;
    static constexpr int32_t MAX_LEVEL_GADGET = 13;
    static constexpr int32_t RACE_PREVIEW_THRESHOLD = 25;
    static constexpr int32_t ISLANDS_TROPHY = 80000;

    enum class RacePreviewMode : int32_t { Never = 0, NotIfTooMany = 1, Always = 2 };
    enum class RaceGadgetMode : int32_t { FromProfile = 0, FromList = 1, AllGadget = 2 };
    enum class RaceSelection : int32_t {
        Custom = 0,
        AllFromRaceManager = 1,
        AllFromRemote = 2,
        AllRacesIslands = 3
    };
    enum class ModifierMode : int32_t { None = 0, Remote = 1, Custom = 2 };
    enum class RacePlayMode : int32_t {
        FullExperience = 0,
        ExcludeIntroduction = 1,
        InstantResolve = 2
    };
    enum class SpeedCalculationMode : int32_t { General = 0, Individual = 1 };
    enum class PowerBase : int32_t { Average = 0, Player = 1 };

    /// The data folder + "/" + `csvFileName` + ".csv", and the same with "_temp.csv".
    std::string CSVPath() const;
    std::string TempCSVPath() const;
    int32_t AiProfilePlayerTrophies() const { return aiProfilePlayerTrophies; }
    int32_t AiProfilePlayerPower() const { return aiProfilePlayerPower; }
    const std::vector<CustomModifierParams>& CustomModifier() const { return customModifier; }
    const std::vector<RaceProfileParameter>& RaceProfileParameters() const {
        return raceProfileParameters;
    }
    const std::vector<std::string>& GadgetListIds() const { return gadgetLists; }
    /// The gadgets of `gadgetLists` in list order; ids the manager does not know are left out.
    std::vector<std::shared_ptr<Equipment>> GadgetList(const EquipmentManager& gadgets) const;
    const std::vector<CustomRaceParameters>& GetCustomRaceParameters() const {
        return customRaceParameters;
    }
    /// Clamped to 1 .. MAX_TIMESCALE.
    float TimeScale() const;

    RacePreviewMode runtimeRacePreviewMode = RacePreviewMode::NotIfTooMany;
    bool generateTempCsv = false;
    std::string csvFileName = "RaceTimes";
    std::string exportFileName = "RaceSettings";
    std::vector<RaceProfileParameter> raceProfileParameters;
    bool copyParameters = false;
    ModifierMode modifierMode = ModifierMode::None;
    std::string modifierId;
    std::vector<CustomModifierParams> customModifier;
    RaceGadgetMode raceGadgetMode = RaceGadgetMode::FromProfile;
    int32_t minLevelGadget = MIN_LEVEL_GADGET;
    int32_t maxLevelGadget = MAX_LEVEL_GADGET;
    std::vector<std::string> gadgetLists;
    int32_t charactersPerRace = 6;
    float timeScale = 1;
    RaceSelection raceSelection = RaceSelection::Custom;
    std::vector<CustomRaceParameters> customRaceParameters;
    RacePlayMode racePlayMode = RacePlayMode::ExcludeIntroduction;
    int32_t speedCalculationPlayerPower = 0;
    int32_t speedCalculationGeneralTrophies = 0;
    PowerBase speedCalculationPowerBase = PowerBase::Average;
    SpeedCalculationMode speedCalculationMode = SpeedCalculationMode::General;
    int32_t aiProfilePlayerPower = 0;
    int32_t aiProfilePlayerTrophies = DEFAULT_TROPHY;
    int32_t raceCount = 0;
    int32_t raceTotal = 0;
    std::vector<bool> foldoutSave{false, false, false, true};

private:
    REFLECT(RaceReviewer);
};

/// The reviewer's loading screen: it greets the user and hides once the tester is ready.
class RaceReviewerLoadingScreen : public engine::Behaviour {
public:
    void OnRaceTesterReady();

    engine::Ref<engine::ui::Text> loadingText;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(RaceReviewerLoadingScreen);
};

}  // namespace reviewer
}  // namespace game
