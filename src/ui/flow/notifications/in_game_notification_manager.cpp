/*
 * Shows queued notices one after another from a routine that looks at the head of the queue once a
 * frame. AddNotification places a notice and starts the routine if none is running; Step then
 * moves the head along by its Status, which is the only link between the queue and the notice's
 * owner. The routine ends when the queue is empty, and the next notice starts a new one.
 */
#include "ui/flow/notifications/in_game_notification_manager.h"

#include "core/managers/plain_managers.h"

#include <chrono>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace game {

using Status = InGameNotificationStatus;

InGameNotificationManager* InGameNotificationManager::Instance() {
    return RunningManager<InGameNotificationManager>();
}

void InGameNotificationManager::OnStart() {
    _notifications.clear();
    SetIsStarted(true);
}

void InGameNotificationManager::AddNotification(const InGameNotificationPtr& notification) {
    if (!notification) return;
    size_t at = 0;
    for (; at < _notifications.size(); ++at) {
        const InGameNotification& queued = *_notifications[at];
        // A finished notice may still wait here for its removal; it does not block a new one of
        // its type.
        if (queued.Status != Status::Finished &&
            queued.NotificationType == notification->NotificationType) {
            return;
        }
        // Strictly lower, so equal priorities keep their order of arrival. With waiting priorities
        // 0 and 5, a new 3 goes in at position 1.
        if (notification->Priority < queued.Priority && queued.Status == Status::None) break;
    }
    _notifications.insert(_notifications.begin() + static_cast<std::ptrdiff_t>(at), notification);
    // A display stopped from outside (its host went away) is started again.
    const bool stopped = _displayRoutine.Status() != engine::TaskStatus::Pending;
    if (!_isDisplaying || stopped) StartDisplay();
}

void InGameNotificationManager::StartDisplay() {
    _isDisplaying = true;
    _displayRoutine = {};
    pellwick::MainThreadExecutor* executor = Executor();
    if (!executor) {
        // Without the services (a bare test scene) the manager hosts its own display.
        _displayRoutine = DisplayRoutine(this);
        return;
    }
    // The executor may call back after the manager is gone; the Ref then tests false and an empty
    // routine is returned.
    const engine::Ref<InGameNotificationManager> self(this);
    executor->ExecuteFrameRoutine([self]() -> engine::Routine {
        if (!self) return {};
        self->_displayRoutine = DisplayRoutine(self.Get());
        return self->_displayRoutine;
    });
}

pellwick::MainThreadExecutor* InGameNotificationManager::Executor() {
    if (!_lazyMainThreadExecutor) {
        _lazyMainThreadExecutor = pellwick::services::ServicesManager::Instance()
                                      .GetService<pellwick::MainThreadExecutor>();
    }
    return _lazyMainThreadExecutor.Get();
}

bool InGameNotificationManager::Step() {
    if (_notifications.empty()) return false;
    // A copy of the pointer, so the notice stays alive through its launch even if the queue
    // changes meanwhile.
    const InGameNotificationPtr head = _notifications.front();
    switch (head->Status) {
        case Status::Finished:
            _notifications.erase(_notifications.begin());
            break;
        case Status::None:
            head->LaunchNotification();
            break;
        case Status::Started:
            break;
    }
    return true;
}

engine::Routine InGameNotificationManager::DisplayRoutine(InGameNotificationManager* host) {
    // Waited once per run, not between notices.
    co_await engine::WaitSeconds(std::chrono::duration<double>(START_DELAY_SECONDS));
    while (host->Step()) co_await engine::NextFrame{};
    host->_isDisplaying = false;
}

REGISTER_TYPE(InGameNotificationManager, VIZORManager) {
    type.FullName("Game.InGameNotificationManager");
}

QUORVANE_PLAIN_MANAGER(InGameNotificationManager);

}  // namespace game
