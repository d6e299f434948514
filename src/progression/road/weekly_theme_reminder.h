#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/time/date_time.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

namespace uiflow {
class Payload;
class UIConfig;
}  // namespace uiflow

class Currency;
class TrophyRoadManager;
class WeeklyThemeManager;

/// A badge with the week's theme icon and the time left until the next Monday, shown on the
/// trophy road and on the home widget while the player's best trophies lie in the master league;
/// a tap opens the weekly rules alone. Main thread only.
class WeeklyThemeReminder : public engine::Behaviour {
public:
    /// Shows the badge (with a bump when `bumpAnim`) and starts the countdown; hides it outside
    /// the master league.
    void Open(bool bumpAnim);
    void Close();
    void OnButtonClicked();

    /// Whether the badge shows.
    bool IsShown() const { return _shown; }
    /// The Monday, at local midnight, the countdown runs to.
    engine::DateTime NextWeek() const { return _nextWeek; }
    /// The wait before the next refresh of the countdown for `secondsLeft`.
    static double RefreshDelaySeconds(int64_t secondsLeft);

    engine::Ref<engine::ui::Image> _currentWeekImage;
    engine::Ref<engine::ui::Text> _nextWeekTimer;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<Currency> _trophies;
    engine::Ref<engine::ui::Button> _button;
    engine::Ref<uiflow::UIConfig> _uiConfig;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    REFLECT(WeeklyThemeReminder);

    void OnMainPageOpen(const uiflow::Payload& payload);
    void ShowWeekImage();
    void SetShown(bool shown);
    void StopRoutines();
    engine::Routine CountdownRoutine();
    WeeklyThemeManager* Weekly();
    TrophyRoadManager* Road();

    engine::Ref<WeeklyThemeManager> _weeklyThemeManager;
    engine::Ref<TrophyRoadManager> _trophyRoadManager;
    engine::DateTime _today;
    engine::DateTime _nextWeek;
    engine::Routine _countdown;
    bool _shown = false;
    bool _listening = false;
};

}  // namespace game
