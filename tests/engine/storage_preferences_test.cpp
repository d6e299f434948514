#include "engine/storage/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "storage_test_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { DataFolder::Open(temp.Path()); }
    void TearDown() override {
        Files::SetFaultHook(nullptr);
        DataFolder::Close();
    }
    /// Opens the folder again, as the next run of the game does.
    void Restart() {
        DataFolder::Close();
        DataFolder::Open(temp.Path());
    }
    fs::path File() const { return temp.Path() / DataFolder::PreferencesFile; }

    TempFolder temp;
};

TEST_F(PreferencesTest, KeepsTypedValuesAcrossRunsToTheBit) {
    Preferences::SetInt("launches", std::numeric_limits<int>::min());
    Preferences::SetInt("coins", 2'147'483'647);
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("negative zero", -0.0f);
    Preferences::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    Preferences::SetString("name", "Zoë \"the\" 🏁\n\\ \x01\t");
    Preferences::SetString("empty", "");
    ASSERT_TRUE(Preferences::Save());
    Restart();

    EXPECT_EQ(Preferences::GetInt("launches"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("coins"), 2'147'483'647);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
    EXPECT_TRUE(std::signbit(Preferences::GetFloat("negative zero", 1)));
    EXPECT_EQ(Preferences::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Preferences::GetString("name"), "Zoë \"the\" 🏁\n\\ \x01\t");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    EXPECT_EQ(Preferences::GetString("empty", "fallback"), "");
    EXPECT_FALSE(Preferences::HasKey("Name"));
}

TEST_F(PreferencesTest, AReadOfAnotherTypeOrAnAbsentKeyAnswersTheDefault) {
    Preferences::SetInt("count", 7);
    Preferences::SetFloat("ratio", 2.5f);
    Preferences::SetString("text", "12");
    EXPECT_EQ(Preferences::GetFloat("count", -1), -1);
    EXPECT_EQ(Preferences::GetString("count", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("ratio", 3), 3);
    EXPECT_EQ(Preferences::GetInt("text", 4), 4);
    EXPECT_EQ(Preferences::GetInt("absent", 5), 5);
    // Writing another type replaces the value and its type.
    Preferences::SetString("count", "seven");
    EXPECT_EQ(Preferences::GetInt("count", 0), 0);
    EXPECT_EQ(Preferences::GetString("count"), "seven");
}

TEST_F(PreferencesTest, ChangesReachTheDiskOnlyWhenSavedAndAFailedSaveKeepsTheLastOne) {
    Preferences::SetInt("level", 1);
    ASSERT_TRUE(Preferences::Save());
    const std::string saved = Files::Read(File()).value();

    Preferences::SetInt("level", 2);
    Preferences::DeleteKey("absent");
    EXPECT_EQ(Files::Read(File()), saved);

    Files::SetDiskFull(true);
    EXPECT_FALSE(Preferences::Save());
    Files::SetDiskFull(false);
    EXPECT_EQ(Files::Read(File()), saved);
    EXPECT_EQ(Preferences::GetInt("level"), 2);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("level"), 2);

    Preferences::DeleteKey("level");
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_FALSE(Preferences::HasKey("level"));

    Preferences::SetString("a", "x");
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("a"));
}

TEST_F(PreferencesTest, AMalformedFileIsReportedKeptAsideAndNeverOverwritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"cut short", "{\"coins\":{\"i\":12"},
        {"empty", ""},
        {"not an object", "[1,2]"},
        {"untyped value", "{\"coins\":12}"},
        {"unknown type", "{\"coins\":{\"q\":12}}"},
        {"int out of range", "{\"coins\":{\"i\":4294967296}}"},
        {"float that is no number", "{\"volume\":{\"f\":\"loud\"}}"},
    };
    for (const auto& [name, text] : cases) {
        DataFolder::Close();
        fs::remove_all(temp.Path() / Files::AsideFolder);
        Files::WriteAtomic(File(), text);
        std::vector<std::string> errors;
        const int sink = Log::AddSink([&](const LogEntry& entry) {
            if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
        });
        DataFolder::Open(temp.Path());
        Log::RemoveSink(sink);

        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_NE(errors[0].find(File().string()), std::string::npos) << name << ": " << errors[0];
        EXPECT_FALSE(Preferences::HasKey("coins")) << name;
        const std::vector<std::string> aside = Files::List(temp.Path() / Files::AsideFolder);
        ASSERT_EQ(aside.size(), 1u) << name;
        EXPECT_EQ(Files::Read(temp.Path() / Files::AsideFolder / aside[0]), text) << name;

        Preferences::SetInt("coins", 1);
        ASSERT_TRUE(Preferences::Save()) << name;
        EXPECT_EQ(Files::Read(temp.Path() / Files::AsideFolder / aside[0]), text) << name;
    }
}

}  // namespace
}  // namespace engine
