/*
 * Hands a link over to other applications. ShareToFacebook goes through a FacebookLinkSharer,
 * which tries Messenger, then the Facebook app, and answers false when it finds neither, upon
 * which the manager opens the store page. ShareNatively bypasses the sharer and uses the clipboard
 * and the device's share sheet. The sharer remembers its installation checks for as long as it
 * lives.
 */
#include "social/game/share_link_manager.h"

#include "core/managers/plain_managers.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/uri.h"
#include "engine/ui/clipboard.h"
#include "platform/share_sheet.h"
#include "services/app_id/app_checker.h"
#include "social/game/friend_list_manager.h"

namespace game::social {

namespace {
using pellwick::app_checker::AppChecker;
using pellwick::app_checker::AppName;
}  // namespace

// The first call asks AppChecker and stores the answer with `isInit` set; later calls return the
// stored answer. An application installed afterwards is therefore not noticed until a new sharer
// is made.
bool FacebookLinkSharer::IsMessengerInstalled() {
    if (!messengerInstalled.isInit)
        messengerInstalled = {true, AppChecker::IsInstalled(AppName::MESSENGER)};
    return messengerInstalled.isInstalled;
}

bool FacebookLinkSharer::IsFacebookInstalled() {
    if (!facebookInstalled.isInit)
        facebookInstalled = {true, AppChecker::IsInstalled(AppName::FACEBOOK)};
    return facebookInstalled.isInstalled;
}

bool FacebookLinkSharer::ShareDeepLink(const std::string& deepLink,
                                       const std::string& contentTitle,
                                       const std::string& contentDescription) {
    // Messenger wins when both applications are present. True means that the link was handed to
    // OpenURL, not that the player finished sharing.
    if (IsMessengerInstalled()) {
        ShareToMessenger(deepLink, contentTitle);
        return true;
    }
    if (IsFacebookInstalled()) {
        ShareToFacebook(deepLink, contentTitle, contentDescription);
        return true;
    }
    return false;
}

void FacebookLinkSharer::ShareToMessenger(const std::string& deepLink,
                                          const std::string& contentTitle) {
    AppChecker::OpenURL("fb-messenger://share?link=" + deepLink + "&quote=" +
                        engine::PercentEncode(contentTitle));
}

void FacebookLinkSharer::ShareToFacebook(const std::string& deepLink,
                                         const std::string& contentTitle,
                                         const std::string& contentDescription) {
    // Both values are percent-encoded because they sit inside a query string: a title "A&B"
    // travels as "A%26B" instead of ending the quote at "A". The description is used only when the
    // title is empty.
    AppChecker::OpenURL("https://www.facebook.com/sharer/sharer.php?u=" +
                        engine::PercentEncode(deepLink) + "&quote=" +
                        engine::PercentEncode(contentTitle.empty() ? contentDescription
                                                                   : contentTitle));
}

ShareLinkManager::ShareLinkManager() : VIZORManager("ShareLinkManager") {
    AddManagerDependency<FriendListManager>();
}

void ShareLinkManager::OnStart() {
    _facebookLinkSharer = std::make_unique<FacebookLinkSharer>();
    SetIsStarted(true);
}

void ShareLinkManager::ShareToFacebook(const std::string& deepLink,
                                       const std::string& contentTitle,
                                       const std::string& contentDescription) {
    // Covers a call that comes before OnStart; OnStart then puts a new sharer in place, which
    // checks the applications again.
    if (!_facebookLinkSharer) _facebookLinkSharer = std::make_unique<FacebookLinkSharer>();
    if (!_facebookLinkSharer->ShareDeepLink(deepLink, contentTitle, contentDescription))
        AppChecker::OpenAppInMobileStore(AppName::FACEBOOK);
}

void ShareLinkManager::ShareNatively(const std::string& title, const std::string& subject,
                                     const std::string& url, const std::string& text) {
    // With both `url` and `text` empty, the clipboard is set to an empty text.
    engine::ui::Clipboard::SetText(url.empty() ? text : url);
    platform::ShareSheet::Current().Share(platform::ShareContent{title, subject, url, text});
}

REGISTER_TYPE(ShareLinkManager) { type.FullName("Game.Social.ShareLinkManager"); }

QUORVANE_PLAIN_MANAGER(ShareLinkManager);

}  // namespace game::social
