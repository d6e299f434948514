#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

#include "analytics/analytics_records.h"
#include "engine/storage/data_folder.h"
#include "support/engine_test.h"

namespace pellwick::analytics::testing {

/// A test with its own data folder, opened afresh, and the process values of a new launch.
class AnalyticsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _folder = std::filesystem::temp_directory_path() /
                  ("analytics_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        engine::DataFolder::Open(_folder);
        ProcessValues::ResetForTests();
    }
    void TearDown() override {
        engine::DataFolder::Close();
        std::filesystem::remove_all(_folder);
        ProcessValues::ResetForTests();
        EngineTest::TearDown();
    }
    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
};

}  // namespace pellwick::analytics::testing
