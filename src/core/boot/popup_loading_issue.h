#pragma once

#include <string>

#include "core/events/event_bus.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

namespace events {
class EventBusScriptable;
}

/// Asks the loading screen to reload the game.
struct ReloadGameButtonClickEvent : events::IEvent {};

/// How much of a loading failure the popup tells.
enum class LoadingIssueState : int32_t {
    HiddenErrorVersion = 0,  // a general message; the details stay in the log
    ErrorVersion = 1,        // the failure's own text
};

/// What the popup is opened with.
struct PopupLoadingIssueParameter {
    LoadingIssueState uiStateName = LoadingIssueState::HiddenErrorVersion;
    std::string errorString;
    bool displayHelp = false;  // from the second failure of the process on
};

/// The popup that says the game could not load, with a retry button that asks the loading
/// screen for a reload. It lives in the loading scene, so it works before "Main" exists.
class PopupLoadingIssue : public engine::Behaviour {
public:
    /// The prefab the loading screen opens.
    static constexpr const char* ADDRESS = "loading/popup_loading_issue";

    /// Shows the state, the message and the help; `progressPercentage` is how far the boot got.
    void Open(const PopupLoadingIssueParameter& parameter, int progressPercentage);
    void Close();
    bool IsOpen() const;
    const PopupLoadingIssueParameter& Parameter() const { return _parameter; }

    /// Bound to the retry button.
    void OnRetryClick();

private:
    REFLECT(PopupLoadingIssue);

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<engine::ui::Text> detailsText;
    engine::Ref<engine::ui::Text> progressText;
    engine::Ref<engine::ui::Text> help;
    engine::Ref<engine::ui::Text> retryText;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;

    PopupLoadingIssueParameter _parameter;
};

}  // namespace game
