#pragma once

#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/notifications/in_game_notification.h"

namespace pellwick {
class MainThreadExecutor;
}

namespace game {

/// The one queue of notices over the menus: pending notifications ordered by priority, shown
/// one at a time. The head is launched, stays until its owner ends it, and is then dropped; the
/// next is launched a frame later at the earliest. The display routine runs on the main-thread
/// executor, so no screen's closing stops it. A plain manager; nothing is saved. Main thread.
class InGameNotificationManager : public VIZORManager {
public:
    /// Wait before the first notice of a run of notices.
    static constexpr double START_DELAY_SECONDS = 0.25;

    InGameNotificationManager() : VIZORManager("InGameNotificationManager") {}

    int32_t Priority() const override { return 0; }

    /// Queues `notification` behind those of its priority or lower, but never before one already
    /// shown; drops it while one of its type is pending. Starts the display when idle.
    void AddNotification(const InGameNotificationPtr& notification);

    const std::vector<InGameNotificationPtr>& Notifications() const { return _notifications; }
    bool IsDisplaying() const { return _isDisplaying; }

    /// The manager of the running game; null outside it.
    static InGameNotificationManager* Instance();

protected:
    void OnStart() override;

private:
    REFLECT(InGameNotificationManager);

    void StartDisplay();
    static engine::Routine DisplayRoutine(InGameNotificationManager* host);
    /// One step on the head of the queue; false once the queue is empty.
    bool Step();

    pellwick::MainThreadExecutor* Executor();

    std::vector<InGameNotificationPtr> _notifications;
    /// Found on first use, and again once the one it found is gone.
    engine::Ref<pellwick::MainThreadExecutor> _lazyMainThreadExecutor;
    engine::Routine _displayRoutine;
    /// From the display's request to its end, including the frame it waits to be hosted.
    bool _isDisplaying = false;
};

}  // namespace game
