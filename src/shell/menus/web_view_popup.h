#pragma once

#include <string>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class WebView;
}
namespace game {
class RedDotManager;
class RedDotUI;
}  // namespace game
namespace game::gamedata {
class UnlockCondition;
}

namespace game::uiflow {

/// The web page popup (`WebViewPopup`): shows its page while open, opens the page's links in
/// the desktop's browser, and stores when it was last opened under "requirements_webview",
/// which the requirement of that name reads.
class WebViewPopup : public UIFlowComponent {
public:
    static constexpr const char* REQUIREMENT_ID = "requirements_webview";
    /// The scheme of the page's messages; a message link becomes a secure web link.
    static constexpr const char* MESSAGE_SCHEME = "webview://";

    void OnOpen() override;
    void OnClose() override;
    void OnMessage(std::string message);
    /// The secure web link for a message link, or the empty text for another message.
    static std::string ToWebLink(const std::string& message);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(WebViewPopup);

    engine::Ref<engine::WebView> _webView;
};

/// The button that opens the web page, with a badge while the page has news the player has not
/// opened since; the badge is worked out again each time the page closes.
class WebViewButton : public AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return false; }
    bool ListenClose() const override { return true; }
    UIIds Id() const override { return UIIds::WebViewPopup; }
    void OnOpen(const Payload&) override {}
    void OnClose(const Payload&) override { RefreshRedDot(); }

    void RefreshRedDot();
    void ClearRedDot();
    /// The button's click: opens the page.
    void OpenWebView();

protected:
    void Start() override;

private:
    REFLECT(WebViewButton);

    engine::Ref<RedDotUI> redDotUI;
    engine::Ref<gamedata::UnlockCondition> unlockCondition;
    engine::Lazy<RedDotManager> redDotManager;
};

}  // namespace game::uiflow
