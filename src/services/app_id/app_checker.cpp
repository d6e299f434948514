/*
 * Answers whether a partner application is installed and opens its store page or an external
 * address. AppChecker turns an AppName into text, finds the authored entry of that name in
 * AppCheckerLister, and leaves the platform's part to the current adapter. That adapter is one
 * process-wide pointer: UseAdapter sets it, and the desktop adapter serves while it is null.
 */
#include "services/app_id/app_checker.h"

#include <algorithm>
#include <cctype>

#include "engine/app/url_opener.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"
#include "services/logging/zem_log.h"

namespace pellwick::app_checker {

namespace {
// The sizes must match first, because std::equal reads as many characters of b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // The unsigned parameters matter: toupper is undefined for the negative values a
               // plain char can hold.
               return std::toupper(x) == std::toupper(y);
           });
}
}  // namespace

// Whatever is not FACEBOOK gives the second name, so a new member of AppName needs its own case
// here.
std::string NameOf(AppName appName) {
    return appName == AppName::FACEBOOK ? "FACEBOOK" : "MESSENGER";
}

AppCheckerLister* AppCheckerLister::Instance() {
    return services::ConfigGetter::Kept<AppCheckerLister>("PellwickServices/AppChecker",
                                                          "AppCheckerLister");
}

std::optional<AppListerElement> AppCheckerLister::TryGetAppListerElement(AppName appName) const {
    const std::string name = NameOf(appName);
    for (const AppListerElement& element : elements) {
        if (SameIgnoringCase(element.appName, name)) return element;
    }
    return std::nullopt;
}

// The result is a bare package id, the form CanOpenURL takes, and not an address to open.
std::string AppCheckerLister::GetUrlFromAppName(AppName appName) const {
    const auto element = TryGetAppListerElement(appName);
    return element ? element->androidBundleId : std::string();
}

std::string DesktopCheckerAdapter::GetAppStoreURL(const AppListerElement& element) {
    return "market://details?id=" + element.androidBundleId;
}

bool DesktopCheckerAdapter::CanOpenURL(const std::string&) { return false; }

void DesktopCheckerAdapter::OpenURL(const std::string& url) { engine::UrlOpener::Open(url); }

namespace {
AAppCheckerAdapter*& UsedAdapter() {
    static AAppCheckerAdapter* used = nullptr;
    return used;
}
}  // namespace

AAppCheckerAdapter& AppChecker::Adapter() {
    static DesktopCheckerAdapter adapter;
    return UsedAdapter() ? *UsedAdapter() : adapter;
}

// The pointer is kept but not owned: the adapter must live until another one, or null, replaces
// it.
void AppChecker::UseAdapter(AAppCheckerAdapter* adapter) { UsedAdapter() = adapter; }

bool AppChecker::IsInstalled(AppName appName) {
    const AppCheckerLister* lister = AppCheckerLister::Instance();
    // Without the asset or a matching entry the adapter is asked about an empty id.
    return Adapter().CanOpenURL(lister ? lister->GetUrlFromAppName(appName) : std::string());
}

void AppChecker::OpenAppInMobileStore(AppName appName) {
    const AppCheckerLister* lister = AppCheckerLister::Instance();
    const auto element = lister ? lister->TryGetAppListerElement(appName) : std::nullopt;
    if (!element) {
        logging::ZemLog::Error("Could not find any element for app: " + NameOf(appName));
        return;
    }
    OpenURL(Adapter().GetAppStoreURL(*element));
}

void AppChecker::OpenURL(const std::string& url) { Adapter().OpenURL(url); }

REGISTER_TYPE(AppName) {
    type.FullName("Plugins.AppChecker.Runtime.AppName")
        .Value("FACEBOOK", AppName::FACEBOOK)
        .Value("MESSENGER", AppName::MESSENGER);
}

REGISTER_TYPE(AppListerElement) {
    type.FullName("Plugins.AppChecker.Runtime.AppListerElement")
        .Field("appName", &AppListerElement::appName)
        .Field("androidBundleId", &AppListerElement::androidBundleId)
        .Field("iosURLScheme", &AppListerElement::iosURLScheme)
        .Field("iosAppId", &AppListerElement::iosAppId);
}

REGISTER_TYPE(AppCheckerLister, engine::Object) {
    type.FullName("Plugins.AppChecker.Runtime.AppCheckerLister")
        .Field("elements", &AppCheckerLister::elements);
}

}  // namespace pellwick::app_checker
