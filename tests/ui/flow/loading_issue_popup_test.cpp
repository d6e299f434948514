// The support mail of the loading-issue popup: its body and its link.
#include <gtest/gtest.h>

#include "ui/flow/popups/loading_issue_popup.h"

namespace game::uiflow {
namespace {

TEST(LoadingIssuePopupMail, TheBodyListsTheFactsAndTheErrorOnlyWhenThereIsOne) {
    const std::string body =
        LoadingIssuePopup::MailBody("2.3.0 (41)", "Linux", "player-1", "52", "");
    EXPECT_NE(body.find("\tApp Version: 2.3.0 (41)\n\tPlatform: Linux\n"), std::string::npos);
    EXPECT_NE(body.find("\tPlayerId: player-1\n\tProgression: 52%"), std::string::npos);
    EXPECT_EQ(body.find("Error found"), std::string::npos);
    const std::string failed =
        LoadingIssuePopup::MailBody("unknown", "Linux", "unknown", "unknown", "no server");
    EXPECT_TRUE(failed.ends_with("\tProgression: unknown%\n\nError found:\n\nno server"));
    EXPECT_TRUE(body.starts_with(
        "\n-------------------------------------------------------------------\nAdd any"));
}

TEST(LoadingIssuePopupMail, TheLinkEscapesSpacesAndPlusSignsAsPercentTwenty) {
    const std::string link = LoadingIssuePopup::MailLink("help@example.test", "a b+c", "é&x=1\n");
    EXPECT_EQ(link, "mailto:help@example.test?subject=a%20b%2Bc&body=%C3%A9%26x%3D1%0A");
    EXPECT_EQ(link.find('+'), std::string::npos);
}

}  // namespace
}  // namespace game::uiflow
