/*
 * Checks how the in-game editor finds marked members, names them, writes to them and runs them as
 * typed commands, using live Probe components. The first fixture resets shared state and offers
 * lookups by member name; the second extends it by grouping the Probe's members into commands for
 * an AutoCompleter. A typed command is completed to a picked member, its arguments are parsed over
 * the values that member holds, and the result is launched, so these steps must keep their order.
 * The last tests cover the command history and the character table on their own.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "devtools/devtools_probe.h"
#include "devtools/editor/exposed_representation.h"
#include "devtools/editor/input_command_field.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "support/engine_test.h"

namespace pellwick::ingame::editor::testing {
namespace {

using engine::BoxedValue;

class ExposedMembersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Preferences, saved parameters and the static counter are shared by the whole process.
        // Without these resets a value written by one test, such as counter = 3, would show up in
        // the next.
        engine::Preferences::DeleteAll();
        ExposedMembers::ClearSavedParameters();
        Probe::counter = 0;
    }

    // The object's name matters: it is what GetInstanceName answers and what becomes the middle
    // piece of a command, as in "Stats:Hud:". The component belongs to the scene object, so the
    // reference must not be used after that object is gone.
    Probe& MakeProbe(const std::string& name) {
        engine::SceneObject& object = engine::SceneObject::Create(name);
        return object.AddComponent<Probe>();
    }

    // Answers the first entry with this name, or a null pointer when none has it. Tests read null
    // as "not listed", so a lookup that may fail has to be checked before it is dereferenced.
    static RepresentationPtr Member(const std::vector<RepresentationPtr>& list,
                                    const std::string& name) {
        for (const auto& representation : list) {
            if (representation->MemberName() == name) return representation;
        }
        return nullptr;
    }

    // Fields come first, then properties, then methods, so a search by name meets a field before a
    // method of the same name.
    static std::vector<RepresentationPtr> AllMembers() {
        const engine::TypeInfo& type = engine::TypeOf<Probe>();
        std::vector<RepresentationPtr> all = ExposedMembers::FindExposedFields(type);
        // The braced list holds both returned vectors until the loop ends, so the reference to
        // each stays valid.
        for (const auto& list : {ExposedMembers::FindExposedProperties(type),
                                 ExposedMembers::FindExposedMethods(type)})
            all.insert(all.end(), list.begin(), list.end());
        return all;
    }
};

TEST_F(ExposedMembersTest, TheScanListsMarkedClassesTheirSubclassesAndOnlyMarkedMembers) {
    const auto classes = ExposedMembers::FindExposedClasses();
    // Types are compared by the address of their TypeInfo, which relies on TypeOf and the scan
    // handing out the same object for one type.
    const auto has = [&](const engine::TypeInfo& type) {
        return std::find(classes.begin(), classes.end(), &type) != classes.end();
    };
    EXPECT_TRUE(has(engine::TypeOf<Probe>()));
    EXPECT_TRUE(has(engine::TypeOf<ProbeChild>()));
    EXPECT_FALSE(has(engine::TypeOf<Unlisted>()));
    const auto fields = ExposedMembers::FindExposedFields(engine::TypeOf<Probe>());
    // The member is public, yet that alone does not get it listed.
    EXPECT_FALSE(Member(fields, "hidden"));
    ASSERT_TRUE(Member(fields, "counter"));
    EXPECT_TRUE(Member(fields, "counter")->isStatic);
    // A subclass lists its base's instance members, not its statics.
    const auto childFields = ExposedMembers::FindExposedFields(engine::TypeOf<ProbeChild>());
    EXPECT_TRUE(Member(childFields, "level"));
    EXPECT_FALSE(Member(childFields, "counter"));
}

TEST_F(ExposedMembersTest, KeysNameTheClassTheMemberAndTheCurrentValues) {
    Probe& probe = MakeProbe("Hud");
    probe.level = 7;
    const auto all = AllMembers();
    // The favorite key is built from the class path and member name only. The value 7 is absent,
    // unlike in the command keys below.
    EXPECT_EQ(Member(all, "level")->GetFavoriteKey(),
              "favorite-Pellwick.Ingame.Editor.Testing.Probe.level");
    // A field shows its current value and Doubled shows its result, 7 * 2 = 14, so building a key
    // runs it on the given instance. Methods with parameters show a default for each one: an empty
    // string, False or 0.
    const std::pair<const char*, const char*> cases[] = {
        {"level", "level(7)"},          {"on", "on(False)"},
        {"mood", "mood(Calm)"},         {"Doubled", "Doubled(14)"},
        {"Reset", "Reset(\"\",False)"}, {"Resize", "Resize(0,0)"},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(Member(all, name)->GetCommandKey(&probe), key) << name;
    EXPECT_EQ(Member(all, "level")->GroupName(), "Stats");
}

TEST_F(ExposedMembersTest, SetWritesFieldsConvertsValuesAndRunsMethodsWithDeclaredTypes) {
    Probe& probe = MakeProbe("Hud");
    const auto all = AllMembers();
    // The text "12" is converted to the field's own type before it is written.
    Member(all, "level")->Set(&probe, {BoxedValue::Of(std::string("12"))});
    EXPECT_EQ(probe.level, 12);
    // A static member needs no instance, so null is accepted here.
    Member(all, "counter")->Set(nullptr, {BoxedValue::Of(int32_t{3})});
    EXPECT_EQ(Probe::counter, 3);
    // A single-precision parameter takes a value of another numeric type.
    Member(all, "Resize")->Set(&probe, {BoxedValue::Of(2.5), BoxedValue::Of(int64_t{2})});
    EXPECT_FLOAT_EQ(probe.scale, 5.0f);
    // The number of values must match: one is too few for the two parameters of Resize and one too
    // many for Doubled, which has none.
    EXPECT_THROW(Member(all, "Resize")->Set(&probe, {BoxedValue::Of(1.0f)}), std::invalid_argument);
    EXPECT_THROW(Member(all, "Doubled")->Set(&probe, {BoxedValue::Of(int32_t{1})}),
                 std::invalid_argument);
}

TEST_F(ExposedMembersTest, ASavedParameterValueIsKeptOncePerMethodNameAndType) {
    const ExposedParameterRepresentation first{"Game.Probe.SetLevel(System.Int32)", "value",
                                               &engine::TypeOf<int32_t>(),
                                               BoxedValue::Of(int32_t{5})};
    ExposedMembers::SaveMethodParameters(first);
    ExposedParameterRepresentation second = first;
    second.parameterValue = BoxedValue::Of(int32_t{9});
    ExposedMembers::SaveMethodParameters(second);
    // The lookup uses the entry that still holds 5 and finds 9, so the value is no part of the key
    // and the latest save replaces the earlier one.
    const auto kept = ExposedMembers::HasPreviousValue(first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept->As<int32_t>(), 9);
    ExposedParameterRepresentation otherType = first;
    // Method and parameter name are unchanged here; the different type alone makes the lookup
    // miss.
    otherType.parameterType = &engine::TypeOf<float>();
    EXPECT_FALSE(ExposedMembers::HasPreviousValue(otherType));
}

TEST_F(ExposedMembersTest, InstancesAreSceneComponentsInactiveOnesIncluded) {
    Probe& active = MakeProbe("A");
    Probe& inactive = MakeProbe("B");
    inactive.GetSceneObject().SetActive(false);
    const auto found = ExposedMembers::GetInstancesOfType(engine::TypeOf<Probe>());
    // The size of two is what proves that the inactive component is included, as only the active
    // one is searched for below.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_NE(std::find(found.begin(), found.end(), &active), found.end());
    EXPECT_EQ(ExposedMembers::GetInstanceName(&inactive), "B");
    EXPECT_EQ(ExposedMembers::GetInstanceName(nullptr), "STATIC");
}

class CommandFieldTest : public ExposedMembersTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, as it readies the engine and clears the shared state
        // before the Probe is created.
        ExposedMembersTest::SetUp();
        hud = &MakeProbe("Hud");
        std::vector<engine::Ref<engine::Object>> objects{engine::Ref<engine::Object>(hud)};
        // Each group becomes one command entry, and all entries offer the same single object, Hud.
        for (auto& [group, members] : SortRepresentationsByGroups(AllMembers()))
            commands.push_back({group, members, objects});
        completer.InitCommands(commands);
    }

    /// Completes and launches a command as the window does.
    bool Launch(std::string typed) {
        // A pick that no longer fits the typed text has to go first. Otherwise the check below
        // would take it as still pending and the old member would be launched.
        completer.ClearCommands(typed);
        // Completion rewrites the text it is given, so it works on a copy and the player's own
        // arguments stay in typed for the parser.
        std::string completed = typed;
        if (!completer.HasPendingCommand() && !completer.TryAutoComplete(completed)) return false;
        // Completion can succeed on a group or object piece alone, as when "sta" becomes
        // "Stats:Hud:", so success does not yet mean that a member is picked.
        if (!completer.HasPendingCommand()) return false;
        // The member's held values are the starting point and the parser overwrites them. Its
        // answer is ignored, so text without an argument list launches with the values already
        // held.
        Values values = completer.GetCommandParameters();
        TryParseParameters(typed, values, completer.GetCommandParameterTypes());
        completer.LaunchCommand(values);
        return true;
    }

    Probe* hud = nullptr;
    std::vector<InputCommand> commands;
    AutoCompleter completer;
};

TEST_F(CommandFieldTest, CompletionTakesTheOnlyObjectEvenWithoutAnObjectPiece) {
    std::string text = "sta";
    ASSERT_TRUE(completer.TryAutoComplete(text));
    EXPECT_EQ(text, "Stats:Hud:");
    std::string none = "zzz";
    EXPECT_FALSE(completer.TryAutoComplete(none));
    EXPECT_EQ(none, "zzz");
}

TEST_F(CommandFieldTest, RepeatedRequestsOfferEachMatchInTurnAndStartAgain) {
    std::vector<std::string> offered;
    for (int i = 0; i < 4; ++i) {
        // The same text is passed afresh each time, so moving on to the next match depends on what
        // the completer remembers between calls.
        std::string text = "Stats:Hud:s";
        ASSERT_TRUE(completer.TryAutoComplete(text));
        offered.push_back(text);
    }
    // scale, small, text, SetLevel, Reset and Resize hold an "s": never one twice in a row.
    for (size_t i = 1; i < offered.size(); ++i) EXPECT_NE(offered[i], offered[i - 1]) << i;
    EXPECT_EQ(offered[0], "Stats:Hud:scale(1)");
    EXPECT_EQ(offered[1], "Stats:Hud:small(0)");
}

TEST_F(CommandFieldTest, LaunchingWritesValuesOfTheDeclaredType) {
    EXPECT_TRUE(Launch("Stats:Hud:scale(1.5)"));
    EXPECT_FLOAT_EQ(hud->scale, 1.5f);
    completer.ClearCommands("");
    // The quoted "4" is still read as the declared integer, giving 1.5 * 4 = 6.
    EXPECT_TRUE(Launch("Stats:Hud:Resize(1.5,\"4\")"));
    EXPECT_FLOAT_EQ(hud->scale, 6.0f);
    completer.ClearCommands("");
    // Reset has two parameters, so the third argument is dropped without an error.
    EXPECT_TRUE(Launch("Stats:Hud:Reset(\"bob\",true,extra)"));
    EXPECT_EQ(hud->text, "bob");
    EXPECT_TRUE(hud->on);
}

TEST_F(CommandFieldTest, AnEditedMemberPieceForgetsThePickBeforeTheLaunch) {
    std::string text = "Stats:Hud:SetL";
    ASSERT_TRUE(completer.TryAutoComplete(text));
    EXPECT_EQ(text, "Stats:Hud:SetLevel(0)");
    // The player edits the completed text into another member: that member is launched.
    EXPECT_TRUE(Launch("Stats:Hud:level(4)"));
    EXPECT_EQ(hud->level, 4);
    // SetLevel(4) would also leave level at 4, so only this check tells which of the two members
    // was launched.
    EXPECT_EQ(completer.PrevRepresentation()->MemberName(), "level");
}

TEST_F(CommandFieldTest, ArgumentListsAreReadOrRefused) {
    const engine::TypeInfo* number = &engine::TypeOf<int32_t>();
    Values values{BoxedValue::Of(int32_t{7})};
    EXPECT_FALSE(TryParseParameters("Stats:Hud:level", values, {number}));
    // Both brackets are present but in the wrong order, which is refused just like a missing list.
    EXPECT_FALSE(TryParseParameters("Stats:Hud:level)3(", values, {number}));
    EXPECT_EQ(*values[0].As<int32_t>(), 7);
    // A well-formed list with an unreadable argument throws instead of answering false. Empty
    // brackets count as one empty argument, which is no number either.
    EXPECT_THROW(TryParseParameters("Stats:Hud:level(abc)", values, {number}),
                 std::invalid_argument);
    EXPECT_THROW(TryParseParameters("Stats:Hud:level()", values, {number}), std::invalid_argument);
    EXPECT_EQ(*values[0].As<int32_t>(), 7);
    // A parameter whose held value is an integer default is read as its declared float.
    Values floats{BoxedValue::Of(int32_t{0})};
    EXPECT_TRUE(TryParseParameters("x(1.5)", floats, {&engine::TypeOf<float>()}));
    EXPECT_FLOAT_EQ(*floats[0].As<float>(), 1.5f);
}

TEST(CommandHistory, WalksBackAndForthAndKeepsThirty) {
    engine::Preferences::DeleteAll();
    CommandHistory history(30);
    history.LoadCommands();
    // With nothing stored, loading leaves a single empty entry, which is why the next call answers
    // an empty text.
    ASSERT_EQ(history.Commands().size(), 1u);
    EXPECT_EQ(history.GetPreviousCommand(), "");
    history.ClearCommandsHistory();
    for (const char* command : {"a", "b", "c"}) history.AddCommand(command);
    // Going back from the end gives c, then b; going forward gives c again, then an empty text
    // once past the newest. The next step back starts from c once more.
    const std::pair<bool, const char*> steps[] = {
        {true, "c"}, {true, "b"}, {false, "c"}, {false, ""}, {true, "c"}};
    for (const auto& [up, expected] : steps)
        EXPECT_EQ(up ? history.GetPreviousCommand() : history.GetNextCommand(), expected);
    for (int i = 0; i < 40; ++i) history.AddCommand("cmd" + std::to_string(i));
    EXPECT_EQ(history.Commands().size(), 30u);
    // Forty more commands exceed the limit of 30, so the oldest are dropped and cmd10 to cmd39
    // remain. A second history reads them without any explicit save, so adding a command also
    // stores it.
    CommandHistory reloaded(30);
    reloaded.LoadCommands();
    EXPECT_EQ(reloaded.Commands().front(), "cmd10");
    EXPECT_EQ(reloaded.Commands().back(), "cmd39");
}

TEST(InputCommandHelper, MapsCharactersToKeys) {
    const auto& keys = InputCommandHelper::ChartoKeycode();
    EXPECT_EQ(keys.size(), 64u);
    EXPECT_EQ(keys.at(U'a'), "A");
    EXPECT_EQ(keys.at(U'5'), "Keypad 5");
    EXPECT_EQ(keys.at(U'\u00B2'), "'");
    // The character 'a' maps to the key name "A", but 'A' itself has no entry.
    EXPECT_FALSE(keys.contains(U'A'));
    EXPECT_TRUE(InputCommandHelper::ContainsString("Gadgets", "GAD"));
}

}  // namespace
}  // namespace pellwick::ingame::editor::testing
