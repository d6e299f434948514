/*
 * Turns a captured log entry into a short-lived text and a fading coloured vignette, and keeps the
 * on/off switch of each log kind. An entry enters through TryShowNotification, which looks up the
 * settings of its kind, borrows a text from the view's pool and starts the vignette. The text then
 * animates in its own Update and hands itself back through OnTextHidden. Text and vignette each
 * count down in seconds and disable their component when the time is up. NotificationCommands
 * connects to this only through the settings: SaveSettings writes the enabledOnDevice flags that
 * TryShowNotification checks.
 */
#include "devtools/console/notification_view.h"

#include <algorithm>

#include "devtools/console/log_system.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace pellwick::ingame::editor {
namespace {

// This build runs on the device itself: there is no authoring environment around it.
constexpr bool kInsideDevelopmentEnvironment = false;

constexpr float kRise = 200;

}  // namespace

// Records the resting position that Show and Update measure from, so it has to run before the
// first Show moves the text.
void NotificationText::Awake() {
    if (!_rectTransform) _rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    if (_canvasGroup) _canvasGroup->SetAlpha(0);
    if (_rectTransform) _originalAnchoredPosition = _rectTransform->AnchoredPosition();
    _animationAnchoredPosition = _originalAnchoredPosition;
}

void NotificationText::Setup(NotificationView& parentView) { _parentView = &parentView; }

void NotificationText::Show(const LogEntry& entry, const NotificationsViewSettings& settings) {
    // A text without screen time still goes through Hide, because it has already left the pool and
    // would otherwise not return to it.
    if (settings.messageOnScreenTime <= 0) {
        Hide();
        return;
    }
    // The setting is in milliseconds: 1500 becomes 1.5 seconds. The total stays fixed as the
    // divisor in Update, and the check above keeps it above zero.
    _totalAnimationTime = _animationTime = settings.messageOnScreenTime / 1000.0f;
    if (_textField) {
        _textField->SetText(entry.GetLogShortDescription());
        _textField->SetColor(settings.color);
    }
    if (_canvasGroup) _canvasGroup->SetAlpha(1);
    // A reused text was left at the top of its last rise, so it is put back before it becomes
    // visible again.
    _animationAnchoredPosition = _originalAnchoredPosition;
    if (_rectTransform) _rectTransform->SetAnchoredPosition(_animationAnchoredPosition);
    SetEnabled(true);
}

void NotificationText::Update() {
    // Catches a text that is enabled without having been shown; its total time is still 0, and the
    // division below would be 0 / 0.
    if (_animationTime <= 0) {
        Hide();
        return;
    }
    _animationTime -= float(engine::Clock::UnscaledDeltaTime());
    // Share of the time that is left, from 1 down to 0. With a total of 2 s and 0.5 s left it is
    // 0.25, so the text sits 200 * 0.75 = 150 units above its resting place. The clamp stops the
    // last frame, which may overshoot below zero, from lifting it past 200.
    const float left = std::clamp(_animationTime / _totalAnimationTime, 0.0f, 1.0f);
    _animationAnchoredPosition = {_originalAnchoredPosition.x,
                                  _originalAnchoredPosition.y + kRise * (1 - left)};
    if (_rectTransform) _rectTransform->SetAnchoredPosition(_animationAnchoredPosition);
    if (_animationTime <= 0) Hide();
}

// Can run more than once for the same showing; OnTextHidden copes with the repeat. Zeroing the
// time also makes IsShowing false when the text is hidden early.
void NotificationText::Hide() {
    _animationTime = 0;
    if (_canvasGroup) _canvasGroup->SetAlpha(0);
    SetEnabled(false);
    if (NotificationView* view = _parentView.Get()) view->OnTextHidden(*this);
}

void NotificationView::Awake() {
    if (_vignetteCanvasGroup) _vignetteCanvasGroup->SetAlpha(0);
    SetEnabled(false);
}

void NotificationView::TryShowNotification(const LogEntry& entry) {
    NotificationsViewSettings& settings =
        InGameEditor::Instance().notificationSettings.GetSettings(entry.GetLogType());
    const bool enabled =
        kInsideDevelopmentEnvironment ? settings.enabledOnEditor : settings.enabledOnDevice;
    if (!enabled) return;
    ShowNotification(entry, settings);
}

// Does not look at the enabled switches, so a direct call shows the entry even when its kind is
// off.
void NotificationView::ShowNotification(const LogEntry& entry,
                                        const NotificationsViewSettings& settings) {
    GetNotificationText().Show(entry, settings);
    DoPushAnimation(settings);
}

// Takes an idle text from the back of the pool, or makes one when none is left, so the number of
// texts follows the largest number in use at once. References whose text is gone are dropped only
// when they reach the back. The text returned stays out of the pool until its Hide runs.
NotificationText& NotificationView::GetNotificationText() {
    while (!_pool.empty() && !_pool.back()) _pool.pop_back();
    if (_pool.empty()) {
        engine::SceneObject& made =
            engine::Addressables::Instantiate(_notificationTextPrefab, _textContainer.Get());
        made.SetName("NotificationText" + std::to_string(++_made));
        auto* text = made.GetComponent<NotificationText>();
        if (!text) text = &made.AddComponent<NotificationText>();
        text->Setup(*this);
        // The new text goes into the pool just to be taken out again below, so new and reused
        // texts share one exit.
        _pool.emplace_back(text);
    }
    NotificationText* text = _pool.back().Get();
    _pool.pop_back();
    return *text;
}

// The scan keeps a text from being pooled twice; with two places in the pool it could be lent to
// two entries, and the second would overwrite the first.
void NotificationView::OnTextHidden(NotificationText& text) {
    for (const auto& idle : _pool) {
        if (idle.Get() == &text) return;
    }
    _pool.emplace_back(&text);
}

// There is a single vignette, so a new entry restarts it with its own colour and time. An entry
// with no vignette time leaves a running one untouched.
void NotificationView::DoPushAnimation(const NotificationsViewSettings& settings) {
    if (settings.vignetteOnScreenTime <= 0) return;
    _vignetteTotalTime = _vignetteTime = settings.vignetteOnScreenTime / 1000.0f;
    if (_vignetteImage) _vignetteImage->SetColor(settings.color);
    if (_vignetteCanvasGroup) _vignetteCanvasGroup->SetAlpha(1);
    SetEnabled(true);
}

void NotificationView::Update() {
    // Alpha falls in a straight line: with 0.25 s left of 1 s it is 0.25. The frame that uses up
    // the time falls through to the lines below, which clear the vignette and stop further
    // updates.
    if (_vignetteTime > 0) {
        _vignetteTime -= float(engine::Clock::UnscaledDeltaTime());
        const float alpha = std::clamp(_vignetteTime / _vignetteTotalTime, 0.0f, 1.0f);
        if (_vignetteCanvasGroup) _vignetteCanvasGroup->SetAlpha(alpha);
        if (_vignetteTime > 0) return;
    }
    if (_vignetteCanvasGroup) _vignetteCanvasGroup->SetAlpha(0);
    SetEnabled(false);
}

float NotificationView::VignetteAlpha() const {
    return _vignetteCanvasGroup ? _vignetteCanvasGroup->Alpha() : 0.0f;
}

bool NotificationCommands::GetEnabledValue(const char* key, int logType) {
    // Only a stored 1 counts as on; any other stored number means off, even if the asset's switch
    // is on.
    if (engine::Preferences::HasKey(key)) return engine::Preferences::GetInt(key) == 1;
    return InGameEditor::Instance().notificationSettings.GetSettings(logType).enabledOnDevice;
}

void NotificationCommands::Awake() {
    exceptionEnabled = GetEnabledValue(EXCEPTION_PLAYER_PREF_KEY, int(LogType::Exception));
    errorEnabled = GetEnabledValue(ERROR_PLAYER_PREF_KEY, int(LogType::Error));
    warningEnabled = GetEnabledValue(WARNING_PLAYER_PREF_KEY, int(LogType::Warning));
    assertEnabled = GetEnabledValue(ASSERT_PLAYER_PREF_KEY, int(LogType::Assert));
    logEnabled = GetEnabledValue(LOG_PLAYER_PREF_KEY, int(LogType::Log));
}

// Applies the switches at once through the shared settings and stores them as 1 or 0, the form
// GetEnabledValue reads back.
void NotificationCommands::SaveSettings() {
    NotificationSettings& settings = InGameEditor::Instance().notificationSettings;
    // Ties each key to its kind and its field. A new log kind needs a row here and a matching line
    // in Awake.
    const std::pair<const char*, std::pair<int, bool>> switches[] = {
        {EXCEPTION_PLAYER_PREF_KEY, {int(LogType::Exception), exceptionEnabled}},
        {ERROR_PLAYER_PREF_KEY, {int(LogType::Error), errorEnabled}},
        {WARNING_PLAYER_PREF_KEY, {int(LogType::Warning), warningEnabled}},
        {ASSERT_PLAYER_PREF_KEY, {int(LogType::Assert), assertEnabled}},
        {LOG_PLAYER_PREF_KEY, {int(LogType::Log), logEnabled}},
    };
    for (const auto& [key, kindAndOn] : switches) {
        settings.GetSettings(kindAndOn.first).enabledOnDevice = kindAndOn.second;
        engine::Preferences::SetInt(key, kindAndOn.second ? 1 : 0);
    }
}

REGISTER_TYPE(NotificationText, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.NotificationText")
        .Field("_canvasGroup", &NotificationText::_canvasGroup, engine::Optional)
        .Field("_rectTransform", &NotificationText::_rectTransform, engine::Optional)
        .Field("_textField", &NotificationText::_textField, engine::Optional);
}

REGISTER_TYPE(NotificationView, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.NotificationView")
        .Field("_vignetteCanvasGroup", &NotificationView::_vignetteCanvasGroup, engine::Optional)
        .Field("_vignetteImage", &NotificationView::_vignetteImage, engine::Optional)
        .Field("_textContainer", &NotificationView::_textContainer, engine::Optional)
        .Field("_notificationTextPrefab", &NotificationView::_notificationTextPrefab);
}

REGISTER_TYPE(NotificationCommands, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.NotificationCommands")
        .Field("exceptionEnabled", &NotificationCommands::exceptionEnabled)
        .Field("errorEnabled", &NotificationCommands::errorEnabled)
        .Field("warningEnabled", &NotificationCommands::warningEnabled)
        .Field("assertEnabled", &NotificationCommands::assertEnabled)
        .Field("logEnabled", &NotificationCommands::logEnabled)
        .Method("Save", &NotificationCommands::Save);
}

// Flipping an exposed field changes only this object; the settings and the stored values follow
// when Save runs.
EXPOSE_MEMBERS(NotificationCommands) {
    const ExposeSettings group{.GroupName = "Error Notifications"};
    expose.Class()
        .Field("exceptionEnabled", ExposeFieldAttribute(group))
        .Field("errorEnabled", ExposeFieldAttribute(group))
        .Field("warningEnabled", ExposeFieldAttribute(group))
        .Field("assertEnabled", ExposeFieldAttribute(group))
        .Field("logEnabled", ExposeFieldAttribute(group))
        .Method(
            "Save", &NotificationCommands::Save, {},
            ExposeMethodAttribute({.AutoCloseEditor = true, .GroupName = "Error Notifications"}));
}

}  // namespace pellwick::ingame::editor
