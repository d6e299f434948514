// Real-time racing: the mover's speed formula, its landing on the destination, the modifier's
// share of the speed and the joystick that steers power-grind races.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/joystick/joystick_game_mode.h"
#include "support/engine_test.h"

namespace game {
namespace {

using RealtimeMovementTest = engine::testing::EngineTest;
using events::ModifierBonusType;

// Makes a mover on its own scene object, so the bonuses and overrides of one table row cannot leak
// into the next.
CharacterMovement& NewMover() {
    return engine::SceneObject::Create("Mover").AddComponent<CharacterMovement>();
}

TEST_F(RealtimeMovementTest, TheTotalSpeedCombinesBaseGadgetPermaBoostAndModifier) {
    struct Case {
        float base, gadget, perma, add, modifier, override;
        ModifierBonusType type;
        float total;
    };
    const Case cases[] = {
        {8, 1.5f, 0, 0, 1, 0, ModifierBonusType::Speed, 12},
        {8, 1.5f, 1.2f, 0, 1, 0, ModifierBonusType::Speed, 14.4f},
        {8, 1.5f, 1.2f, 2, 1, 0, ModifierBonusType::Speed, 16.4f},
        {8, 1, 0, 0, 3, 0, ModifierBonusType::RawSpeed, 11},
        {8, 1.5f, 0, 0, 2, 0, ModifierBonusType::Speed, 16},
        {8, 1.5f, 0, 0, 2, 10, ModifierBonusType::Speed, 20},
        {8, 1.5f, 0, 0, 1, -3, ModifierBonusType::Speed, 12},
        {8, 1, 0, 0, 2, 0, ModifierBonusType::Speed, 8},
    };
    for (const Case& c : cases) {
        CharacterMovement& mover = NewMover();
        mover.SetSpeed(c.base);
        mover.SetGadgetSpeedBonus(c.gadget);
        mover.PermaBoostSpeedRatio = c.perma;
        mover.SetSpeedAdd(c.add);
        mover.modifierSpeedBonus = c.modifier;
        mover.modifierBonusType = c.type;
        mover.SetOverrideSpeed(c.override);
        EXPECT_FLOAT_EQ(mover.TotalSpeed(), c.total) << c.total;
    }
}

TEST_F(RealtimeMovementTest, AStepLandsOnItsDestinationWithoutOvershootAndReportsItsSpeed) {
    CharacterMovement& mover = NewMover();
    mover.SetSpeed(10);
    mover.SetDestination(glm::vec3(0, 0, 3));
    float reported = 0;
    mover.OnMoveUpdate.Add(&mover, "speed", [&reported](float speed) { reported = speed; });
    // At speed 10, a tenth of a second covers 1 of the 3 units. The listener is given the speed
    // itself, 10, and not the distance of the step.
    mover.Move(0.1f);
    EXPECT_FLOAT_EQ(mover.GetSceneObject().GetTransform().Position().z, 1);
    EXPECT_EQ(reported, 10);
    const glm::quat turned = mover.GetSceneObject().GetTransform().Rotation();
    // A full second would cover 10 units where 2 are left, so the step is cut to end exactly on
    // the destination.
    mover.Move(1);
    EXPECT_EQ(mover.GetSceneObject().GetTransform().Position(), glm::vec3(0, 0, 3));
    // On its destination the racer keeps its rotation.
    mover.Move(0.1f);
    EXPECT_EQ(mover.GetSceneObject().GetTransform().Rotation(), turned);
    EXPECT_EQ(mover.Direction(), glm::vec3(0));
}

// The neutral value depends on the kind: 1 where the bonus is a factor, 0 where it is added. For
// Uses the bonus is no part of the speed, and a reset leaves it at 4.
TEST_F(RealtimeMovementTest, ResettingTheModifierGoesBackToItsKindsNeutralValue) {
    CharacterMovement& mover = NewMover();
    mover.modifierSpeedBonus = 1.5f;
    mover.ResetModifierBonus();
    EXPECT_EQ(mover.modifierSpeedBonus, 1);
    mover.modifierBonusType = ModifierBonusType::RawSpeed;
    mover.modifierSpeedBonus = 3;
    mover.ResetModifierBonus();
    EXPECT_EQ(mover.modifierSpeedBonus, 0);
    mover.modifierBonusType = ModifierBonusType::Uses;
    mover.modifierSpeedBonus = 4;
    mover.ResetModifierBonus();
    EXPECT_EQ(mover.modifierSpeedBonus, 4);
}

class JoystickTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The joystick settings are static and outlive a test. Starting from a default
        // configuration keeps one test's loose origin or binary mode out of the next.
        JoystickGameModeManager::ForceConfig({});
        auto& object = engine::SceneObject::Create("Joystick");
        // The object is switched off before the controller is added, and the tests hand over the
        // input themselves through Frame.
        object.SetActive(false);
        reader = &object.AddComponent<PointerJoystickController>();
        // Full deflection at one joystick size and beyond, nothing in the dead zone.
        ReaderCurve() = engine::animation::AnimationCurve(
            {{0, 0, 0, 0}, {0.03f, 0, 0, 1}, {1, 1, 1, 0}, {3, 1, 0, 0}});
        // Records each touch notice in order, so that a test can check both the values and how
        // often they came.
        reader->touchJoystick.Add(reader, "touch", [this](bool on) { touches.push_back(on); });
    }
    // The reader shows its curve as read-only, and the cast lets the fixture replace it in place.
    // It needs the reader to be set, so SetUp adds the component first.
    engine::animation::AnimationCurve& ReaderCurve() {
        return const_cast<engine::animation::AnimationCurve&>(reader->SensibilityCurve());
    }
    // dpi 100, width 1000: one joystick size (0.75 inch) is 75 pixels.
    void Frame(bool pressed, bool released, bool held, float x) {
        reader->Read(pressed, released, held, x, 100, 1000);
    }

    PointerJoystickController* reader = nullptr;
    std::vector<bool> touches;
};

TEST_F(JoystickTest, AHeldTouchDeflectsByItsDistanceInJoystickSizes) {
    Frame(true, false, true, 500);
    EXPECT_FALSE(touches.empty());
    EXPECT_EQ(reader->StartInputPosition(), 500);
    // 37.5 pixels from the start at 500 are half of the 75-pixel joystick size.
    Frame(false, false, true, 537.5f);
    EXPECT_FLOAT_EQ(reader->JoystickValue(), 0.5f);
    EXPECT_GT(reader->EvaluatedValue(), 0);
    // 150 pixels to the left are two sizes. The raw value is not clamped and reads -2, while the
    // curve is flat at 1 from one size on, so the evaluated value stops at -1 with the sign kept.
    Frame(false, false, true, 350);
    EXPECT_FLOAT_EQ(reader->JoystickValue(), -2);
    EXPECT_FLOAT_EQ(reader->EvaluatedValue(), -1);
    // The origin is fixed: a far touch does not drag it.
    EXPECT_EQ(reader->StartInputPosition(), 500);
    // Releasing zeroes the evaluated value but leaves the origin where the touch began. The
    // listener has heard one start and one end, with nothing for the held frames between them.
    Frame(false, true, false, 350);
    EXPECT_EQ(reader->EvaluatedValue(), 0);
    EXPECT_EQ(reader->StartInputPosition(), 500);
    EXPECT_EQ(touches, (std::vector<bool>{true, false}));
}

TEST_F(JoystickTest, ALooseOriginFollowsTheTouchAtOnePointOneEightSizes) {
    JoystickGameModeManager::SetJoystickFix(false);
    Frame(true, false, true, 500);
    // The value of this frame is still measured from the old origin, hence 2. The origin then
    // moves to 650 - 88.5 = 561.5, and the next frame with the same touch reads 88.5 / 75 = 1.18.
    Frame(false, false, true, 650);  // two sizes right
    EXPECT_FLOAT_EQ(reader->JoystickValue(), 2);
    EXPECT_FLOAT_EQ(reader->StartInputPosition(), 650 - 75 * 1.18f);
    Frame(false, false, true, 650);
    EXPECT_NEAR(reader->JoystickValue(), 1.18f, 1e-4);
}

TEST_F(JoystickTest, ABinaryJoystickGivesFullDeflectionOrNone) {
    JoystickGameModeManager::SetJoystickIsBinary(true);
    Frame(true, false, true, 500);
    // 10 pixels are 0.13 of a size, past the dead zone that ends at 0.03, and already give full
    // deflection. The 2 pixels at 498 are 0.027 and give none.
    Frame(false, false, true, 510);
    EXPECT_EQ(reader->EvaluatedValue(), 1);
    Frame(false, false, true, 498);
    EXPECT_EQ(reader->EvaluatedValue(), 0);  // inside the dead zone
    Frame(false, false, true, 480);
    EXPECT_EQ(reader->EvaluatedValue(), -1);
}

// Touch distances are divided by the joystick size, so the floor keeps the divisor above zero. It
// holds for negative sizes too.
TEST_F(JoystickTest, ASizeOfZeroIsUsedAsATenThousandth) {
    JoystickGameModeConfig config;
    config.joystickSize = 0;
    JoystickGameModeManager::ForceConfig(config);
    EXPECT_FLOAT_EQ(JoystickGameModeManager::JoystickSize(), 0.0001f);
    config.joystickSize = -2;
    JoystickGameModeManager::ForceConfig(config);
    EXPECT_FLOAT_EQ(JoystickGameModeManager::JoystickSize(), 0.0001f);
}

TEST_F(JoystickTest, TheDeadZoneSettingMovesTheCurvesSecondKey) {
    JoystickGameModeManager::SetJoystickDeadZoneRatio(0.2f);
    // The setting reaches the curve when a frame is read, even one without a touch. The second key
    // marks the end of the dead zone and moves from 0.03 to 0.2 with its value still 0.
    Frame(false, false, false, 500);
    EXPECT_FLOAT_EQ(reader->SensibilityCurve().Keys()[1].time, 0.2f);
    EXPECT_EQ(reader->SensibilityCurve().Keys()[1].value, 0);
}

}  // namespace
}  // namespace game
