/*
 * Registers the win condition and the race test types for reflection, and links a result viewer to
 * the race service. The service has nothing to load, so its start-up reports success at once. A
 * viewer then writes itself into the service when it wakes.
 */
#include "race/runtime/race_win_condition.h"

#include "engine/reflect/type_registry.h"
#include "race/runtime/track/race_behavior.h"
#include "services/core/services_manager.h"

namespace game {

REGISTER_TYPE(RaceWinCondition::WinCondition) {
    type.Value("Ranking", RaceWinCondition::WinCondition::Ranking);
}

REGISTER_TYPE(RaceWinCondition, engine::Object) {
    type.Field("winCondition", &RaceWinCondition::winCondition, engine::Optional);
    type.Field("rank", &RaceWinCondition::rank, engine::Optional);
}

engine::Task<pellwick::services::ServiceInitializationResponse> RaceService::AsyncInit() {
    co_return pellwick::services::ServiceInitializationResponse::Success();
}

REGISTER_TYPE(RaceService, pellwick::services::Service) {
    type.Field("CustomPermaBoost", &RaceService::CustomPermaBoost, engine::Optional);
    type.Field("PrintRaceGenerationLogs", &RaceService::PrintRaceGenerationLogs, engine::Optional);
}

// Each viewer that wakes overwrites the one before it, so the service points to the latest.
// Without a service the viewer stays unregistered.
void RaceResultViewer::Awake() {
    auto* service = pellwick::services::ServicesManager::Instance().GetService<RaceService>(true);
    if (service) service->ResultViewer = this;
}

REGISTER_TYPE(RaceResultViewer, engine::Behaviour) {
    type.Field("fileName", &RaceResultViewer::fileName, engine::Optional);
}

REGISTER_TYPE(RaceBehaviorChecker, engine::Behaviour) {
    type.Field("raceBehaviors", &RaceBehaviorChecker::raceBehaviors, engine::Optional);
}

}  // namespace game
