/*
 * Shows the week's theme icon with a countdown to the next Monday, but only while the player's
 * best trophies lie in the range of the weekly theme league. The open event of the configured
 * page, or a direct call, leads to `Open`, which hides the badge, checks the range, and then shows
 * it and starts the countdown routine. That routine rewrites the label at intervals that shrink as
 * the deadline nears. `_shown` tells the focus handler whether a countdown is worth restarting,
 * and `_listening` tells `OnDestroy` whether there is a page listener to take away.
 */
#include "progression/road/weekly_theme_reminder.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "core/time/date_extensions.h"
#include "core/time/time_manager.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/currencies/currency.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_open_params.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;

namespace {
constexpr int64_t SecondsPerHour = 3600;
constexpr int64_t SecondsPerDay = 24 * SecondsPerHour;
}  // namespace

// Both bounds belong to the slower step: 86400 seconds left gives 180 and 86399 gives 60, while
// 3600 gives 60 and 3599 gives 1. Negative values also give 1, so the countdown loop always gets a
// positive wait.
double WeeklyThemeReminder::RefreshDelaySeconds(int64_t secondsLeft) {
    if (secondsLeft >= SecondsPerDay) return 180;
    if (secondsLeft >= SecondsPerHour) return 60;
    return 1;
}

// Looks the manager up on first use and keeps it. While there is no game manager the result is
// null and the next call tries again, so callers must check it.
WeeklyThemeManager* WeeklyThemeReminder::Weekly() {
    if (!_weeklyThemeManager)
        if (GameManager* game = GameManager::Instance())
            _weeklyThemeManager = game->GetManager<WeeklyThemeManager>();
    return _weeklyThemeManager.Get();
}

TrophyRoadManager* WeeklyThemeReminder::Road() {
    if (!_trophyRoadManager)
        if (GameManager* game = GameManager::Instance())
            _trophyRoadManager = game->GetManager<TrophyRoadManager>();
    return _trophyRoadManager.Get();
}

void WeeklyThemeReminder::Awake() {
    // Hidden from the start; the badge appears only once `Open` has checked the trophies.
    SetShown(false);
    ShowWeekImage();
    if (_uiConfig) {
        UIFlowManager::AddListener(
            UIFlowManager::State::Open, *_uiConfig,
            uiflow::CallbackDelegate(this, &WeeklyThemeReminder::OnMainPageOpen), 0);
        _listening = true;
    }
}

void WeeklyThemeReminder::OnDestroy() {
    if (_listening && _uiConfig)
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, *_uiConfig,
            uiflow::CallbackDelegate(this, &WeeklyThemeReminder::OnMainPageOpen));
    // The flag falls even if the config is gone by now, when no listener can be removed.
    _listening = false;
    if (_button) _button->onClick.Remove(this, &WeeklyThemeReminder::OnButtonClicked);
}

void WeeklyThemeReminder::OnMainPageOpen(const uiflow::Payload&) {
    StopRoutines();
    Open(false);
}

void WeeklyThemeReminder::ShowWeekImage() {
    WeeklyThemeManager* weekly = Weekly();
    // Without a manager or a current theme the image keeps the sprite it had.
    if (!_currentWeekImage || !weekly || !weekly->WeeklyTheme()) return;
    const std::string sprite = ResourceSpriteName(weekly->WeeklyTheme()->TagSprite());
    if (!sprite.empty()) _currentWeekImage->SetSprite(sprite);
}

void WeeklyThemeReminder::SetShown(bool shown) {
    _shown = shown;
    if (!_canvasGroup) return;
    // The object stays active and is hidden through its canvas group, so alpha, interaction and
    // raycasts must change together; otherwise an invisible badge could still take taps.
    _canvasGroup->SetAlpha(shown ? 1.f : 0.f);
    _canvasGroup->SetInteractable(shown);
    _canvasGroup->SetBlocksRaycasts(shown);
}

void WeeklyThemeReminder::StopRoutines() { _countdown.Stop(); }

void WeeklyThemeReminder::Open(bool bumpAnim) {
    // Hiding first means that every early return below leaves the badge hidden.
    SetShown(false);
    TrophyRoadManager* road = Road();
    if (!road || !_trophies) {
        StopRoutines();
        return;
    }
    const LeaguePtr master = road->WeeklyThemeLeague();
    const int32_t best = _trophies->MaxCurrencyReached();
    // The range includes its lower bound and excludes its upper one. If the league began at 5000
    // trophies and the champion value were 8000, a best of 5000 or 7999 would show the badge, and
    // 4999 or 8000 would not. The best count is used, so losing trophies does not hide it.
    if (!master || best < master->Trophies() || best >= road->ChampionTrophiesValue()) {
        StopRoutines();
        return;
    }
    if (bumpAnim && _currentWeekImage) {
        engine::Transform& icon = _currentWeekImage->GetTransform();
        engine::animation::Sequence::Create(*_currentWeekImage)
            .Append(engine::animation::Tweens::LocalScale(icon, {1.2f, 1.2f, 1.2f}, 0.1f))
            .Append(engine::animation::Tweens::LocalScale(icon, {1, 1, 1}, 0.05f));
    }
    ShowWeekImage();
    SetShown(true);
    if (_button) {
        // `Open` can run many times without a `Close` between, so the handler is removed before it
        // is added and one tap opens the rules once.
        _button->onClick.Remove(this, &WeeklyThemeReminder::OnButtonClicked);
        _button->onClick.Add(this, &WeeklyThemeReminder::OnButtonClicked);
    }
    _today = WeeklyThemeManager::LocalNow();
    _nextWeek = DateExtensions::GetNextWeekday(_today, engine::DayOfWeek::Monday,
                                               engine::DateTimeKind::Local);
    // The old loop is stopped before a new one starts, so that two never write the same label.
    // `_nextWeek` has to be set by then, as the routine reads it.
    _countdown.Stop();
    _countdown = CountdownRoutine();
}

engine::Routine WeeklyThemeReminder::CountdownRoutine() {
    while (true) {
        _today = WeeklyThemeManager::LocalNow();
        // Rounded down to whole seconds: 90.7 seconds left counts as 90. Once Monday has passed
        // the value is negative, and the label is held at zero.
        const auto left = static_cast<int64_t>(std::floor((_nextWeek - _today).TotalSeconds()));
        if (_nextWeekTimer)
            _nextWeekTimer->SetText(TimeManager::FormatTimeShort(std::max<int64_t>(left, 0)));
        co_await engine::WaitSeconds(std::chrono::duration<double>(RefreshDelaySeconds(left)));
    }
}

void WeeklyThemeReminder::OnApplicationFocus(bool focused) {
    // Restarting recomputes the label from the present clock instead of leaving it to a wait of up
    // to three minutes begun before focus was lost. A hidden badge has no countdown to restart.
    if (!focused || !_shown) return;
    _countdown.Stop();
    _countdown = CountdownRoutine();
}

void WeeklyThemeReminder::Close() {
    if (_button) _button->onClick.Remove(this, &WeeklyThemeReminder::OnButtonClicked);
    SetShown(false);
    StopRoutines();
}

void WeeklyThemeReminder::OnButtonClicked() {
    UIFlowManager::OpenElement(uiflow::UIIds::PopupWeeklyThemeRules,
                               uiflow::Payload::Of(WeeklyThemeRulesOpenParam{false}),
                               uiflow::OpenType::STACK);
}

REGISTER_TYPE(WeeklyThemeReminder, engine::Behaviour) {
    using R = WeeklyThemeReminder;
    type.Field("_currentWeekImage", &R::_currentWeekImage);
    type.Field("_nextWeekTimer", &R::_nextWeekTimer);
    type.Field("_canvasGroup", &R::_canvasGroup);
    type.Field("_trophies", &R::_trophies);
    type.Field("_button", &R::_button);
    // The only optional reference: without it `Awake` adds no page listener, and the badge shows
    // only when other code calls `Open`.
    type.Field("_uiConfig", &R::_uiConfig, engine::Optional);
    type.Method("Open", &R::Open);
    type.Method("Close", &R::Close);
    type.Method("OnButtonClicked", &R::OnButtonClicked);
}

}  // namespace game
