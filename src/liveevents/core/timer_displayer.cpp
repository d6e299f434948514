/*
 * Keeps at most one countdown routine running, which rewrites the label, sleeps for a delay worked
 * out from the seconds left and then checks the timer again.
 */
#include "liveevents/core/timer_displayer.h"

#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "events/rolling/rolling_timer.h"

namespace game::liveevents {

void TimerDisplayer::StartTimer(events::RollingTimer* timer) {
    StopTimer();
    _timer = engine::Ref<events::RollingTimer>(timer);
    _routine = Countdown(this);
}

void TimerDisplayer::StopTimer() {
    _routine.Stop();
    _timer = nullptr;
}

engine::Routine TimerDisplayer::Countdown(TimerDisplayer* host) {
    // Without a timer the routine ends silently: onTimeUp is kept for a count that had one.
    if (!host->_timer) co_return;
    while (true) {
        events::RollingTimer* timer = host->_timer.Get();
        // A reference that has become empty ends the count just as a timer no longer in progress
        // does, and listeners are told in both cases.
        if (!timer || !timer->IsInProgress()) {
            host->onTimeUp.Invoke();
            co_return;
        }
        const int64_t left = timer->GetRemainingSeconds();
        if (engine::ui::Text* label = host->timerLabel.Get())
            label->SetText(TimeManager::FormatTimeShort(left));
        co_await engine::WaitSeconds(std::chrono::duration<double>(
            TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(double(left)))));
    }
}

REGISTER_TYPE(TimerDisplayer, engine::Behaviour) {
    type.FullName("Game.LiveEvents.TimerDisplayer");
    type.Field("timerLabel", &TimerDisplayer::timerLabel);
}

}  // namespace game::liveevents
