#include "engine/assets/addressables.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/render/sprite.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using AddressablesTest = engine::testing::EngineTest;

TEST_F(AddressablesTest, ASpriteLoadedByAddressLivesUntilItsLastLoadIsGivenBack) {
    const AssetReference star{"kit/star"};
    SpriteAsset& first = Addressables::LoadSprite(star);
    SpriteAsset& second = Addressables::LoadSprite(star);
    EXPECT_EQ(&first, &second) << "one asset while it is held";
    EXPECT_EQ(first.Sprite().name, render::SpriteLibrary::Shared().Find("kit/star")->name);
    EXPECT_EQ(Addressables::LoadCount("kit/star"), 2);
    const Ref<SpriteAsset> held(&first);
    Addressables::Release(held);
    EXPECT_TRUE(held) << "one load is still out";
    Addressables::Release(held);
    EXPECT_FALSE(held);
    EXPECT_EQ(Addressables::LoadCount("kit/star"), 0);
    Addressables::Release(held);  // a dead asset is ignored
    const Ref<SpriteAsset> again(&Addressables::LoadSprite(star));
    EXPECT_TRUE(again) << "a new load after the release";
    Addressables::Release(again);
}

TEST_F(AddressablesTest, AnAddressWithoutASpriteIsAnErrorNamingIt) {
    try {
        Addressables::LoadSprite({"kit/no_such_picture"});
        FAIL() << "loaded";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("kit/no_such_picture"), std::string::npos);
    }
    EXPECT_THROW(Addressables::LoadSprite({""}), AssetError);
    EXPECT_EQ(Addressables::LoadCount("kit/no_such_picture"), 0);
}

TEST(SpriteLibrary, EveryFeaturesPicturesAreNamedByTheirFeature) {
    namespace fs = std::filesystem;
    auto& library = render::SpriteLibrary::Shared();
    EXPECT_NE(library.Find("loading/logo"), nullptr);
    int features = 0;
    for (const auto& folder : fs::directory_iterator(AssetDatabase::Root())) {
        const fs::path sprites = folder.path() / "sprites";
        if (!fs::is_directory(sprites)) continue;
        for (const auto& file : fs::directory_iterator(sprites)) {
            if (file.path().extension() != ".svg") continue;
            const std::string name =
                folder.path().filename().string() + "/" + file.path().stem().string();
            EXPECT_NE(library.Find(name), nullptr) << name;
            ++features;
            break;
        }
    }
    EXPECT_GE(features, 1);
}

}  // namespace
}  // namespace engine
