/*
 * Shows a web page in a popup, and a badge on the button that leads to it. Opening the popup
 * stores the current online time, and closing it makes the button ask the requirement again, so
 * the badge is judged after that time was written. Links travel the other way: the page sends a
 * message, ToWebLink turns it into a web address or an empty text, and only a non-empty result is
 * opened.
 */
#include "shell/menus/web_view_popup.h"

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/app/web_view.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/unlock/unlock_condition.h"
#include "services/app_id/app_checker.h"
#include "services/core/services_manager.h"
#include "shell/badges/red_dot_manager.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {

// ---- WebViewPopup ----------------------------------------------------------------------------

void WebViewPopup::Start() {
    if (_webView) _webView->onMessage.Add(this, &WebViewPopup::OnMessage);
}

void WebViewPopup::OnDestroy() {
    if (_webView) _webView->onMessage.Remove(this, &WebViewPopup::OnMessage);
    UIFlowComponent::OnDestroy();
}

std::string WebViewPopup::ToWebLink(const std::string& message) {
    const std::string_view scheme = MESSAGE_SCHEME;
    if (!message.starts_with(scheme) || message.size() == scheme.size()) return "";
    return "https://" + message.substr(scheme.size());
}

void WebViewPopup::OnMessage(std::string message) {
    const std::string link = ToWebLink(message);
    if (!link.empty()) pellwick::app_checker::AppChecker::OpenURL(link);
}

void WebViewPopup::OnOpen() {
    UIFlowComponent::OnOpen();
    if (_webView) _webView->Show();
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::data::date::OnlineDateService>(true);
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Needs both the online date service and the cache. If either is missing, the earlier stored
    // time stays and the page still shows.
    if (online && cache) cache->SetLong(REQUIREMENT_ID, online->TimestampSecondsUtc(), true, false);
}

// Undoes OnOpen in reverse: the view is hidden first, then the base class closes.
void WebViewPopup::OnClose() {
    if (_webView) _webView->Hide();
    UIFlowComponent::OnClose();
}

// ---- WebViewButton ---------------------------------------------------------------------------

void WebViewButton::Start() {
    // Set before RefreshRedDot below, which reads the manager through it.
    redDotManager = ManagerLookup<RedDotManager>();
    if (auto* button = GetSceneObject().GetComponent<engine::ui::Button>())
        button->onClick.Add(this, &WebViewButton::OpenWebView);
    RefreshRedDot();
}

void WebViewButton::OpenWebView() { UIFlowManager::OpenElement(UIIds::WebViewPopup); }

// Clears first, so that each early return leaves no badge: no badge widget, a button still locked,
// or no manager or requirements. A missing unlockCondition counts as unlocked.
void WebViewButton::RefreshRedDot() {
    ClearRedDot();
    if (!redDotUI || (unlockCondition && !unlockCondition->IsUnlocked())) return;
    RedDotManager* manager = redDotManager.Get();
    // Held as a shared pointer, so the factory outlives the check even if the current one is
    // replaced.
    const std::shared_ptr<gamedata::RequirementsFactory> requirements =
        gamedata::RequirementsFactory::Current();
    if (!manager || !requirements) return;
    manager->SetExclamationMark(requirements->IsValid(std::string(WebViewPopup::REQUIREMENT_ID)),
                                *redDotUI);
}

void WebViewButton::ClearRedDot() {
    if (redDotUI) redDotUI->Reset();
}

REGISTER_TYPE(WebViewPopup, UIFlowComponent) { type.Field("_webView", &WebViewPopup::_webView); }

REGISTER_TYPE(WebViewButton, AUIFlowBehaviour) {
    type.Field("redDotUI", &WebViewButton::redDotUI, engine::Optional);
    type.Field("unlockCondition", &WebViewButton::unlockCondition, engine::Optional);
    type.Method("OpenWebView", &WebViewButton::OpenWebView);
}

}  // namespace game::uiflow
