#pragma once

#include <cstdint>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game {

/// Counts the races the player has finished (their "level") and saves the count in the data
/// cache under "level", which is uploaded with the rest of the progress. Main thread only.
class LevelManager : public AMonoManager {
public:
    static constexpr const char* LEVEL_KEY = "level";

    int32_t level = 0;

    /// Adds one finished race and saves the counter.
    void IncrementLevel();
    /// Stores the counter, marked to be saved online, without an immediate write.
    void SaveLevel();
    /// Makes ahead the room the counter's first save takes, for a finish that must not allocate.
    void MakeRoomToSave();

protected:
    void OnStart() override;

private:
    REFLECT(LevelManager);
};

}  // namespace game
