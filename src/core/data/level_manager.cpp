/*
 * Loads the level counter from the data cache at start, then changes it in memory and stores it
 * after each increment.
 */
#include "core/data/level_manager.h"

#include "core/data/game_services.h"
#include "engine/reflect/type_registry.h"
#include "services/logging/zem_log.h"

namespace game {

void LevelManager::OnStart() {
    // A repeated start drops the started state quietly, then reloads the counter, replacing the
    // value in memory.
    if (IsStarted()) ClearStartedWithoutNotice();
    pellwick::data::DataCache* cache = GameServices::DataCache();
    level = cache ? cache->GetInt(LEVEL_KEY, 0) : 0;
    SetIsStarted(true);
}

void LevelManager::IncrementLevel() {
    ++level;
    SaveLevel();
}

void LevelManager::SaveLevel() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // The increment stays in memory: a level going from 4 to 5 reads 5 but is not stored.
    if (!cache) {
        pellwick::logging::ZemLog::Error("LevelManager", "no data cache to save the level in",
                                         this);
        return;
    }
    cache->SetInt(LEVEL_KEY, level, true, false);
}

void LevelManager::MakeRoomToSave() {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->MakeRoomForScalar(LEVEL_KEY);
}

REGISTER_TYPE(LevelManager, AMonoManager) { type.FullName("Game.LevelManager"); }

}  // namespace game
