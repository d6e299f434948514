#pragma once

#include <string>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// A web page shown inside a screen. The desktop has no embedded browser, so showing the page
/// hands its address to the desktop's browser through `UrlOpener` (never a shell), once per
/// showing; a page's messages to the game arrive through `onMessage`. Main thread only.
class WebView : public Behaviour {
public:
    const std::string& Url() const { return url; }
    void SetUrl(std::string value) { url = std::move(value); }
    /// Shows the page: opens its address unless it is already shown. False when the address
    /// could not be handed over.
    bool Show();
    void Hide() { _shown = false; }
    bool IsShown() const { return _shown; }
    /// A message the page sent (a link in the page's message scheme).
    void ReceiveMessage(std::string message) { onMessage.Invoke(std::move(message)); }

    Signal<std::string> onMessage;

protected:
    void OnDisable() override { Hide(); }

private:
    REFLECT(WebView);

    std::string url;
    bool _shown = false;
};

}  // namespace engine
