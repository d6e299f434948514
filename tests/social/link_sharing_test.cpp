// Sharing the add-friend link: Messenger first, then the Facebook app, then the store page of
// the Facebook app; the share sheet with the link copied.

#include <gtest/gtest.h>

#include "engine/app/url_opener.h"
#include "engine/ui/clipboard.h"
#include "platform/share_sheet.h"
#include "services/app_id/app_checker.h"
#include "social/game/share_link_manager.h"
#include "support/engine_test.h"

namespace game::social::testing {
namespace {

using pellwick::app_checker::AppChecker;

/// A device on which the listed packages are installed.
class InstalledApps : public pellwick::app_checker::DesktopCheckerAdapter {
public:
    // Matches the whole package id exactly and counts every question, including those answered
    // with no.
    bool CanOpenURL(const std::string& packageId) override {
        ++asked;
        return std::find(installed.begin(), installed.end(), packageId) != installed.end();
    }
    std::vector<std::string> installed;
    // Lets a test tell a remembered answer from a repeated question.
    int asked = 0;
};

class LinkSharingTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The checker is given the address of a fixture member, so TearDown has to take it back
        // before the fixture is destroyed. The adapter and the URL handler are both in place
        // before the manager starts.
        AppChecker::UseAdapter(&apps);
        engine::UrlOpener::SetHandler([this](std::string_view url) {
            opened.emplace_back(url);
            // Reports the address as opened, though it is only noted down.
            return true;
        });
        manager = &engine::New<ShareLinkManager>();
        manager->SafeStart();
    }
    void TearDown() override {
        AppChecker::UseAdapter(nullptr);
        engine::UrlOpener::SetHandler(nullptr);
        // The desktop sheet is reached through a static accessor and keeps what was shared, so it
        // is emptied here; leftovers would upset the count of two in the share sheet test.
        platform::DesktopShareSheet::Desktop().Reset();
        EngineTest::TearDown();
    }
    std::string Package(pellwick::app_checker::AppName name) {
        return pellwick::app_checker::AppCheckerLister::Instance()->GetUrlFromAppName(name);
    }

    InstalledApps apps;
    std::vector<std::string> opened;
    ShareLinkManager* manager = nullptr;
};

TEST_F(LinkSharingTest, MessengerComesFirstThenTheFacebookAppThenItsStorePage) {
    const std::string link = "quorvane://link?socialId=abc";
    // Both apps are present, so opening Messenger shows a preference and not just the only choice
    // left.
    apps.installed = {Package(pellwick::app_checker::AppName::MESSENGER),
                      Package(pellwick::app_checker::AppName::FACEBOOK)};
    manager->ShareToFacebook(link, "Come play with me", "");
    ASSERT_EQ(opened.size(), 1u);
    // The link goes in as it is, while the title is percent-encoded, each space becoming %20. The
    // Facebook address below encodes the link too, so its "://" reads %3A%2F%2F.
    EXPECT_EQ(opened[0], "fb-messenger://share?link=" + link + "&quote=Come%20play%20with%20me");
    // The counter is compared with its value after the first share, so the test does not depend on
    // how many questions that share took.
    const int asked = apps.asked;
    manager->ShareToFacebook(link, "Again", "");
    EXPECT_EQ(apps.asked, asked) << "the answer is asked once per manager";

    // A new manager asks again: only the Facebook app now, then nothing.
    apps.installed = {Package(pellwick::app_checker::AppName::FACEBOOK)};
    auto& restarted = engine::New<ShareLinkManager>();
    restarted.SafeStart();
    // Two addresses from the first manager are still in the list; without clearing it the size
    // check would see three.
    opened.clear();
    restarted.ShareToFacebook(link, "Title", "Description");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://www.facebook.com/sharer/")) << opened[0];
    EXPECT_NE(opened[0].find("quorvane%3A%2F%2Flink"), std::string::npos) << opened[0];

    apps.installed.clear();
    // The previous manager would go on using its remembered answer, so an emptied device needs
    // another new one.
    auto& fresh = engine::New<ShareLinkManager>();
    fresh.SafeStart();
    opened.clear();
    fresh.ShareToFacebook(link, "Title", "");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("com.facebook"), std::string::npos) << "the store page: " << opened[0];
}

TEST_F(LinkSharingTest, TheShareSheetGetsTheLinkAndTheClipboardTheLinkOrElseTheText) {
    // Link and text are both given, and the link wins the clipboard. With the empty link of the
    // second call, the text "abc-123" is copied instead.
    manager->ShareNatively("Quorvane", "My link", "quorvane://link?socialId=abc", "Join me");
    EXPECT_EQ(engine::ui::Clipboard::Text(), "quorvane://link?socialId=abc");
    manager->ShareNatively("Quorvane", "My code", "", "abc-123");
    EXPECT_EQ(engine::ui::Clipboard::Text(), "abc-123");
    // The sheet keeps both shares in call order, whereas the clipboard is checked after each call
    // because the second replaces the first.
    const auto& shared = platform::DesktopShareSheet::Desktop().Shared();
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].url, "quorvane://link?socialId=abc");
    EXPECT_EQ(shared[1].text, "abc-123");
}

}  // namespace
}  // namespace game::social::testing
