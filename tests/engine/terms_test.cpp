/*
 * Runs the table of terms against small CSV files written to a temporary assets folder, then a
 * text component that shows a term from it. The fixtures point the asset root at that folder and
 * reload the terms, and put the old root back when a test ends. Terms are read at the first
 * look-up rather than on reload, so a test writes its files first and then looks a key up. Errors
 * in the files are logged during that first look-up, which is why it often sits inside a log
 * capture. The root and the table are shared by the whole process, so every test has to leave them
 * restored.
 */
#include "engine/text/terms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <utility>

#include "engine/assets/asset_database.h"
#include "engine/async/task.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/term_text.h"
#include "engine/ui/text.h"
#include "storage_test_folder.h"
#include "support/engine_test.h"
#include "support/log_capture.h"

namespace engine {
namespace {

/// The errors the log gets while `action` runs.
template <class Action>
std::vector<std::string> ErrorsWhile(Action action) {
    // The capture lasts only as long as this call, so whatever is to be checked must be logged
    // inside the action.
    const testing::LogCapture log;
    action();
    return log.errors;
}

/// Expects one error for each pair, in order, holding both of its texts.
void ExpectEachNames(const std::vector<std::string>& errors,
                     std::span<const std::pair<std::string, std::string>> texts) {
    // A fatal assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE before they index the errors themselves. It also keeps the loop from
    // reading past the shorter list.
    ASSERT_EQ(errors.size(), texts.size()) << ::testing::PrintToString(errors);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(errors[i].find(texts[i].first), std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find(texts[i].second), std::string::npos) << errors[i];
    }
}

/// An assets folder of its own for each test; the game's folder comes back afterwards.
class TermsTest : public ::testing::Test {
protected:
    // The old root is saved before it is replaced, and the reload comes last so that nothing read
    // from the earlier folder answers a look-up.
    void SetUp() override {
        _previousRoot = AssetDatabase::Root();
        AssetDatabase::SetRoot(_folder.Path());
        Terms::Reload();
    }
    // Runs before the folder member is destroyed, so the root no longer points at the folder when
    // it is deleted.
    void TearDown() override {
        AssetDatabase::SetRoot(_previousRoot);
        Terms::Reload();
    }
    // Binary mode keeps the line endings exactly as given, which the mix of \r\n and \n below
    // depends on. The stream is a temporary, so the file is flushed and closed by the time this
    // returns.
    void Write(const std::string& feature, const std::string& text) {
        std::filesystem::create_directories(_folder.Path() / feature);
        std::ofstream(_folder.Path() / feature / "terms.csv", std::ios::binary) << text;
    }
    std::filesystem::path TablesFolder() const {
        return _folder.Path() / "remote" / "content" / "tables";
    }

private:
    testing::TempFolder _folder;
    std::filesystem::path _previousRoot;
};

// Inside quotes a comma, a doubled quote and a line break belong to the text. The last row leaves
// its French cell empty for the look-up further down.
TEST_F(TermsTest, ReadsQuotedTextsInEachLanguage) {
    Write("a",
          "key,en,fr\r\n"
          "PLAIN,Hello,Bonjour\r\n"
          "COMMA,\"One, two\",\"Un, deux\"\n"
          "QUOTE,\"Say \"\"hi\"\"\",\"Dis \"\"salut\"\"\"\n"
          "LINES,\"Line one\nLine two\",\n");
    EXPECT_EQ(Terms::Get("PLAIN"), "Hello");
    EXPECT_EQ(Terms::Get("COMMA"), "One, two");
    EXPECT_EQ(Terms::Get("QUOTE"), "Say \"hi\"");
    EXPECT_EQ(Terms::Get("LINES"), "Line one\nLine two");
    EXPECT_FALSE(Terms::Has("MISSING"));

    ASSERT_TRUE(Terms::SetLanguage("fr"));
    EXPECT_EQ(Terms::Get("COMMA"), "Un, deux");
    EXPECT_FALSE(Terms::Find("LINES")) << "an empty cell is no text";
    // A language that no column offers is refused and the current one stays.
    EXPECT_FALSE(Terms::SetLanguage("de"));
    EXPECT_EQ(Terms::Language(), "fr");
}

TEST_F(TermsTest, AMalformedRowIsLoggedWithItsLineAndTheOthersStay) {
    Write("b", "key,en,fr\nGOOD,Yes,Oui\nSHORT,Only\nAFTER,After,Après\n");
    Write("c", "key,en\nLATER,Later\nOPEN,\"never closed\n");
    // The first of these look-ups reads both files, so the errors of each land in this one
    // capture.
    const std::vector<std::string> errors = ErrorsWhile([] {
        EXPECT_EQ(Terms::Get("GOOD"), "Yes");
        EXPECT_EQ(Terms::Get("AFTER"), "After");
        EXPECT_EQ(Terms::Get("LATER"), "Later");
    });
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("b/terms.csv:3"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("c/terms.csv:3"), std::string::npos) << errors[1];
    EXPECT_FALSE(Terms::Has("OPEN"));
}

TEST_F(TermsTest, AKeyDefinedAgainIsAnErrorNamingItsFileLineAndKeyAndTheFirstStays) {
    Write("a", "key,en\nHELLO,Hello\nHELLO,Hi again\nEMPTY,\nBYE,Bye\n");
    Write("b", "key,en\nEMPTY,Filled later\nHELLO,Shadowed\nAFTER,After\n");
    const std::vector<std::string> errors =
        ErrorsWhile([] { EXPECT_EQ(Terms::Get("HELLO"), "Hello"); });
    // The key is still listed among the keys below: it is known but has no text, and the later row
    // with a text does not fill it.
    EXPECT_FALSE(Terms::Has("EMPTY")) << "a first definition without text stays too";
    EXPECT_EQ(Terms::Get("BYE"), "Bye") << "the rows after a duplicate are read";
    EXPECT_EQ(Terms::Get("AFTER"), "After");
    EXPECT_EQ(Terms::Keys(), (std::vector<std::string>{"HELLO", "EMPTY", "BYE", "AFTER"}));
    const std::pair<std::string, std::string> duplicates[] = {
        {"a/terms.csv:3: the key 'HELLO' is defined again", "a/terms.csv:2 keeps it"},
        {"b/terms.csv:2: the key 'EMPTY' is defined again", "a/terms.csv:4 keeps it"},
        {"b/terms.csv:3: the key 'HELLO' is defined again", "a/terms.csv:2 keeps it"},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectEachNames(errors, duplicates));
    EXPECT_EQ(Terms::Check(), errors) << "the asset check finds what loading logs";
}

TEST_F(TermsTest, KeysThatOneLookUpCannotTellApartAreAnErrorNamingBothFiles) {
    Write("a", "key,en\nSORRY,Sorry\nTAP TO GO,Tap\n");
    Write("b", "key,en\nsorry,Oops\nTap_To_Go,Tap\nfine,Fine\nFINE,Also fine\n");
    const std::vector<std::string> errors =
        ErrorsWhile([] { EXPECT_EQ(Terms::Get("SORRY"), "Sorry"); });
    const std::pair<std::string, std::string> clashes[] = {
        {"b/terms.csv:2: the key 'sorry'", "'SORRY' of "},
        {"b/terms.csv:3: the key 'Tap_To_Go'", "'TAP TO GO' of "},
        {"b/terms.csv:5: the key 'FINE'", "'fine' of "},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectEachNames(errors, clashes));
    EXPECT_NE(errors[0].find("a/terms.csv:2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[2].find("b/terms.csv:4"), std::string::npos) << errors[2];
    EXPECT_EQ(Terms::Check(), errors) << "the asset check finds what loading logs";
}

TEST_F(TermsTest, TheCheckComparesTheServedTablesWithTheGamesKeys) {
    Write("shop", "key,en\nSORRY,Sorry\n");
    std::filesystem::create_directories(TablesFolder());
    const auto served = [&](const char* name, const char* text) {
        std::ofstream(TablesFolder() / name, std::ios::binary) << text;
    };
    // 'sorry' clashes with the game's 'SORRY', while 'HELLO' is new to the game and no fault.
    served("texts.csv", "key,English [en]\nsorry,Oops\nHELLO,Hi\n");
    served("texts_spring.csv", "key,English [en]\nSORRY,Sorry\nHello,Hi\nHELLO,Hi\n");
    served("snapshot.csv", "p1,SORRY,sorry\n");  // no table of terms
    const std::vector<std::string> faults = Terms::Check();
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("texts.csv:2: the key 'sorry'"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("shop/terms.csv:2"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("texts_spring.csv:4: the key 'HELLO'"), std::string::npos)
        << faults[1];
    EXPECT_NE(faults[1].find("texts_spring.csv:3"), std::string::npos) << faults[1];
    EXPECT_EQ(Terms::Get("SORRY"), "Sorry") << "the check leaves the table as it was";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Adds the engine's own set-up to the temporary folder, since these tests run frames and create
// scene objects.
class TermTextTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _previousRoot = AssetDatabase::Root();
        AssetDatabase::SetRoot(_folder.Path());
        std::filesystem::create_directories(_folder.Path() / "menu");
        std::ofstream(_folder.Path() / "menu" / "terms.csv") << "key,en,fr\nPLAY,Play,Jouer\n";
        Terms::Reload();
    }
    // Undoes the set-up in reverse, with the base class last.
    void TearDown() override {
        AssetDatabase::SetRoot(_previousRoot);
        Terms::Reload();
        EngineTest::TearDown();
    }

    // Replaces the whole file without reloading, so a test can tell a table already in memory from
    // one read afresh. The text goes in unquoted and must hold no comma, quote or line break.
    void WritePlay(const std::string& text) const {
        std::ofstream(_folder.Path() / "menu" / "terms.csv")
            << "key,en,fr\nPLAY," << text << ",Jouer\n";
    }
    static void Land(const Task<void>& read) {
        RunUntilLanded();
        ASSERT_TRUE(read.IsSucceeded());
    }

private:
    testing::TempFolder _folder;
    std::filesystem::path _previousRoot;
};

// The files read ahead are what the first look-up finds (a change on disk after they were read
// is not seen); a look-up before they land reads the files itself and the late copy is dropped.
TEST_F(TermTextTest, TermsReadAheadServeTheFirstLookUpUnlessItCameFirst) {
    const uint64_t revision = Terms::Revision();
    const Task<void> read = Terms::ReadAheadAsync();
    EXPECT_FALSE(read.IsCompleted()) << "the files are read on a worker";
    Land(read);
    EXPECT_GT(Terms::Revision(), revision);
    // Changes the file only after the read has landed, so getting "Play" next shows that the copy
    // in memory answered.
    WritePlay("Go");
    EXPECT_EQ(Terms::Get("PLAY"), "Play");
    EXPECT_TRUE(Terms::ReadAheadAsync().IsCompleted()) << "read already";

    // Drops the table, so the look-up below reads the disk and finds "Go".
    Terms::Reload();
    const Task<void> late = Terms::ReadAheadAsync();
    EXPECT_EQ(Terms::Get("PLAY"), "Go");
    // Both copies hold the same texts by now, so the chosen language is the mark that shows which
    // one is in use after landing.
    ASSERT_TRUE(Terms::SetLanguage("fr"));
    Land(late);
    EXPECT_EQ(Terms::Language(), "fr") << "the late copy replaced what the look-up read";
}

TEST_F(TermTextTest, ShowsTheTermInTheLanguageOfEachEnabling) {
    SceneObject& object = SceneObject::Create("Play");
    auto& label = object.AddComponent<ui::Text>();
    auto& words = object.AddComponent<ui::TermText>();
    words.term = "PLAY";
    words.Refresh();
    EXPECT_EQ(label.GetText(), "Play");
    ASSERT_TRUE(Terms::SetLanguage("fr"));
    // Switching the object off and on makes the component look its term up again, now in French.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(label.GetText(), "Jouer");

    const std::vector<std::string> errors = ErrorsWhile([&] {
        words.term = "QUIT";
        words.Refresh();
    });
    EXPECT_EQ(label.GetText(), "Jouer") << "an unknown term leaves the text";
    ASSERT_EQ(errors.size(), 1u);
    // The "Play" in front is the scene object's name, not the term's text.
    EXPECT_NE(errors[0].find("Play: no text for the term 'QUIT'"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine
