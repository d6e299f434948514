/*
 * Turns a rarity's two balancing curves into a list of level steps and answers questions about
 * levels, tokens and gold from it. The first question builds the list through GetLevelMilestones
 * and LevelMilestones keeps it; starting level, highest level and each price are then worked out
 * from its first entry, its size and an index into it. A separate process-wide registry holds the
 * rarity assets sorted by token value, and the look-ups by value and by id walk that registry.
 */
#include "gadgets/equipment_rarity_specs.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/game_curves.h"
#include "gamedata/game_data_loader.h"
#include "inventory/rarity/rarity.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

using pellwick::logging::ZemLog;

struct Registry {
    std::vector<engine::Ref<EquipmentRaritySpecs>> rarities;
    bool loaded = false;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Halves go to the even neighbour: a curve value of 2.5 gives 2, and 3.5 gives 4.
int32_t RoundedAt(const gamedata::CurvePoints& points, int32_t level) {
    return engine::RoundToInt32(engine::RoundHalfToEven(
        gamedata::GameCurvesGetter::GetValueFromCurve(static_cast<float>(level), points)));
}

}  // namespace

// An empty result is kept like any other, so a first call made before the balancing is loaded
// leaves the rarity without milestones until ResetMilestones is called.
const std::vector<EquipmentRaritySpecs::Milestone>& EquipmentRaritySpecs::LevelMilestones() const {
    if (!_levelMilestones)
        _levelMilestones = std::make_unique<std::vector<Milestone>>(GetLevelMilestones());
    return *_levelMilestones;
}

std::vector<EquipmentRaritySpecs::Milestone> EquipmentRaritySpecs::GetLevelMilestones() const {
    const auto gadgets = gamedata::GameDataLoader::GadgetsData();
    const deterministic::SerializedGadgetRarity* row = nullptr;
    if (gadgets) {
        const auto& rows = gadgets->GadgetRarityConfig().GadgetRarityById;
        if (const auto found = rows.find(id); found != rows.end()) row = &found->second;
    }
    if (!row) {
        ZemLog::Error(LOG_EMITTER,
                      "[couldn't retrieve serialized Gadget Rarity with id " + id + " ");
        return {};
    }
    std::shared_ptr<const gamedata::CurvePoints> cost;
    std::shared_ptr<const gamedata::CurvePoints> token;
    // Both curves are required: if either is missing the rarity gets no milestones at all, rather
    // than steps that lack a token or gold amount.
    for (const auto& [curveId, points] : {std::pair{&row->LEVEL_COST_CURVE_ID, &cost},
                                          std::pair{&row->LEVEL_TOKEN_CURVE_ID, &token}}) {
        if (!gamedata::GameCurvesGetter::TryGetCurve(*curveId, *points) || !*points) {
            ZemLog::Error(LOG_EMITTER, "[couldn't retrieve game curve with id " + *curveId + " ");
            return {};
        }
    }
    // The count of points, not the curves' range, says how many steps there are.
    const auto count = static_cast<int32_t>(std::max(cost->size(), token->size()));
    std::vector<Milestone> milestones;
    milestones.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        // The curves are sampled at the level a step reaches, not at its index. With
        // STARTING_LEVEL 1 and 4 points the steps reach levels 2, 3, 4 and 5.
        const int32_t level = row->STARTING_LEVEL + 1 + i;
        milestones.push_back({level, RoundedAt(*token, level), RoundedAt(*cost, level)});
    }
    return milestones;
}

// Null for an index outside the list, which the getters below turn into 0. The pointer leads into
// the kept list and must not be held across ResetMilestones.
const EquipmentRaritySpecs::Milestone* EquipmentRaritySpecs::Step(int32_t index) const {
    const auto& milestones = LevelMilestones();
    if (index < 0 || index >= static_cast<int32_t>(milestones.size())) return nullptr;
    return &milestones[index];
}

int32_t EquipmentRaritySpecs::StartingLevel() const {
    const auto& milestones = LevelMilestones();
    // The first step reaches the level after the start, so a first milestone of level 2 means a
    // start at 1.
    return milestones.empty() ? 1 : milestones.front().level - 1;
}

int32_t EquipmentRaritySpecs::MaxLevel() const {
    return StartingLevel() + static_cast<int32_t>(LevelMilestones().size());
}

bool EquipmentRaritySpecs::IsMaxLevel(int32_t level) const {
    // The subtraction is done in 64 bits so that a very low level cannot overflow. Without
    // milestones the start is 1 and the size 0, so every level from 1 up counts as the highest.
    return int64_t(level) - StartingLevel() >= int64_t(LevelMilestones().size());
}

bool EquipmentRaritySpecs::IsOverMilestone(int32_t level, int32_t tokenCount) const {
    if (level < StartingLevel()) return false;
    if (IsMaxLevel(level)) return true;
    // The two checks above keep the index inside the list, so Step cannot return null here. With a
    // start of 1 and 4 steps, level 3 reads index 2, the step to level 4.
    return tokenCount >= Step(level - StartingLevel())->token;
}

int32_t EquipmentRaritySpecs::GetNextMilestoneToken(int32_t level) const {
    if (IsMaxLevel(level)) return 0;
    // The index of a step equals the number of levels already gained, and the clamp sends a level
    // below the start to index 0. Step is null here only when there are no milestones.
    const Milestone* step = Step(std::max(level, StartingLevel()) - StartingLevel());
    return step ? step->token : 0;
}

int32_t EquipmentRaritySpecs::GetNextMilestoneCost(int32_t level) const {
    if (IsMaxLevel(level)) return 0;
    const Milestone* step = Step(std::max(level, StartingLevel()) - StartingLevel());
    return step ? step->cost : 0;
}

int32_t EquipmentRaritySpecs::GetMilestoneToken(int32_t level) const {
    if (IsMaxLevel(level)) return 0;
    // One index lower than in GetNextMilestoneToken: from a start of 1, level 3 reads index 1, the
    // step that reached 3. At or below the start the index is -1, and the answer 0.
    const Milestone* step = Step(std::max(level, StartingLevel()) - StartingLevel() - 1);
    return step ? step->token : 0;
}

int32_t EquipmentRaritySpecs::GetMilestoneCost(int32_t level) const {
    if (IsMaxLevel(level)) return 0;
    const Milestone* step = Step(std::max(level, StartingLevel()) - StartingLevel() - 1);
    return step ? step->cost : 0;
}

// Ranks by starting level, not by token value, so two different assets that start at the same
// level also compare as 0.
int EquipmentRaritySpecs::CompareTo(const EquipmentRaritySpecs* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    const int32_t mine = StartingLevel();
    const int32_t theirs = other->StartingLevel();
    return (mine > theirs) - (mine < theirs);
}

std::string EquipmentRaritySpecs::ToString() const { return engine::ToUpper(Name()); }

const std::shared_ptr<const deterministic::Rarity>& EquipmentRaritySpecs::SimulationRarity() const {
    // Built once and then shared by all callers; later changes to the id or token value do not
    // reach it, and ResetMilestones leaves it alone.
    if (!_simulationRarity) {
        _simulationRarity = std::make_shared<const deterministic::Rarity>(
            deterministic::Rarity{engine::ToLower(id), tokenValue});
    }
    return _simulationRarity;
}

const std::vector<engine::Ref<EquipmentRaritySpecs>>& EquipmentRaritySpecs::AllRarity() {
    Registry& registry = TheRegistry();
    // One empty reference is enough to load the whole list again, since the search below and the
    // callers dereference each entry unchecked. The rebuild happens in place, so iterators into
    // the list must not be kept across calls.
    const bool gone = std::any_of(registry.rarities.begin(), registry.rarities.end(),
                                  [](const auto& rarity) { return !rarity; });
    if (registry.loaded && !gone) return registry.rarities;
    registry.rarities.clear();
    for (engine::Object* loaded :
         engine::Resources::LoadAll(FOLDER, engine::TypeOf<EquipmentRaritySpecs>())) {
        auto* specs = static_cast<EquipmentRaritySpecs*>(loaded);
        // The binary search finds both the sorted position and a duplicate. With 1 and 3 held, a 2
        // goes between them and another 3 is skipped.
        const auto at = std::lower_bound(
            registry.rarities.begin(), registry.rarities.end(), specs->tokenValue,
            [](const auto& held, int32_t value) { return held->tokenValue < value; });
        if (at != registry.rarities.end() && (*at)->tokenValue == specs->tokenValue) continue;
        registry.rarities.insert(at, engine::Ref<EquipmentRaritySpecs>(specs));
    }
    registry.loaded = true;
    return registry.rarities;
}

std::vector<const EquipmentRaritySpecs*> EquipmentRaritySpecs::GetAllRarityHigherOrEqual(
    const EquipmentRaritySpecs& rarity) {
    std::vector<const EquipmentRaritySpecs*> found;
    for (const auto& held : AllRarity()) {
        // Goes by token value, whereas CompareTo goes by starting level. The given rarity is
        // itself in the result if it is registered.
        if (held->tokenValue >= rarity.tokenValue) found.push_back(held.Get());
    }
    return found;
}

std::vector<const EquipmentRaritySpecs*> EquipmentRaritySpecs::GetAllRarityLowerOrEqual(
    const EquipmentRaritySpecs& rarity) {
    std::vector<const EquipmentRaritySpecs*> found;
    for (const auto& held : AllRarity()) {
        if (held->tokenValue <= rarity.tokenValue) found.push_back(held.Get());
    }
    return found;
}

EquipmentRaritySpecs* EquipmentRaritySpecs::FindById(std::string_view wanted) {
    for (const auto& held : AllRarity()) {
        if (held->id == wanted) return held.Get();
    }
    return nullptr;
}

// Only the authored fields are registered; the milestones and the simulation rarity are derived
// from them on demand.
REGISTER_TYPE(EquipmentRaritySpecs, engine::Object) {
    type.FullName("Game.EquipmentRaritySpecs");
    type.Field("id", &EquipmentRaritySpecs::id);
    type.Field("rarity", &EquipmentRaritySpecs::rarity);
    type.Field("tokenValue", &EquipmentRaritySpecs::tokenValue);
    type.Field("unlockedBg", &EquipmentRaritySpecs::unlockedBg);
    type.Field("lockedBg", &EquipmentRaritySpecs::lockedBg);
    type.Field("cardBg", &EquipmentRaritySpecs::cardBg);
    type.Field("cardFg", &EquipmentRaritySpecs::cardFg);
}

}  // namespace game
