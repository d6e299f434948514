// Flying messages through the shipped displayer prefab and the game-wide bus: the limit on
// messages shown at once, reuse after the showing time, game time that stands still, styles by
// name, and the newest message on top.

#include "ui/flow/flying_text/flying_text.h"

#include <gtest/gtest.h>

#include "core/events/event_bus_scriptable.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"
#include "ui/flow/flying_text/flying_text_tester.h"
#include "ui/flow/ui_config.h"

namespace game::uiflow {
namespace {

// Runs the shipped displayer prefab and reads the result from its scene objects rather than from
// its bookkeeping alone. Messages go in by a direct call, by an event on the shared bus or by the
// key tester, and each becomes a child of one holder, whose child order is the drawing order. The
// engine's clock is stepped by frames or seconds, so fading and expiry can be checked at chosen
// times. The layer test adds covering screens and asks the canvas system what is really seen.
class FlyingTextTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        displayer = engine::AssetDatabase::Instantiate("ui/flow/flying_text")
                        .GetComponent<FlyingTextDisplayer>();
        ASSERT_TRUE(displayer);
        // One frame passes before a test sends anything, so the displayer has had its first
        // update.
        RunFrames(1);
    }

    /// The texts of the messages shown, bottom to top.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        engine::Transform& holder = *displayer->_flyingTextHolder;
        for (size_t i = 0; i < holder.ChildCount(); ++i) {
            auto* message = holder.Child(i)->GetSceneObject().GetComponent<FlyingTextBehaviour>();
            // Messages are reused, so a finished one stays a child of the holder. Its alpha of 0
            // is what tells it from one being shown.
            if (message->_canvasGroup->Alpha() > 0) texts.push_back(message->_msgTxt->GetText());
        }
        return texts;
    }

    FlyingTextDisplayer* displayer = nullptr;
};

TEST_F(FlyingTextTest, AtMostFiveAtOnceTheSixthDroppedAndTheNewestOnTop) {
    // One more than the limit. The sixth is dropped rather than queued: after the wait below
    // nothing is shown.
    for (int i = 1; i <= 6; ++i) displayer->Show("message " + std::to_string(i));
    RunFrames(10);
    EXPECT_EQ(displayer->ShownCount(), 5u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"message 1", "message 2", "message 3", "message 4",
                                                 "message 5"}));
    // Three seconds on, all are free again and a new message reuses one of them.
    RunSeconds(3.2);
    EXPECT_EQ(displayer->ShownCount(), 0u);
    EXPECT_TRUE(Shown().empty());
    displayer->Show("again");
    RunFrames(2);
    // The count stays at the five made for the first burst.
    EXPECT_EQ(displayer->InstanceCount(), 5u) << "no new instance";
    EXPECT_EQ(Shown(), std::vector<std::string>{"again"});
}

TEST_F(FlyingTextTest, InPausedGameTimeAMessageNeitherFadesNorGoes) {
    displayer->Show("paused");
    RunSeconds(0.5);
    // Taken at half a second, well inside the showing time, to compare with the value after the
    // pause.
    const float alpha = displayer->_flyingTextHolder->Child(0)
                            ->GetSceneObject()
                            .GetComponent<FlyingTextBehaviour>()
                            ->_canvasGroup->Alpha();
    engine::Clock::SetTimeScale(0);
    // Far more frames than a message's whole showing time would need if the game's clock were
    // running.
    RunFrames(600);
    EXPECT_EQ(displayer->ShownCount(), 1u);
    EXPECT_FLOAT_EQ(displayer->_flyingTextHolder->Child(0)
                        ->GetSceneObject()
                        .GetComponent<FlyingTextBehaviour>()
                        ->_canvasGroup->Alpha(),
                    alpha);
    // The time scale is static state of the clock, so it is put back before the next test.
    engine::Clock::SetTimeScale(1);
}

TEST_F(FlyingTextTest, TheBusAndStyleNamesReachTheDisplayer) {
    auto* bus = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
    ASSERT_TRUE(bus);
    // A known style wraps the text in its rich text tags, as the first expected string shows.
    bus->GetEventBus().DispatchEvent(FlyingTextEvent("Reach 400 trophies", "Trophy"));
    // An unknown style name is no error: the message appears with its text unchanged, just as with
    // the empty name below.
    bus->GetEventBus().DispatchEvent(FlyingTextEvent("No connection", "NoSuchStyle"));
    displayer->Show("plain", "");
    RunFrames(2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"<color=#FFC933><b>Reach 400 trophies</b></color>",
                                                 "No connection", "plain"}));
}

TEST_F(FlyingTextTest, AWithdrawnMessageGoesAtOnceAndLeavesTheOthersAndItsPlace) {
    auto* bus = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
    ASSERT_TRUE(bus);
    displayer->Show("Refused");
    displayer->Show("Other");
    displayer->Show("Trophy reached", "Trophy");
    RunFrames(2);
    // Withdrawal goes by the text that was sent. The trophy message is on display with tags around
    // it, yet its bare text finds it, and a text that matches nothing is ignored.
    bus->GetEventBus().DispatchEvent(FlyingTextWithdrawEvent("Refused"));
    bus->GetEventBus().DispatchEvent(FlyingTextWithdrawEvent("Trophy reached"));
    bus->GetEventBus().DispatchEvent(FlyingTextWithdrawEvent("Never shown"));
    RunFrames(2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Other"})) << "a styled one goes by its own text";
    EXPECT_EQ(displayer->ShownCount(), 1u);
    // One message is left of three, so four more bring the count to the limit of five.
    for (int i = 0; i < 4; ++i) displayer->Show("next " + std::to_string(i));
    RunFrames(2);
    EXPECT_EQ(displayer->ShownCount(), 5u) << "the withdrawn ones are free again";
}

// A screen of the flow's layer: an opaque image over the whole screen, sorted as the flow sorts
// the screens it opens on that layer.
engine::SceneObject& ScreenOnLayer(const char* layer) {
    const auto* found = engine::Resources::Load<UILayer>(std::string("UIFlow/Layers/") + layer);
    EXPECT_TRUE(found) << layer;
    engine::SceneObject& root =
        engine::SceneObject::Create(layer, engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    // The expectation above does not stop the function, so a missing layer falls back to order 0
    // instead of a null read.
    root.AddComponent<engine::ui::Canvas>().SetSortingOrder(found ? found->layerIndex : 0);
    engine::SceneObject& cover = engine::SceneObject::Create(
        "Cover", engine::TypeOf<engine::ui::RectTransform>(), &root.GetTransform());
    auto& rect = static_cast<engine::ui::RectTransform&>(cover.GetTransform());
    // Anchors at opposite corners with no extra size stretch the image to its parent's full area.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    cover.AddComponent<engine::ui::Image>();
    return root;
}

// The alpha at which the message's text is seen on top of everything, or 0 when it is hidden.
float TopAlphaOf(const std::string& text) {
    const auto shown = engine::ui::CanvasSystem::VisibleGraphics();
    for (const engine::ui::VisibleGraphic& graphic : shown) {
        const auto* label = graphic.graphic->GetSceneObject().GetComponent<engine::ui::Text>();
        if (!label || label->GetText() != text) continue;
        for (const engine::ui::VisibleGraphic& other : shown) {
            // Only a nearly opaque cover drawn above the text hides it. Other graphics, such as
            // parts of the message itself, are passed over by name.
            if (other.depth > graphic.depth && other.alpha >= 0.99f &&
                other.graphic->GetSceneObject().Name() == "Cover") {
                return 0;
            }
        }
        return graphic.alpha;
    }
    return 0;
}

TEST_F(FlyingTextTest, AMessageIsSeenOverPopupsForItsWholeTimeAndUnderTooltips) {
    ScreenOnLayer("PopupsLayer");
    ScreenOnLayer("CurrenciesOverPopupLayer");
    displayer->Show("No video");
    RunSeconds(0.1);
    const float fadingIn = TopAlphaOf("No video");
    EXPECT_GT(fadingIn, 0.2f);
    EXPECT_LT(fadingIn, 0.95f);
    // The steps add to the 0.1 s already run: 0.1 + 0.4 = 0.5, then 1.2, then 2.0.
    for (double step : {0.4, 0.7, 0.8}) {  // at 0.5 s, 1.2 s and 2 s
        RunSeconds(step);
        EXPECT_FLOAT_EQ(TopAlphaOf("No video"), 1)
            << "neither hidden nor brightened past its colour";
    }
    // Fading out, and under a tooltip.
    RunSeconds(0.5);
    // At 2.5 s the message is still partly visible, so the 0 read after the tooltip layer is added
    // comes from the cover and not from the fade.
    EXPECT_GT(TopAlphaOf("No video"), 0);
    ScreenOnLayer("TooltipsLayer");
    EXPECT_EQ(TopAlphaOf("No video"), 0) << "a tooltip lies over the message";
    // This brings the total to 3.2 s, past the showing time.
    RunSeconds(0.7);
    EXPECT_EQ(displayer->ShownCount(), 0u);
}

TEST_F(FlyingTextTest, TheTesterNumbersAMessageForEachKeyPressed) {
    auto& tester = displayer->GetSceneObject().AddComponent<FlyingTextTester>();
    tester.displayer = displayer;
    // The key's name does not appear in the message. Only the running number differs, and it
    // starts at 0.
    tester.OnKeyPressed("Space");
    tester.OnKeyPressed("A");
    RunFrames(1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[0] Oh you press a key, congrats",
                                                 "[1] Oh you press a key, congrats"}));
    EXPECT_EQ(tester.Count(), 2);
}

}  // namespace
}  // namespace game::uiflow
