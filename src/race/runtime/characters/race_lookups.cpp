#include "race/runtime/characters/race_lookups.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/resources.h"
#include "race/runtime/race_manager.h"

namespace game {

events::EventBus* GameEventBus() {
    GameManager* game = GameManager::Instance();
    auto* owner = game ? game->GetManager<events::EventBusScriptable>() : nullptr;
    // The bus's owner is a data asset: outside a game (tools, tests) it is the same asset.
    if (!owner) owner = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
    return owner ? &owner->GetEventBus() : nullptr;
}

RaceManager* FindRaceManager() { return RunningManager<RaceManager>(); }

}  // namespace game
