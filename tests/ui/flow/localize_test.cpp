// Term translation: the key form, unescaping, parameters, the ":X:" placeholder and the tags,
// read through the localisation table from a downloaded table of our own.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"

#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/text.h"
#include "platform/localization.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"
#include "ui/flow/localization/localize.h"

namespace game::uiflow {
namespace {

class LocalizeTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Tables imported by an earlier test would still answer look-ups, so the terms are
        // reloaded before this test's own table goes in and again in TearDown.
        engine::Terms::Reload();
        // C++ halves the backslashes first: TWO_LINES reaches the table with a backslash and an n,
        // and SLASHES with four backslashes. The French UNLOCKS has a space inside its placeholder
        // on purpose, and EMPTY is a key without text.
        const std::string error = engine::Terms::ImportCsv(
            "key,English [en],French [fr]\n"
            "LEVEL_UP,Level up!,Niveau supérieur !\n"
            "TWO_LINES,Line one\\nLine two,Ligne un\\nLigne deux\n"
            "SLASHES,a\\\\\\\\b,a\\\\\\\\b\n"
            "PLAIN,No escapes here,Rien\n"
            "UNLOCKS,Unlocks at :X: trophies,Débloqué à : X: trophées\n"
            "DISTANCE,Distance {[VALUE]} m,Distance {[VALUE]} m\n"
            "LOWER,{[value]},{[value]}\n"
            "CHAIN,{[A]} and {[B]},{[A]} et {[B]}\n"
            "TAGGED,\"{[S=Run,C=Blue]}{[C=Red]}fast{[/C]} {[C=Purple]}\",x\n"
            "CUPS,{[CUR]}/{[TOTAL]},{[CUR]}/{[TOTAL]}\n"
            "EMPTY,,\n",
            "LOCALIZATION");
        ASSERT_EQ(error, "");
        ASSERT_TRUE(engine::Terms::SetLanguage("en"));
    }
    void TearDown() override {
        engine::Terms::Reload();
        EngineTest::TearDown();
    }
};

// A term is upper-cased and its spaces become underscores before the look-up, so "level up" and
// "Level_Up" both ask for LEVEL_UP.
TEST_F(LocalizeTest, TermsOfAnyCaseAndSpacingReadTheSameKey) {
    for (const char* term : {"level up", "Level_Up", "LEVEL_UP"}) {
        EXPECT_EQ(Localize::FormatTerm(term), "LEVEL_UP") << term;
        EXPECT_EQ(Localize::Translate(term), "Level up!") << term;
        EXPECT_TRUE(Localize::CanTranslate(term)) << term;
    }
    EXPECT_EQ(Localize::FormatTerm(""), "");
    EXPECT_EQ(Localize::Translate(""), "");
    EXPECT_EQ(Localize::Translate("NOT_A_TERM"), "");
    EXPECT_FALSE(Localize::CanTranslate("NOT_A_TERM"));
    // A key that exists but has no text counts as untranslatable, just like a missing one.
    EXPECT_FALSE(Localize::CanTranslate("EMPTY"));
}

TEST_F(LocalizeTest, AKeyTheTableSpellsInMixedCaseIsFoundAndAnExactUpperCaseCopyWins) {
    ASSERT_EQ(engine::Terms::ImportCsv("key,English [en],French [fr]\n"
                                       "Common_Rarity,Common,Commun\n"
                                       "Rare,Rare (mixed),Rare (mixte)\n"
                                       "RARE,Rare,Rare\n"
                                       "Lost Words,Lost words,Mots perdus\n",
                                       "LOCALIZATION"),
              "");
    for (const char* term : {"Common_Rarity", "COMMON_RARITY", "common rarity"}) {
        EXPECT_EQ(Localize::Translate(term), "Common") << term;
        EXPECT_TRUE(Localize::CanTranslate(term)) << term;
    }
    // "rare" folds to RARE, which both "Rare" and "RARE" could answer. The exact upper-case key
    // wins, so the text is "Rare" and not "Rare (mixed)".
    EXPECT_EQ(Localize::Translate("rare"), "Rare");
    // A key written with a space folds like a term does.
    EXPECT_EQ(Localize::Translate("LOST_WORDS"), "Lost words");
    // The overload with a parameter finds mixed-case keys too. This text has no placeholder, so
    // the parameter goes unused.
    EXPECT_EQ(Localize::Translate("Common_Rarity", "Name", "x"), "Common");
    // The game's own files, whose keys other screens read exactly as written.
    EXPECT_EQ(Localize::Translate("TROPHIES"), "Trophies");
    EXPECT_EQ(Localize::Translate("DAYSHORT"), "d");
    // Folding belongs to Localize alone. The table below it matches keys exactly, so it knows
    // "trophies" but not "TROPHIES".
    EXPECT_EQ(engine::Terms::Get("trophies"), "Trophies");
    EXPECT_FALSE(engine::Terms::Find("TROPHIES").has_value());
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(Localize::Translate("skins"), "Tenues");
    EXPECT_EQ(Localize::Translate("Common Rarity"), "Commun");
}

TEST_F(LocalizeTest, PlainLookUpUnescapesAndAnOverrideLanguageReadsThatLanguage) {
    EXPECT_EQ(Localize::Translate("TWO_LINES"), "Line one\nLine two");
    // Each pair of backslashes becomes one, so the four in the table come out as two.
    EXPECT_EQ(Localize::Translate("SLASHES"), "a\\\\b");
    EXPECT_EQ(Localize::Translate("PLAIN"), "No escapes here");
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(Localize::Translate("LEVEL_UP"), "Niveau supérieur !");
    // The override is a language name, not a code, and leaves the current language alone. An
    // unknown name gives an empty text and does not fall back to the current language.
    EXPECT_EQ(Localize::Translate("LEVEL_UP", "English"), "Level up!");
    EXPECT_EQ(Localize::Translate("LEVEL_UP", "Klingon"), "");
}

// A translation is kept between look-ups, so a countdown that reads its units every second
// makes no strings; whatever changes the terms (a new table, a language, a cleared table) is
// read at once.
TEST_F(LocalizeTest, AKeptTranslationFollowsEveryChangeOfTheTermsAndFindingItAgainAllocatesNothing) {
    // This first look-up fills the kept translation, so each later check would fail if a change of
    // the terms did not discard it.
    EXPECT_EQ(Localize::Translate("LEVEL_UP"), "Level up!");
    ASSERT_EQ(engine::Terms::ImportCsv("key,English [en],French [fr]\nLEVEL_UP,Up!,Plus haut !\n",
                                       "LOCALIZATION"),
              "");
    EXPECT_EQ(Localize::Translate("LEVEL_UP"), "Up!");
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(Localize::Translate("LEVEL_UP"), "Plus haut !");
    ASSERT_TRUE(engine::Terms::SetLanguage("en"));
    EXPECT_EQ(Localize::Translate("level up"), "Up!");
    // Cleared, the downloaded table gives way to the game's own words.
    engine::Terms::ClearImported();
    EXPECT_EQ(Localize::Translate("LEVEL_UP"), engine::Terms::Get("LEVEL_UP"));
    EXPECT_NE(Localize::Translate("LEVEL_UP"), "Up!");

    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    engine::Terms::Reload();
    ASSERT_EQ(engine::Terms::ImportCsv("key,English [en]\nMINUTE_SHORT_FORM_TERM,m\n",
                                       "LOCALIZATION"),
              "");
    ASSERT_TRUE(engine::Terms::SetLanguage("en"));
    // The first look-up after a change has to build and keep the string, so it is made before the
    // counter exists.
    EXPECT_EQ(Localize::Translate("MINUTE_SHORT_FORM_TERM"), "m");
    engine::testing::AllocationCounter counter;
    // Matches are tallied in an integer and checked after the loop, which leaves the look-ups and
    // plain comparisons as the only work being measured.
    size_t same = 0;
    for (int second = 0; second < 10; ++second)
        same += Localize::Translate("MINUTE_SHORT_FORM_TERM") == "m" ? 1 : 0;
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(same, 10u);
}

TEST_F(LocalizeTest, NamedParametersAreCaseSensitiveChainedAndNotUnescaped) {
    EXPECT_EQ(Localize::Translate("DISTANCE", "VALUE", "12"), "Distance 12 m");
    // The parameter VALUE does not match the placeholder {[value]}, and an unmatched placeholder
    // stays in the text as written.
    EXPECT_EQ(Localize::Translate("LOWER", "VALUE", "12"), "{[value]}");
    // Parameters are applied in order to the whole text: A turns "{[A]} and {[B]}" into "{[B]} and
    // {[B]}", then B fills both. The order of the list therefore matters.
    const LocaParams params({{"A", "{[B]}"}, {"B", "b"}});
    EXPECT_EQ(params.ParametersCount(), 2u);
    EXPECT_EQ(Localize::Translate("CHAIN", params), "b and b");
    // Passing parameters, even none, selects the path that does not unescape, so the backslash and
    // the n remain two characters.
    EXPECT_EQ(Localize::Translate("TWO_LINES", LocaParams{}), "Line one\\nLine two");
    // A term the table lacks has no text to fill.
    EXPECT_EQ(Localize::Translate("NOT_A_TERM", "VALUE", "12"), "");
}

TEST_F(LocalizeTest, TheSingleXPlaceholderTakesBothSpellingsAndAnUnknownTermGivesTheParameter) {
    EXPECT_EQ(Localize::TranslateSingleXParam("UNLOCKS", "40"), "Unlocks at 40 trophies");
    // An unknown term gives the bare parameter here, whereas the look-up with named parameters
    // gives an empty text.
    EXPECT_EQ(Localize::TranslateSingleXParam("NOT_A_TERM", "40"), "40");
    EXPECT_EQ(Localize::ReplaceSingleXParam("a :x: b", "7"), "a 7 b");
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    // The space inside ": X:" survives the replacement and joins the one before it, hence two
    // spaces ahead of 40.
    EXPECT_EQ(Localize::TranslateSingleXParam("UNLOCKS", "40"), "Débloqué à  40 trophées");
}

TEST_F(LocalizeTest, TagsBecomeMarkupAndExtraTagsAreNotSearchedAgain) {
    // A known tag is replaced wherever it stands, with S and C combined in one sprite tag. Purple
    // is not in the tag table, so its tag is left as text.
    EXPECT_EQ(Localize::TranslateWithTags("TAGGED"),
              "<sprite name=\"Run\" color=#00C2FF><color=#F24830>fast</color> {[C=Purple]}");
    // A caller's own values are inserted last. The {[C=Red]} inside the first one is therefore
    // shown literally and not turned into markup.
    const std::map<std::string, std::string> extra = {{"{[CUR]}", "{[C=Red]}3"},
                                                      {"{[TOTAL]}", "5"}};
    EXPECT_EQ(Localize::TranslateWithTags("CUPS", &extra), "{[C=Red]}3/5");
    EXPECT_EQ(Localize::TranslateWithTags("NOT_A_TERM", &extra), "");
    EXPECT_EQ(Localize::LocalizationTags().size(), 21u);
}

TEST_F(LocalizeTest, EverySpriteATagDrawsIsATerrainIconOfTheGame) {
    auto& sprites = engine::render::SpriteLibrary::Shared();
    int named = 0;
    for (const auto& [tag, markup] : Localize::LocalizationTags()) {
        const size_t at = markup.find("sprite name=\"");
        if (at == std::string::npos) continue;
        // 13 is the length of the searched text including its opening quote. In `<sprite
        // name="Run"` the match is at 1, so the name starts at 14 and runs to the next quote.
        const size_t start = at + 13;
        const std::string name = markup.substr(start, markup.find('"', start) - start);
        EXPECT_TRUE(sprites.Has(name)) << tag << " draws " << name;
        ++named;
    }
    // A check on the loop itself: 16 of the 21 tags draw a sprite, so a change of the markup's
    // form cannot make it pass by matching nothing. Adding a tag means updating these counts.
    EXPECT_EQ(named, 16);
    // The short name used in markup and the full path must lead to the same sprite.
    EXPECT_EQ(sprites.Find("Run"), sprites.Find("progression/training/terrain_run"));
    EXPECT_EQ(sprites.Find("Fly"), sprites.Find("progression/training/terrain_fly"));
}

TEST_F(LocalizeTest, TheComponentShowsItsTermAndLeavesAnUnknownTermEmpty) {
    engine::SceneObject& object = engine::SceneObject::Create("Title");
    auto& label = object.AddComponent<engine::ui::Text>();
    label.SetText("before");
    auto& localize = object.AddComponent<Localize>();
    localize.SetTerm("level up");
    EXPECT_EQ(label.GetText(), "Level up!");
    int refreshed = 0;
    // The callback is added after the first term was set, so it counts the second change only. It
    // also shows that a term without a translation still notifies listeners.
    localize.onLocalize.Add(engine::Forever, engine::CallbackKey("count"), [&] { ++refreshed; });
    localize.SetTerm("NOT_A_TERM");
    EXPECT_EQ(label.GetText(), "");
    EXPECT_EQ(refreshed, 1);
    engine::Object::DestroyImmediate(&object);
}

TEST_F(LocalizeTest, ForceRichTextUnescapesItsLabelAfterEachLocalisation) {
    ASSERT_EQ(engine::Terms::ImportCsv("key,English [en],French [fr]\nTABBED,Tab\\there,x\n",
                                       "LOCALIZATION"),
              "");
    engine::SceneObject& object = engine::SceneObject::Create("Label");
    auto& label = object.AddComponent<engine::ui::Text>();
    auto& localize = object.AddComponent<Localize>();
    localize.SetTerm("PLAIN");
    auto& force = object.AddComponent<ForceRichText>();
    // Adding the component is enough to process the label's present text and turn rich text on; no
    // call to Force is needed.
    EXPECT_EQ(label.GetText(), "No escapes here");
    EXPECT_TRUE(label.RichText());
    localize.SetTerm("TABBED");
    EXPECT_EQ(label.GetText(), "Tab\there") << "each localisation is unescaped again";

    // Backslash, backslash, n: the line-feed rule runs before the backslash rule.
    label.SetText("a\\\\n \\\"q\\\" \\r");
    // The line-feed rule takes the second backslash together with the n, which leaves one
    // backslash and a line feed. With the backslash rule first, the pair would have shrunk to one
    // before the line-feed rule saw it.
    force.Force();
    EXPECT_EQ(label.GetText(), "a\\\n \"q\" \r");
    engine::Object::DestroyImmediate(&object);
}

TEST_F(LocalizeTest, TheChosenLanguageIsKeptForTheNextStart) {
    EXPECT_TRUE(platform::Localization::SetCurrentLanguageCode("fr"));
    EXPECT_EQ(platform::Localization::CurrentLanguage(), "French");
    EXPECT_FALSE(platform::Localization::SetCurrentLanguageCode("xx"));
    // Reloading puts the language back to English, as at a fresh start. French then returns only
    // through the saved choice, which the refused "xx" did not overwrite.
    engine::Terms::Reload();
    EXPECT_EQ(platform::Localization::CurrentLanguageCode(), "en");
    platform::Localization::RestoreSavedLanguage();
    EXPECT_EQ(platform::Localization::CurrentLanguageCode(), "fr");
    EXPECT_EQ(platform::Localization::GetLanguageCode("English"), "en");
}

}  // namespace
}  // namespace game::uiflow
