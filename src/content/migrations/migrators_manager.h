#pragma once

#include <cstdint>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game::training {
class TrainingManager;
}

namespace game {

class AUserDataMigrator;
class Currency;

/// Brings an old save to the current model at each game start, before the home page shows:
/// it walks its ordered list of migrators, runs each that is due, and remembers whether one
/// worth a popup ran, so that the home page's popup chain can show it. A data-asset manager;
/// main thread only.
class MigratorsManager : public AScriptableManager {
public:
    /// Runs every not-migrated migrator's preparation, before any manager starts.
    void BeforeStart() override;
    /// Records the trophies and power to compare the summary popup against.
    void SavePreviousState();
    /// Opens at most one migration popup; true when one was opened.
    bool TryOpenMigrationPopup();
    /// Clears the flags of every migrator (developer tool).
    void DebugClearAllMigrations();

    const std::vector<engine::Ref<AUserDataMigrator>>& Migrators() const {
        return _userDataMigrators;
    }
    bool HasToDisplayMigrationPopup() const { return _hasToDisplayMigrationPopup; }
    int32_t StartingTrophies() const { return _startingTrophies; }

protected:
    void OnStart() override;

private:
    REFLECT(MigratorsManager);

    int32_t CurrentPower() const;

    std::vector<engine::Ref<AUserDataMigrator>> _userDataMigrators;
    engine::Ref<Currency> _trophies;
    int32_t _startingTrophies = 0;
    int32_t _startingPowerLevel = 0;
    /// Taken from the game manager on first use, then kept.
    mutable engine::Ref<training::TrainingManager> _trainingManager;
    bool _hasToDisplayMigrationPopup = false;
};

}  // namespace game
