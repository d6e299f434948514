/*
 * Lets a caller change start settings and registers handed-in managers as the plain ones.
 */
#include "core/managers/test_game_manager.h"

#include "engine/reflect/type_registry.h"

namespace game {

void TestGameManager::SetInitManagersPerFrame(int32_t perFrame) { initManagersPerFrame = perFrame; }

void TestGameManager::SetContinueOnManagerFailure(bool continueOnFailure) {
    continueOnManagerFailure = continueOnFailure;
}

void TestGameManager::InitPOCOManagers() {
    // The list is kept afterwards, so another call registers the same managers again.
    for (IManager* manager : _customManagers) RegisterManager(*manager);
}

REGISTER_TYPE(TestGameManager, GameManager) {}

}  // namespace game
