/*
 * Checks boxed value conversion and the numeric editors that write typed text or button steps into
 * a Probe's members. Each editor sits beside a cell on one row: the cell ties it to a member or a
 * method parameter, and the marker passed to SetupNumerics gives bounds and step. Input then goes
 * through the editor to the member, and the tests read the member directly to see what arrived.
 */
#include <gtest/gtest.h>

#include "devtools/devtools_probe.h"
#include "devtools/editor/exposed_representation.h"
#include "devtools/editor/in_game_editor.h"
#include "devtools/editor/in_game_editor_cell.h"
#include "devtools/editor/numerics_serialization.h"
#include "devtools/editor/type_serialization.h"
#include "engine/base/log.h"
#include "engine/reflect/boxed_value.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/input_field.h"
#include "support/engine_test.h"

namespace pellwick::ingame::editor::testing {
namespace {

using engine::BoxedValue;

TEST(BoxedValue, ConvertsAndReadsValuesByTheirType) {
    EXPECT_EQ(BoxedValue::Of(true).ToText(), "True");
    EXPECT_EQ(BoxedValue::Of(Mood::Lost).ToText(), "Lost");
    // Halves round to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(*engine::ConvertValue(BoxedValue::Of(2.5), engine::TypeOf<int32_t>()).As<int32_t>(),
              2);
    EXPECT_EQ(*engine::ConvertValue(BoxedValue::Of(3.5), engine::TypeOf<int32_t>()).As<int32_t>(),
              4);
    EXPECT_EQ(*engine::ParseInvariant("Happy", engine::TypeOf<Mood>()).As<Mood>(), Mood::Happy);
    // A conversion that does not fit throws and does not wrap, unlike typed text in an editor,
    // which is held at the type's limit.
    EXPECT_THROW(engine::ConvertValue(BoxedValue::Of(int32_t{300}), engine::TypeOf<uint8_t>()),
                 std::overflow_error);
    EXPECT_THROW(engine::ParseInvariant("abc", engine::TypeOf<int32_t>()), std::invalid_argument);
    // The invariant format uses a point for decimals, and a comma is refused outright.
    EXPECT_THROW(engine::ParseInvariant("1,5", engine::TypeOf<float>()), std::invalid_argument);
    EXPECT_EQ(*engine::ParseInvariant("TRUE", engine::TypeOf<bool>()).As<bool>(), true);
    // An empty value converts to an empty value without an error.
    EXPECT_FALSE(engine::ConvertValue(BoxedValue(), engine::TypeOf<int32_t>()).HasValue());
}

/// A numeric editor on a row of a live probe's member, without widgets but a text field.
class NumericEditorTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        probe = &engine::SceneObject::Create("Hud").AddComponent<Probe>();
        members = ExposedMembers::FindExposedFields(engine::TypeOf<Probe>());
    }

    // Builds a row whose editor is tied to one member of the live probe. The text field and the
    // links between cell and editor are set before the cell is set up, and the marker's bounds and
    // step come last. The row's object owns the editor, so the returned reference is good only as
    // long as that object exists.
    template <class Editor>
    Editor& EditorFor(const std::string& member, const ExposeFieldAttribute& marker) {
        engine::SceneObject& row = engine::SceneObject::Create(member);
        auto& cell = row.AddComponent<InGameEditorCell>();
        RepresentationPtr representation;
        // A name that matches no member leaves the representation null, so callers must pass a
        // listed field.
        for (const auto& candidate : members) {
            if (candidate->MemberName() == member) representation = candidate;
        }
        auto& editor = row.AddComponent<Editor>();
        editor.vars.inputField =
            &engine::SceneObject::Create("Field").AddComponent<engine::ui::InputField>();
        cell.typeSerialization = &editor;
        editor.SetCell(&cell);
        cell.SetupFieldCell(engine::TypeOf<Probe>(), representation, probe, false);
        editor.SetupNumerics(marker);
        return editor;
    }

    Probe* probe = nullptr;
    std::vector<RepresentationPtr> members;
};

TEST_F(NumericEditorTest, TypedTextIsBoundedAndHalfTypedNumbersWait) {
    auto& editor =
        EditorFor<IntSerialization>("level", ExposeFieldAttribute({.Min = 0, .Max = 10}));
    // The cases build on each other: 15 is cut to 10, -3 is raised to 0, and 7 fits. A lone "-" or
    // "7." is still being typed and leaves the 7 in place, while an empty text writes 0.
    const std::pair<const char*, int32_t> cases[] = {{"15", 10}, {"-3", 0}, {"7", 7},
                                                     {"-", 7},   {"7.", 7}, {"", 0}};
    for (const auto& [typed, expected] : cases) {
        editor.OnInputChanged(typed);
        EXPECT_EQ(probe->level, expected) << typed;
    }
    EXPECT_EQ(editor.vars.inputField->GetText(), "0");
}

TEST_F(NumericEditorTest, ANumberBeyondTheTypeReadsAsItsLimit) {
    auto& editor = EditorFor<ByteSerialization>("small", {});
    editor.OnInputChanged("300");
    EXPECT_EQ(probe->small, 255);
    editor.OnInputChanged("-5");
    EXPECT_EQ(probe->small, 0);
}

TEST_F(NumericEditorTest, TheShifterWrapsAndTheDecreaseStepSubtractsWithinBounds) {
    auto& level = EditorFor<IntSerialization>("level", ExposeFieldAttribute({.Shifter = true}));
    // The member is written behind the editor's back, so DisplayValue has to hand the editor the
    // new number before a step is taken from it.
    probe->level = 2147483647;
    level.DisplayValue(BoxedValue::Of(probe->level));
    level.IncreaseShifter();
    // No bounds are set, so one step past the largest int32_t lands on the smallest.
    EXPECT_EQ(probe->level, -2147483648);
    // An unsigned member steps down by its step.
    auto& small = EditorFor<ByteSerialization>(
        "small", ExposeFieldAttribute({.Min = 2, .Shifter = true, .ShifterValue = 2}));
    probe->small = 5;
    small.DisplayValue(BoxedValue::Of(probe->small));
    small.DecreaseShifter();
    EXPECT_EQ(probe->small, 3);
    // 3 - 2 would be 1, which is below the minimum, so the member stops at 2.
    small.DecreaseShifter();
    EXPECT_EQ(probe->small, 2);
}

TEST_F(NumericEditorTest, AFractionalStepOnAnIntegerIsRefusedAtSetUp) {
    int errors = 0;
    // The sink has to be in place before the editor is built, because the refusal is logged during
    // set-up.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) ++errors;
    });
    auto& level = EditorFor<IntSerialization>(
        "level", ExposeFieldAttribute({.Shifter = true, .ShifterValue = 0.5f}));
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, 1);
    probe->level = 4;
    level.DisplayValue(BoxedValue::Of(probe->level));
    level.IncreaseShifter();
    // After the refusal a press changes nothing: the step is neither rounded nor replaced by 1.
    EXPECT_EQ(probe->level, 4);
}

TEST_F(NumericEditorTest, AFloatMemberWithASliderIsBoundedAndNotSnapped) {
    auto& scale = EditorFor<FloatSerialization>(
        "scale", ExposeFieldAttribute({.Slider = true, .Min = 0, .Max = 1}));
    scale.OnInputChanged("1.5");
    EXPECT_FLOAT_EQ(probe->scale, 1.0f);
    EXPECT_FALSE(FloatSerialization::WholeNumbers);
    EXPECT_TRUE(ByteSerialization::WholeNumbers);
}

TEST_F(NumericEditorTest, ADecimalMemberKeepsItsDigitsAndAnOverflowingStepReachesTheWidget) {
    auto& price = EditorFor<DecimalSerialization>(
        "price", ExposeFieldAttribute({.Shifter = true, .ShifterValue = 0.5f}));
    // These 23 digits are more than a double can hold, so the value must stay a decimal all the
    // way from text to member.
    price.OnInputChanged("12345678901234567890.125");
    EXPECT_EQ(probe->price.ToText(), "12345678901234567890.125");
    price.DecreaseShifter();
    EXPECT_EQ(probe->price.ToText(), "12345678901234567889.625");
    EXPECT_EQ(price.vars.inputField->GetText(), "12345678901234567889.625");
    // Letters write nothing; a sum beyond the largest decimal is an error of the press.
    price.OnInputChanged("lots");
    EXPECT_EQ(probe->price.ToText(), "12345678901234567889.625");
    price.OnInputChanged("79228162514264337593543950335");
    // Where the integer editor wraps, the decimal one throws, and the member keeps the largest
    // value as the check below shows.
    EXPECT_THROW(price.IncreaseShifter(), std::overflow_error);
    EXPECT_EQ(probe->price, engine::Decimal::MaxValue());
}

TEST_F(NumericEditorTest, AParameterRowKeepsItsValueAndWritesNoMember) {
    engine::SceneObject& row = engine::SceneObject::Create("value");
    auto& cell = row.AddComponent<InGameEditorCell>();
    auto& editor = row.AddComponent<IntSerialization>();
    editor.SetCell(&cell);
    // The row borrows the probe's first field as its representation but is set up with a method, a
    // parameter name and a starting value of 0.
    cell.SetupParameterFieldCell(engine::TypeOf<Probe>(), members[0], probe, false,
                                 BoxedValue::Of(int32_t{0}), "Probe.SetLevel(System.Int32)",
                                 "value");
    editor.SetupNumerics(ExposeFieldAttribute({.Min = 0, .Max = 3}));
    editor.OnInputChanged("5");
    // The marker's maximum of 3 does not cut a parameter value, so 5 is kept as typed.
    EXPECT_EQ(*cell.parameterValue.As<int32_t>(), 5);
    EXPECT_EQ(probe->level, 0);
    // The typed value was saved without a separate call. It is found by method, parameter name and
    // type, so the value given here can stay empty.
    const auto kept = ExposedMembers::HasPreviousValue(
        {"Probe.SetLevel(System.Int32)", "value", &engine::TypeOf<int32_t>(), {}});
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept->As<int32_t>(), 5);
}

}  // namespace
}  // namespace pellwick::ingame::editor::testing
