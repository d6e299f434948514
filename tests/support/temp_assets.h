#pragma once

#include <filesystem>
#include <string>

#include "support/engine_test.h"

namespace engine::testing {

/// An engine test that reads its assets from a folder of its own, made for each test and removed
/// after it, with the loaded data assets forgotten on both sides.
class TempAssetsTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes `text` as the YAML file of the asset at `address` ("kit/resources/Parts/Wheel").
    void Write(const std::string& address, const std::string& text) const;
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root, _previous;
};

}  // namespace engine::testing
