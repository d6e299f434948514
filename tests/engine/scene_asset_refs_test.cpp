// A scene's component refers to data assets by their resource path.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "support/temp_assets.h"

namespace engine {
namespace {

class Settings : public Object {
public:
    int level = 0;
};
// The full name is what an asset's "type:" line gives, and the field name is its key in the text.
REGISTER_TYPE(Settings, Object) { type.FullName("Test.Settings").Field("level", &Settings::level); }

class Holder : public Behaviour {
public:
    // Written in the asset as a resource path and bound to the loaded object on instantiation; the
    // list below does so for each element.
    Ref<Settings> settings;
    std::vector<Ref<Settings>> more;
};
REGISTER_TYPE(Holder, Behaviour) {
    type.FullName("Test.Holder").Field("settings", &Holder::settings).Field("more", &Holder::more);
}

using SceneAssetRefsTest = testing::TempAssetsTest;

TEST_F(SceneAssetRefsTest, BindsTheSameLoadedAssetThatResourcesAnswer) {
    // The file lies under test/resources, but references and Resources::Load name it by the rest
    // of the path, "Tuning/Easy".
    Write("test/resources/Tuning/Easy", "type: Test.Settings\nlevel: 3\n");
    Write("test/holder", "Test.Holder: {settings: Tuning/Easy, more: [Tuning/Easy]}\n");
    SceneObject& made = AssetDatabase::Instantiate("test/holder");
    Holder* holder = made.GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    // Compares addresses, not contents: a second copy with level 3 would fail here.
    EXPECT_EQ(holder->settings.Get(), Resources::Load<Settings>("Tuning/Easy"));
    EXPECT_EQ(holder->settings->level, 3);
    ASSERT_EQ(holder->more.size(), 1u);
    EXPECT_EQ(holder->more[0].Get(), holder->settings.Get());
}

TEST_F(SceneAssetRefsTest, AMissingAssetIsAnErrorNamingThePath) {
    Write("test/holder", "Test.Holder: {settings: Tuning/Nowhere}\n");
    try {
        AssetDatabase::Instantiate("test/holder");
        // Reached only if nothing was thrown. FAIL records the failure and returns, so the catch
        // below doesn't take it for the expected error.
        FAIL() << "a missing asset was bound";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("Tuning/Nowhere"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace engine
