#pragma once

#include <cstdint>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game {

/// Keeps the player's level counter, the number of races the player has finished, in the data
/// cache under "level", synchronised online. Main thread only.
class LevelManager : public AMonoManager {
public:
    static constexpr const char* LEVEL_KEY = "level";

    int32_t level = 0;

    /// Adds one finished race and saves the counter.
    void IncrementLevel();
    /// Stores the counter, marked to be saved online, without an immediate write.
    void SaveLevel();

protected:
    void OnStart() override;

private:
    REFLECT(LevelManager);
};

}  // namespace game
