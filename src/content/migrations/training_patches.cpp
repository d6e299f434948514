/*
 * Compares the player's training power with the opponents' at their trophies and corrects it
 * through the inventory. In both training patches, `PatchPlayerTrainings` calls `Patch` at once if
 * the managers it reads have started, and otherwise starts a routine that checks again each frame.
 * `Patch` then puts the terrain differences and the flag change into one grant and has the
 * training manager read the inventory again. `VersioningOnePointSix` only answers a check and
 * resets the best trophies. The registrations at the end give the fields and methods the names
 * they are bound by.
 */
#include "content/migrations/training_patches.h"

#include <memory>
#include <vector>

#include "content/versioning_tool.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "gamedata/balancing_curve.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/training_manager.h"
#include "race/opponents/ai_manager.h"

namespace game {

namespace {

// The order matters to the 1.14 patch, where index i here goes with `levels[i]` and `patched[i]`.
// The count matters to `TrainingPatch`, which multiplies its quantity by 4.
constexpr TrainingType kTerrains[] = {TrainingType::Run, TrainingType::Swim, TrainingType::Climb,
                                      TrainingType::Fly};

// The labels are registered as optional, so an unset one is skipped and the patch still runs.
void ShowNumber(const engine::Ref<engine::ui::Text>& text, int64_t value) {
    if (text) text->SetText(std::to_string(value));
}

void Grant(InventoryManager& inventory, std::vector<ResourcePtr> resources,
           const InventoryAnalyticsParams& analytics) {
    inventory.AddResourcesToInventory(resources, RewardsVisibilityParams{}, analytics);
}

// Can be null, so callers check the result. It is looked up anew at each call because
// `TrainingPatch1_14To1_13` holds no reference to the manager.
training::TrainingManager* FindTrainingManager() {
    return RunningManager<training::TrainingManager>();
}

/// The trainings and the opponents' ladder that the patches read have started. Outside a game
/// (no game manager) there is nothing to wait for.
bool PatchInputsReady(training::TrainingManager* trainings) {
    GameManager* game = GameManager::Instance();
    if (!game) return true;
    auto* ai = game->GetManager<AiManager>();
    // A manager that does not exist counts as ready; otherwise the waiting routine would never
    // end. `Patch` does its own null checks afterwards.
    return (!trainings || trainings->IsStarted()) && (!ai || ai->IsStarted());
}

}  // namespace

// ---- TrainingPatch ---------------------------------------------------------------------------

void TrainingPatch::PatchPlayerTrainings() {
    // The version events fire early in the game's start: the patch waits for what it reads.
    if (PatchInputsReady(_trainingManager.Get())) {
        Patch();
        return;
    }
    _waiting = WaitThenPatch();
}

engine::Routine TrainingPatch::WaitThenPatch() {
    while (!PatchInputsReady(_trainingManager.Get())) co_await engine::NextFrame{};
    Patch();
}

void TrainingPatch::Patch() {
    if (!_trophies || !_trainingManager || !_inventoryManager) return;
    const int32_t flag = _inventoryManager->GetQuantity(_trainingFlagId);
    const int32_t totalPower = _trainingManager->GetTotalPower();
    // The opponents are taken from the best trophies ever reached, while the 200 threshold below
    // looks at the current trophies.
    const float aiPower =
        AiManager::GetAiElementFromTrophies(_trophies->MaxCurrencyReached()).powerLevel;
    // With 250 trophies, opponents at 180, a total power of 100 and no flag, the patch applies. At
    // exactly 200 trophies, or with equal powers, it does not.
    const bool shouldPatch =
        _trophies->CurrentValue() > 200 && aiPower > float(totalPower) && flag < 1;
    // A player who needs no patch still gets the flag, so falling behind later does not trigger
    // the patch. One who already has it is left as is, which keeps the flag from growing at each
    // run.
    if (!shouldPatch) {
        if (flag > 0) return;
        _inventoryManager->AddResourceToInventory(
            std::make_shared<DefaultInventoryResource>(_trainingFlagId, 1),
            RewardsVisibilityParams{}, _inventoryAnalyticsParams);
        return;
    }
    const int32_t quantity = TrainingPatchQuantity(aiPower, totalPower);
    ShowNumber(_oldPowerValueText, totalPower);
    // Each of the four terrains gets the same quantity: a power of 100 and a quantity of 20 show
    // 180. The 64-bit casts come before the arithmetic so that it cannot overflow 32 bits.
    ShowNumber(_newPowerValueText, int64_t(totalPower) + 4 * int64_t(quantity));
    std::vector<ResourcePtr> resources;
    for (TrainingType terrain : kTerrains)
        resources.push_back(std::make_shared<TrainingInventoryResource>(quantity, terrain));
    // The flag goes in the same grant as the trainings, so a patched player is also a flagged one.
    resources.push_back(std::make_shared<DefaultInventoryResource>(_trainingFlagId, 1));
    Grant(*_inventoryManager, std::move(resources), _inventoryAnalyticsParams);
    // Has to follow the grant, since the manager takes the new levels from the inventory.
    _trainingManager->UpdateTrainingsFromInventory();
}

// ---- TrainingPatch1_14To1_13 -----------------------------------------------------------------

void TrainingPatch1_14To1_13::PatchPlayerTrainings() {
    if (PatchInputsReady(FindTrainingManager())) {
        Patch();
        return;
    }
    _waiting = WaitThenPatch();
}

engine::Routine TrainingPatch1_14To1_13::WaitThenPatch() {
    while (!PatchInputsReady(FindTrainingManager())) co_await engine::NextFrame{};
    Patch();
}

void TrainingPatch1_14To1_13::Patch() {
    if (!_trophies || !_inventoryManager) return;
    const int32_t flag = _inventoryManager->GetQuantity(TRAINING_FLAG_ID_1_14);
    // The flag works the other way round from `TrainingPatch`: here its presence asks for the
    // patch, and its absence ends it.
    if (flag < 1) return;
    const int32_t trophies = _trophies->CurrentValue();
    std::vector<ResourcePtr> resources;
    // Takes away the whole count, so a flag held twice is cleared by -2.
    resources.push_back(std::make_shared<DefaultInventoryResource>(TRAINING_FLAG_ID_1_14, -flag));
    training::TrainingManager* trainings = FindTrainingManager();
    // At 209 trophies or fewer, or without the manager or the balancing data, no level changes,
    // but the grant below still clears the flag.
    if (trophies > 209 && trainings && _aiBalancing) {
        const int32_t step = _aiBalancing->GetClosestTrophyStep(trophies);
        const float recommended = _aiBalancing->GetRecommendedPowerForTrophy(step);
        const int32_t power = trainings->GetTotalPower();
        std::vector<int32_t> levels;
        for (TrainingType terrain : kTerrains)
            levels.push_back(trainings->GetPowerLevelByType(terrain));
        const float aiPower = AiManager::GetAiElementFromTrophies(trophies).powerLevel;
        const std::vector<int32_t> patched =
            PatchedTrainingLevels1_14(levels, recommended, aiPower);
        int64_t sum = 0;
        for (int32_t level : patched) sum += level;
        // Shows the larger of the recommended and the real power, with the fraction cut: 120.7
        // against 100 shows 120.
        ShowNumber(_oldPowerValueText, int64_t(std::max(recommended, float(power))));
        ShowNumber(_newPowerValueText, sum);
        // The inventory receives differences, not levels: a terrain going from 30 to 45 adds 15,
        // and one that goes down adds a negative amount. When the sum equals the current power, no
        // terrain is touched.
        if (sum != power) {
            for (size_t i = 0; i < patched.size(); ++i)
                resources.push_back(std::make_shared<TrainingInventoryResource>(
                    patched[i] - levels[i], kTerrains[i]));
        }
    }
    Grant(*_inventoryManager, std::move(resources), InventoryAnalyticsParams{});
    if (trainings) trainings->UpdateTrainingsFromInventory();
}

// ---- VersioningOnePointSix -------------------------------------------------------------------

void VersioningOnePointSix::OpenPatchPopUp() {
    // `TrainingPatch` picks its opponents by this maximum, so if both use the same currency,
    // running this first changes what that patch compares with.
    if (trophies) trophies->SetMaxCurrencyReached(trophies->CurrentValue());
}

bool VersioningOnePointSix::ShouldPatchPlayer() {
    const int32_t current = trophies ? trophies->CurrentValue() : 0;
    if (trainingManager && trophiesLevelCurve) {
        const float curve = trophiesLevelCurve->EvaluateCurve(float(current));
        // The product is cut to a whole number before comparing: a curve value of 30.4 gives 121,
        // so a power of 120 passes and 121 does not.
        if (trainingManager->GetTotalPower() < int32_t(4 * curve)) return true;
    }
    // Also decides when the manager or the curve is unset. Unset trophies count as 0.
    return current > minimumTrophiesForPatch;
}

REGISTER_TYPE(TrainingPatch, engine::Behaviour) {
    type.FullName("Game.TrainingPatch");
    using P = TrainingPatch;
    type.Field("_trainingFlagId", &P::_trainingFlagId, engine::Optional);
    type.Field("_trophies", &P::_trophies);
    type.Field("_trainingManager", &P::_trainingManager);
    type.Field("_inventoryManager", &P::_inventoryManager);
    type.Field("_oldPowerValueText", &P::_oldPowerValueText, engine::Optional);
    type.Field("_newPowerValueText", &P::_newPowerValueText, engine::Optional);
    type.Field("_inventoryAnalyticsParams", &P::_inventoryAnalyticsParams, engine::Optional);
    type.Method("PatchPlayerTrainings", &P::PatchPlayerTrainings);
}

REGISTER_TYPE(TrainingPatch1_14To1_13, engine::Behaviour) {
    type.FullName("Game.Patch.TrainingPatch1_14To1_13");
    using P = TrainingPatch1_14To1_13;
    type.Field("_trophies", &P::_trophies);
    type.Field("_aiBalancing", &P::_aiBalancing);
    type.Field("_oldPowerValueText", &P::_oldPowerValueText, engine::Optional);
    type.Field("_newPowerValueText", &P::_newPowerValueText, engine::Optional);
    type.Field("_inventoryManager", &P::_inventoryManager);
    // `Patch` is left unregistered, so bound events enter through the method that waits for the
    // managers.
    type.Method("PatchPlayerTrainings", &P::PatchPlayerTrainings);
}

REGISTER_TYPE(VersioningOnePointSix, engine::Behaviour) {
    type.FullName("Game.VersioningOnePointSix");
    using P = VersioningOnePointSix;
    type.Field("trainingManager", &P::trainingManager);
    type.Field("trophies", &P::trophies);
    type.Field("trophiesLevelCurve", &P::trophiesLevelCurve);
    type.Field("minimumTrophiesForPatch", &P::minimumTrophiesForPatch, engine::Optional);
    type.Method("OpenPatchPopUp", &P::OpenPatchPopUp);
    type.Method("ShouldPatchPlayer", &P::ShouldPatchPlayer);
}

}  // namespace game
