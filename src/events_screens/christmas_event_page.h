#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game {
class Currency;
}
namespace game::rewards {
class MagnetIconAnimator;
class MagnetIconManager;
}  // namespace game::rewards

namespace game::events {

class AGameEvent;
class GaugeRewardContainerUI;
class PerkChoiceGameEvent;

/// The page of a perk-choice event on a gauge road (`ChristmasEventPage`): its time left and
/// its road. What the event currency gained since the page was last shown flies into the gauge
/// at the next opening, and the milestones passed on the way are paid on the reward page. Its
/// back button and the back key lead to the events page.
class ChristmasEventPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* LIVE_OPS_PARAMETER = "live_ops";
    /// Followed by the event's id: the saved value of its currency that the page last showed.
    static constexpr const char* LAST_SHOWN_KEY_PREFIX = "christmas_event.last_shown_";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::ChristmasEventPage; }
    /// Takes the event center's current event; a page without a perk-choice event on a road
    /// shows nothing and binds no button.
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void StartTimer();
    /// Flies in what the event currency gained since the page last showed it (a saved value),
    /// or shows the value as it stands.
    void DequeueCurrency();
    /// Heard from the event currency, also while the page is closed.
    void QueueCurrency(int32_t currentValue, int32_t valueAdded);
    void OnCurrencyReachedGauge(int32_t count, int32_t total);
    void OnCurrencyAnimationEnd();
    void OnStartButtonClick();
    void OnBackButtonClick();

    bool HasReward() const { return _hasReward; }
    size_t QueuedCount() const { return _queuedCurrency.size(); }

    engine::Ref<GaugeRewardContainerUI> gaugeRewardContainerUI;
    engine::Ref<rewards::MagnetIconManager> magnetIconManager;
    engine::Ref<engine::ui::Button> startButton;
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::Text> timerText;
    engine::Ref<engine::Transform> startMagnet;
    engine::Ref<engine::Transform> targetMagnet;
    int32_t maxMagnetItemCount = 30;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(ChristmasEventPage);

    void BindButtons(bool bind);
    std::string LastShownKey() const;
    std::optional<int32_t> LastShownValue() const;
    void SetLastShownValue(int32_t value);
    void OnMagnetGlobalEnd(int32_t total);
    void StopMagnet();
    engine::Routine TimerRoutine();
    engine::Routine StartWhenShown();

    std::deque<int32_t> _queuedCurrency;
    engine::Ref<Currency> _eventCurrency;
    int32_t _initialValue = 0;
    int32_t _currencyToAdd = 0;
    int32_t _totalMagnet = 0;
    bool _hasReward = false;
    bool _startWhenShown = false;
    std::shared_ptr<rewards::MagnetIconAnimator> _magnetAnimator;
    std::shared_ptr<AGameEvent> _linkedEvent;
    std::shared_ptr<PerkChoiceGameEvent> _currentGameEvent;
    engine::Routine _timerRoutine;
    engine::Routine _showRoutine;
};

}  // namespace game::events
