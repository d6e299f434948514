#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace pellwick::ingame::editor {

class LogEntry;
class NotificationView;
struct NotificationsViewSettings;

/// One notification text: it shows an entry's short text, rises 200 units while its time runs
/// out, and goes back to its view's pool. Runs on unscaled time.
class NotificationText : public engine::Behaviour {
public:
    void Setup(NotificationView& parentView);
    void Show(const LogEntry& entry, const NotificationsViewSettings& settings);
    void Hide();
    bool IsShowing() const { return _animationTime > 0; }

    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::Ref<engine::ui::Text> _textField;

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(NotificationText);

    engine::Ref<NotificationView> _parentView;
    glm::vec2 _originalAnchoredPosition{0, 0};
    glm::vec2 _animationAnchoredPosition{0, 0};
    float _totalAnimationTime = 0;
    float _animationTime = 0;
};

/// Flashes captured log entries on screen, even while the overlay is hidden: a rising text per
/// entry and one coloured vignette that fades, by the settings of the entry's kind.
class NotificationView : public engine::Behaviour {
public:
    /// Shows the entry when its kind is switched on here.
    void TryShowNotification(const LogEntry& entry);
    void ShowNotification(const LogEntry& entry, const NotificationsViewSettings& settings);
    NotificationText& GetNotificationText();
    void DoPushAnimation(const NotificationsViewSettings& settings);
    void OnTextHidden(NotificationText& text);
    /// Texts made so far (on screen or idle).
    int TextCount() const { return _made; }
    float VignetteAlpha() const;

    engine::Ref<engine::ui::CanvasGroup> _vignetteCanvasGroup;
    engine::Ref<engine::ui::Image> _vignetteImage;
    engine::Ref<engine::ui::RectTransform> _textContainer;
    std::string _notificationTextPrefab;

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(NotificationView);

    std::vector<engine::Ref<NotificationText>> _pool;
    float _vignetteTime = 0;
    float _vignetteTotalTime = 0;
    int _made = 0;
};

/// The overlay's switches of the on-screen notifications, one per log kind, listed under
/// "Error Notifications"; `Save` keeps them on the device.
class NotificationCommands : public engine::Behaviour {
public:
    static constexpr const char* EXCEPTION_PLAYER_PREF_KEY =
        "InGameEditor.ErrorNotifications.Exception";
    static constexpr const char* ERROR_PLAYER_PREF_KEY = "InGameEditor.ErrorNotifications.Error";
    static constexpr const char* WARNING_PLAYER_PREF_KEY =
        "InGameEditor.ErrorNotifications.Warning";
    static constexpr const char* ASSERT_PLAYER_PREF_KEY = "InGameEditor.ErrorNotifications.Assert";
    static constexpr const char* LOG_PLAYER_PREF_KEY = "InGameEditor.ErrorNotifications.Log";

    /// The stored switch of a kind, else the asset's device switch.
    static bool GetEnabledValue(const char* key, int logType);
    void Save() { SaveSettings(); }
    void SaveSettings();

    bool exceptionEnabled = false;
    bool errorEnabled = false;
    bool warningEnabled = false;
    bool assertEnabled = false;
    bool logEnabled = false;

protected:
    void Awake() override;

private:
    REFLECT(NotificationCommands);
};

}  // namespace pellwick::ingame::editor
