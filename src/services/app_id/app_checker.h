#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace pellwick::app_checker {

/// The partner applications the game knows.
enum class AppName : int32_t { FACEBOOK = 0, MESSENGER = 1 };

/// How one partner application is found on each platform.
struct AppListerElement {
    std::string appName;
    std::string androidBundleId;
    std::string iosURLScheme;
    std::string iosAppId;
};

/// The partner applications, as authored ("PellwickServices/AppChecker/AppCheckerLister").
class AppCheckerLister : public engine::Object {
public:
    /// The asset, loaded on first use and kept; null (logged) while it is missing.
    static AppCheckerLister* Instance();

    const std::vector<AppListerElement>& Elements() const { return elements; }
    /// The first entry named like the member, in any letter case.
    std::optional<AppListerElement> TryGetAppListerElement(AppName appName) const;
    /// The entry's package id, or the empty text.
    std::string GetUrlFromAppName(AppName appName) const;

    std::vector<AppListerElement> elements;

private:
    REFLECT(AppCheckerLister);
};

/// What the platform does to check for and open applications and addresses.
class AAppCheckerAdapter {
public:
    virtual ~AAppCheckerAdapter() = default;
    virtual std::string GetAppStoreURL(const AppListerElement& element) = 0;
    virtual bool CanOpenURL(const std::string& packageId) = 0;
    virtual void OpenURL(const std::string& url) = 0;
};

/// The desktop adapter: store pages are market addresses, and no partner application can be
/// seen from here, so none counts as installed.
class DesktopCheckerAdapter : public AAppCheckerAdapter {
public:
    std::string GetAppStoreURL(const AppListerElement& element) override;
    bool CanOpenURL(const std::string& packageId) override;
    void OpenURL(const std::string& url) override;
};

/// Partner applications and external addresses.
class AppChecker {
public:
    static bool IsInstalled(AppName appName);
    static void OpenAppInMobileStore(AppName appName);
    static void OpenURL(const std::string& url);
    static AAppCheckerAdapter& Adapter();
    /// Puts another adapter in place (tests, another platform); null goes back to the desktop's.
    static void UseAdapter(AAppCheckerAdapter* adapter);
};

std::string NameOf(AppName appName);

}  // namespace pellwick::app_checker
