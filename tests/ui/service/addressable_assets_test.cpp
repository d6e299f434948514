/*
 * Follows what addressable loads hold and when they let go, by reading Addressables::LoadCount
 * before and after the owner of a load goes away. A load is tied to its requester, an instance to
 * its own object and a preload to its preloader, while a template reference can hold a load
 * itself. Tasks are driven to their end with Finish, and a Destroy is followed by frames before
 * the counts are read. Failures show as null results and, where they count as errors, as lines in
 * the fixture's log. The library and atlas tests cover how a name becomes an asset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/addressables.h"
#include "engine/async/completion_source.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "service_fixture.h"
#include "ui/service/assets/addressable_assets_utility.h"
#include "ui/service/assets/preloader.h"
#include "ui/service/views/button_view.h"

namespace pellwick::addressables_essentials {
namespace {

using engine::Addressables;
using engine::Ref;
using engine::SceneObject;
using Utility = AddressableAssetsUtility;

constexpr const char* kPrefab = "ui/service/button_view";
constexpr const char* kSprite = "kit/star";

// Receives the callback form of a load, which takes an object and a member function. Counting the
// calls tells a callback that came with null from one that never came, which `last` alone could
// not.
class Received : public engine::Object {
public:
    void Sprite(engine::SpriteAsset* sprite) {
        ++calls;
        last = sprite;
    }
    int calls = 0;
    engine::SpriteAsset* last = nullptr;
};

class AddressableAssetsTest : public ui::testing::ServiceTest {};

TEST_F(AddressableAssetsTest, LoadsAreGivenBackWhenTheirRequesterGoes) {
    SceneObject& requester = SceneObject::Create("Requester");
    // The sprite is measured against a baseline, so holds that exist before the test don't matter.
    // The prefab is expected to return to zero outright.
    const int before = Addressables::LoadCount(kSprite);
    Ref<engine::SpriteAsset> a =
        Finish(Utility::LoadAssetAsync<engine::SpriteAsset>(kSprite, &requester)).Result();
    Ref<engine::SpriteAsset> b =
        Finish(Utility::LoadAssetAsync<engine::SpriteAsset>(kSprite, &requester)).Result();
    ASSERT_TRUE(a && b);
    // Holds are counted by request and not by asset: the same sprite asked for twice gives two,
    // and both have to be given back.
    EXPECT_EQ(requester.GetComponent<RequesterReleaser>()->Count(), 2u);
    EXPECT_EQ(Addressables::LoadCount(kSprite), before + 2);
    Ref<engine::PrefabAsset> prefab =
        Finish(Utility::LoadAssetAsync<engine::PrefabAsset>(kPrefab, &requester)).Result();
    EXPECT_TRUE(prefab);
    // Nothing in the test releases the three loads by hand, so the counts below can fall only
    // through the requester's destruction.
    engine::Object::Destroy(&requester);
    RunFrames(2);
    EXPECT_EQ(Addressables::LoadCount(kSprite), before);
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 0);
}

TEST_F(AddressableAssetsTest, ARequesterGoneBeforeTheLoadEndsGetsNothingAndHoldsNothing) {
    auto& received = engine::New<Received>();
    // A null requester is answered with null, and no load stays held that nobody could release.
    Ref<SceneObject> none;
    EXPECT_FALSE(Finish(Utility::LoadAssetAsync<engine::PrefabAsset>(kPrefab, none)).Result());
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 0);

    SceneObject& requester = SceneObject::Create("Leaving");
    Utility::LoadAsset<engine::SpriteAsset>(kSprite, &requester, {&received, &Received::Sprite});
    // A prefab load waits for a disk worker; destroy the requester meanwhile.
    engine::Task<Ref<engine::PrefabAsset>> pending =
        Utility::LoadAssetAsync<engine::PrefabAsset>(kPrefab, &requester);
    // The prefab task was started before this and is finished after it, so the load has to notice
    // at its end that the requester has gone. It must then answer null and drop its hold.
    engine::Object::Destroy(&requester);
    Finish(pending);
    EXPECT_FALSE(pending.Result());
    RunFrames(2);
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 0);
    EXPECT_EQ(received.calls, 1) << "the sprite loaded at once, before the requester went";
}

// The log says why a load failed, as the engine told it, beside the address.
TEST_F(AddressableAssetsTest, AnUnknownOrEmptyAddressLogsItsCauseAndAnswersNull) {
    SceneObject& requester = SceneObject::Create("Requester");
    EXPECT_FALSE(
        Finish(Utility::LoadAssetAsync<engine::SpriteAsset>("kit/nothing", &requester)).Result());
    EXPECT_TRUE(
        Logged("Addressables failed loading asset at address [kit/nothing]: no sprite at "
               "the address \"kit/nothing\""));
    EXPECT_FALSE(
        Finish(Utility::LoadAssetAsync<engine::PrefabAsset>("kit/no_prefab", &requester)).Result());
    EXPECT_FALSE(Finish(Utility::InstantiateAssetAsync<ui::ButtonView>("kit/no_prefab")).Result());
    // The same line is expected twice because the load and the instantiation each report the bad
    // address, with the same cause from the engine.
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "Addressables failed loading asset at address [kit/no_prefab]: "
                         "Instantiate: unknown asset 'kit/no_prefab'"),
              2)
        << "the load and the instance";
    // An empty reference gets a message of its own, as there is no address to name in the usual
    // one.
    EXPECT_FALSE(
        Finish(Utility::LoadAssetAsync<engine::SpriteAsset>(engine::AssetReference{}, &requester))
            .Result());
    EXPECT_TRUE(Logged("Address is null or empty!"));
    // The releaser is added to a requester for a load that succeeded. After three failures there
    // is nothing to give back, so the object carries none.
    EXPECT_FALSE(requester.GetComponent<RequesterReleaser>());
}

TEST_F(AddressableAssetsTest, InstancesCarryAReleaserAndAMissingComponentLeavesTheObject) {
    Ref<ui::ButtonView> button =
        Finish(Utility::InstantiateAssetAsync<ui::ButtonView>(kPrefab)).Result();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->GetComponent<InstanceReleaser>());
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 1);
    Ref<ui::ButtonView> second =
        Finish(Utility::InstantiateAssetAsync<ui::ButtonView>(kPrefab)).Result();
    // Two instances of one prefab must not share a releaser, or destroying one could give back the
    // hold that the other still needs.
    EXPECT_NE(button->GetComponent<InstanceReleaser>(), second->GetComponent<InstanceReleaser>());
    engine::Object::Destroy(&button->GetSceneObject());
    engine::Object::Destroy(&second->GetSceneObject());
    RunFrames(2);
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 0);

    // The prefab loads and is instantiated, but it has no component of the type asked for. The
    // caller gets null and a log line, while the new object lives on and keeps its hold, so the
    // count is 1 and not 0.
    Ref<ui::ProgressBarView> wrong =
        Finish(Utility::InstantiateAssetAsync<ui::ProgressBarView>(kPrefab)).Result();
    EXPECT_FALSE(wrong);
    EXPECT_TRUE(Logged("Found component of type " +
                       engine::TypeOf<ui::ProgressBarView>().FullName() + "? False"));
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 1) << "the object stays in the scene";
}

// A screen closed, or the game quitting, while an instance of it loads is no failure of the
// load: the instance is not made, nothing stays held and nothing is logged.
TEST_F(AddressableAssetsTest, AnInstanceWhoseParentGoesWhileItLoadsIsDroppedQuietly) {
    // Both ways of instantiating run through the same steps, and `templateForm` is printed on
    // failure to tell which one broke.
    for (const bool templateForm : {false, true}) {
        SceneObject& parent = SceneObject::Create("Leaving");
        const Placement under = Placement::Under(&parent.GetTransform());
        engine::Task<Ref<ui::ButtonView>> pending =
            templateForm ? Utility::InstantiateTemplateAsync<ui::ButtonView>(kPrefab, under)
                         : Utility::InstantiateAssetAsync<ui::ButtonView>(kPrefab, under);
        // Guards the premise of the test: had the load already ended, destroying the parent would
        // not fall in the middle of it and the checks below would prove nothing.
        ASSERT_FALSE(pending.IsCompleted()) << "the prefab is read by a worker";
        engine::Object::Destroy(&parent);
        EXPECT_FALSE(Finish(pending).Result()) << templateForm;
        RunFrames(2);
        EXPECT_EQ(Addressables::LoadCount(kPrefab), 0) << templateForm;
    }
    // Comparing with an empty list, instead of testing for emptiness, prints the unexpected lines
    // when the check fails.
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(AddressableAssetsTest, APreloadHoldsUntilClearAndARunningOneIsDropped) {
    auto& preloader = engine::New<AddressableAssetsPreloader>();
    Finish(preloader.PreLoadAssetsAsync({kPrefab, kSprite}));
    Finish(preloader.PreLoadAssetsAsync({kPrefab}));
    // Three addresses over two calls leave two handles, while the prefab, named in both calls, is
    // held twice.
    EXPECT_EQ(preloader.HandleCount(), 2u);
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 2);
    preloader.Clear();
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 0);
    // A second Clear has nothing left to release and must leave the counts at zero instead of
    // giving back a hold twice.
    preloader.Clear();
    EXPECT_EQ(preloader.HandleCount(), 0u);

    // A cancellation that ends first lets the caller go on; the preload keeps its place.
    engine::CompletionSource<void> cancel;
    // The cancel task ends the caller's wait, not the load. One frame after it completes `waiting`
    // is done, yet the handle is still counted, so Clear or Dispose is still needed to release it.
    engine::Task<void> waiting = preloader.PreLoadAssetsAsync({kPrefab}, cancel.Task());
    cancel.TrySetResult();
    RunFrames(1);
    EXPECT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(preloader.HandleCount(), 1u);
    // Gives the load that nobody awaits any more time to end before Dispose. The hold must be gone
    // afterwards although the caller was let go early.
    for (int i = 0; i < 60; ++i) RunFrames(1);
    preloader.Dispose();
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 0);
}

TEST_F(AddressableAssetsTest, ALibraryKeyResolvesToItsFirstEntryOrTheFallback) {
    auto& library = engine::New<AtlasedSpriteLibrary>();
    library.defaultMissingSprite = {"missing", "kit/close"};
    // "gold" is listed twice to show that the first entry wins. The lookup is case-sensitive, so
    // "Gold" matches neither entry and gets the fallback's address.
    library.sprites = {{"gold", "core/coin"}, {"gold", "core/gem"}, {"star", kSprite}};
    EXPECT_EQ(library.GetSpriteAddress("gold"), "core/coin");
    EXPECT_EQ(library.GetSpriteAddress("Gold"), "kit/close");
    SceneObject& requester = SceneObject::Create("Requester");
    // An unknown key is no failure here: the fallback sprite is loaded in its place, and its
    // address proves which one came.
    Ref<engine::SpriteAsset> sprite =
        Finish(library.LoadSpriteAsync("nothing", &requester)).Result();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Address(), "kit/close");
}

TEST_F(AddressableAssetsTest, TemplateReferencesLoadBoundToARequesterOrHeldByThemselves) {
    AssetReferenceTemplate<ui::ButtonView> reference;
    reference.address = kPrefab;
    SceneObject& requester = SceneObject::Create("Requester");
    Ref<ui::ButtonView> onTemplate =
        Finish(Utility::LoadTemplateAsync<ui::ButtonView>(reference, &requester)).Result();
    ASSERT_TRUE(onTemplate);
    EXPECT_FALSE(onTemplate->GetSceneObject().ActiveSelf()) << "the template itself, not a copy";
    EXPECT_EQ(requester.GetComponent<RequesterReleaser>()->Count(), 1u);

    // The reference's own load holds the prefab as long as the reference does.
    {
        // The inner scope ends this reference's life. Its own load raises the count from 1 to 2,
        // and leaving the scope brings it back to 1, the requester's hold.
        AssetReferenceTemplate<ui::ButtonView> own;
        own.address = kPrefab;
        EXPECT_TRUE(Finish(own.LoadAssetAsync()).Result());
        EXPECT_EQ(Addressables::LoadCount(kPrefab), 2);
    }
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 1);
    engine::Object::Destroy(&requester);
    RunFrames(2);
    // `reference` is still alive while the count is zero: loading through the utility tied the
    // hold to the requester and left none with the reference.
    EXPECT_EQ(Addressables::LoadCount(kPrefab), 0);

    // An instance through the template reference gets its releaser like any other.
    Ref<ui::ButtonView> instance =
        Finish(Utility::InstantiateTemplateAsync<ui::ButtonView>(reference)).Result();
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->GetComponent<InstanceReleaser>());
}

TEST_F(AddressableAssetsTest, AtlasRequestsLoadByNameThroughOneSubscription) {
    namespace render = engine::render;
    // The manager's state is static and outlasts a test, so it is cleared here and again at the
    // end. The first request depends on there being no listener.
    render::SpriteAtlasManager::Clear();
    render::SpriteAtlas* answered = nullptr;
    bool called = false;
    auto keep = [&](render::SpriteAtlas* atlas) {
        called = true;
        answered = atlas;
    };
    render::SpriteAtlasManager::RequestAtlas("ChestsSpriteAtlas", keep);
    // With no listener the callback still runs, at once and with null. `called` is what tells this
    // from a request left unanswered.
    EXPECT_TRUE(called);
    EXPECT_FALSE(answered) << "nobody listens yet";

    // Initialised twice on purpose: the count of one below shows that a repeat adds no second
    // subscription, which would have each request handled twice.
    SpriteAtlasRequestHandler::Initialize();
    SpriteAtlasRequestHandler::Initialize();
    EXPECT_EQ(render::SpriteAtlasManager::AtlasRequested().Count(), 1u);
    render::SpriteAtlasManager::RequestAtlas("ChestsSpriteAtlas", keep);
    ASSERT_TRUE(answered);
    EXPECT_EQ(render::SpriteAtlasManager::Registered("ChestsSpriteAtlas"), answered);

    // Forgets the atlas found above, so that the null below can't be hidden by the earlier answer.
    // A name that finds nothing must not be registered either.
    answered = nullptr;
    render::SpriteAtlasManager::RequestAtlas("NoSuchAtlas", keep);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(render::SpriteAtlasManager::Registered("NoSuchAtlas"));
    render::SpriteAtlasManager::Clear();
}

}  // namespace
}  // namespace pellwick::addressables_essentials
