/*
 * Checks how prefabs and sprites loaded by address are shared, counted, cloned and freed, and what
 * remains after a failed load. The prefab fixture points AssetDatabase at a temporary folder,
 * where tests write YAML files, instantiate them by address and inspect the result through a small
 * probe component. The kit comparison and the sprite tests read the assets under the root that was
 * set beforehand. Asynchronous tests run frames until their task completes or no worker is busy.
 */
#include "engine/assets/addressables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/parsed_files.h"
#include "engine/async/workers.h"
#include "engine/reflect/json.h"
#include "engine/render/sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using AddressablesTest = engine::testing::EngineTest;

// A probe for the tests: the label tells which text was read, the icon tells which tree a
// reference points into, and the counter tells how often Awake ran. The counter is not registered
// as a field, so files cannot set it.
class Badge : public Behaviour {
public:
    std::string label;
    Ref<SceneObject> icon;
    int awakes = 0;
    void Awake() override { ++awakes; }
};
REGISTER_TYPE(Badge, Behaviour) {
    type.FullName("Test.Badge").Field("label", &Badge::label).Field("icon", &Badge::icon);
}

/// Prefabs in a folder of the test's own.
class PrefabTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Taken before SetRoot replaces it, because TearDown restores this root and the kit
        // comparison reads from it.
        _previous = AssetDatabase::Root();
        // The process id and test name keep test processes running side by side out of each
        // other's files.
        _root = fs::temp_directory_path() /
                ("prefabs-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_root);
        AssetDatabase::SetRoot(_root);
        SceneManager::SetActiveScene(SceneManager::CreateScene("Test"));
    }
    void TearDown() override {
        EngineTest::TearDown();
        AssetDatabase::SetRoot(_previous);
        fs::remove_all(_root);
    }
    // Maps an address to its file, so "ui/row" becomes ui/row.yaml under the test's root, and
    // replaces any earlier text. The temporary stream closes at the end of its statement, so the
    // text is written out before a caller changes the file time or loads it.
    fs::path Write(const std::string& address, const std::string& text) {
        const fs::path file = _root / (address + ".yaml");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file;
    }
    // Counts roots of the active scene only, which is why templates kept elsewhere do not show up
    // in it.
    static size_t RootCount() { return SceneManager::ActiveScene()->RootObjects().size(); }

    fs::path _root;
    fs::path _previous;
};

// The icon is a path looked up from the object that carries the Badge, so "Icon" means the child
// declared below it.
constexpr const char* kRow =
    "name: Row\nTest.Badge: {label: Gold, icon: Icon}\nchildren:\n  Icon: {}\n";

TEST_F(PrefabTest, InstancesOfAPrefabAreClonedFromTheFirstReadOfItsFile) {
    const fs::path file = Write("ui/row", kRow);
    SceneObject& first = Addressables::Instantiate("ui/row");
    // The same size and time on disk with other text: only a second read would see it.
    const auto written = fs::last_write_time(file);
    // "Lead" is as long as "Gold", so the file size stays the same, and the next line puts the old
    // time back.
    Write("ui/row", "name: Row\nTest.Badge: {label: Lead, icon: Icon}\nchildren:\n  Icon: {}\n");
    fs::last_write_time(file, written);
    SceneObject& second = Addressables::Instantiate("ui/row");
    for (SceneObject* row : {&first, &second}) {
        EXPECT_EQ(row->Name(), "Row");
        EXPECT_TRUE(row->ActiveSelf());
        Badge* badge = row->GetComponent<Badge>();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->label, "Gold");
        EXPECT_EQ(badge->icon.Get(), row->Find("Icon")) << "references point into the copy";
        // One Awake for each copy: neither the template nor the other instance adds to its count.
        EXPECT_EQ(badge->awakes, 1);
    }
    EXPECT_EQ(RootCount(), 2u) << "the template is kept outside the scene";

    Write("ui/row", "name: Row\nTest.Badge: {label: Silver, icon: Icon}\nchildren:\n  Icon: {}\n");
    // Five seconds is a step that even coarse file times can show. "Silver" is also two letters
    // longer than "Gold", so time and size both differ from the first read.
    fs::last_write_time(file, written + std::chrono::seconds(5));
    EXPECT_EQ(Addressables::Instantiate("ui/row").GetComponent<Badge>()->label, "Silver")
        << "a file changed on disk is read again";
}

TEST_F(PrefabTest, APrefabLivesWhileAHandleOrAnInstanceHoldsIt) {
    Write("ui/row", kRow);
    PrefabHandle handle = Addressables::LoadPrefab("ui/row");
    // This Ref watches the prefab without holding it. The count of 3 below is the handle and the
    // two instances, and the Ref turns false once the prefab is freed.
    const Ref<PrefabAsset> asset(handle.Get());
    SceneObject& row = handle->Instantiate();
    SceneObject& other = Addressables::Instantiate("ui/row");
    EXPECT_EQ(Addressables::LoadCount("ui/row"), 3);
    // Copying a handle adds a hold of its own, taking 3 to 4. Releasing both handles then leaves
    // the 2 held by the instances.
    PrefabHandle copy = handle;
    EXPECT_EQ(Addressables::LoadCount("ui/row"), 4);
    copy.Release();
    handle.Release();
    EXPECT_FALSE(handle);
    EXPECT_EQ(Addressables::LoadCount("ui/row"), 2) << "the instances still hold it";

    // An instance gives its hold back whether it is destroyed directly or passed to
    // ReleaseInstance. An object that came from no prefab is refused with false.
    Object::DestroyImmediate(&row);
    EXPECT_TRUE(Addressables::ReleaseInstance(other));
    EXPECT_FALSE(Addressables::ReleaseInstance(SceneObject::Create("Plain")));
    // The checks wait for a frame, so the test does not demand that the prefab is freed within the
    // calls above.
    RunFrames(1);
    EXPECT_FALSE(asset) << "the last hold given back frees the prefab";
    EXPECT_EQ(Addressables::LoadCount("ui/row"), 0);
    EXPECT_TRUE(Addressables::LoadPrefab("ui/row")) << "and the next load builds it anew";
}

TEST_F(PrefabTest, AHeldPrefabReadsItsTemplateAgainAfterTheScenesAreReset) {
    Write("ui/row", kRow);
    PrefabHandle handle = Addressables::LoadPrefab("ui/row");
    // Kept as a string of its own, since the template it is read from does not survive the reset.
    const std::string name = handle->Template().Name();
    // The end of a run or a test takes the templates' scene down; a holder of the prefab (a
    // theme that keeps its pieces) reads the template again rather than a destroyed one.
    SceneManager::Reset();
    RunFrames(1);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->Template().Name(), name);
    EXPECT_FALSE(handle->Template().ActiveSelf()) << "a template stays inactive";
    SceneManager::SetActiveScene(SceneManager::CreateScene("Again"));
    EXPECT_EQ(handle->Instantiate().Name(), name);
}

TEST_F(PrefabTest, AnInstanceMadeAsynchronouslyArrivesUnderItsParentUnlessTheParentWentFirst) {
    Write("kit/base", "name: Base\nchildren:\n  Icon: {}\n");
    // The Icon child comes from kit/base, so the reference resolves only if the base file is read
    // and merged as well.
    Write("ui/row", "extends: kit/base\nname: Row\nTest.Badge: {label: Gold, icon: Icon}\n");
    SceneObject& list = SceneObject::Create("List");
    Task<Ref<SceneObject>> made = Addressables::InstantiateAsync("ui/row", &list.GetTransform());
    EXPECT_FALSE(made.IsCompleted()) << "the files are read off the game's thread";
    while (Workers::InFlight() > 0 && !made.IsCompleted()) RunFrames();
    // The loop above also stops when no work is in flight, so a task that never completes fails
    // here instead of hanging the test.
    ASSERT_TRUE(made.IsSucceeded());
    const Ref<SceneObject> row = made.Result();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetTransform().Parent(), &list.GetTransform());
    EXPECT_EQ(row->GetComponent<Badge>()->icon.Get(), row->Find("Icon"));

    SceneObject& gone = SceneObject::Create("Gone");
    Addressables::Forget();
    Task<Ref<SceneObject>> late = Addressables::InstantiateAsync("ui/row", &gone.GetTransform());
    // No frame runs between the request and this call, so the parent goes before the frames that
    // would deliver the instance.
    Object::DestroyImmediate(&gone);
    while (Workers::InFlight() > 0 && !late.IsCompleted()) RunFrames();
    ASSERT_TRUE(late.IsSucceeded());
    // A vanished parent is not a fault: the task succeeds with an empty Ref, so callers must test
    // the result as well as the state.
    EXPECT_FALSE(late.Result()) << "nothing is made for a parent that is gone";

    // The task is already faulted when it is returned, without a frame being run. The error
    // travels inside the task and is not thrown by the call itself.
    Task<Ref<SceneObject>> missing = Addressables::InstantiateAsync("ui/none");
    ASSERT_TRUE(missing.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(missing.Error()), AssetError);
}

// A screen's slots name the prefabs they make when it wakes: loading the screen ahead parses them
// on the worker too, and one that cannot be read is left for its own build to report.
TEST_F(PrefabTest, APrefabLoadedAheadHasThePrefabsItNamesParsedWithItAndABrokenOneLeftToItsBuild) {
    Write("kit/base", "name: Base\nchildren:\n  Icon: {}\n");
    // Only this label names ui/deeper, so that file is parsed ahead only if the search continues
    // from each named prefab into the ones it names in turn.
    Write("ui/slot", "extends: kit/base\nname: Slot\nTest.Badge: {label: ui/deeper, icon: Icon}\n");
    Write("ui/deeper", kRow);
    Write("ui/broken", "name: [unclosed\n");
    const auto slot = [](const std::string& name, const std::string& address) {
        return "  " + name + ":\n    Test.Badge: {label: " + address +
               ", icon: Icon}\n    children:\n      Icon: {}\n";
    };
    // The screen names a good prefab and an unreadable one, and its own load must still succeed.
    Write("ui/screen",
          "name: Screen\nchildren:\n" + slot("Slots", "ui/slot") + slot("Other", "ui/broken"));
    Task<PrefabHandle> read = Addressables::LoadPrefabAsync("ui/screen");
    while (Workers::InFlight() > 0 && !read.IsCompleted()) RunFrames();
    ASSERT_TRUE(read.IsSucceeded());

    // The counter belongs to the calling thread, so parses on workers do not raise it. A
    // difference of 0 means the three prefabs below were built from what the workers had already
    // parsed.
    const uint64_t parses = ParsedFiles::ParsesOnThisThread();
    for (const char* address : {"ui/screen", "ui/slot", "ui/deeper"}) {
        EXPECT_TRUE(Addressables::Instantiate(address).ActiveSelf()) << address;
    }
    EXPECT_EQ(ParsedFiles::ParsesOnThisThread() - parses, 0u)
        << "a prefab the screen names was parsed on the game's thread";
    EXPECT_THROW(Addressables::Instantiate("ui/broken"), AssetError);
}

TEST_F(PrefabTest, AFaultyPrefabMakesNothingAndKeepsNothing) {
    // The cases fail at different points: an unknown component inside a child, a file that extends
    // itself and is stopped by the depth limit, and a reference whose path matches no object.
    const std::pair<const char*, const char*> cases[] = {
        {"name: A\nchildren:\n  B:\n    Sprocket: {}\n", "unknown component type 'Sprocket'"},
        {"extends: ui/bad\n", "too deeply"},
        {"Test.Badge: {label: x, icon: Nowhere}\n", "no SceneObject at path 'Nowhere'"},
    };
    for (const auto& [text, expected] : cases) {
        Write("ui/bad", text);
        // Compared after the failure to show that no half-built object stays in the scene. Each
        // case rewrites the same address, so a result kept from one case would also spoil the
        // next.
        const size_t before = RootCount();
        try {
            Addressables::Instantiate("ui/bad");
            ADD_FAILURE() << "no error for " << text;
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
        EXPECT_EQ(RootCount(), before) << text;
        EXPECT_EQ(Addressables::LoadCount("ui/bad"), 0) << text;
    }
}

TEST_F(PrefabTest, InstancesLeaveOutSharedTemplatesAndCloneFromThePrefabsOwn) {
    // The Badge on the root refers into Views, the subtree marked as shared, while Star refers to
    // its own child Glow. The two references must behave differently when cloned.
    Write("ui/picker",
          "name: Picker\nTest.Badge: {label: Gold, icon: Views/Star}\nchildren:\n  Holder: {}\n"
          "  Views:\n    active: false\n    shared: true\n    children:\n"
          "      Star:\n        Test.Badge: {label: Star, icon: Glow}\n"
          "        children:\n          Glow: {}\n");
    PrefabHandle prefab = Addressables::LoadPrefab("ui/picker");
    SceneObject* star = prefab->Template().Find("Views/Star");
    ASSERT_NE(star, nullptr) << "the template keeps its views";
    SceneObject& first = prefab->Instantiate();
    // A clone of an instance has to follow the same rule as the instance itself, though it is not
    // made through the prefab.
    SceneObject& copyOfCopy = SceneObject::Instantiate(first);
    for (SceneObject* picker : {&first, &copyOfCopy}) {
        EXPECT_EQ(picker->Find("Views"), nullptr) << picker->Name();
        EXPECT_NE(picker->Find("Holder"), nullptr) << picker->Name();
        // The copies have no Views of their own, so their icon keeps pointing at the template's
        // Star. The prefab handle stays in scope, which keeps that template alive.
        EXPECT_EQ(picker->GetComponent<Badge>()->icon.Get(), star) << picker->Name();
    }
    // A view cloned from the shared one is whole, its references inside it pointing into it.
    SceneObject& view = SceneObject::Instantiate(*star, &first.Find("Holder")->GetTransform());
    ASSERT_NE(view.Find("Glow"), nullptr);
    EXPECT_EQ(view.GetComponent<Badge>()->icon.Get(), view.Find("Glow"));
    EXPECT_EQ(view.GetComponent<Badge>()->label, "Star");

    Write("ui/bad", "children:\n  Views: {shared: maybe}\n");
    try {
        Addressables::Instantiate("ui/bad");
        ADD_FAILURE() << "no error for shared: maybe";
    } catch (const AssetError& error) {
        EXPECT_NE(
            std::string(error.what()).find("bad.yaml:2: 'shared' is true or false, not 'maybe'"),
            std::string::npos)
            << error.what();
    }
}

/// Every component field of a tree, named by path, as the registry writes them.
JsonValue Describe(const SceneObject& object) {
    // The active flag is set separately because it belongs to the object and not to a component.
    // Children are described by recursion under their names, so comparing two written texts
    // compares whole trees.
    JsonValue out = JsonValue::MakeObject();
    out.Set("active", object.ActiveSelf());
    for (const Component* component : object.Components())
        out.Set(component->GetType().FullName(), WriteRecord(component, component->GetType()));
    for (const Transform* child : object.GetTransform().Children())
        out.Set(child->GetSceneObject().Name(), Describe(child->GetSceneObject()));
    return out;
}

TEST_F(PrefabTest, ACloneOfEveryKitPieceEqualsItsBuildFromTheFile) {
    // The kit lies under the original root, not in this test's folder. TearDown sets the same root
    // again, which does no harm.
    AssetDatabase::SetRoot(_previous);
    int pieces = 0;
    for (const auto& entry : fs::directory_iterator(_previous / "kit")) {
        if (entry.path().extension() != ".yaml") continue;
        const std::string address = "kit/" + entry.path().stem().string();
        AssetDatabase::BuiltPrefab built = AssetDatabase::BuildPrefab(address);
        // BuildPrefab hands the active flag back beside the root, so it has to be applied before
        // the two descriptions can agree on "active".
        built.root->SetActive(built.active);
        Addressables::Instantiate(address);  // the first builds the template
        SceneObject& clone = Addressables::Instantiate(address);
        EXPECT_EQ(clone.Name(), built.root->Name());
        EXPECT_EQ(Describe(clone).Write(true), Describe(*built.root).Write(true)) << address;
        ++pieces;
    }
    // Without a minimum, a folder with no YAML files would pass without comparing anything.
    EXPECT_GE(pieces, 10);
}

TEST_F(AddressablesTest, ASpriteLoadedByAddressLivesUntilItsLastLoadIsGivenBack) {
    const AssetReference star{"kit/star"};
    SpriteAsset& first = Addressables::LoadSprite(star);
    SpriteAsset& second = Addressables::LoadSprite(star);
    EXPECT_EQ(&first, &second) << "one asset while it is held";
    EXPECT_EQ(first.Sprite().name, render::SpriteLibrary::Shared().Find("kit/star")->name);
    EXPECT_EQ(Addressables::LoadCount("kit/star"), 2);
    // The Ref does not count as a load: the two LoadSprite calls make the 2 above, and two
    // releases end the asset while this Ref still exists.
    const Ref<SpriteAsset> held(&first);
    Addressables::Release(held);
    EXPECT_TRUE(held) << "one load is still out";
    Addressables::Release(held);
    EXPECT_FALSE(held);
    EXPECT_EQ(Addressables::LoadCount("kit/star"), 0);
    Addressables::Release(held);  // a dead asset is ignored
    const Ref<SpriteAsset> again(&Addressables::LoadSprite(star));
    EXPECT_TRUE(again) << "a new load after the release";
    // Gives back the load made just above, so the test leaves none outstanding.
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
    // A load that throws must not leave a count behind for its address.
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
            // The name joins the feature's folder and the file's stem, so loading/sprites/logo.svg
            // is looked up as "loading/logo".
            const std::string name =
                folder.path().filename().string() + "/" + file.path().stem().string();
            EXPECT_NE(library.Find(name), nullptr) << name;
            // One picture stands for its whole folder, so the loop stops at the first .svg and
            // this counts folders, not files.
            ++features;
            break;
        }
    }
    // Fails when no folder held a picture, a case in which the loop would have checked nothing.
    EXPECT_GE(features, 1);
}

}  // namespace
}  // namespace engine
