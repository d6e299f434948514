#pragma once

#include <memory>
#include <string>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game::social {

/// Shares a link through Messenger, else the Facebook app, asking once whether each is there.
class FacebookLinkSharer {
public:
    struct IsInstalled {
        bool isInit = false;
        bool isInstalled = false;
    };

    /// False when neither application is installed.
    bool ShareDeepLink(const std::string& deepLink, const std::string& contentTitle,
                       const std::string& contentDescription);
    bool IsMessengerInstalled();
    bool IsFacebookInstalled();
    void ShareToMessenger(const std::string& deepLink, const std::string& contentTitle);
    /// The social network's share dialog, opened at its web address: the link, its title and
    /// its description.
    void ShareToFacebook(const std::string& deepLink, const std::string& contentTitle,
                         const std::string& contentDescription);

private:
    IsInstalled messengerInstalled;
    IsInstalled facebookInstalled;
};

/// Where the share buttons send the add-friend link: to the social network's applications, or
/// to the device's share sheet with the link also copied. A plain manager; main thread only.
class ShareLinkManager : public VIZORManager {
public:
    ShareLinkManager();
    int32_t Priority() const override { return 0; }

    /// Through Messenger or the Facebook app; without either, the Facebook app's store page.
    void ShareToFacebook(const std::string& deepLink, const std::string& contentTitle,
                         const std::string& contentDescription);
    /// Copies the link (or the text without one) and opens the share sheet.
    void ShareNatively(const std::string& title, const std::string& subject,
                       const std::string& url, const std::string& text);

protected:
    void OnStart() override;

private:
    REFLECT(ShareLinkManager);

    std::unique_ptr<FacebookLinkSharer> _facebookLinkSharer;
};

}  // namespace game::social
