// The loading-issue popup's help: a conversation with the failure's facts when the support
// manager has started, a mail otherwise; the mail's body and its link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/partners/game/helpshift_manager.h"
#include "core/managers/test_game_manager.h"
#include "engine/app/url_opener.h"
#include "engine/scene/scene_object.h"
#include "ui/flow/flow_fixture.h"
#include "shell/boot/loading_issue_popup.h"

namespace game::uiflow {
namespace {

// The arguments are version, platform, player, progression and error. The percent sign belongs to
// the template, so an "unknown" progression reads "unknown%".
TEST(LoadingIssuePopupMail, TheBodyListsTheFactsAndTheErrorOnlyWhenThereIsOne) {
    const std::string body =
        LoadingIssuePopup::MailBody("2.3.0 (41)", "Linux", "player-1", "52", "");
    EXPECT_NE(body.find("\tApp Version: 2.3.0 (41)\n\tPlatform: Linux\n"), std::string::npos);
    EXPECT_NE(body.find("\tPlayerId: player-1\n\tProgression: 52%"), std::string::npos);
    EXPECT_EQ(body.find("Error found"), std::string::npos);
    const std::string failed =
        LoadingIssuePopup::MailBody("unknown", "Linux", "unknown", "unknown", "no server");
    // Matching the end of the body pins the error as its last part, with nothing after it.
    EXPECT_TRUE(failed.ends_with("\tProgression: unknown%\n\nError found:\n\nno server"));
    EXPECT_TRUE(body.starts_with(
        "\n-------------------------------------------------------------------\nAdd any"));
}

TEST(LoadingIssuePopupMail, TheLinkEscapesSpacesAndPlusSignsAsPercentTwenty) {
    const std::string link = LoadingIssuePopup::MailLink("help@example.test", "a b+c", "é&x=1\n");
    // The comma-free address is kept as it is, while subject and body are escaped byte by byte: é
    // is two UTF-8 bytes, %C3%A9. A raw & in the body would begin a new field of the link.
    EXPECT_EQ(link, "mailto:help@example.test?subject=a%20b%2Bc&body=%C3%A9%26x%3D1%0A");
    EXPECT_EQ(link.find('+'), std::string::npos);
}

class LoadingIssuePopupTest : public testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Links are recorded instead of opened, and `true` reports them as handled. The handler
        // captures the fixture, so TearDown must remove it.
        engine::UrlOpener::SetHandler([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        // The failure's facts are static, so they are cleared at both ends to keep one test's
        // failure out of the next.
        LoadingIssuePopup::helpshiftErrorInfos.reset();
    }
    void TearDown() override {
        LoadingIssuePopup::helpshiftErrorInfos.reset();
        engine::UrlOpener::SetHandler(nullptr);
        FlowTest::TearDown();
    }
    /// The popup opened after a failure, with its help button shown.
    LoadingIssuePopup& OpenAfterFailure() {
        LoadingIssuePopup::OpenParam param;
        param.uiStateName = LoadingIssuePopup::UiStateName::ErrorVersion;
        param.errorString = "no server";
        param.displayHelp = true;
        UIFlowManager::OpenElement(UIIds::PopupLoadingIssue, Payload::Of(param));
        // The popup is searched for in the waiting layer only after two frames, since opening is a
        // request to the flow.
        RunFrames(2);
        return *root->Find("WaitingLayer/PopupLoadingIssue")->GetComponent<LoadingIssuePopup>();
    }
    std::vector<std::string> opened;
};

TEST_F(LoadingIssuePopupTest, HelpWritesAMailUntilTheSupportManagerHasStarted) {
    OpenAfterFailure().OnHelpClick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("mailto:")) << opened[0];
    EXPECT_NE(opened[0].find("no%20server"), std::string::npos) << "the mail carries the error";
    // The mail carries the error itself, so this path leaves the conversation's facts unset.
    EXPECT_FALSE(LoadingIssuePopup::helpshiftErrorInfos);
}

TEST_F(LoadingIssuePopupTest, WithAStartedSupportManagerHelpOpensAConversationWithTheFailure) {
    engine::SceneObject& game = engine::SceneObject::Create("Game");
    auto& gameManager = game.AddComponent<TestGameManager>();
    auto& support = game.AddComponent<HelpshiftManager>();
    gameManager.RegisterManager(support);
    // Registering alone does not start the manager, which lets the next check credit the start to
    // the popup's opening.
    ASSERT_FALSE(support.IsStarted());
    LoadingIssuePopup& popup = OpenAfterFailure();
    EXPECT_TRUE(support.IsStarted()) << "the popup starts support when the loading did not";
    popup.OnHelpClick();
    EXPECT_TRUE(opened.empty()) << "no mail while support answers";
    ASSERT_TRUE(LoadingIssuePopup::helpshiftErrorInfos);
    // The pair holds the loading progress and the error text; -1 stands in when there is no
    // loading object to ask.
    EXPECT_EQ(LoadingIssuePopup::helpshiftErrorInfos->first, -1.0f) << "no loading object here";
    EXPECT_EQ(LoadingIssuePopup::helpshiftErrorInfos->second, "no server");
    // The support configuration takes in the kept facts, so it has to be built before a retry
    // clears them.
    EXPECT_NE(support.BuildConfig().find("\"loading_error\""), std::string::npos);
    popup.OnRetryClick();
    EXPECT_FALSE(LoadingIssuePopup::helpshiftErrorInfos) << "a retry forgets the failure";
    engine::Object::DestroyImmediate(&game);
}

}  // namespace
}  // namespace game::uiflow
