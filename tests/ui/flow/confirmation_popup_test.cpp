// The confirmation popup: its question and title, and an action that runs once on confirm.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/popups/small_popups.h"

namespace game::uiflow {
namespace {

// Drives the popup through the real flow: a parameter goes in as a payload, the popup's text is
// read back from its scene objects, and its confirm button is clicked. One popup object serves
// both openings, so the second shows whether text or action is left over from the first.
class ConfirmationPopupTest : public testing::FlowTest {};

TEST_F(ConfirmationPopupTest, ConfirmRunsTheActionOnceAndCloses) {
    int ran = 0;
    ConfirmationPopupOpenParam param;
    param.question = "Remove this friend?";
    param.confirmationAction = [&ran] { ++ran; };
    UIFlowManager::OpenElement(UIIds::ConfirmationPopup, Payload::Of(param));
    RunFrames(2);
    ASSERT_TRUE(UIFlowManager::IsOpened(UIIds::ConfirmationPopup));
    engine::SceneObject& popup = *root->Find("PopupsLayer/ConfirmationPopup");
    EXPECT_EQ(popup.Find("Frame/Body/Question")->GetComponent<engine::ui::Text>()->GetText(),
              "Remove this friend?");
    // The first parameter sets no title, so this is the popup's default.
    EXPECT_EQ(popup.Find("Frame/Title")->GetComponent<engine::ui::Text>()->GetText(),
              "Are you sure?");
    auto* confirm = popup.Find("Frame/Confirm")->GetComponent<engine::ui::Button>();
    confirm->Click();
    // The second click comes with no frame between, when the first has already closed the popup.
    confirm->Click();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::ConfirmationPopup));

    // A notice names its subject; its confirm only closes it.
    ConfirmationPopupOpenParam notice;
    notice.title = "Progress not saved";
    UIFlowManager::OpenElement(UIIds::ConfirmationPopup, Payload::Of(notice));
    RunFrames(2);
    EXPECT_EQ(popup.Find("Frame/Title")->GetComponent<engine::ui::Text>()->GetText(),
              "Progress not saved");
    confirm->Click();
    // The notice carries no action, and the count staying at 1 shows that the first opening's
    // action was not kept.
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace game::uiflow
