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

/// The counter of a refillable currency (the race tickets): the value over the maximum and,
/// while it is below the maximum, the time until the next unit comes back. Refreshed at start
/// and on every update of the currency; main thread.
class RefreshableCurrencyUI : public engine::Behaviour {
public:
    void Refresh();
    /// "+1 in 12m05s" while below the maximum, else empty.
    static std::string TimerText(int32_t current, int32_t max, int32_t secondsLeft);

    engine::Ref<RefreshableCurrency> refreshableCurrency;
    engine::Ref<engine::ui::Text> timerText;
    engine::Ref<engine::ui::Text> valueText;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(RefreshableCurrencyUI);
};

}  // namespace game
