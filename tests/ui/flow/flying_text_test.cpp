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
#include "engine/ui/text.h"
#include "support/engine_test.h"

namespace game::uiflow {
namespace {

class FlyingTextTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        displayer = engine::AssetDatabase::Instantiate("ui/flow/flying_text")
                        .GetComponent<FlyingTextDisplayer>();
        ASSERT_TRUE(displayer);
        RunFrames(1);
    }

    /// The texts of the messages shown, bottom to top.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        engine::Transform& holder = *displayer->_flyingTextHolder;
        for (size_t i = 0; i < holder.ChildCount(); ++i) {
            auto* message = holder.Child(i)->GetSceneObject().GetComponent<FlyingTextBehaviour>();
            if (message->_canvasGroup->Alpha() > 0) texts.push_back(message->_msgTxt->GetText());
        }
        return texts;
    }

    FlyingTextDisplayer* displayer = nullptr;
};

TEST_F(FlyingTextTest, AtMostFiveAtOnceTheSixthDroppedAndTheNewestOnTop) {
    for (int i = 1; i <= 6; ++i) displayer->Show("message " + std::to_string(i));
    RunFrames(10);
    EXPECT_EQ(displayer->ShownCount(), 5u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"message 1", "message 2", "message 3",
                                                 "message 4", "message 5"}));
    // Three seconds on, all are free again and a new message reuses one of them.
    RunSeconds(3.2);
    EXPECT_EQ(displayer->ShownCount(), 0u);
    EXPECT_TRUE(Shown().empty());
    displayer->Show("again");
    RunFrames(2);
    EXPECT_EQ(displayer->InstanceCount(), 5u) << "no new instance";
    EXPECT_EQ(Shown(), std::vector<std::string>{"again"});
}

TEST_F(FlyingTextTest, InPausedGameTimeAMessageNeitherFadesNorGoes) {
    displayer->Show("paused");
    RunSeconds(0.5);
    const float alpha = displayer->_flyingTextHolder->Child(0)
                            ->GetSceneObject()
                            .GetComponent<FlyingTextBehaviour>()
                            ->_canvasGroup->Alpha();
    engine::Clock::SetTimeScale(0);
    RunFrames(600);
    EXPECT_EQ(displayer->ShownCount(), 1u);
    EXPECT_FLOAT_EQ(displayer->_flyingTextHolder->Child(0)
                        ->GetSceneObject()
                        .GetComponent<FlyingTextBehaviour>()
                        ->_canvasGroup->Alpha(),
                    alpha);
    engine::Clock::SetTimeScale(1);
}

TEST_F(FlyingTextTest, TheBusAndStyleNamesReachTheDisplayer) {
    auto* bus = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
    ASSERT_TRUE(bus);
    bus->GetEventBus().DispatchEvent(FlyingTextEvent("Reach 400 trophies", "Trophy"));
    bus->GetEventBus().DispatchEvent(FlyingTextEvent("No connection", "NoSuchStyle"));
    displayer->Show("plain", "");
    RunFrames(2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "<color=#FFC933><b>Reach 400 trophies</b></color>", "No connection",
                           "plain"}));
}

}  // namespace
}  // namespace game::uiflow
