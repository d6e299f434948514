/*
 * Draws race opponents: each call to GenerateCharacterFromProfile returns one AiCharacterData
 * built from the profile's settings. The kinds that split a power level differ in the power and
 * trophy counts they hand to GenerateFromSplit, which spreads the power over four terrains and
 * adds gadget level, trophies, skin, name and coach icon. The unified kinds go through
 * EvenOpponent, which repeats one power on every terrain, while PlayerPowerProfile and
 * HandMadeProfile build their records directly. Only hand-made records receive a gadget here; the
 * others carry the trophies and ratios for a later choice, which PickGadget can make. Ladder
 * look-ups, skins and player figures come from AiManager's static operations, and coach icons from
 * a picker registered once.
 */
#include "race/opponents/ai_profiles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/gameevents/current_game_event.h"
#include "engine/base/numeric.h"
#include "engine/text/number_format.h"
#include "engine/time/random.h"
#include "gadgets/equipment.h"
#include "gamedata/game_curves.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/random_pickers.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "ui/flow/localization/localize.h"

namespace game {
namespace {

// Squaring drops the sign, so this accepts values within about 0.00001 of zero on either side.
bool IsZero(float value) { return value * value < 1e-10f; }

// Blank text gives an empty string, which is how HandMadeProfile detects a name made only of
// spaces. Once a first non-blank character exists, the search for the last one cannot fail: "  Bo
// " has first 2 and last 3, so two characters are kept.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// A trainer's name is a term: shown translated when the table has it.
std::string TrainerName(const std::string& name) {
    // The marker may stand anywhere in the name. A name without it, or one the table cannot
    // translate, is shown as written.
    if (name.find("TRAINER") != std::string::npos && uiflow::Localize::CanTranslate(name))
        return uiflow::Localize::Translate(name);
    return name;
}

}  // namespace

// ---- AiProfile ------------------------------------------------------------------------------

std::shared_ptr<AiCharacterData> AiProfile::GenerateCharacterFromProfile() {
    return std::make_shared<AiCharacterData>();
}

namespace {

// The slot is a function-local static set to null by constant initialization, so it is valid
// however early another source registers its picker during program start.
AiProfile::CoachIconPicker& RegisteredCoachIconPicker() {
    static AiProfile::CoachIconPicker picker = nullptr;
    return picker;
}

}  // namespace

// The check comes before the assignment, so a second registration leaves the first picker in
// place. Null counts as no picker.
void AiProfile::RegisterCoachIconPicker(CoachIconPicker picker) {
    if (RegisteredCoachIconPicker())
        throw std::logic_error("the opponents' coach icon picker is registered twice");
    RegisteredCoachIconPicker() = picker;
}

std::string AiProfile::PickCoachIcon() const {
    const CoachIconPicker picker = RegisteredCoachIconPicker();
    return picker ? picker() : std::string();
}

// The currency reference wins when it is set; otherwise the manager's own count is used.
int32_t AiProfile::PlayerTrophies(const engine::Ref<Currency>& trophies) {
    return trophies ? trophies->CurrentValue() : AiManager::PlayerTrophies();
}

// Returns levels whose four terrain shares add up to the total, apart from float rounding. The
// four random draws are held in locals, variance first, so their order is fixed whatever is done
// with them below.
PowerSplit AiProfile::GeneratePowerLevel(float powerLevel, float flatRatio, FloatRange variance,
                                         float powerOffset, const std::string& varianceCurveId) {
    const float v = gamedata::GameCurvesGetter::GetRandomWithCustomLimits(
        varianceCurveId, variance.first, variance.second);
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    const float r3 = engine::Random::Value();
    float total = powerLevel + powerOffset + v;
    // The floor catches a negative offset or variance that outweighs the level. With a flat ratio
    // of 1 it still leaves 1 on each terrain.
    if (total < 4) total = 4;
    const float flat = total * flatRatio / 4;
    const float rest = total - total * flatRatio;
    // With total 100 and flatRatio 0.4, flat is 10 and rest is 60. If r1 is 0.5, each pair of
    // terrains shares 30; r2 at 0.2 then gives run 16 and swim 34, and r3 at 0.5 gives climb and
    // fly 25 each, 100 in all.
    const float runSwim = r1 * rest;
    const float climbFly = rest - runSwim;
    return {total, flat + r2 * runSwim, flat + (1 - r2) * runSwim, flat + r3 * climbFly,
            flat + (1 - r3) * climbFly};
}

// The variance is in power units, so the trophies are turned into power, shifted, and turned back
// into trophies at both ends before drawing between them.
int32_t AiProfile::GenerateTrophiesValue(int32_t trophies, FloatRange variance) {
    const float power = AiManager::GetPowerLevelFromTrophies(trophies);
    float lo = AiManager::GetTrophiesFromPowerLevel(power + variance.first);
    float hi = AiManager::GetTrophiesFromPowerLevel(power + variance.second);
    const bool noVariance = IsZero(variance.first) && IsZero(variance.second);
    // Both ends can land on the same trophy count although a variance was asked for. The variance
    // is then applied to the trophies themselves: 5000 with (-20, 30) is drawn between 4980 and
    // 5030. A genuine zero variance skips this and keeps the single value.
    if (lo == hi && !noVariance) {
        lo = std::max(variance.first + lo, 10.f);
        // Keeps the range from being empty or reversed after the floor of 10. With both ends at 0
        // and a variance of (-5, 5), lo becomes 10, and hi would be 5, so it becomes 20.
        hi = variance.second + hi > lo ? variance.second + hi : lo + 10;
    }
    return engine::TruncateToInt32(engine::Random::Range(lo, hi));
}

std::shared_ptr<Equipment> AiProfile::PickGadget(const GadgetList& recommendedGadgetsWeighted,
                                                 const GadgetList& allGadgetsWeighted,
                                                 float recommendedRatio,
                                                 float bestRecommendedRatio) {
    // An empty full list means no gadget at all, even when recommended gadgets exist.
    if (allGadgetsWeighted.empty()) return nullptr;
    if (recommendedRatio != 0 && !recommendedGadgetsWeighted.empty()) {
        // With ratios 0.6 and 0.5, about 30% of picks take the front gadget outright, 30% draw
        // among the recommended list and 40% among the full list. The front can also come up in
        // either of those draws, and its position matters, so the recommended list must arrive
        // with its best entry first.
        if (recommendedRatio > engine::Random::Value()) {
            if (bestRecommendedRatio > 0 && bestRecommendedRatio > engine::Random::Value())
                return recommendedGadgetsWeighted.front();
            return PickGadget(recommendedGadgetsWeighted);
        }
    }
    return PickGadget(allGadgetsWeighted);
}

std::shared_ptr<Equipment> AiProfile::PickGadget(const GadgetList& allGadgetsWeighted) {
    if (allGadgetsWeighted.empty()) return nullptr;
    const int count = static_cast<int>(allGadgetsWeighted.size());
    // Each entry has the same chance, so a gadget listed three times among ten entries is picked
    // three times in ten. The index must stay below count, which relies on the integer Range
    // leaving out its upper bound.
    return allGadgetsWeighted[static_cast<size_t>(engine::Random::Range(0, count))];
}

// The row's range replaces the ladder when its maximum is at least 1, or its minimum when
// overrideFromMinimum is set. A row of (0, 5) is therefore an override by default, but falls back
// to the ladder for EventUnlockTrophiesBased.
int32_t AiProfile::DrawGadgetLevel(int32_t gadgetTrophies, bool overrideFromMinimum) const {
    const IntRange range = OverrideGadget();
    const bool overridden = overrideFromMinimum ? range.first >= 1 : range.second >= 1;
    if (overridden) return engine::Random::Range(range.first, range.second);
    return AiManager::GetGadgetLevelFromTrophies(gadgetTrophies);
}

// The row's name wins over a drawn one. Without a generator, or with an empty list of names, the
// result is empty rather than an error.
std::string AiProfile::DrawName() const {
    if (!OverrideCharacterName().empty()) return OverrideCharacterName();
    RandomString* names = AiManager::RandomNameGenerator;
    return names && !names->randomStrings.empty() ? names->GetRandomStringNoDuplicates(nullptr)
                                                  : std::string();
}

// The separate trophy parameters let a kind take its power from one source and its gadgets or skin
// from another. The record's trophies are spread with the power variance, not with
// TrophiesVariance.
std::shared_ptr<AiCharacterData> AiProfile::GenerateFromSplit(
    float powerLevel, int32_t flatRatioTrophies, int32_t recordTrophiesBase, int32_t gadgetTrophies,
    int32_t skinTrophies, const std::string& name) const {
    // The draws come in a fixed order so that a seeded run gives the same opponents.
    const PowerSplit split =
        GeneratePowerLevel(powerLevel, AiManager::GetFlatPowerRatioFromTrophies(flatRatioTrophies),
                           Variance(), PowerOffset(), VarianceCurveId());
    // The cast tests the actual kind of this profile; only the event-unlock kind requires the
    // range's minimum to be set.
    const int32_t gadgetLevel =
        DrawGadgetLevel(gadgetTrophies, dynamic_cast<const EventUnlockTrophiesBased*>(this));
    const float ratio = RecommendedRatio() != 0
                            ? RecommendedRatio()
                            : AiManager::GetRecommendedRatioFromTrophies(gadgetTrophies);
    const int32_t recordTrophies = GenerateTrophiesValue(recordTrophiesBase, Variance());
    auto skin = AiManager::GetSkinWithCurrentParameters(skinTrophies);
    std::string shownName = name.empty() ? DrawName() : name;
    // C++ leaves the evaluation order of arguments open, so the earlier draws were stored in
    // locals. The coach icon is the only draw made inside this call; adding another here would
    // make the sequence depend on the compiler.
    return std::make_shared<AiCharacterData>(recordTrophies, split.total, split.run, split.swim,
                                             split.climb, split.fly, gadgetLevel, std::move(skin),
                                             std::move(shownName), PickCoachIcon(), gadgetTrophies,
                                             ratio, BestRecommendedRatio());
}

std::string AiProfile::VariantString() const {
    const FloatRange variance = Variance();
    const IntRange gadget = OverrideGadget();
    return " / Variance : (" + engine::ShortestText(variance.first) + ", " +
           engine::ShortestText(variance.second) +
           ") / Recommended Ratio : " + engine::ShortestText(RecommendedRatio()) +
           " / Best Recommended Ratio : " + engine::ShortestText(BestRecommendedRatio()) +
           " / Override Gadget : (" + std::to_string(gadget.first) + ", " +
           std::to_string(gadget.second) +
           ") / Override Character Name : " + OverrideCharacterName();
}

// ---- The kinds ------------------------------------------------------------------------------

std::string PlayerBasedProfile::ToString() const {
    return "Trophies : " + std::to_string(PlayerTrophies(_trophyCurrency)) + VariantString();
}

// One trophy count, read afresh at each draw, drives power, flat ratio, record, gadget and skin
// alike.
std::shared_ptr<AiCharacterData> PlayerBasedProfile::GenerateCharacterFromProfile() {
    const int32_t t = PlayerTrophies(_trophyCurrency);
    return GenerateFromSplit(AiManager::GetPowerLevelFromTrophies(t), t, t, t, t,
                             OverrideCharacterName());
}

std::string DefinedTrophiesProfile::ToString() const {
    return "Trophies : " + std::to_string(_trophies) + VariantString();
}

std::shared_ptr<AiCharacterData> DefinedTrophiesProfile::GenerateCharacterFromProfile() {
    const int32_t t = _trophies;
    return GenerateFromSplit(AiManager::GetPowerLevelFromTrophies(t), t, t, t, t,
                             TrainerName(OverrideCharacterName()));
}

int32_t EventUnlockTrophiesBased::ReferenceTrophies() const {
    // The unlock value is optional, so an event that unlocks at 0 trophies still counts as having
    // a value. The row's trophies serve only when there is no event or the event has no value.
    const auto gameEvent = events::CurrentGameEvent::Get();
    const auto unlock = gameEvent ? gameEvent->TrophiesUnlockValue() : std::nullopt;
    return unlock ? *unlock : Trophies();
}

std::shared_ptr<AiCharacterData> EventUnlockTrophiesBased::GenerateCharacterFromProfile() {
    const int32_t t = ReferenceTrophies();
    return GenerateFromSplit(AiManager::GetPowerLevelFromTrophies(t), t, t, t, t,
                             TrainerName(OverrideCharacterName()));
}

std::string PlayerBasedPowerProfile::ToString() const {
    return "Trophies : " + std::to_string(PlayerTrophies(_trophyCurrency)) + VariantString();
}

// Power, flat ratio, record trophies and skin follow the player's training, with u being the
// ladder's trophies for that power. Gadget level and gadget ratio stay tied to the player's actual
// trophies, so strong training alone does not bring higher gadgets.
std::shared_ptr<AiCharacterData> PlayerBasedPowerProfile::GenerateCharacterFromProfile() {
    const float p = AiManager::PlayerTotalPower();
    const int32_t u = engine::TruncateToInt32(AiManager::GetTrophiesFromPowerLevel(p));
    const int32_t t = PlayerTrophies(_trophyCurrency);
    return GenerateFromSplit(p, u, u, t, u, OverrideCharacterName());
}

std::string PlayerPowerProfile::ToString() const {
    return "Trophies : " + std::to_string(PlayerTrophies(_trophyCurrency)) + VariantString();
}

// Takes the player's levels and trophies unchanged: no variance, offset or flat ratio is applied.
// The row's recommended ratio also goes into the record as it stands, a 0 included.
std::shared_ptr<AiCharacterData> PlayerPowerProfile::GenerateCharacterFromProfile() {
    const int32_t t = PlayerTrophies(_trophyCurrency);
    const PowerSplit levels = AiManager::PlayerTrainingLevels();
    const int32_t gadgetLevel = DrawGadgetLevel(t);
    auto skin = AiManager::GetSkinWithCurrentParameters(t);
    return std::make_shared<AiCharacterData>(t, levels.total, levels.run, levels.swim, levels.climb,
                                             levels.fly, gadgetLevel, std::move(skin), DrawName(),
                                             PickCoachIcon(), t, RecommendedRatio(),
                                             BestRecommendedRatio());
}

// A missing event is logged and yields 0, so callers still get a usable number; the split then
// raises a total below 4 to 4.
float PlayerPowerEventDisplayBasedProfile::EventPowerBase() const {
    if (const auto gameEvent = events::CurrentGameEvent::Get()) return gameEvent->EventPowerBase();
    engine::Log::Error(
        "Game Event is null, can't get trophies from event, it might be an execution order issue",
        AiManager::LOG_EMITTER);
    return 0;
}

std::shared_ptr<AiCharacterData>
PlayerPowerEventDisplayBasedProfile::GenerateCharacterFromProfile() {
    // The event's power sets the levels, flat ratio and skin, while the record's trophies and the
    // gadget follow the player's own count.
    const float p = EventPowerBase();
    const int32_t u = engine::TruncateToInt32(AiManager::GetTrophiesFromPowerLevel(p));
    const int32_t t = PlayerTrophies(_trophyCurrency);
    return GenerateFromSplit(p, u, t, t, u, OverrideCharacterName());
}

namespace {

// The total and every terrain receive the same power, so unlike a split the terrains do not add up
// to the total: a power of 40 gives 40 on each terrain. A ratio of 0 in the profile is replaced by
// the ladder's at levelTrophies.
std::shared_ptr<AiCharacterData> EvenOpponent(const AiProfile& profile, float power,
                                              int32_t recordTrophies, int32_t gadgetTrophies,
                                              int32_t levelTrophies, int32_t skinTrophies,
                                              int32_t gadgetLevel, const std::string& name) {
    const float ratio = profile.RecommendedRatio() != 0
                            ? profile.RecommendedRatio()
                            : AiManager::GetRecommendedRatioFromTrophies(levelTrophies);
    auto skin = AiManager::GetSkinWithCurrentParameters(skinTrophies);
    return std::make_shared<AiCharacterData>(
        recordTrophies, power, power, power, power, power, gadgetLevel, std::move(skin), name,
        profile.PickCoachIcon(), gadgetTrophies, ratio, profile.BestRecommendedRatio());
}

}  // namespace

std::shared_ptr<AiCharacterData> UnifiedPlayerBasedPowerProfile::GenerateCharacterFromProfile() {
    auto* inventory = InventoryManager::Instance();
    // The quantity is read at each draw and so follows the inventory, whereas _trophies was fixed
    // at construction. No inventory or no resource id counts as 0, which the minimum power below
    // then lifts: 3 with a draw of -1 gives 2, raised to 5.
    const int32_t q =
        inventory && !PowerResourceId().empty() ? inventory->GetQuantity(PowerResourceId()) : 0;
    const FloatRange variance = Variance();
    const float p = std::max(
        static_cast<float>(q) + engine::Random::Range(variance.first, variance.second), MIN_POWER);
    const int32_t t = _trophies;
    const int32_t gadgetLevel = DrawGadgetLevel(t);
    const int32_t recordTrophies = GenerateTrophiesValue(t, variance);
    return EvenOpponent(*this, p, recordTrophies, t, t, t, gadgetLevel, DrawName());
}

std::shared_ptr<AiCharacterData> UnifiedPowerProfile::GenerateCharacterFromProfile() {
    const FloatRange variance = Variance();
    const float p = std::max(static_cast<float>(_powerResourceQuantity) +
                                 engine::Random::Range(variance.first, variance.second),
                             MIN_POWER);
    FloatRange trophyVariance = TrophiesVariance();
    // A row without a trophy variance of its own reuses the power variance, here as plain
    // trophies.
    if (IsZero(trophyVariance.first) && IsZero(trophyVariance.second)) trophyVariance = variance;
    // Only the drawn shift is truncated, toward zero: 1000 with a draw of -7.6 gives 993. This
    // single draw then serves the record, the gadget and the ladder ratio, while the skin uses the
    // row's unshifted trophies.
    const int32_t t =
        _serializedAiProfileItem.TROPHIES +
        engine::TruncateToInt32(engine::Random::Range(trophyVariance.first, trophyVariance.second));
    const int32_t gadgetLevel = DrawGadgetLevel(t);
    return EvenOpponent(*this, p, t, t, t, _serializedAiProfileItem.TROPHIES, gadgetLevel,
                        DrawName());
}

// ---- Hand-made opponents --------------------------------------------------------------------

HandMadeAI::HandMadeAI(int32_t trophies, float run, float swim, float climb, float fly,
                       std::shared_ptr<Equipment> gadget, int32_t gadgetLevel,
                       std::shared_ptr<const SkinDto> skin, const std::string& name,
                       std::string poolId, std::string coachIcon)
    : trophies(trophies),
      runPowerLevel(run),
      swimPowerLevel(swim),
      climbPowerLevel(climb),
      flyPowerLevel(fly),
      pickedGadget(std::move(gadget)),
      gadgetLevel(gadgetLevel),
      pickedSkin(std::move(skin)),
      characterName(name.empty() ? std::string() : uiflow::Localize::Translate(name)),
      permaBoostPoolId(std::move(poolId)),
      coachIconId(std::move(coachIcon)) {}

std::string HandMadeAI::ToString() const {
    using engine::ShortestText;
    // The skin and the perma-boost pool are left out of this text; a missing gadget is written as
    // null.
    return "Trophies : " + std::to_string(trophies) + " / Run : " + ShortestText(runPowerLevel) +
           " / Swim : " + ShortestText(swimPowerLevel) +
           " / Climb : " + ShortestText(climbPowerLevel) +
           " / Fly : " + ShortestText(flyPowerLevel) +
           " / Gadget : " + (pickedGadget ? pickedGadget->uniqueStringId() : "null") +
           " / Gadget Level : " + std::to_string(gadgetLevel) +
           " / Character Name : " + characterName + " / Coach Icon Id : " + coachIconId;
}

std::string HandMadeProfile::ToString() const {
    std::string text;
    for (size_t i = 0; i < HandMadeAis.size(); ++i)
        text += "AI " + std::to_string(i) + " : " + HandMadeAis[i].ToString() + "\n";
    return text;
}

// Divides by the number of opponents, not by terrains, so the result compares with the total power
// of a generated record. Opponents with 10 and 20 on every terrain give (40 + 80) / 2 = 60.
float HandMadeProfile::GetAveragePowerLevel() const {
    if (HandMadeAis.empty()) return 0;
    float sum = 0;
    for (const HandMadeAI& ai : HandMadeAis)
        sum += ai.runPowerLevel + ai.swimPowerLevel + ai.climbPowerLevel + ai.flyPowerLevel;
    return sum / static_cast<float>(HandMadeAis.size());
}

int32_t HandMadeProfile::GetAverageTrophies() const {
    if (HandMadeAis.empty()) return 0;
    // The 64-bit sum cannot overflow on realistic lists, and casting the size keeps the division
    // signed. The fraction is dropped: 100 and 201 give 150.
    int64_t sum = 0;
    for (const HandMadeAI& ai : HandMadeAis) sum += ai.trophies;
    return static_cast<int32_t>(sum / static_cast<int64_t>(HandMadeAis.size()));
}

// Generating advances the cursor first, so this is the opponent the next draw will return, not the
// last one handed out. The bounds check also throws if the public cursor has been moved past the
// end.
const HandMadeAI& HandMadeProfile::GetCurrentHandMadeAI() const {
    return HandMadeAis.at(currentAiIndex);
}

std::shared_ptr<AiCharacterData> HandMadeProfile::GenerateCharacterFromProfile() {
    if (HandMadeAis.empty()) return std::make_shared<AiCharacterData>();
    // Both the list and the cursor are public, so the list may have shrunk since the last draw;
    // restarting at 0 keeps the index valid.
    if (currentAiIndex >= HandMadeAis.size()) currentAiIndex = 0;
    const HandMadeAI& ai = HandMadeAis[currentAiIndex];
    // The cursor moves before the record is built and wraps at the end: three opponents come out
    // as 0, 1, 2, 0. The reference taken above stays valid because the list itself is not changed.
    currentAiIndex = (currentAiIndex + 1) % HandMadeAis.size();
    // Name, skin and coach icon are each drawn only where the written opponent leaves them out, so
    // a fully written opponent uses no draw for them.
    const std::string name = Trimmed(ai.characterName).empty() ? DrawName() : ai.characterName;
    auto skin =
        ai.pickedSkin ? ai.pickedSkin : AiManager::GetSkinWithCurrentParameters(ai.trophies);
    const std::string coach = ai.coachIconId.empty() ? PickCoachIcon() : ai.coachIconId;
    const float power =
        ai.runPowerLevel + ai.swimPowerLevel + ai.climbPowerLevel + ai.flyPowerLevel;
    // A gadget cannot be held below its own starting level: a written level of 1 on a gadget that
    // starts at 4 becomes 4. Without a gadget the written level is kept.
    const int32_t level = ai.pickedGadget
                              ? std::max(ai.gadgetLevel, ai.pickedGadget->StartingLevel())
                              : ai.gadgetLevel;
    // This constructor takes the gadget itself, so no gadget trophies or recommended ratios are
    // passed on.
    auto record = std::make_shared<AiCharacterData>(
        ai.trophies, power, ai.runPowerLevel, ai.swimPowerLevel, ai.climbPowerLevel,
        ai.flyPowerLevel, ai.pickedGadget, level, std::move(skin), name, coach);
    // The record's perma-boosts are replaced only when the pool id is found. No id, no generator
    // or an unknown pool leaves them as the record was constructed.
    if (!ai.permaBoostPoolId.empty()) {
        if (const auto boosts = gamedata::DataClassGenerator::GetDataGenerator<
                deterministic::PermaBoostDataGenerator>()) {
            std::vector<std::shared_ptr<deterministic::PermaBoostItemData>> items;
            if (boosts->TryGetPermaBoostsByPoolId(ai.permaBoostPoolId, items))
                record->permaBoostItems = std::move(items);
        }
    }
    return record;
}

}  // namespace game
