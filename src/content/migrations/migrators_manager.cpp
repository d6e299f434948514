/*
 * Runs the migrators in list order at game start and decides whether a popup is due. OnStart
 * records trophies and power, runs the steps and raises one flag. TryOpenMigrationPopup uses that
 * flag up: it offers each step its own popup first and falls back to the summary.
 */
#include "content/migrations/migrators_manager.h"

#include "content/migrations/migration_popups.h"
#include "content/migrations/user_data_migrator.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "inventory/currencies/currency.h"
#include "progression/training/training_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

void MigratorsManager::BeforeStart() {
    for (const auto& migrator : _userDataMigrators) {
        if (migrator) migrator->BeforeMigration();
    }
}

int32_t MigratorsManager::CurrentPower() const {
    // Looked up again on each call until the manager is found; until then the power counts as 0.
    if (!_trainingManager) {
        _trainingManager = RunningManager<training::TrainingManager>();
    }
    return _trainingManager ? _trainingManager->GetTotalPower() : 0;
}

void MigratorsManager::SavePreviousState() {
    _startingTrophies = _trophies ? _trophies->CurrentValue() : 0;
    _startingPowerLevel = CurrentPower();
}

void MigratorsManager::OnStart() {
    SavePreviousState();
    _hasToDisplayMigrationPopup = false;
    for (const auto& migrator : _userDataMigrators) {
        if (!migrator) continue;
        // Read before the step runs, because running it may set the flag.
        const bool wasMigrated = migrator->Migrated();
        const bool ran = migrator->TryMigration();
        const bool show = wasMigrated ? false : migrator->DisplayInPopup();
        // Moves the baseline past this step. If it takes trophies from 0 to 500, the summary then
        // compares against 500 and reports no gain.
        if (ran && migrator->ForceReSavePreviousState()) SavePreviousState();
        _hasToDisplayMigrationPopup = _hasToDisplayMigrationPopup || (ran && show);
    }
    SetIsStarted(true);
}

bool MigratorsManager::TryOpenMigrationPopup() {
    if (!_hasToDisplayMigrationPopup) return false;
    // Cleared before anything opens, so a later call returns false even when this one finds
    // nothing to show.
    _hasToDisplayMigrationPopup = false;
    for (const auto& migrator : _userDataMigrators) {
        if (migrator && migrator->TryDisplayPopup()) return true;
    }
    const int32_t trophies = _trophies ? _trophies->CurrentValue() : 0;
    const int32_t power = CurrentPower();
    if (trophies == _startingTrophies && power == _startingPowerLevel) return false;
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::PopUpMigrator,
        uiflow::Payload::Of(MigratorPopupOpenParam{_startingTrophies, trophies, _startingPowerLevel,
                                                   power}));
    return true;
}

void MigratorsManager::DebugClearAllMigrations() {
    for (const auto& migrator : _userDataMigrators) {
        if (migrator) migrator->DebugClearMigration();
    }
}

REGISTER_TYPE(MigratorsManager, AScriptableManager) {
    type.FullName("Game.Migrators.MigratorsManager");
    type.Field("_userDataMigrators", &MigratorsManager::_userDataMigrators, engine::Optional);
    type.Field("_trophies", &MigratorsManager::_trophies, engine::Optional);
    type.Method("DebugClearAllMigrations", &MigratorsManager::DebugClearAllMigrations);
}

}  // namespace game
