/*
 * Supports the designers' race test tools: it keeps the current race and gadget testers reachable
 * through static pointers, turns configured settings into races, gadget selections and opponent
 * profiles, and builds the paths of the result files. A tester enters its pointer in Awake and
 * leaves it in OnDestroy, so the Instance calls give null outside that span. SetReady on the race
 * tester raises a static signal, and the reviewer's loading screen, subscribed from its Awake to
 * its OnDestroy, hides when it arrives. In the reviewer part, a race that cannot be made comes
 * back as null and a restriction that cannot be read as an empty list, so callers must test the
 * result.
 */
#include "race/tools/race_test_tools.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/stable_sort.h"
#include "engine/storage/data_folder.h"
#include "engine/text/unicode.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gamedata/tables/ai_tables.h"
#include "inventory/rarity/rarity.h"
#include "race/opponents/character_data.h"
#include "race/runtime/race.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "services/logging/zem_log.h"

namespace game {

using pellwick::logging::ZemLog;

REGISTER_TYPE(RaceTester, engine::Behaviour) {
    type.Field("sequence", &RaceTester::sequence);
    type.Field("numberOfPlayers", &RaceTester::numberOfPlayers);
    type.Field("confettiPrefab", &RaceTester::confettiPrefab);
    type.Field("raceParent", &RaceTester::raceParent, engine::Optional);
    type.Field("profileParameterEnum", &RaceTester::profileParameterEnum);
    type.Field("_specificRacersCount", &RaceTester::_specificRacersCount);
    type.Field("_useModifier", &RaceTester::_useModifier);
    type.Method("SwitchCamera", &RaceTester::SwitchCamera);
}

REGISTER_TYPE(GadgetTester, engine::Behaviour) {
    type.Field("gadgetLevel", &GadgetTester::gadgetLevel);
    type.Field("minimumAdvanceToValidate", &GadgetTester::minimumAdvanceToValidate);
    type.Field("useRaceManagerRaces", &GadgetTester::useRaceManagerRaces);
    type.Field("raceParameters", &GadgetTester::raceParameters);
    type.Field("timeScale", &GadgetTester::timeScale);
    type.Field("nbChampsPerRace", &GadgetTester::nbChampsPerRace);
    type.Field("csvFileName", &GadgetTester::csvFileName);
    type.Field("useModifiers", &GadgetTester::useModifiers);
    type.Field("_specificRacersCount", &GadgetTester::_specificRacersCount);
    type.Field("profileParameterEnum", &GadgetTester::profileParameterEnum);
}

REGISTER_TYPE(PleaseWait, engine::Behaviour) {}

namespace {

// Returns a reference to the pointer itself, so that Awake and OnDestroy can assign through it.
// The pointer does not own the tester.
RaceTester*& TesterInstance() {
    static RaceTester* instance = nullptr;
    return instance;
}

GadgetTester*& GadgetTesterInstance() {
    static GadgetTester* instance = nullptr;
    return instance;
}

std::string InDataFolder(const std::string& name) {
    return (engine::DataFolder::Path() / name).string();
}

}  // namespace

// The names stand in the order of the enum's values, so a new biome needs its name at the matching
// position: Meadow is 7 and reads names[7]. A value outside the table gives its number as text, 18
// giving "18"; a negative one becomes a huge index in the cast to size_t and takes the same path,
// -1 giving "-1".
std::string BiomeName(BiomeEnum biome) {
    static constexpr const char* names[] = {
        "Beach",     "Canyon",   "CoralReef", "Crystal",        "Forest",  "ForestSnow",
        "Jungle",    "Meadow",   "Mecha",     "OutdoorStadium", "Park",    "SkyHotAirBalloon",
        "SkyPurple", "SkyStorm", "Sport",     "Swamp",          "Volcano", "WinterSportStation"};
    const auto index = static_cast<size_t>(biome);
    return index < std::size(names) ? names[index] : std::to_string(static_cast<int>(biome));
}

// ---- Race tester ----

engine::Signal<>& RaceTester::raceTesterReady() {
    // Built on first use and shared by all race testers, so a screen can subscribe before any
    // tester has woken. It outlives the scene's objects, which is why listeners have to remove
    // themselves.
    static engine::Signal<> ready;
    return ready;
}

RaceTester* RaceTester::Instance() { return TesterInstance(); }

// The last tester to wake replaces an earlier one.
void RaceTester::Awake() { TesterInstance() = this; }

void RaceTester::SwitchCamera() {
    // Without a running camera manager the button does nothing.
    if (auto* cameras = RunningManager<CameraManager>())
        cameras->SwitchCameraMode(CurrentRaceBehaviour());
}

void RaceTester::OnDestroy() {
    // Clears the pointer only if it still refers to this tester. If A wakes, then B, destroying A
    // must leave B registered; destroying B gives null, even if A is still alive.
    if (TesterInstance() == this) TesterInstance() = nullptr;
}

void RaceTester::SetReady() {
    // Set before the signal is raised, so a listener that reads the flag during the call already
    // finds it true. A second call raises the signal again.
    isRaceInit = true;
    raceTesterReady().Invoke();
}

// ---- Gadget tester ----

GadgetTesterRaceResult::GadgetTesterRaceResult(const ARace& race) : RaceId(race.RaceId()) {
    // Only a CustomRace supplies a preview here; for other kinds of race RacePreview stays empty.
    if (auto* custom = dynamic_cast<CustomRace*>(const_cast<ARace*>(&race))) {
        RacePreview = custom->Preview();
    }
}

GadgetTesterRaceResult::GadgetTesterRaceResult(std::string raceId, std::string racePreview)
    : RaceId(std::move(raceId)), RacePreview(std::move(racePreview)) {}

bool GadgetTesterRaceResult::AddGadgetResult(std::shared_ptr<Equipment> gadget, float time) {
    // Gadgets are compared by pointer, so two separate objects for the same gadget count as
    // different and both get a result. The scan is linear in the results held so far.
    for (const auto& [known, at] : gadgetResults) {
        if (known == gadget) return false;
    }
    gadgetResults.emplace_back(std::move(gadget), time);
    return true;
}

void GadgetTesterRaceResult::SortResults() {
    engine::StableSort(gadgetResults,
                       [](const auto& a, const auto& b) { return a.second < b.second; });
}

GadgetTester* GadgetTester::Instance() { return GadgetTesterInstance(); }
void GadgetTester::Awake() { GadgetTesterInstance() = this; }
void GadgetTester::OnDestroy() {
    // As for the race tester, a later gadget tester's registration survives the destruction of an
    // earlier one.
    if (GadgetTesterInstance() == this) GadgetTesterInstance() = nullptr;
}
// `csvFileName` carries its own extension here, unlike the reviewer's: the default gives
// "GadgetData.csv" and, for the temporary copy, "_GadgetData.csv".
std::string GadgetTester::CSVPath() const { return InDataFolder(csvFileName); }
std::string GadgetTester::TempCSVPath() const { return InDataFolder("_" + csvFileName); }

namespace reviewer {

REGISTER_TYPE(RaceReviewer, engine::Behaviour) {
    type.Field("generateTempCsv", &RaceReviewer::generateTempCsv);
    type.Field("csvFileName", &RaceReviewer::csvFileName);
    type.Field("exportFileName", &RaceReviewer::exportFileName);
    type.Field("copyParameters", &RaceReviewer::copyParameters);
    type.Field("modifierId", &RaceReviewer::modifierId);
    type.Field("minLevelGadget", &RaceReviewer::minLevelGadget);
    type.Field("maxLevelGadget", &RaceReviewer::maxLevelGadget);
    type.Field("gadgetLists", &RaceReviewer::gadgetLists);
    type.Field("charactersPerRace", &RaceReviewer::charactersPerRace);
    type.Field("timeScale", &RaceReviewer::timeScale);
    type.Field("aiProfilePlayerPower", &RaceReviewer::aiProfilePlayerPower);
    type.Field("aiProfilePlayerTrophies", &RaceReviewer::aiProfilePlayerTrophies);
}

REGISTER_TYPE(RaceReviewerLoadingScreen, engine::Behaviour) {
    type.Field("loadingText", &RaceReviewerLoadingScreen::loadingText, engine::Optional);
}

// Each mode reads its own fields and ignores the rest of the struct. Sequence and RaceLocalData
// build a new race on each call, while Remote hands out the one already in `racesById`.
std::shared_ptr<ARace> CustomRaceParameters::TryGenerateRace(
    engine::Transform* raceParent, int32_t racersPerRace,
    const std::map<std::string, std::shared_ptr<ARace>>& racesById,
    const std::string& confettiPrefab) const {
    switch (mode) {
        case CustomRaceMode::Sequence: {
            if (sequence.empty()) {
                ZemLog::Error(RaceReviewer::LOG_EMITTER,
                              "ERROR AT CustomRaceParameters.TryGenerateRace(...) | sequence is "
                              "empty");
                return nullptr;
            }
            // The id joins sequence and biome, so sequence "RSC" in Meadow becomes "RSC_Meadow".
            // The same sequence in two biomes therefore gives two ids, but repeating both gives
            // the same id again.
            auto race = std::make_shared<RuntimeRace>(sequence + "_" + BiomeName(biomeId), sequence,
                                                      raceParent, nullptr);
            race->SetupRaceParameters(nullptr, BiomeName(biomeId), racersPerRace, confettiPrefab);
            return race;
        }
        case CustomRaceMode::RaceLocalData:
            // An unset local data gives null without a log entry, unlike the failures of the other
            // two modes.
            if (!raceLocalData) return nullptr;
            return std::make_shared<CustomRace>(*raceLocalData, racersPerRace, raceParent);
        case CustomRaceMode::Remote: {
            const auto found = racesById.find(remoteId);
            // An id that is present but holds a null race is treated like an unknown id.
            if (found == racesById.end() || !found->second) {
                ZemLog::Error(RaceReviewer::LOG_EMITTER,
                              "ERROR AT CustomRaceParameters.TryGenerateRace(...) | RACES Id is "
                              "invalid");
                return nullptr;
            }
            // The setup changes the race held in the map, not a copy, so everyone sharing that
            // race sees the new racer count and confetti. A race of another type is returned as it
            // stands, without `racersPerRace` or `confettiPrefab` being applied.
            if (auto* runtime = dynamic_cast<RuntimeRace*>(found->second.get())) {
                runtime->SetupRaceParameters(nullptr, "", racersPerRace, confettiPrefab);
            }
            return found->second;
        }
    }
    // Reached only when `mode` holds a number outside the enum.
    return nullptr;
}

namespace {

/// The rarity named `id` (case ignored): the rarity manager's, or else one a gadget carries.
const Rarity* WantedRarity(const std::string& id,
                           const std::vector<std::shared_ptr<Equipment>>& gadgets) {
    // The manager is asked first; the gadgets are searched when there is no manager or it does not
    // know the id. The result is a borrowed pointer, to be used while its owner lives.
    if (const RarityManager* rarities = RarityManager::Instance()) {
        if (const Rarity* found = rarities->GetRarity(id)) return found;
    }
    const std::string lower = engine::ToLower(id);
    for (const auto& gadget : gadgets) {
        const EquipmentRaritySpecs* specs = gadget ? gadget->ItemRarity() : nullptr;
        const Rarity* rarity = specs ? specs->LinkedRarity() : nullptr;
        if (rarity && engine::ToLower(rarity->RarityId()) == lower) return rarity;
    }
    return nullptr;
}

}  // namespace

std::vector<std::shared_ptr<Equipment>> CustomModifierParams::GetConcernedEquipments(
    const std::vector<std::shared_ptr<Equipment>>& all,
    const std::function<int32_t(const Equipment&)>& levelOf) const {
    std::vector<std::shared_ptr<Equipment>> concerned;
    switch (type) {
        case events::AffectedEquipmentType::Any:
            return all;
        case events::AffectedEquipmentType::Category:
            for (const auto& gadget : all) {
                const auto& tags = gadget->TagIds();
                // A gadget is selected when one of its tags equals the restriction value exactly;
                // part of a tag is not enough.
                if (std::find(tags.begin(), tags.end(), restrictionValue) != tags.end()) {
                    concerned.push_back(gadget);
                }
            }
            return concerned;
        case events::AffectedEquipmentType::GadgetLevel: {
            int32_t level = 0;
            const char* end = restrictionValue.data() + restrictionValue.size();
            const auto [at, error] = std::from_chars(restrictionValue.data(), end, level);
            // The whole text must be a number that fits an int32_t: "12" is accepted, while "12a",
            // " 12", "+12" and an empty text select no gadget. The check against `end` is what
            // rejects trailing characters, since from_chars succeeds on the leading digits of
            // "12a".
            if (restrictionValue.empty() || error != std::errc() || at != end) return {};
            for (const auto& gadget : all) {
                // `levelOf` lets the caller substitute another level, for instance one set for a
                // test; without it the gadget's own level counts.
                const int32_t gadgetLevel = levelOf ? levelOf(*gadget) : gadget->ItemLevel();
                // The gadget's level is the left operand and the restriction the right one;
                // swapping them would turn an ordering comparison around.
                if (gamedata::OperationUtil::Compare(operation, gadgetLevel, level)) {
                    concerned.push_back(gadget);
                }
            }
            return concerned;
        }
        case events::AffectedEquipmentType::Rarity: {
            // Resolved once before the loop. An unknown rarity selects nothing, whatever the
            // operation.
            const Rarity* wanted = WantedRarity(restrictionValue, all);
            if (!wanted) return {};
            for (const auto& gadget : all) {
                const EquipmentRaritySpecs* specs = gadget->ItemRarity();
                const Rarity* own = specs ? specs->LinkedRarity() : nullptr;
                // A gadget without a linked rarity is left out for every operation, as there is
                // nothing to compare.
                if (!own) continue;
                // Rarities are objects, so the comparison is passed in as two functions, one for
                // order and one for equality. The gadget's rarity is again the left operand.
                const bool matches = gamedata::OperationUtil::Compare(
                    operation, own, wanted,
                    [](const Rarity* a, const Rarity* b) { return a->CompareTo(b); },
                    [](const Rarity* a, const Rarity* b) { return a->Equals(b); });
                if (matches) concerned.push_back(gadget);
            }
            return concerned;
        }
    }
    return {};
}

CustomAiProfileParameters::CustomAiProfileParameters(std::string_view profileTypeName,
                                                     int32_t trophies, float varianceMin,
                                                     float varianceMax, int32_t powerOffset,
                                                     float recommendedRatio,
                                                     float bestRecommendedRatio,
                                                     int32_t gadgetLevelMin, int32_t gadgetLevelMax)
    : trophies(trophies),
      varianceMinMax(varianceMin, varianceMax),
      powerOffset(powerOffset),
      recommendedRatio(recommendedRatio),
      bestRecommendedRatio(bestRecommendedRatio),
      overrideGadgetMinMaxLevel(gadgetLevelMin, gadgetLevelMax) {
    // The match is exact, including case. A name that matches neither test leaves the member at
    // its default.
    if (profileTypeName == "PLAYER_BASED_POWER") profileType = AiProfileType::PLAYER_BASED_POWER;
    if (profileTypeName == "PLAYER_POWER_ADAPTATIVE") {
        profileType = AiProfileType::PLAYER_POWER_ADAPTATIVE;
    }
}

RaceProfileParameter::RaceProfileParameter(RaceProfileMode mode, std::string id)
    : raceProfileMode(mode) {
    // At most one of the two conditions holds, so `id` is moved from no more than once.
    if (mode == RaceProfileMode::RemoteAiProfile) aiProfileRemoteId = std::move(id);
    if (mode == RaceProfileMode::RemoteHandmade) aiHandmadeRemoteId = std::move(id);
}

RaceProfileParameter RaceProfileParameter::CreateCustom(
    float run, float swim, float climb, float fly, std::string gadget, int32_t gadgetLevel,
    std::map<PermaBoostRaceReviewer, int32_t> permaBoostLevels) {
    // The mode is not set because a default-constructed profile is already Custom; changing that
    // default would change what this returns.
    RaceProfileParameter made;
    made.runPowerLevel = run;
    made.swimPowerLevel = swim;
    made.climbPowerLevel = climb;
    made.flyPowerLevel = fly;
    made.pickedGadget = std::move(gadget);
    made.gadgetLevel = gadgetLevel;
    made.permaBoostLvls = std::move(permaBoostLevels);
    return made;
}

RaceProfileParameter RaceProfileParameter::CreateRemoteHandmade(std::string id) {
    return {RaceProfileMode::RemoteHandmade, std::move(id)};
}

RaceProfileParameter RaceProfileParameter::CreateRemoteProfile(std::string id) {
    return {RaceProfileMode::RemoteAiProfile, std::move(id)};
}

RaceProfileParameter RaceProfileParameter::CreateCustomProfile(
    std::shared_ptr<CustomAiProfileParameters> parameters) {
    RaceProfileParameter made;
    made.raceProfileMode = RaceProfileMode::CustomAiProfile;
    // The profile shares the parameters with the caller, so later edits to them show through in
    // this profile and its copies.
    made.customAiProfileParameters = std::move(parameters);
    return made;
}

// The flags are bits to be added: 5 is 1 + 4 and copies the run and climb levels, 48 is 16 + 32
// and copies the gadget and its level. They belong to this namespace's ProfileParametersEnum; the
// enum of the same name outside it counts in decimal digits, and its 10 for run power would read
// here as 2 + 8, swim and fly. The mode, the name and the custom AI parameters have no flag and
// keep their values.
void RaceProfileParameter::CopyParameter(int32_t flags, const RaceProfileParameter& other) {
    const auto has = [flags](ProfileParametersEnum flag) {
        return (flags & static_cast<int32_t>(flag)) != 0;
    };
    if (has(ProfileParametersEnum::RunPower)) runPowerLevel = other.runPowerLevel;
    if (has(ProfileParametersEnum::SwimPower)) swimPowerLevel = other.swimPowerLevel;
    if (has(ProfileParametersEnum::ClimbPower)) climbPowerLevel = other.climbPowerLevel;
    if (has(ProfileParametersEnum::FlyPower)) flyPowerLevel = other.flyPowerLevel;
    if (has(ProfileParametersEnum::Equipment)) pickedGadget = other.pickedGadget;
    if (has(ProfileParametersEnum::EquipmentLevel)) gadgetLevel = other.gadgetLevel;
    if (has(ProfileParametersEnum::PickedSkin)) pickedSkin = other.pickedSkin;
    if (has(ProfileParametersEnum::Ability)) permaBoostLvls = other.permaBoostLvls;
    if (has(ProfileParametersEnum::AiHandmadeRemoteId))
        aiHandmadeRemoteId = other.aiHandmadeRemoteId;
    if (has(ProfileParametersEnum::AiProfileRemoteId)) aiProfileRemoteId = other.aiProfileRemoteId;
}

void RaceProfileParameter::OverrideWithCharacterData(const CharacterData& data) {
    runPowerLevel = data.runPowerLevel;
    swimPowerLevel = data.swimPowerLevel;
    climbPowerLevel = data.climbPowerLevel;
    flyPowerLevel = data.flyPowerLevel;
    // A record without a gadget clears the id, whereas OverrideWithAI keeps the earlier one when
    // its lookup fails.
    pickedGadget = data.pickedGadget ? data.pickedGadget->uniqueStringId() : std::string();
    gadgetLevel = data.gadgetLevel;
}

void RaceProfileParameter::OverrideWithAI(const gamedata::SerializedAiHandMadeItem& row,
                                          const EquipmentManager& gadgets) {
    runPowerLevel = row.RunLevel();
    swimPowerLevel = row.SwimLevel();
    climbPowerLevel = row.ClimbLevel();
    flyPowerLevel = row.FlyLevel();
    if (const auto gadget = gadgets.GetEquipmentById(row.GadgetId())) {
        pickedGadget = gadget->uniqueStringId();
    }
    gadgetLevel = row.GadgetLevel();
}

std::vector<std::shared_ptr<Equipment>> RaceReviewer::GadgetList(
    const EquipmentManager& gadgets) const {
    std::vector<std::shared_ptr<Equipment>> list;
    // An id listed twice puts its gadget in the result twice.
    for (const std::string& id : gadgetLists) {
        std::shared_ptr<Equipment> gadget;
        if (gadgets.TryGetEquipmentByStringId(id, gadget) && gadget) list.push_back(gadget);
    }
    return list;
}

// The extension is added here, so `csvFileName` is given without one: "RaceTimes" becomes
// "RaceTimes.csv" and "RaceTimes_temp.csv".
std::string RaceReviewer::CSVPath() const { return InDataFolder(csvFileName + ".csv"); }
std::string RaceReviewer::TempCSVPath() const { return InDataFolder(csvFileName + "_temp.csv"); }

// Clamps on reading and leaves the field as configured: 0 gives 1 and 5000 gives 2000.
float RaceReviewer::TimeScale() const { return std::clamp(timeScale, 1.0f, MAX_TIMESCALE); }

void RaceReviewerLoadingScreen::Awake() {
    engine::Clock::SetTargetFrameRate(60);
    // getenv returns null when the variable is not set, and a std::string must not be built from
    // null; the greeting then has no name.
    const char* user = std::getenv("USER");
    std::string name = user ? user : "";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (engine::ui::Text* text = loadingText.Get()) text->SetText("PLEASE WAIT " + name);
    RaceTester::raceTesterReady().Add(this, &RaceReviewerLoadingScreen::OnRaceTesterReady);
}

void RaceReviewerLoadingScreen::OnDestroy() {
    // Must mirror the Add in Awake; otherwise the static signal would still refer to a destroyed
    // screen at the next SetReady.
    RaceTester::raceTesterReady().Remove(this, &RaceReviewerLoadingScreen::OnRaceTesterReady);
}

// Deactivates the object rather than destroying it, so the subscription lasts until OnDestroy.
void RaceReviewerLoadingScreen::OnRaceTesterReady() { GetSceneObject().SetActive(false); }

}  // namespace reviewer
}  // namespace game
