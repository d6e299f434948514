#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}
namespace game::events {
class RollingTimer;
}

namespace game::liveevents {

/// Counts an event's time down in a label, refreshed more often as the end nears, and tells
/// `onTimeUp` once the timer has run out. The timer belongs to its event and must outlive the
/// count; the count stops with the label's object.
class TimerDisplayer : public engine::Behaviour {
public:
    void StartTimer(events::RollingTimer* timer);
    void StopTimer();

    engine::Ref<engine::ui::Text> timerLabel;
    engine::Signal<> onTimeUp;

private:
    REFLECT(TimerDisplayer);

    static engine::Routine Countdown(TimerDisplayer* host);

    engine::Routine _routine;
    engine::Ref<events::RollingTimer> _timer;
};

}  // namespace game::liveevents
