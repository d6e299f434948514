/*
 * Plays the progress banner for notices that arrive on the event bus. Awake hides the banner and
 * has it subscribed once the game has started; after that a notification goes to OnOpen, which
 * starts FillRoutine unless one is running. The stored notification stands for a debt to the
 * mission manager: while it is set, OnCloseFillMission is still owed, and either the end of
 * FillRoutine or OnDestroy pays it. The listening flag and the shared count of banners change
 * together.
 */
#include "missions_screens/fill_mission.h"

#include <chrono>
#include <string>

#include "core/events/event_bus.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "missions/data/missions_data.h"
#include "missions/mission.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions/season_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game::missions {
namespace {

std::string Clip(const char* name) { return std::string("missions/clips/") + name; }

}  // namespace

void FillMission::Awake() {
    if (canvas) canvas->SetAlpha(0);
    if (GameManager* game = GameManager::Instance()) {
        if (GameManager::IS_STARTED) {
            OnGameStarted();
        } else {
            game->onStartFinishedEvents.Add(this, &FillMission::OnGameStarted);
        }
    }
}

void FillMission::OnDestroy() {
    if (GameManager* game = GameManager::Instance()) game->onStartFinishedEvents.RemoveAllOf(this);
    // The flag tells whether OnGameStarted raised the shared count, so the count is lowered once
    // at most, and also when the bus is already gone.
    if (_listening) {
        if (events::EventBus* bus = MissionContext::Bus())
            bus->RemoveListener(this, &FillMission::OnNotification);
        _listening = false;
        --MissionManager::ProgressBanners();
    }
    // A notice cut short by the scene's end is ended, so that the queue does not wait for it.
    if (_missionNotification)
        if (MissionManager* missions = MissionContext::Missions()) missions->OnCloseFillMission();
}

void FillMission::OnGameStarted() {
    // A second call would add the listener again and count this one banner twice.
    if (_listening) return;
    if (events::EventBus* bus = MissionContext::Bus()) {
        bus->AddListener(this, &FillMission::OnNotification);
        _listening = true;
        // Counted only once it hears the notices: until then a notice ends at once rather than
        // wait for a banner that cannot play it.
        ++MissionManager::ProgressBanners();
    }
}

void FillMission::OnNotification(MissionNotificationEvent event) {
    OnOpen(std::move(event.missionNotification));
}

void FillMission::OnOpen(std::shared_ptr<MissionNotification> notification) {
    if (_fillingMission.IsRunning() || !notification) return;
    _missionNotification = std::move(notification);
    _fillingMission = FillRoutine();
}

// The length is looked up by the clip's name, not read from the player, so the routine keeps its
// timing even when no player is set.
float FillMission::PlayClip(const char* name) {
    const std::string clip = Clip(name);
    if (animation) animation->Play(clip);
    return engine::animation::ClipPlayer::ClipLength(clip);
}

// The offset moves both numbers of the text but not the gauge: count 2 of 5 with offset 1 reads
// 3/6 while the gauge stands at 0.4. A total of zero gives an empty gauge rather than a division
// by zero.
void FillMission::ShowCount(int32_t count, int32_t total, int32_t offset) {
    if (sliderText) sliderText->SetText(std::to_string(count + offset) + "/" + std::to_string(total + offset));
    if (slider) slider->SetValue(total > 0 ? static_cast<float>(count) / static_cast<float>(total) : 0.f);
}

engine::Routine FillMission::FillRoutine() {
    // Held by the routine itself, so that the mission outlives the waits below. Without a mission
    // the routine drops straight to the closing steps, and the queue still gets its answer.
    const std::shared_ptr<AMission> mission =
        _missionNotification ? _missionNotification->Mission() : nullptr;
    if (mission) {
        const int32_t offset = mission->TextValueOffset();
        const int32_t previous = mission->PreviousCount();
        const int32_t current = mission->CurrentCount();
        const int32_t total = mission->TotalCount();
        const int32_t delta = current - previous;
        if (canvas) canvas->SetAlpha(1);
        ApplyOwnTheme();
        if (description) description->SetText(mission->MissionDescription());
        ShowCount(previous, total, offset);
        co_await engine::WaitRealtime(std::chrono::duration<double>(PlayClip(ANIM_OPEN)));
        // From 2 to 6 the delta is 4: at 0.25 seconds moved is 2, so the text shows 4 and the
        // gauge stands at 4 / total. The text rounds halves to even, so a moved of 0.5 shows no
        // step yet and 1.5 shows two; the gauge takes the unrounded value and glides.
        for (double t = 0; t < TRANSITION_TIME; t += engine::Clock::UnscaledDeltaTime()) {
            const double moved = t / TRANSITION_TIME * delta;
            const int32_t shown = previous + static_cast<int32_t>(engine::RoundHalfToEven(moved));
            if (sliderText)
                sliderText->SetText(std::to_string(shown + offset) + "/" + std::to_string(total + offset));
            if (slider && total > 0) slider->SetValue(static_cast<float>((moved + previous) / total));
            co_await engine::NextFrame();
        }
        // The last pass of the loop has t below the full time, so the exact end values are set
        // here.
        ShowCount(current, total, offset);
        if (mission->IsClaimable()) {
            co_await engine::WaitRealtime(std::chrono::duration<double>(PlayClip(ANIM_COMPLETE)));
        } else {
            co_await engine::WaitRealtime(std::chrono::duration<double>(COOLDOWN_TIME));
        }
        co_await engine::WaitRealtime(std::chrono::duration<double>(PlayClip(ANIM_CLOSE)));
    }
    if (canvas) canvas->SetAlpha(0);
    // Both fields are cleared before the manager is told: a notice sent from within that call
    // would be refused by OnOpen while the routine still counted as running.
    _fillingMission = {};
    _missionNotification = nullptr;
    if (MissionManager* missions = MissionContext::Missions()) missions->OnCloseFillMission();
}

void FillMission::ApplyOwnTheme() {
    SeasonManager* seasons = MissionContext::Seasons();
    const SeasonItemPtr& season = seasons ? seasons->SeasonItemData() : SeasonItemPtr{};
    if (!season || season->ThemeId().empty()) return;
    uiflow::GraphicUITheme* theme = nullptr;
    if (uiflow::GraphicUIThemeManager::TryGetThemeFromName(season->ThemeId(), theme) && theme) {
        if (graphicUIThemeApplier) graphicUIThemeApplier->ApplyTheme(theme);
        return;
    }
    ApplyDefaultTheme();
}

void FillMission::ApplyDefaultTheme() {
    uiflow::GraphicUITheme* theme = nullptr;
    // Both the result and the pointer are checked; when either fails, the banner keeps the look it
    // has.
    if (!uiflow::GraphicUIThemeManager::TryGetThemeFromName(DEFAULT_THEME, theme) || !theme) {
        pellwick::logging::ZemLog::Error(
            "GetType", "Could not find default theme for mission with theme: theme_mission_center_page_default");
        return;
    }
    if (graphicUIThemeApplier) graphicUIThemeApplier->ApplyTheme(theme);
}

REGISTER_TYPE(FillMission, engine::Behaviour) {
    type.FullName("Game.Missions.FillMission");
    type.Field("canvas", &FillMission::canvas);
    type.Field("animation", &FillMission::animation);
    type.Field("description", &FillMission::description);
    type.Field("sliderText", &FillMission::sliderText);
    type.Field("graphicUIThemeApplier", &FillMission::graphicUIThemeApplier, engine::Optional);
    type.Field("slider", &FillMission::slider);
}

}  // namespace game::missions
