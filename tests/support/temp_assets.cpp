#include "support/temp_assets.h"

#include <unistd.h>

#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"

namespace engine::testing {

namespace fs = std::filesystem;

void TempAssetsTest::SetUp() {
    EngineTest::SetUp();
    _previous = AssetDatabase::Root();
    // A folder of each test's own: what was loaded from a path in one test is not taken for
    // what another test writes there.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    _root = fs::temp_directory_path() / ("test-assets-" + std::to_string(::getpid()) + "-" +
                                         test->test_suite_name() + "-" + test->name());
    fs::remove_all(_root);
    fs::create_directories(_root);
    AssetDatabase::SetRoot(_root);
    Resources::Unload();
}

void TempAssetsTest::TearDown() {
    AssetDatabase::SetRoot(_previous);
    Resources::Unload();
    fs::remove_all(_root);
    EngineTest::TearDown();
}

void TempAssetsTest::Write(const std::string& address, const std::string& text) const {
    const fs::path file = _root / (address + ".yaml");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace engine::testing
