/*
 * Hands the component's address to `UrlOpener` and remembers it, so further calls open nothing
 * until the page is hidden.
 */
#include "engine/app/web_view.h"

#include "engine/app/url_opener.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"

namespace engine {

bool WebView::Show() {
    if (_shown) return true;
    if (!UrlOpener::Open(url)) {
        Log::Warning("the page " + url + " could not be shown", "WebView");
        return false;
    }
    // Set only after success, so a failed call can be repeated.
    _shown = true;
    return true;
}

REGISTER_TYPE(WebView, Behaviour) {
    type.FullName("WebView");
    type.Field("url", &WebView::url);
}

}  // namespace engine
