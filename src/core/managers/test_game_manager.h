#pragma once

#include <vector>

#include "core/managers/game_manager.h"

namespace game {

/// A game manager whose plain managers are the ones handed to it, for tests and tools.
class TestGameManager : public GameManager {
public:
    /// Appended to the plain managers, registered in this order at the next start.
    void AddCustomManager(IManager& manager) { _customManagers.push_back(&manager); }
    std::vector<IManager*> Managers() const { return StartList(); }
    void SetStartTimeoutSeconds(float seconds) { GameManager::SetStartTimeoutSeconds(seconds); }
    void SetInitManagersPerFrame(int32_t perFrame);
    void SetContinueOnManagerFailure(bool continueOnFailure);

protected:
    void InitPOCOManagers() override;

private:
    REFLECT(TestGameManager);

    std::vector<IManager*> _customManagers;
};

}  // namespace game
