/*
 * Fills and shows the loading failure popup, and passes a retry click on as an event. Open copies
 * its parameter, sets the texts and activates the object last, while Close only deactivates it, so
 * Parameter() still answers the last state afterwards. The retry handler neither closes the popup
 * nor reloads anything itself; it dispatches on the linked event bus.
 */
#include "core/boot/popup_loading_issue.h"

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/text.h"

namespace game {

void PopupLoadingIssue::Open(const PopupLoadingIssueParameter& parameter, int progressPercentage) {
    _parameter = parameter;
    titleText->SetText(engine::Terms::Get("LOADING_ISSUE_TITLE"));
    retryText->SetText(engine::Terms::Get("LOADING_ISSUE_RETRY"));
    help->SetText(engine::Terms::Get("LOADING_ISSUE_HELP"));
    // Only ErrorVersion shows errorString; any other state takes the services message and hides
    // the details.
    const bool detailed = parameter.uiStateName == LoadingIssueState::ErrorVersion;
    messageText->SetText(
        engine::Terms::Get(detailed ? "LOADING_ISSUE_FAILED" : "LOADING_ISSUE_SERVICES"));
    // Set both ways on every Open, because an earlier one may have left the details in the other
    // state.
    detailsText->GetSceneObject().SetActive(detailed);
    if (detailed) detailsText->SetText(parameter.errorString);
    // The number is shown as given: 40 yields the label, a space and "40%".
    progressText->SetText(
        fmt::format("{} {}%", engine::Terms::Get("LOADING_ISSUE_PROGRESS"), progressPercentage));
    help->GetSceneObject().SetActive(parameter.displayHelp);
    GetSceneObject().SetActive(true);
}

void PopupLoadingIssue::Close() { GetSceneObject().SetActive(false); }

// IsAlive comes first so that a popup no longer alive answers false before its scene object is
// asked.
bool PopupLoadingIssue::IsOpen() const { return IsAlive() && GetSceneObject().ActiveSelf(); }

void PopupLoadingIssue::OnRetryClick() {
    eventBusScriptable->GetEventBus().DispatchEvent(ReloadGameButtonClickEvent{});
}

REGISTER_TYPE(LoadingIssueState) {
    type.Value("HiddenErrorVersion", LoadingIssueState::HiddenErrorVersion);
    type.Value("ErrorVersion", LoadingIssueState::ErrorVersion);
}

REGISTER_TYPE(PopupLoadingIssue, engine::Behaviour) {
    type.FullName("Game.PopupLoadingIssue");
    type.Field("messageText", &PopupLoadingIssue::messageText);
    type.Field("detailsText", &PopupLoadingIssue::detailsText);
    type.Field("progressText", &PopupLoadingIssue::progressText);
    type.Field("help", &PopupLoadingIssue::help);
    type.Field("titleText", &PopupLoadingIssue::titleText);
    type.Field("retryText", &PopupLoadingIssue::retryText);
    type.Field("eventBusScriptable", &PopupLoadingIssue::eventBusScriptable);
    type.Method("OnRetryClick", &PopupLoadingIssue::OnRetryClick);
}

}  // namespace game
