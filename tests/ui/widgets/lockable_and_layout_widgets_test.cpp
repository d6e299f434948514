/*
 * Exercises lock overlays, a fading canvas group, a slot layout, a font size switch and a timed
 * slider on hand-built objects. A test fills the widget's public links, calls it and reads the
 * effect on the linked objects. The lock tests use a shared helper whose conditions hold or fail
 * on request. The fade and slider tests run engine time to look at values on the way as well as at
 * the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "gamedata/unlock/unlock_condition.h"
#include "support/engine_test.h"
#include "ui/widgets/lockable_and_layout_widgets.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using gamedata::ConditionType;
using gamedata::UnlockCondition;

class LockableAndLayoutWidgetsTest : public engine::testing::EngineTest {
protected:
    /// A condition that holds or not without any manager: "is an old player", inverted.
    UnlockCondition& Condition(bool holds) {
        auto& condition = engine::New<UnlockCondition>();
        condition.conditionType = ConditionType::IsOldPlayer;
        // The plain condition is false in these tests, so the inversion flag alone decides: true
        // makes it hold, false makes it fail.
        condition.reverseCondition = holds;
        return condition;
    }
    static SceneObject& UIObject(std::string name, engine::Transform* parent = nullptr) {
        return SceneObject::Create(std::move(name), engine::TypeOf<engine::ui::RectTransform>(),
                                   parent);
    }
};

TEST_F(LockableAndLayoutWidgetsTest, ALockOverlayShowsWhileTheConditionFails) {
    struct Case {
        LockBehaviour behaviour;
        bool revert, holds;
        bool active;  // SetActive mode
    };
    // The overlay is active exactly when holds equals revert. With no revert and a failing
    // condition it shows; with revert it shows once the condition holds.
    const Case cases[] = {
        {LockBehaviour::SetActive, false, false, true},
        {LockBehaviour::SetActive, false, true, false},
        {LockBehaviour::SetActive, true, true, true},
        {LockBehaviour::SetActive, true, false, false},
    };
    for (const Case& test : cases) {
        auto& object = UIObject("Lock");
        auto& lock = object.AddComponent<LockableElement>();
        lock.lockBehaviour = test.behaviour;
        lock.revertEffect = test.revert;
        lock.unlockCondition = &Condition(test.holds);
        lock.CheckLock();
        EXPECT_EQ(object.ActiveSelf(), test.active) << test.revert << test.holds;
    }

    // Without a condition the check fails loudly.
    auto& bare = UIObject("Bare").AddComponent<LockableElement>();
    EXPECT_THROW(bare.CheckLock(), std::logic_error);
}

TEST_F(LockableAndLayoutWidgetsTest, AllConditionsMustHoldAndNoneIsUnlocked) {
    auto& object = UIObject("Multi");
    auto& lock = object.AddComponent<MultipleLockableElement>();
    // An empty list has no condition that fails, so it counts as unlocked and the overlay goes
    // off.
    EXPECT_TRUE(lock.IsUnlocked());
    lock.CheckLock();
    EXPECT_FALSE(object.ActiveSelf());

    // Shown again by hand, because the check above hid it; the next check must then leave it on.
    object.SetActive(true);
    // One failing condition is enough to lock, even beside one that holds.
    lock.unlockConditions = {&Condition(true), &Condition(false)};
    EXPECT_FALSE(lock.IsUnlocked());
    lock.CheckLock();
    EXPECT_TRUE(object.ActiveSelf());
    lock.unlockConditions = {&Condition(true), &Condition(true)};
    EXPECT_TRUE(lock.IsUnlocked());
}

TEST_F(LockableAndLayoutWidgetsTest, AFadeStepsToItsTargetAndSwitchesOffOnceHidden) {
    auto& object = UIObject("Fader");
    auto& group = object.AddComponent<engine::ui::CanvasGroup>();
    auto& canvas = object.AddComponent<engine::ui::Canvas>();
    auto& fader = object.AddComponent<UIFlowFadableCanvasGroup>();
    fader.canvasGroup = &group;
    fader.linkedCanvas = &canvas;

    // The start must differ from the target, as a fade to the present alpha ends at once.
    group.SetAlpha(0);
    fader.FadeCanvasGroup(1, 0.2f);
    // Input is blocked from the start of the fade and returns when it is complete.
    EXPECT_FALSE(group.Interactable());
    // Half of the 0.2 s, so the alpha should be near 0.5. The wide bounds leave room for the fade
    // moving in steps.
    RunSeconds(0.1);
    EXPECT_GT(group.Alpha(), 0.2f);
    EXPECT_LT(group.Alpha(), 0.8f);
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    EXPECT_TRUE(group.Interactable() && group.BlocksRaycasts());

    // Hidden without switching the object off: only the canvas goes.
    fader.disableObjectOnClose = false;
    // A duration of 0 takes effect inside the call, so the checks need no frame.
    fader.FadeCanvasGroup(0, 0);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_FALSE(canvas.Enabled());
    EXPECT_FALSE(group.BlocksRaycasts());

    // A target equal to the alpha ends at once; a time below one fixed step jumps.
    fader.FadeCanvasGroup(0, 1);
    EXPECT_FALSE(canvas.Enabled());
    // Too short for a single step, so the alpha goes straight to its target rather than dividing
    // the change into steps.
    fader.FadeCanvasGroup(1, 0.001f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(group.Alpha(), 1);

    // With this flag the same fade to 0 also switches the object off.
    fader.disableObjectOnClose = true;
    fader.FadeCanvasGroup(0, 0);
    EXPECT_FALSE(object.ActiveSelf());
    // Fading in has to undo both: it activates the object and enables the canvas that the fade out
    // had disabled.
    fader.FadeCanvasGroup(1, 0);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_TRUE(canvas.Enabled());
}

TEST_F(LockableAndLayoutWidgetsTest, ItemsSitInTheirSlotsWhileTheirScreensAreOpen) {
    auto& root = UIObject("Layout");
    auto& handler = root.AddComponent<HiddenItemLayoutHandler>();
    auto& hidden = UIObject("Hidden", &root.GetTransform());
    auto& slotA = UIObject("SlotA", &root.GetTransform());
    auto& slotB = UIObject("SlotB", &root.GetTransform());
    // The items begin as children of their slots, since that parent is what Start records as the
    // place to return to.
    auto& itemA = UIObject("ItemA", &slotA.GetTransform()).AddComponent<engine::ui::CanvasGroup>();
    auto& itemB = UIObject("ItemB", &slotB.GetTransform()).AddComponent<engine::ui::CanvasGroup>();
    // Must be filled before the first frame, because Start walks this list. Entries pair up by
    // index with configsToCheck, so both lists have two.
    handler.allItem = {&itemA, &itemB};
    handler.hiddenTransform = &hidden.GetTransform();
    handler.configsToCheck = {nullptr, nullptr};  // screens that are not open
    RunFrames(1);                                 // Start takes each item's parent as its slot
    handler.Refresh();
    RunFrames(2);
    // With no screen open, both items move to the hidden parent and their emptied slots switch
    // off.
    EXPECT_EQ(itemA.GetTransform().Parent(), &hidden.GetTransform());
    EXPECT_EQ(itemB.GetTransform().Parent(), &hidden.GetTransform());
    EXPECT_FALSE(slotA.ActiveSelf());
    EXPECT_FALSE(slotB.ActiveSelf());
}

TEST_F(LockableAndLayoutWidgetsTest, AFontSizeModifierWrapsItsSizes) {
    auto& object = UIObject("Label");
    auto& text = object.AddComponent<engine::ui::Text>();
    auto& modifier = object.AddComponent<FontSizeModifier>();
    modifier.ResetModifier();
    // No sizes are set yet, so this is the value reset falls back to.
    EXPECT_FLOAT_EQ(text.FontSize(), 50);
    // An empty list has nothing to wrap into, so even index 0 throws.
    EXPECT_THROW(modifier.SetModifier(0), std::out_of_range);
    modifier._fontSizes = {32, 40, 56};
    // The index wraps round the three sizes: 4 % 3 = 1, which selects 40.
    modifier.SetModifier(4);
    EXPECT_FLOAT_EQ(text.FontSize(), 40);
    // Wrapping works upwards only; a negative index throws.
    EXPECT_THROW(modifier.SetModifier(-1), std::out_of_range);
    // With sizes present, reset picks the first of them, 32, instead of 50.
    modifier.ResetModifier();
    EXPECT_FLOAT_EQ(text.FontSize(), 32);
}

TEST_F(LockableAndLayoutWidgetsTest, ATimedSliderChangeLastsAtLeastTheMinimumAndCountsDown) {
    auto& root = UIObject("SliderRoot");
    auto& slider = UIObject("Slider", &root.GetTransform()).AddComponent<engine::ui::Slider>();
    auto& previous = UIObject("Previous", &root.GetTransform());
    auto& current = UIObject("Current", &root.GetTransform()).AddComponent<engine::ui::Text>();
    auto& toAdd = UIObject("ToAdd", &root.GetTransform()).AddComponent<engine::ui::Text>();
    auto& minText = UIObject("Min", &root.GetTransform()).AddComponent<engine::ui::Text>();
    auto& controller = root.AddComponent<SliderController>();
    controller.slider = &slider;
    controller.previousSlider = static_cast<engine::ui::RectTransform*>(&previous.GetTransform());
    controller.currentText = &current;
    controller.toAddText = &toAdd;
    controller.minText = &minText;
    controller.defaultTotalTime = 2;

    // Sets the value without a timed change, so the texts and the old fill are right with no frame
    // run. The fill's anchor is the value's share of the range, 40 / 100 = 0.4.
    controller.SetSlider(0, 100, 40, true);
    EXPECT_EQ(minText.GetText(), "0");
    EXPECT_EQ(current.GetText(), "40");
    EXPECT_FLOAT_EQ(controller.previousSlider->AnchorMax().x, 0.4f);

    controller.SetSliderValueTimed(50);  // a small change still lasts a second
    EXPECT_TRUE(controller.isUpdating);
    // During a rise the text shows the amount still to be added, with its sign, and ends at a bare
    // 0.
    EXPECT_EQ(toAdd.GetText().front(), '+');
    // The two checks bracket the one second minimum: still running at 0.8 s, finished at 1.2 s.
    RunSeconds(0.8);
    EXPECT_TRUE(controller.isUpdating);
    EXPECT_LT(slider.Value(), 50);
    RunSeconds(0.4);
    EXPECT_FALSE(controller.isUpdating);
    EXPECT_FLOAT_EQ(slider.Value(), 50);
    EXPECT_EQ(toAdd.GetText(), "0");
    EXPECT_FLOAT_EQ(controller.previousSlider->AnchorMax().x, 0.4f);  // rising keeps the old fill

    // A fall of 20 from 50 to 20 would leave the old fill ahead, so it moves down to 20 / 100 =
    // 0.2. The 1.5 s give the change time to finish.
    controller.SetSliderValueTimed(20);
    RunSeconds(1.5);
    EXPECT_FLOAT_EQ(slider.Value(), 20);
    EXPECT_EQ(current.GetText(), "20");
    EXPECT_NEAR(controller.previousSlider->AnchorMax().x, 0.2f, 0.02f);  // falling follows
}

}  // namespace
}  // namespace game::ui
