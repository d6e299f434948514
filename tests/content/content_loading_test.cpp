// Loading by address for screens: the helpers, the addressable image and the loading delayer,
// the text resources' load by path and the bundle helpers, against real bundles on disk.

#include "content/assets/addressables_helper.h"
#include "content/assets/adressable_image.h"
#include "content/fonts/text_resources_loader.h"
#include "content/splash/splash_screen_service.h"
#include "content_fixture.h"
#include "shell/boot/game_loading.h"
#include "shell/boot/loading_delayer_adressable_component.h"
#include "core/managers/startup_assets.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/text/font_asset.h"
#include "extensions/assets/asset_bundle_extensions.h"
#include "ui/flow/font_addressables_lister.h"

namespace content_testing {
namespace {

const char* kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>"
    "<rect width='8' height='8' fill='#FFC933'/></svg>";

// One shipped bundle holds a sprite, a font and a text, one of each kind the tests ask for.
// Nothing is published on the server, so what loads here comes from the shipped folder.
class ContentLoadingTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        Ship(WriteBundles(shipped,
                          {{"art",
                            {{"art/star.svg", kSvg},
                             {"fonts/round.yaml", "type: Engine.Text.FontAsset\nfamily: Round\n"},
                             {"art/notes.txt", "plain"}},
                            {"art"}}},
                          1));
        // The catalogue has to be in the shipped folder before the store is pointed at it.
        Configure();
    }
};

// Covers the helper's ways to load: the question whether an address exists, the direct load, the
// load with callbacks and the load into an image.
TEST_F(ContentLoadingTest, TheHelpersLoadFromBundlesAndReportWhatFails) {
    auto known = game::AddressablesHelper::IsAddressable("art/star");
    auto unknown = game::AddressablesHelper::IsAddressable("art/none");
    Await(known);
    Await(unknown);
    EXPECT_TRUE(known.Result());
    EXPECT_FALSE(unknown.Result());
    EXPECT_EQ(
        game::AddressablesHelper::LoadAsset<engine::text::FontAsset>({"fonts/round"})->Family(),
        "Round");
    // The address exists but holds a text, so asking for a font gives null and not an object of
    // the wrong type.
    EXPECT_EQ(game::AddressablesHelper::LoadAsset<engine::text::FontAsset>({"art/notes"}), nullptr);

    std::string failure;
    bool called = false;
    // The failure callback runs within this call: the message is read right after it, with no
    // frame between.
    game::AddressablesHelper::LoadAssetAsync<engine::TextAsset>(
        {"art/missing"}, [&](engine::TextAsset*) { called = true; },
        [&](const game::AddressableErrorInfo& error) {
            EXPECT_FALSE(error.addressableError);
            failure = error.message;
        });
    EXPECT_FALSE(called);
    EXPECT_NE(failure.find("art/missing"), std::string::npos) << failure;

    // An image loads invisible and shows the sprite in its own colour; a failure stays hidden.
    engine::SceneObject& holder = engine::SceneObject::Create("Holder");
    auto& image = holder.AddComponent<engine::ui::Image>();
    // A grey that is neither white nor transparent; its alpha must be back at 1 once the sprite is
    // shown.
    image.SetColor({0.5f, 0.5f, 0.5f, 1});
    game::AddressablesHelper::LoadImage(image, {"art/star"});
    EXPECT_EQ(image.SpriteName(), "art/star");
    EXPECT_FLOAT_EQ(image.GetColor().a, 1);
    auto& hidden = engine::SceneObject::Create("Hidden").AddComponent<engine::ui::Image>();
    bool failed = false;
    game::AddressablesHelper::LoadImage(hidden, {"art/none"}, {},
                                        [&](const game::AddressableErrorInfo&) { failed = true; });
    EXPECT_TRUE(failed);
    // An image whose load failed keeps alpha 0, so no blank rectangle appears in the sprite's
    // place.
    EXPECT_FLOAT_EQ(hidden.GetColor().a, 0);
}

TEST_F(ContentLoadingTest, TheLoadingScreenWaitsForItsImagesEvenWhenALoadFails) {
    // The controller sits inactive, so that it does not boot; the images wait inactive too,
    // and the delayer loads them all the same.
    engine::SceneObject& loadingScreen = engine::SceneObject::Create("Loading");
    loadingScreen.SetActive(false);
    auto& loading = loadingScreen.AddComponent<game::GameLoading>();
    engine::SceneObject& panel = engine::SceneObject::Create("Panel");
    engine::SceneObject& images = engine::SceneObject::Create("Images", &panel.GetTransform());
    images.SetActive(false);
    auto& good = engine::SceneObject::Create("Good", &images.GetTransform())
                     .AddComponent<game::AdressableImage>();
    good.SetSpriteReference({"art/star"});
    auto& broken = engine::SceneObject::Create("Broken", &images.GetTransform())
                       .AddComponent<game::AdressableImage>();
    broken.SetSpriteReference({"art/absent"});
    // Added last, so that both images and their references are in place when the delayer begins.
    panel.AddComponent<game::LoadingDelayerAdressableComponent>();
    RunFrames(2);
    // Both attempts ended, the failed one too, so nothing is left to wait for.
    EXPECT_TRUE(loading.addressableDelayers.empty());
    EXPECT_EQ(good.SpriteName(), "art/star");
    EXPECT_TRUE(broken.SpriteName().empty());
    // Completed tells whether a sprite is shown, not whether the attempt ended. The screen stops
    // waiting for this image although it stays incomplete.
    EXPECT_FALSE(broken.Completed());
    // A sprite set by code replaces a failed load.
    broken.SetSprite("art/star");
    EXPECT_TRUE(broken.Completed());
}

// The path Fonts/Round finds the list's Round.asset by its last part, without folder or extension,
// and the entry's reference then gives the content address fonts/round.
TEST_F(ContentLoadingTest, FontAssetsByPathComeFromContentWhenTheListKnowsTheirFile) {
    auto* lister = dynamic_cast<game::FontAddressablesLister*>(engine::Resources::ReadDataAsset(
        engine::AssetDatabase::ReadYamlText(
            "type: Game.FontAddressablesLister\nfontAssets:\n"
            "  - {fileName: Round.asset, reference: {address: fonts/round}}\n",
            "test"),
        "test", "FontAddressablesLister"));
    engine::SceneObject& holder = engine::SceneObject::Create("Startup");
    auto& registry = holder.AddComponent<game::ScriptablesAtStartup>();
    // The loader is handed no list of its own, so the list has to stand in the startup registry
    // before the first load.
    registry.SetScriptables({engine::Ref<engine::Object>(lister)});
    game::TextResourcesLoader loader;
    auto* font = loader.Load("Fonts/Round", engine::TypeOf<engine::text::FontAsset>());
    ASSERT_NE(font, nullptr);
    // The asset is named after the last part of its address, hence the small letter; Round with a
    // capital is its family.
    EXPECT_EQ(font->Name(), "round");
    EXPECT_EQ(loader.Operations(), std::vector<std::string>{"fonts/round"});
    // A path that the list does not know gives null and records no operation, so the count below
    // stays at one.
    EXPECT_EQ(loader.Load("Fonts/Unlisted", engine::TypeOf<engine::text::FontAsset>()), nullptr);
    EXPECT_EQ(loader.Operations().size(), 1u);
    loader.ReleaseOperations();
    // The loader's operation was the last hold on the font, so releasing it unloads the asset.
    EXPECT_FALSE(engine::Content::IsLoaded("fonts/round"));
}

TEST_F(ContentLoadingTest, ABundleGivesAnAssetOnlyWhenItHoldsTheName) {
    // Opened straight from its zip file, without the content store.
    const auto bundle = engine::ContentBundle::Open(shipped / "art.zip");
    engine::text::FontAsset* font = nullptr;
    EXPECT_TRUE(
        pellwick::extensions::AssetBundleExtensions::TryGetObject(*bundle, "fonts/round", font));
    ASSERT_NE(font, nullptr);
    // The answer tells whether the name is held, not whether the type fits. The variable still
    // holds the round font from the call before, so the null below shows that the call cleared it.
    EXPECT_TRUE(
        pellwick::extensions::AssetBundleExtensions::TryGetObject(*bundle, "art/notes", font));
    EXPECT_EQ(font, nullptr);  // held, but of another type
    EXPECT_FALSE(
        pellwick::extensions::AssetBundleExtensions::TryGetObject(*bundle, "art/none", font));
    std::optional<engine::Task<engine::Object*>> request;
    EXPECT_TRUE(pellwick::extensions::AssetBundleExtensions::TryGetObjectAsync(*bundle, "art/notes",
                                                                               request));
    ASSERT_TRUE(request);
    Await(*request);
    EXPECT_EQ(dynamic_cast<engine::TextAsset*>(request->Result())->Text(), "plain");
    // The request is still set from the call above; a name that is not held must empty it as well
    // as answer false.
    EXPECT_FALSE(
        pellwick::extensions::AssetBundleExtensions::TryGetObjectAsync(*bundle, "art/x", request));
    EXPECT_FALSE(request);
}

// Three calls, two sprites. The first finds the current address, the second has none and takes the
// fallback, and the third finds neither, so the callback is not run and nothing is added to the
// list.
TEST_F(ContentLoadingTest, TheSplashLoadsTheCurrentSpriteElseTheFallback) {
    std::vector<std::string> shown;
    const auto remember = [&](engine::SpriteAsset& sprite) { shown.push_back(sprite.Address()); };
    Await(game::SplashScreenService::LoadSplashFromAddresses("art/star", "art/none", remember));
    Await(game::SplashScreenService::LoadSplashFromAddresses("", "art/star", remember));
    Await(game::SplashScreenService::LoadSplashFromAddresses("art/none", "", remember));
    EXPECT_EQ(shown, (std::vector<std::string>{"art/star", "art/star"}));
    // The service is used through static calls, so what it keeps would outlast this test.
    game::SplashScreenService::Forget();
}

}  // namespace
}  // namespace content_testing
