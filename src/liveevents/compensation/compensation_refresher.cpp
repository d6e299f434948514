/*
 * Turns the end of a support session into a fresh read of the player's compensations. The event
 * handler only queues work on the main-thread executor; the queued function starts a coroutine
 * that fetches the player's data and then has the compensation service rebuild its list. The fetch
 * has to come first, because the service reads from the data cache. When a step fails, the
 * coroutine ends early and the service keeps the list it had.
 */
#include "liveevents/compensation/compensation_refresher.h"

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/base/log.h"
#include "extensions/tasks/tasks_extensions.h"
#include "liveevents/compensation/compensation_service.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "services/threading/main_thread_executor.h"

namespace game::liveevents {
namespace {

constexpr const char* LOG_EMITTER = "CompensationRefresher";

// Nothing awaits the task, so it goes to the background exception handler; dropped here, an
// exception that escapes the refresh would have no one to receive it.
void StartRefresh() {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        CompensationRefresher::Refresh());
}

}  // namespace

void CompensationRefresher::OnSupportEvent(const std::string& name) {
    if (name != SESSION_ENDED_EVENT) return;
    auto* executor =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::MainThreadExecutor>();
    if (!executor) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER, "No main-thread executor to refresh on");
        return;
    }
    executor->ExecuteInUpdate(&StartRefresh);
}

engine::Task<void> CompensationRefresher::Refresh() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) {
        pellwick::logging::ZemLog::Warning(LOG_EMITTER, "[Refresh] no data cache to fetch");
        co_return;
    }
    bool fetched = false;
    try {
        fetched = co_await cache->FetchData();
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Exception(LOG_EMITTER, error);
        co_return;
    }
    // A false answer is an expected outcome, unlike the exception above, so it is logged as
    // information only.
    if (!fetched) {
        engine::Log::Info(
            "[Refresh] the player's data could not be fetched; the compensations stay as they were",
            LOG_EMITTER);
        co_return;
    }
    using pellwick::compensation::CompensationService;
    CompensationService* service = CompensationService::Instance();
    if (!service) co_return;
    service->RefreshCompensation();
    engine::Log::Info("[Refresh] the compensations were read again after a support session",
                      LOG_EMITTER);
}

}  // namespace game::liveevents
