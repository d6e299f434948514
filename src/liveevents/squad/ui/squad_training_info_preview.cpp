/*
 * Keeps the event it was opened with and runs one status request in the background, with the
 * loading object shown around it. OnOpen starts Initialize, which waits for FetchOldSeason; the
 * event reaches the fetch through _squadEvent.
 */
#include "liveevents/squad/ui/squad_training_info_preview.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/squad_training_event.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {

void SquadTrainingInfoPreview::OnOpen(const uiflow::Payload& payload) {
    if (const auto* param = payload.TryAs<OpenParam>()) {
        _squadEvent = param->squadEvent;
        // OnOpen cannot wait for the task, so an exception from it goes to the background handler
        // instead of the caller.
        pellwick::extensions::TasksExtensions::HandleBackgroundException(Initialize());
        return;
    }
    pellwick::logging::ZemLog::Error(LogEmitter(),
                                     "Could not open SquadTrainingInfoPreview. Invalid payload "
                                     "type: " +
                                         payload.TypeName());
    uiflow::UIFlowManager::CloseElement(Id());
}

engine::Task<void> SquadTrainingInfoPreview::Initialize() {
    if (engine::SceneObject* shown = loading.Get()) shown->SetActive(true);
    co_await FetchOldSeason();
    // The ref is read again after the wait, as the object may be gone by now.
    if (engine::SceneObject* shown = loading.Get()) shown->SetActive(false);
}

engine::Task<void> SquadTrainingInfoPreview::FetchOldSeason() {
    // The local pointer keeps the event alive during the request, even if another opening replaces
    // _squadEvent.
    const std::shared_ptr<SquadTrainingEvent> event = _squadEvent;
    const std::shared_ptr<SquadStatus> saved = event ? event->LastSavedStatus() : nullptr;
    if (!saved || !event->NetworkHandler()) co_return;
    const std::string season = saved->seasonId.empty() ? FALLBACK_SEASON_ID : saved->seasonId;
    co_await event->NetworkHandler()->TryGetSquadStatus(season);
}

REGISTER_TYPE(SquadTrainingInfoPreview, uiflow::AUIFlowBehaviour) {
    type.Field("loading", &SquadTrainingInfoPreview::loading);
}

}  // namespace game::liveevents
