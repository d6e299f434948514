// The tooltip screen: its size from its text, its side of the button, the screen's borders,
// the arrow, and its closing by a later tap or a delay.
#include <gtest/gtest.h>

#include "engine/async/main_thread.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/service/input/game_input.h"

namespace game::uiflow {
namespace {

using engine::ui::RectTransform;

// Places a 120 by 120 button on a canvas of 1080 by 1920, so that the tests can work out the
// expected positions of the bubble and arrow in canvas units.
class TooltipTest : public testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The base fixture's root is swapped for one with a canvas of known size. The pool must
        // then be pointed at the new root, or it would go on using the destroyed one as the
        // parent.
        engine::Object::DestroyImmediate(root.Get());
        root = &engine::SceneObject::Create("UI", engine::TypeOf<RectTransform>(), nullptr);
        root->AddComponent<engine::ui::Canvas>();
        Rect(*root).SetSizeDelta({1080, 1920});
        pool->SetUiFlowParent(&root->GetTransform());
        engine::SceneObject& made = engine::SceneObject::Create(
            "Button", engine::TypeOf<RectTransform>(), &root->GetTransform());
        button = &Rect(made);
        button->SetSizeDelta({120, 120});
        pellwick::input_system::GameInput::Reset();
    }
    static RectTransform& Rect(engine::SceneObject& object) {
        return static_cast<RectTransform&>(object.GetTransform());
    }
    /// Opens a tooltip for the button at a fraction of the canvas's height and width.
    engine::SceneObject& Launch(glm::vec2 at, std::shared_ptr<TooltipDisplay> display = {},
                                std::string heading = {}) {
        // Turns a fraction of the canvas into an offset from its centre: 0.5 gives 0, and a height
        // of 0.8 gives 0.3 * 1920 = 576.
        button->SetAnchoredPosition({(at.x - 0.5f) * 1080, (at.y - 0.5f) * 1920});
        RunFrames(1);
        TooltipHelper::LaunchTip(
            TooltipData("Coins buy gadgets.", std::move(heading), button, std::move(display)));
        // The tooltip is looked up after a frame has passed, so the callers can read its final
        // size and place.
        RunFrames(1);
        return *root->Find("TooltipsLayer/Tooltip");
    }

    /// A press anywhere, arriving at the start of the next frame as the window's events do.
    static void Tap() {
        engine::MainThread::Post([] {
            engine::ui::InputEvent press;
            press.kind = engine::ui::InputEvent::Kind::PointerDown;
            press.position = {10, 10};
            engine::ui::EventSystem::Dispatch(press);
        });
        // A press belongs to the frame that follows its arrival.
        RunFrames(2);
    }

    // Belongs to the canvas hierarchy under root; the fixture only points to it.
    RectTransform* button = nullptr;
};

TEST_F(TooltipTest, TheBubbleGrowsWithItsTextAndGoesBelowAButtonHighUpAndAboveOtherwise) {
    engine::SceneObject& tip = Launch({0.5f, 0.8f});
    RectTransform& bubble = Rect(*tip.Find("Bubble"));
    const float text = Rect(*tip.Find("Bubble/Text")).SizeDelta().y;
    EXPECT_GT(text, 30);
    // The width is fixed at 600 and the height follows the text with 100 added. The text is 500
    // wide, which leaves 100 in that direction too.
    EXPECT_EQ(bubble.SizeDelta(), glm::vec2(600, text + 100));
    EXPECT_EQ(Rect(*tip.Find("Bubble/Text")).SizeDelta().x, 500);
    EXPECT_FALSE(tip.Find("Bubble/Title")->ActiveSelf());
    const float buttonY = 0.3f * 1920;
    // The bubble is placed by its centre. The 75 is half the button's height, 60, and a gap of 15;
    // half the bubble's own height comes on top.
    EXPECT_FLOAT_EQ(bubble.AnchoredPosition().y, buttonY - 75 - bubble.SizeDelta().y / 2);
    EXPECT_NEAR(tip.Find("Bubble/Arrow")->GetTransform().LocalEulerAngles().z, 180, 0.01);

    TooltipHelper::EndTip();
    engine::SceneObject& above = Launch({0.5f, 0.5f}, {}, "Coins");
    EXPECT_TRUE(above.Find("Bubble/Title")->ActiveSelf());
    // This button sits at the canvas's centre, so its y is 0 and the same 75 is counted upwards.
    EXPECT_FLOAT_EQ(Rect(*above.Find("Bubble")).AnchoredPosition().y,
                    75 + Rect(*above.Find("Bubble")).SizeDelta().y / 2);
}

TEST_F(TooltipTest, NearAnEdgeTheBubbleKeepsItsBorderAndTheArrowStaysInside) {
    engine::SceneObject& tip = Launch({20.0f / 1080, 0.5f});
    RectTransform& bubble = Rect(*tip.Find("Bubble"));
    // The button's x is 20 - 540 = -520. A bubble centred there would cross the left edge, so it
    // stops at the edge plus a border of 50 plus half its width: -190.
    EXPECT_FLOAT_EQ(bubble.AnchoredPosition().x, -540 + 50 + 300);
    // To point at the button the arrow would need -520 + 190 = -330 inside the bubble, beyond its
    // half width of 300. It is held 70 from the bubble's left side, at -230.
    EXPECT_FLOAT_EQ(Rect(*tip.Find("Bubble/Arrow")).AnchoredPosition().x, 70 - 300);
}

TEST_F(TooltipTest, ALaterTapOrTheDelayClosesIt) {
    auto display = std::make_shared<TooltipDisplay>();
    display->closeAfter = 0;
    TooltipHelper::EndTip();
    TooltipHelper::LaunchTip(TooltipData("Coins buy gadgets.", "", button, display));
    RunFrames(30);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::Tooltip)) << "no delay: it waits for a tap";
    Tap();
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::Tooltip));

    Launch({0.5f, 0.5f});
    // At 60 frames a second this is 4 s, short of the default delay of 5 s; the next 2 s go past
    // it.
    RunFrames(60 * 4);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::Tooltip));
    RunFrames(60 * 2);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::Tooltip)) << "closed after 5 s";
}

TEST_F(TooltipTest, AButtonShowsCodesTextBeforeItsTermAndFlagsATermWithoutText) {
    auto& tooltip = button->GetSceneObject().AddComponent<TooltipButton>();
    struct Case {
        const char* term;
        bool invalid;
    };
    // The first term is in lower case with a space and still finds the text of SETTINGS_MUSIC. An
    // unknown term and an empty one both count as invalid, with an empty preview and a message.
    for (const Case& c : {Case{"settings music", false}, Case{"NOT_A_TERM_AT_ALL", true},
                          Case{"", true}}) {
        tooltip.SetTermId(c.term);
        EXPECT_EQ(tooltip.IsTermInvalid(), c.invalid) << c.term;
        EXPECT_EQ(tooltip.TranslatedPreview(), c.invalid ? "" : "Music") << c.term;
        EXPECT_EQ(tooltip.MissingPreview().empty(), !c.invalid) << c.term;
    }
    // The loop ended on the empty term, so this message is the one for a button that has no term.
    EXPECT_NE(tooltip.MissingPreview().find("no term"), std::string::npos);

    // Clicks, copies the text shown and closes the tooltip again, so that the next call reads a
    // newly opened one.
    auto bubbleText = [&] {
        tooltip.OnClick();
        RunFrames(1);
        const std::string shown =
            root->Find("TooltipsLayer/Tooltip/Bubble/Text")->GetComponent<engine::ui::Text>()
                ->GetText();
        TooltipHelper::EndTip();
        RunFrames(1);
        return shown;
    };
    tooltip.SetTermId("SETTINGS_MUSIC");
    EXPECT_EQ(bubbleText(), "Music");
    tooltip.GetTextToReplace() = [] { return std::string("Replaced"); };
    EXPECT_EQ(bubbleText(), "Replaced");
    // The live function wins over the replacement text, which wins over the term. Clearing the
    // function below brings the replacement back, not the term.
    tooltip.DynamicTextFunc() = [] { return std::string("Live"); };
    EXPECT_EQ(bubbleText(), "Live");
    tooltip.DynamicTextFunc() = nullptr;
    EXPECT_EQ(bubbleText(), "Replaced");
}

}  // namespace
}  // namespace game::uiflow
