#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "missions/mission_timer.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class Text;
}

namespace game::missions {

/// A countdown label: writes the time left on a timer into its pattern, where ":x:" stands for
/// the time, refreshed every minute with a day or more left, every 10 seconds with an hour or
/// more, and every half second below. It runs while its screen is open and it is enabled.
class TimerText : public uiflow::UIFlowComponent {
public:
    static constexpr const char* PATTERN = ":x:";

    /// Counts `timer` down; a non-empty `text` becomes the pattern, none keeps the label's.
    void SetTimer(std::shared_ptr<const RollingCountdown> timer,
                  std::optional<std::string> text = std::nullopt);
    void Init();
    /// The label's own text as the pattern: empty gives ":x:", and a text without ":x:" gets
    /// " :x:" after it.
    void InitText();
    void SetText(std::string text) { textSample = std::move(text); }
    void StopTextRefresher();

    const std::string& TextSample() const { return textSample; }
    bool IsRefreshing() const { return textRoutine.IsRunning(); }
    /// The wait before the next refresh, in seconds, as the routine last chose it.
    float CurrentDelay() const { return _delay; }

    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    engine::Ref<engine::ui::Text> text;
    std::string textSample;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(TimerText);
    engine::Routine RefreshRoutine();
    void Write(int64_t remaining);

    std::shared_ptr<const RollingCountdown> _rollingTimer;
    engine::Routine textRoutine;
    bool _pendingInit = false;
    float _delay = 0;
};

}  // namespace game::missions
