/*
 * Exercises two widgets in a live scene: a StateResetter that writes back a look recorded earlier,
 * and a StateMachine that raises exit and enter events. The first test builds its tree under an
 * inactive root, wakes the root so the looks are recorded, changes them and then asks for the
 * reset. The second binds one listener to the events of both states, so the order of calls can be
 * read from a single log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/widgets/scene_state_machine.h"
#include "ui/widgets/state_reset.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using namespace pellwick::statereset;

class StateResetTest : public engine::testing::EngineTest {
protected:
    static SceneObject& UIObject(std::string name, engine::Transform* parent = nullptr) {
        return SceneObject::Create(std::move(name), engine::TypeOf<engine::ui::RectTransform>(),
                                   parent);
    }
};

TEST_F(StateResetTest, AResetPutsBackTheLookRecordedAtLoad) {
    auto& root = UIObject("Panel");
    root.SetActive(false);  // built first, recorded when it wakes
    auto& both = UIObject("Both", &root.GetTransform());
    auto& group = both.AddComponent<engine::ui::CanvasGroup>();
    auto& image = both.AddComponent<engine::ui::Image>();
    image.SetSprite("kit/star");
    image.SetColor({1, 0, 0, 1});
    group.SetAlpha(0.5f);
    auto& plain = UIObject("Plain", &root.GetTransform());
    plain.GetTransform().SetLocalPosition({10, 20, 0});
    root.AddComponent<CanvasGroupStateReset>();
    root.AddComponent<ImageStateReset>();
    auto& transforms = root.AddComponent<TransformStateReset>();
    // Scale is taken out of the reset, so the (2, 2, 2) written later has to survive while
    // position and rotation go back.
    transforms._resetScale = false;
    auto& resetter = root.AddComponent<StateResetter>();
    root.SetActive(true);
    // The look must be on record before the changes below; recorded later, the changed look would
    // be the one put back.
    ASSERT_EQ(resetter._initialStates.size(), 3u);

    group.SetAlpha(1);
    group.SetInteractable(false);
    image.SetSprite("kit/check");
    image.SetColor({0, 0, 1, 1});
    plain.GetTransform().SetLocalPosition({0, 0, 0});
    plain.GetTransform().SetLocalScale({2, 2, 2});
    plain.GetTransform().SetLocalEulerAngles({0, 0, 30});

    resetter.ResetStates();
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
    EXPECT_TRUE(group.Interactable());
    EXPECT_EQ(image.SpriteName(), "kit/star");
    EXPECT_EQ(image.GetColor(), (engine::render::Color{1, 0, 0, 1}));
    EXPECT_EQ(plain.GetTransform().LocalPosition(), glm::vec3(10, 20, 0));
    EXPECT_NEAR(plain.GetTransform().LocalEulerAngles().z, 0, 1e-3);
    EXPECT_EQ(plain.GetTransform().LocalScale(), glm::vec3(2, 2, 2));  // scale left alone

    // Nothing to reset does nothing.
    auto& empty = UIObject("Empty").AddComponent<StateResetter>();
    empty.ResetStates();
    EXPECT_TRUE(empty._initialStates.empty());
}

class Calls : public engine::Object {
public:
    void Enter() { log.push_back("enter"); }
    void Exit() { log.push_back("exit"); }
    std::vector<std::string> log;
};

TEST_F(StateResetTest, TheSceneStateMachineRaisesExitThenEnterOnce) {
    auto& machine = UIObject("Machine").AddComponent<StateMachine>();
    auto& calls = engine::New<Calls>();
    // The vector gets its final size first, because the lookup below compares against the address
    // of an element and growth could move it.
    machine.states.resize(2);
    machine.states[0].stateName = "idle";
    machine.states[1].stateName = "open";
    for (auto& state : machine.states) {
        state.onStateEnter.Add(&calls, &Calls::Enter);
        state.onStateExit.Add(&calls, &Calls::Exit);
    }

    // Blanks around the name and its case are ignored, and a name without a state gives null.
    EXPECT_EQ(machine.FindStateByName("  OPEN "), &machine.states[1]);
    EXPECT_EQ(machine.FindStateByName("closed"), nullptr);

    machine.ChangeState("  OPEN ");
    EXPECT_EQ(machine.CurrentState().stateName, "open");
    EXPECT_EQ(calls.log,
              (std::vector<std::string>{"enter"}));  // the stored empty state exits silently

    // Neither the current state nor an unknown name raises anything, so the log still holds its
    // one entry.
    machine.ChangeState("open");
    machine.ChangeState("closed");
    EXPECT_EQ(calls.log.size(), 1u);

    // After a reset the next change goes through even to the current state, so "open" exits and
    // enters itself.
    machine.ResetStateMachine();
    machine.ChangeState("open");
    EXPECT_EQ(calls.log, (std::vector<std::string>{"enter", "exit", "enter"}));
    machine.ChangeState("open");  // the force lasted one change
    EXPECT_EQ(calls.log.size(), 3u);

    machine.ChangeState("idle");
    EXPECT_EQ(calls.log, (std::vector<std::string>{"enter", "exit", "enter", "exit", "enter"}));
}

}  // namespace
}  // namespace game::ui
