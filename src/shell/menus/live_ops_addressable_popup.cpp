/*
 * Runs announcement popups whose content is created from an address passed as the open payload.
 * The loader turns that payload into a prefab key, hooks the content's close buttons to its own
 * Close once an instance exists, and undoes this on closing before it resets. The content classes
 * act on the rest of the UI through UIFlowManager: they look up another element's config, take its
 * instance and press a button there, or open a further popup. The registrations at the end expose
 * fields and methods by name, which is how authored content reaches them.
 */
#include "shell/menus/live_ops_addressable_popup.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/bound_event.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "liveevents/live_event_nav_bar_element.h"
#include "missions/season_manager.h"
#include "missions/ui/timer_text.h"
#include "ui/flow/navbar/nav_bar.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::shell {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// ---- Generic content ----

void GenericLiveOpsAddressablePopup::Play() {
    // The announcement goes first: a page opened under a popup that closes afterwards is
    // closed with it.
    if (UIFlowManager::IsOpened(UIIds::PopupLiveOpsAddressableLoader))
        UIFlowManager::CloseElement(UIIds::PopupLiveOpsAddressableLoader);
    // A config can be known while its element has no instance yet, so both are tested. In either
    // case the announcement is already closed and nothing else happens.
    uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::MainPage, config) || !config) return;
    // The home page's own play, bound as its PLAY button binds it: the home page lies above
    // this popup's layer.
    if (uiflow::UIFlowElement* element = config->InstantiatedElement())
        engine::CallMethodBinding(*element, "MainPage:Game.MainPage.OnPlayButtonClick",
                                  "Let's race!");
}

// ---- Season announcement ----

void SeasonAnnouncementLiveOpsAddressablePopup::OnOpen(const Payload&) {
    // Texts of remote content fit themselves; their sizes settle over a few passes.
    if (engine::ui::RectTransform* body = layoutRebuildBody.Get()) {
        // The body is queued again before each update, so a later pass measures with the sizes the
        // earlier one produced. A count of 2 gives two full updates; zero or less gives none.
        for (int32_t pass = 0; pass < layoutRebuildCount; ++pass) {
            engine::ui::CanvasSystem::QueueLayout(*body);
            engine::ui::CanvasSystem::UpdateLayout();
        }
    }
    missions::SeasonManager* seasons = missions::SeasonManager::Instance();
    // The text receives its own copy of the season's timer, so it shares no timer object with the
    // manager. Without a text, a manager or a timer, nothing is set.
    if (seasonTimerText && seasons && seasons->SeasonTimer())
        seasonTimerText->SetTimer(
            std::make_shared<missions::MissionTimer>(*seasons->SeasonTimer()));
}

void SeasonAnnouncementLiveOpsAddressablePopup::OnClose(const Payload&) {
    if (seasonTimerText) seasonTimerText->StopTextRefresher();
}

void SeasonAnnouncementLiveOpsAddressablePopup::OpenRedirectionPopup(
    const std::string& resourceId) {
    // The id is resolved before anything opens, so an unknown one leaves the announcement as it
    // was.
    ResourcePtr resource;
    if (!InventoryResourceFactory::TryGetResourceFromResourceId(resourceId, 1, resource)) return;
    UIFlowManager::OpenElement(UIIds::RedirectionPopup, Payload::Share(resource),
                               uiflow::OpenType::STACK);
}

void SeasonAnnouncementLiveOpsAddressablePopup::ClickOnLiveEventNavBarElementButton() {
    uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::NavBar, config) || !config) return;
    uiflow::UIFlowElement* element = config->InstantiatedElement();
    auto* bar =
        element ? element->GetSceneObject().GetComponentInChildren<uiflow::NavBar>(true) : nullptr;
    if (!bar) return;
    for (const engine::Ref<uiflow::NavBarElement>& button : bar->Elements()) {
        // The bar holds elements of several types, and the cast picks the live-event one. A null
        // entry casts to null and is passed over as well.
        if (auto* live = dynamic_cast<uiflow::LiveEventNavBarElement*>(button.Get())) {
            // Only this branch closes the announcement: when no element matches, the loop runs out
            // and the popup stays open.
            live->ClickButton();
            // The announcement gives way to where the button led.
            UIFlowManager::CloseElement(UIIds::PopupLiveOpsAddressableLoader);
            return;
        }
    }
}

// ---- Host ----

std::string LiveOpsAddressablePopupLoader::GetPrefabKey(const Payload& payload) const {
    // A payload that holds no string gives an empty key.
    const std::string* address = payload.TryAs<std::string>();
    return address ? *address : std::string();
}

void LiveOpsAddressablePopupLoader::OnInstantiated() {
    ALiveOpsAddressablePopup* content = Instance();
    if (!content) return;
    // OnClose asks CloseButtons() again to unhook them, so the content must return the same
    // buttons for as long as it is shown.
    for (const auto& button : content->CloseButtons())
        if (button) button->onClick.Add(this, &LiveOpsAddressablePopupLoader::Close);
}

void LiveOpsAddressablePopupLoader::OnClose(const Payload& payload) {
    if (ALiveOpsAddressablePopup* content = Instance()) {
        // The content hears of the close first, while its instance can still be reached, and Reset
        // comes last. Reset stands outside the test, so it also runs when the host closes before
        // any content was made.
        content->OnClose(payload);
        for (const auto& button : content->CloseButtons())
            if (button) button->onClick.Remove(this, &LiveOpsAddressablePopupLoader::Close);
    }
    Reset();
}

void LiveOpsAddressablePopupLoader::Close() {
    if (uiflow::UIFlowElement* element = uiElement.Get()) element->ClickCloseButton();
}

REGISTER_TYPE(ALiveOpsAddressablePopup, engine::Behaviour) {}

REGISTER_TYPE(GenericLiveOpsAddressablePopup, ALiveOpsAddressablePopup) {
    type.Field("closeButtons", &GenericLiveOpsAddressablePopup::closeButtons);
    type.Method("Play", &GenericLiveOpsAddressablePopup::Play);
}

REGISTER_TYPE(SeasonAnnouncementLiveOpsAddressablePopup, ALiveOpsAddressablePopup) {
    using S = SeasonAnnouncementLiveOpsAddressablePopup;
    // Optional marks the two references that OnOpen tests for null, so content may leave out the
    // layout body or the timer.
    type.Field("layoutRebuildBody", &S::layoutRebuildBody, engine::Optional);
    type.Field("layoutRebuildCount", &S::layoutRebuildCount);
    type.Field("closeButtons", &S::closeButtons);
    type.Field("seasonTimerText", &S::seasonTimerText, engine::Optional);
    type.Method("OpenRedirectionPopup", &S::OpenRedirectionPopup);
    type.Method("ClickOnLiveEventNavBarElementButton", &S::ClickOnLiveEventNavBarElementButton);
}

REGISTER_TYPE(LiveOpsAddressablePopupLoader, uiflow::AUIFlowAddressableLoader) {
    type.Field("uiElement", &LiveOpsAddressablePopupLoader::uiElement);
}

}  // namespace game::shell
