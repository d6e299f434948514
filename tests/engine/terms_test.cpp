#include "engine/text/terms.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/term_text.h"
#include "engine/ui/text.h"
#include "storage_test_folder.h"
#include "support/engine_test.h"

namespace engine {
namespace {

/// An assets folder of its own for each test; the game's folder comes back afterwards.
class TermsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previousRoot = AssetDatabase::Root();
        AssetDatabase::SetRoot(_folder.Path());
        Terms::Reload();
    }
    void TearDown() override {
        AssetDatabase::SetRoot(_previousRoot);
        Terms::Reload();
    }
    void Write(const std::string& feature, const std::string& text) {
        std::filesystem::create_directories(_folder.Path() / feature);
        std::ofstream(_folder.Path() / feature / "terms.csv", std::ios::binary) << text;
    }

private:
    testing::TempFolder _folder;
    std::filesystem::path _previousRoot;
};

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
    EXPECT_FALSE(Terms::SetLanguage("de"));
    EXPECT_EQ(Terms::Language(), "fr");
}

TEST_F(TermsTest, AMalformedRowIsLoggedWithItsLineAndTheOthersStay) {
    Write("b", "key,en,fr\nGOOD,Yes,Oui\nSHORT,Only\nAFTER,After,Après\n");
    Write("c", "key,en\nGOOD,Shadowed\nOPEN,\"never closed\n");
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    EXPECT_EQ(Terms::Get("GOOD"), "Yes") << "the first file that defines a key keeps it";
    EXPECT_EQ(Terms::Get("AFTER"), "After");
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("b/terms.csv:3"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("c/terms.csv:3"), std::string::npos) << errors[1];
    EXPECT_FALSE(Terms::Has("OPEN"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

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
    void TearDown() override {
        AssetDatabase::SetRoot(_previousRoot);
        Terms::Reload();
        EngineTest::TearDown();
    }

private:
    testing::TempFolder _folder;
    std::filesystem::path _previousRoot;
};

TEST_F(TermTextTest, ShowsTheTermInTheLanguageOfEachEnabling) {
    SceneObject& object = SceneObject::Create("Play");
    auto& label = object.AddComponent<ui::Text>();
    auto& words = object.AddComponent<ui::TermText>();
    words.term = "PLAY";
    words.Refresh();
    EXPECT_EQ(label.GetText(), "Play");
    ASSERT_TRUE(Terms::SetLanguage("fr"));
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(label.GetText(), "Jouer");

    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    words.term = "QUIT";
    words.Refresh();
    Log::RemoveSink(sink);
    EXPECT_EQ(label.GetText(), "Jouer") << "an unknown term leaves the text";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Play: no text for the term 'QUIT'"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine
