#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}

namespace game {

class RefreshableCurrency;

/// The main tickets' counter, "3/5", and the countdown to the next one, "+1 in 04:12", which is
/// empty while the tickets are full. It listens through the refillable currency, whose timer
/// drops its own listeners at every new period, and stops listening when destroyed.
class TicketsWidget : public engine::Behaviour {
public:
    void UpdateTimerText();
    void OnTimerEnd() { UpdateTimerText(); }

    engine::Ref<engine::ui::Text> _timerText;
    engine::Ref<engine::ui::Text> _valueText;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(TicketsWidget);

    void Resolve();

    engine::Ref<RefreshableCurrency> _currency;
    std::string _timerLine;  // the timer's text, kept so that its room is reused
    std::string _timeLeft;
};

}  // namespace game
