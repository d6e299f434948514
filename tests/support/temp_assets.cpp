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
    _root = fs::temp_directory_path() / ("test-assets-" + std::to_string(::getpid()));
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
