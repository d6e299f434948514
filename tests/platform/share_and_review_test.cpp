/*
 * Exercises the desktop share sheet and store review object through what they leave behind: the
 * clipboard, the message event, the recorded shares and requests, and the addresses handed to the
 * URL opener. The sheet, the review object, the clipboard and the opener's handler outlive a
 * single test. A test therefore resets what it is about to count, and takes its own listener,
 * sheet or handler off again before the locals these refer to go out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/url_opener.h"
#include "engine/ui/clipboard.h"
#include "platform/share_sheet.h"
#include "platform/store_review.h"

namespace platform {
namespace {

TEST(DesktopShareSheet, CopiesTheLinkOrElseTheTextAndTellsThePlayer) {
    DesktopShareSheet& sheet = DesktopShareSheet::Desktop();
    sheet.Reset();
    std::vector<std::string> messages;
    sheet.OnMessage().Add(engine::Forever, "messages",
                          [&](const std::string& message) { messages.push_back(message); });
    struct Case {
        ShareContent content;
        const char* clipboard;
    };
    // The first case carries both a link and a text, and the link wins; the second has an empty
    // link, so the text "abc" is copied.
    const Case cases[] = {
        {{"Come play with me", "My link", "quorvane://link?socialId=abc", "ignored"},
         "quorvane://link?socialId=abc"},
        {{"Come play with me", "My code", "", "abc"}, "abc"},
    };
    for (const Case& entry : cases) {
        engine::ui::Clipboard::SetText("before");
        ShareSheet::Current().Share(entry.content);
        EXPECT_EQ(engine::ui::Clipboard::Text(), entry.clipboard);
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_FALSE(messages[0].empty());
    EXPECT_NE(messages[0], messages[1]) << "a link and a text are told apart";
    ASSERT_EQ(sheet.Shared().size(), 2u);
    EXPECT_EQ(sheet.Shared()[1].subject, "My code");

    // With link and text both empty, a share leaves no trace: the clipboard keeps its value and
    // both counts stay at the 2 of the cases above.
    engine::ui::Clipboard::SetText("kept");
    sheet.Share({"Title", "Subject", "", ""});
    EXPECT_EQ(engine::ui::Clipboard::Text(), "kept") << "nothing to share copies nothing";
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(sheet.Shared().size(), 2u);
    sheet.OnMessage().Remove(engine::Forever, "messages");
    sheet.Reset();
}

/// A share sheet of another platform, as a test or a port puts in place.
class RecordingSheet : public ShareSheet {
public:
    explicit RecordingSheet(std::vector<std::string>& titles) : _titles(titles) {}
    void Share(const ShareContent& content) override { _titles.push_back(content.title); }

private:
    // Belongs to the test, and must outlive the time this sheet is installed.
    std::vector<std::string>& _titles;
};

TEST(ShareSheet, AnInstalledSheetTakesOverUntilItIsRemoved) {
    std::vector<std::string> titles;
    ShareSheet::Install(std::make_unique<RecordingSheet>(titles));
    DesktopShareSheet::Desktop().Reset();
    ShareSheet::Current().Share({"Title", "", "quorvane://link", ""});
    EXPECT_EQ(titles, std::vector<std::string>{"Title"});
    EXPECT_TRUE(DesktopShareSheet::Desktop().Shared().empty());
    ShareSheet::Install(nullptr);
    EXPECT_EQ(&ShareSheet::Current(), &DesktopShareSheet::Desktop());
}

TEST(DesktopStoreReview, OpensTheStorePageThroughTheDesktopsOpener) {
    std::vector<std::string> opened;
    bool opens = true;
    // The handler reads opens at each call, so the test can make the opener fail later without
    // installing another handler.
    engine::UrlOpener::SetHandler([&](std::string_view url) {
        opened.emplace_back(url);
        return opens;
    });
    DesktopStoreReview& review = DesktopStoreReview::Desktop();
    review.Reset();
    const std::string page = "market://details?id=com.example.game";
    EXPECT_EQ(StoreReview::Current().RequestReview(page), ReviewOutcome::StorePageOpened);
    EXPECT_EQ(opened, std::vector<std::string>{page});

    opens = false;
    EXPECT_EQ(review.RequestReview(page), ReviewOutcome::Failed) << "the opener could not start";
    EXPECT_EQ(review.RequestReview("--help"), ReviewOutcome::Failed);
    EXPECT_EQ(opened.size(), 2u) << "an address that reads as an option never reaches the opener";
    // Requests are recorded whether or not they succeed, so the list has three entries where the
    // opener saw two.
    EXPECT_EQ(review.Requests(), (std::vector<std::string>{page, page, "--help"}));
    engine::UrlOpener::SetHandler(nullptr);
    review.Reset();
}

}  // namespace
}  // namespace platform
