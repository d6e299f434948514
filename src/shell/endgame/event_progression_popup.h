#pragma once

#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "race/runtime/end_game_params.h"
#include "rewards/wheel/random_wheel_ui.h"
#include "shell/endgame/end_game_screens.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine
namespace game::ui {
class UIStateMachine;
}
namespace game::uiflow {
class GraphicUIThemeApplier;
}
namespace game::events {
class AGameEvent;
class GaugeUIProgression;
class LevelUIProgression;
class RandomUIProgression;
class UniqueRewardProgression;
}  // namespace game::events

namespace game {

class EventProgressionPopup;

/// The gauge of a gauge event on the result popup, and the flow of the reward wheel that some
/// gauge events' rankings give in place of a fixed gain: the wheel's prize fills the gauge or
/// goes to the reward page, and the wheel may be spun once more. Made by the popup and owned by
/// it; main thread only.
class GaugeProgressionHandler {
public:
    static constexpr const char* LOG_EMITTER = "GaugeProgressionHandler";

    explicit GaugeProgressionHandler(EventProgressionPopup& popup) : _eventProgressionPopup(popup) {}

    /// Fills the gauge from its value before the race to after it, or starts the wheel when
    /// the level's ranking gives one for the player's place; `stateToSet` is the popup's state.
    void HandleGaugeDisplay(const EndGameOpenParam& param, events::GaugeUIProgression& gaugeView,
                            std::string& stateToSet);
    /// The event goes on and the wheel has not been spun again in this result.
    bool CanReSpin(const EndGameOpenParam& param) const;
    /// Back to the event's lobby, or to the events page once the event is over or closed.
    void BackToMenu(const EndGameOpenParam& param, bool fromRewardPage);
    /// Opens the screen after an interstitial, or, behind the reward page, has the page reopen
    /// it after its own interstitial.
    static void OpenOrAddToReopen(uiflow::UIIds id, bool fromRewardPage, uiflow::Payload payload);

private:
    void PlainGauge(const EndGameOpenParam& param, events::GaugeUIProgression& gaugeView,
                    std::string& stateToSet);
    void StartGaugeWheel(const EndGameOpenParam& param, const std::string& wheelId);
    /// After a prize of the gauge's own currency: the gauge fills with it, and its milestones
    /// passed are granted.
    void ShowSubGauge(const EndGameOpenParam& param, const InventoryAnalyticsParams& analytics);
    void OnSubGaugeContinue(const EndGameOpenParam& param, bool hasGaugeRewards);

    EventProgressionPopup& _eventProgressionPopup;
    rewards::RandomWheelInitCallbackParams _randomWheelInitCallbackParams;
};

/// The result of an event race (`EventProgressionPopup`), over the result backdrop: the place,
/// then the event's progress in the layout of its kind (the ladder of levels, the gauge, the
/// reward wheel or the single reward), and the way on: tap to continue, or, after a lost level
/// with no free try left, pay the entry fee again or stop.
///
/// Opened without a race's result it is the fortune wheel alone, which the wheel's host drives.
class EventProgressionPopup : public ProgressionPopupBase {
public:
    static constexpr const char* LEVEL_STATE = "Level";
    static constexpr const char* RANDOM_STATE = "Random";
    static constexpr const char* GAUGE_STATE = "Gauge";
    static constexpr const char* UNIQUE_STATE = "Unique";
    /// The place alone, for a wheel event whose ranking names no wheel for the place.
    static constexpr const char* PLACE_STATE = "Place";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::EventProgressionPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// Lays the popup out for the event's kind; run again by the gauge's wheel for a respin.
    /// Throws std::runtime_error for a kind that has no layout.
    void SetProgressionScreenEvent(const EndGameOpenParam& param);
    /// Shows the tap-to-continue button half a second later.
    void DisplayTapToContinueEventProgression();
    /// Shows the fee to pay for another try, the stop button and the gems counter.
    void DisplayPriceContinueEventProgression();

    void OnTapToContinue();
    void OnEventStop();
    /// Closes without an interstitial and offers the entry fee again.
    void OnEventContinue();

    /// The tap-to-continue button's handler in place of `OnTapToContinue`, once; none restores
    /// it. The gauge's wheel uses it after its prize.
    void SetTapToContinueOverride(std::function<void()> handler) {
        _tapOverride = std::move(handler);
    }
    const std::shared_ptr<events::AGameEvent>& CurrentGameEvent() const {
        return _currentGameEvent;
    }
    /// The payload the popup was opened with, which the wheel's flows hand on.
    EndGameOpenParam& OpenParam() { return _openParam; }

    engine::Ref<engine::ui::Button> eventProgressionTapToContinueButton;
    engine::Ref<engine::ui::Button> eventPriceContinueButton;
    engine::Ref<engine::ui::Button> eventStopButton;
    engine::Ref<engine::SceneObject> gemsCounterSceneObject;
    engine::Ref<engine::ui::Text> continueEventGemsPrice;
    engine::Ref<engine::SceneObject> randomWheelProgression;
    engine::Ref<rewards::RandomWheelUI> randomWheelUI;
    engine::Ref<events::LevelUIProgression> levelUIProgression;
    engine::Ref<events::RandomUIProgression> randomUIProgression;
    engine::Ref<events::GaugeUIProgression> gaugeUIProgression;
    engine::Ref<events::UniqueRewardProgression> uniqueRewardProgression;
    engine::Ref<engine::ui::Text> currencyWonGauge;
    engine::Ref<ui::UIStateMachine> eventUIStateMachine;
    engine::Ref<uiflow::GraphicUIThemeApplier> uiThemeApplier;

protected:
    void Awake() override;

private:
    REFLECT(EventProgressionPopup);
    friend class GaugeProgressionHandler;

    void ShowLevelView(const EndGameOpenParam& param, int32_t levelIndex);
    /// False when the level's ranking names no wheel for the place: the popup shows no state.
    bool ShowWheelView(const EndGameOpenParam& param);
    void ShowUniqueView(const EndGameOpenParam& param);
    void HideButtons();
    void ShowWheelGroup(bool shown);
    void ApplyState(const std::string& state);
    engine::Routine ShowTapToContinueLater();

    std::shared_ptr<events::AGameEvent> _currentGameEvent;
    std::unique_ptr<GaugeProgressionHandler> _gaugeProgressionHandler;
    EndGameOpenParam _openParam;
    std::function<void()> _tapOverride;
    engine::Routine _tapToContinue;
};

}  // namespace game
