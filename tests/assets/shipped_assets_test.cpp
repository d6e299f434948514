/*
 * Runs one check over the asset database and reports each fault it returns as its own failure, so
 * none hides another.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using ShippedAssets = testing::EngineTest;

TEST_F(ShippedAssets, EverySceneAndPrefabAndDataAssetLoads) {
    const std::vector<std::string> faults = AssetDatabase::CheckAll();
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace engine
