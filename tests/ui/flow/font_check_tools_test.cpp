// The checks run around the table's import and export: which characters a font lacks, what the
// last import changed, and whether an export is too long after it.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "support/engine_test.h"
#include "ui/flow/fonts/font_asset_checker.h"

namespace game::uiflow {
namespace {

// Exercises the static and asset-based checks for fonts and localized terms: building character
// sets, reporting what a font lacks, comparing terms with a baseline, and holding back a late
// export. The baseline, the imported terms and the wall clock outlive a single test, so the
// fixture clears them around each one. The key report depends on order: the baseline is taken
// after one import and compared with the terms after another.
class FontCheckToolsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FontAssetChecker::Reset();
        engine::Terms::ClearImported();
    }
    void TearDown() override {
        engine::Terms::ClearImported();
        FontAssetChecker::Reset();
        // The export test moves the wall clock forward, and later tests must not inherit that
        // shift.
        engine::Clock::Reset();
        EngineTest::TearDown();
    }
    // Builds a checker from YAML text, so each test picks its languages while the font stays the
    // Hebrew one.
    static FontAssetChecker& Checker(const std::string& languages) {
        const std::string yaml = "type: Game.Uiflow.FontAssetChecker\nlanguages: [" + languages +
                                 "]\nfont: Fonts/NotoSansHebrew\n";
        return *dynamic_cast<FontAssetChecker*>(engine::Resources::ReadDataAsset(
            engine::AssetDatabase::ReadYamlText(yaml, "Checker"), "Checker", "Checker"));
    }
};

TEST_F(FontCheckToolsTest, ACharacterSetHoldsBothCasesWithoutTags) {
    std::u32string set;
    // Both tags are cut out first, which leaves a and é, and each is then followed by its upper
    // case.
    FontAssetChecker::AppendToCharSet(set, "a{[C=Red]}é{[LEAGUE]}", false, false);
    EXPECT_EQ(set, U"aAéÉ") << "a parameter tag goes with its closing brace";
    set.clear();
    // With the last argument true the characters are kept as written, with no upper case added.
    FontAssetChecker::AppendToCharSet(set, "ab", false, true);
    EXPECT_EQ(set, U"ab");
    // Only one closing brace goes with a tag, so a second one stays. A tag without its brace still
    // goes, but one that is never closed is left in the text.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"x{[A]}y", "xy"}, {"x{[A]y{[B", "xy{[B"}, {"x{[A]}}", "x}"}, {"{[A]", ""}};
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(FontAssetChecker::RemoveTagsPrefix(std::string(text), "{["), plain) << text;
}

TEST_F(FontCheckToolsTest, TheReportCountsWhatTheFontLacks) {
    FontAssetChecker& checker = Checker("English");
    const FontAssetReport none = checker.CreateReport(U"שלו");
    EXPECT_EQ(none.missingChar, 0);
    EXPECT_NE(none.fullReport.find("Characters included: <color=#EFEF06>3/3</color>"),
              std::string::npos);
    const FontAssetReport some = checker.CreateReport(U"שA\n");
    // The set has three characters and the font holds only the Hebrew letter, so A and the line
    // feed are counted as missing.
    EXPECT_EQ(some.missingChar, 2);
    EXPECT_EQ(some.totalChar, 3);
    EXPECT_NE(some.fullReport.find("Hex: <color=#C0FFFF>0041</color>       Char [A]"),
              std::string::npos);
    EXPECT_NE(some.fullReport.find("Char [ ]"), std::string::npos) << "a line feed shows as space";
    EXPECT_NE(some.report.find("Missing: <color=#EFEF06>2</color> A"), std::string::npos);
    // The game's English and French texts are Latin: the Hebrew font lacks nearly all of them.
    const FontAssetReport game = checker.CheckFont();
    EXPECT_GT(game.totalChar, 40);
    EXPECT_GT(game.missingChar, 30);
    FontAssetChecker& french = Checker("French");
    EXPECT_NE(french.GenerateCharSet().find("É"), std::string::npos);
}

TEST_F(FontCheckToolsTest, TheKeyReportListsAddedChangedAndRemovedTerms) {
    EXPECT_EQ(FontAssetChecker::UpdatedKeyReport(), "") << "no baseline yet";
    ASSERT_EQ(engine::Terms::ImportCsv("key,en,fr\nOLD_ONE,Old,Vieux\nSAME,Same,Pareil\n", "T"),
              "");
    // Records the terms as they are now; the later report is measured against this.
    FontAssetChecker::InitKeyReport();
    engine::Terms::ClearImported();
    // Against the baseline, OLD_ONE is gone, NEW_ONE is new and SAME is untouched. YES was not in
    // the first import but is reported as changed, so the baseline also covers the game's own
    // terms.
    ASSERT_EQ(engine::Terms::ImportCsv(
                  "key,en,fr\nSAME,Same,Pareil\nNEW_ONE,New,Neuf\nYES,Yep,Ouais\n", "T"),
              "");
    const std::string report = FontAssetChecker::UpdatedKeyReport();
    EXPECT_EQ(report.find("<color=#C0FFFF>[Key Report] :</color>\n"), 0u);
    EXPECT_NE(report.find("<color=#06EE0C>[+]</color> NEW_ONE\n"), std::string::npos);
    EXPECT_NE(report.find("<color=#EE7A06>[o]</color> YES\n"), std::string::npos);
    EXPECT_NE(report.find("<color=#EE060C>[-]</color> OLD_ONE\n"), std::string::npos);
    EXPECT_EQ(report.find("SAME"), std::string::npos);
    // The groups come in a fixed order: added, changed, removed.
    EXPECT_LT(report.find("[+]"), report.find("[o]"));
    EXPECT_LT(report.find("[o]"), report.find("[-]"));
}

TEST_F(FontCheckToolsTest, AnExportLongAfterTheImportWaitsForConfirmation) {
    LocalizationTool tool;
    int exported = 0;
    EXPECT_FALSE(tool.CheckExport([&](int) { ++exported; }, 1)) << "no import yet";
    tool.OnImport();
    const std::pair<double, bool> cases[] = {{5, true}, {12, false}, {70, false}};
    double shifted = 0;
    for (const auto& [minutes, allowed] : cases) {
        // The shift is relative and in seconds, so each step moves only the difference: 5 minutes
        // gives 300, and going on to 12 gives 420 more.
        engine::Clock::ShiftWall((minutes - shifted) * 60);
        shifted = minutes;
        EXPECT_EQ(tool.CheckExport([&](int) { ++exported; }, 2), allowed) << minutes;
    }
    int mode = 0;
    tool.CheckExport(
        [&](int updateMode) {
            mode = updateMode;
            ++exported;
        },
        3);
    tool.KeepExporting();
    // Five checks were made and one export ran. A check only answers whether exporting is allowed,
    // even when it says yes. Confirming runs the last refused action with its own mode, 3.
    EXPECT_EQ(exported, 1);
    EXPECT_EQ(mode, 3);
    EXPECT_FALSE(tool.CanExport()) << "the confirmation held for that export only";
}

}  // namespace
}  // namespace game::uiflow
