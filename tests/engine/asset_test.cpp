/*
 * Checks how YAML files become prefabs, scenes and data assets, by writing small files to a folder
 * of the test's own and loading them through the engine. The fixture points the asset root at that
 * folder, and its tests reach a file by its address, the path under the root without the
 * extension. Small registered types stand in for game components and data, so that a test can see
 * which fields were bound and when Awake ran. Faults are looked for both where an asset is loaded
 * and in CheckAll, which reads the files under the root without waking anything. Loaded data
 * assets outlive a single load, so the fixture unloads them around each test.
 */
#include "engine/assets/asset_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets/button.h"
#include "support/engine_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The component most prefabs here carry. A prefab that leaves closeButton out fails to
// instantiate, while one that leaves out glow, registered as Optional, loads.
class Panel : public Behaviour {
public:
    Ref<SceneObject> closeButton;
    Ref<Transform> glow;
    std::string title;
    // Starts at -1 so that an Awake that never ran differs from one that saw an empty title, which
    // would give 0.
    int awakeTitleLength = -1;
    // Shared by every Panel in the process, so a test that reads it must set it to zero first.
    static inline int awakes = 0;
    void Awake() override {
        awakeTitleLength = int(title.size());
        ++awakes;
    }
    // Does nothing: it is here as a method that an onClick binding such as "P:Panel.Open" can
    // name.
    void Open() {}
};
REGISTER_TYPE(Panel, Behaviour) {
    type.Field("closeButton", &Panel::closeButton)
        .Field("glow", &Panel::glow, Optional)
        .Field("title", &Panel::title);
    type.Method("Open", &Panel::Open);
}

namespace one {
// Shares its short name with the class in the next namespace, so a prefab that says just "Twin" is
// ambiguous and must write the full name, Test.One.Twin.
class Twin : public Behaviour {};
REGISTER_TYPE(Twin, Behaviour) { type.FullName("Test.One.Twin"); }
}  // namespace one
namespace two {
class Twin : public Behaviour {};
REGISTER_TYPE(Twin, Behaviour) { type.FullName("Test.Two.Twin"); }
}  // namespace two

class Tuning : public Object {
public:
    float speed = 1;
    std::vector<std::string> names;
};
REGISTER_TYPE(Tuning, Object) {
    type.FullName("Test.Tuning").Field("speed", &Tuning::speed).Field("names", &Tuning::names);
}

/// Tunings by role, naming them by their resource paths.
class TuningSet : public Object {
public:
    Ref<Tuning> main;
    Ref<Tuning> spare;
};
REGISTER_TYPE(TuningSet, Object) {
    type.FullName("Test.TuningSet")
        .Field("main", &TuningSet::main)
        .Field("spare", &TuningSet::spare);
}

/// A component that holds a data asset.
class Tuned : public Behaviour {
public:
    // Written in YAML as a resource path, so a scene holding this component leads on to a set, and
    // the set to its tunings.
    Ref<TuningSet> tunings;
};
REGISTER_TYPE(Tuned, Behaviour) { type.FullName("Test.Tuned").Field("tunings", &Tuned::tunings); }

class AssetTest : public testing::EngineTest {
protected:
    // The folder's name joins the process id and the test's name, so test processes running side
    // by side do not write over each other's files. The old root is kept for TearDown, and
    // resources are unloaded once the root has moved, so that no instance loaded earlier answers
    // for a path in the new folder.
    void SetUp() override {
        EngineTest::SetUp();
        _previous = AssetDatabase::Root();
        _root = fs::temp_directory_path() /
                ("assets-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_root);
        AssetDatabase::SetRoot(_root);
        Resources::Unload();
    }
    // Undoes SetUp in reverse: the root goes back to the previous folder before this one is
    // deleted, so the database is never left pointing at a folder that is gone.
    void TearDown() override {
        Resources::Unload();
        AssetDatabase::SetRoot(_previous);
        fs::remove_all(_root);
        EngineTest::TearDown();
    }
    // Writes or replaces the file at an address, making its folders as needed. The name always
    // gets ".yaml", so a file of another kind has to be renamed afterwards.
    fs::path Write(const std::string& address, const std::string& text) {
        const fs::path file = _root / (address + ".yaml");
        fs::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the caller goes on.
        std::ofstream(file) << text;
        return file;
    }
    /// Other text of the same size and time on disk: only a second read of the file sees it.
    void WriteUnseen(const std::string& address, const std::string& text) {
        const fs::path file = _root / (address + ".yaml");
        // Taken before the write, which would change it, and put back after.
        const auto written = fs::last_write_time(file);
        // A text of another length would give the change away by its size. On a mismatch the
        // helper returns here with the file untouched, and the calling test fails but runs on.
        ASSERT_EQ(fs::file_size(file), text.size()) << address;
        Write(address, text);
        fs::last_write_time(file, written);
    }
    // Runs frames until the task completes or no work is in flight. The second way out means a
    // task that never completes fails the assertion below instead of hanging the test.
    static void AwaitWorkers(const Task<void>& task) {
        while (Workers::InFlight() > 0 && !task.IsCompleted()) RunFrames();
        ASSERT_TRUE(task.IsSucceeded());
    }

    fs::path _root;
    fs::path _previous;
};

TEST_F(AssetTest, APrefabExtendsAnotherAndBindsReferencesByPath) {
    Write("kit/popup",
          "name: Popup\nchildren:\n  Frame:\n    children:\n      Close: {}\n      Title: {}\n");
    // "Frame/Body" adds a child under the Frame that came from the base, and closeButton names an
    // object only the base declares, so both need the two files merged first.
    Write("ui/rules",
          "extends: kit/popup\nPanel: {closeButton: Frame/Close, title: Rules}\n"
          "children:\n  Frame/Body: {}\n");
    SceneObject& popup = AssetDatabase::Instantiate("ui/rules");
    Panel* panel = popup.GetComponent<Panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->closeButton.Get(), popup.Find("Frame/Close"));
    // 5 is the length of "Rules"; an Awake that ran before the fields were set would have stored
    // 0.
    EXPECT_EQ(panel->awakeTitleLength, 5) << "Awake runs after the fields are set";
    EXPECT_NE(popup.Find("Frame/Body"), nullptr);
    EXPECT_EQ(popup.Name(), "Popup");
}

TEST_F(AssetTest, FaultsNameTheFileAndLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"name: A\nchildren:\n  B:\n    Sprocket: {}\n",
         "bad.yaml:4: unknown component type 'Sprocket'"},
        {"Panel: {closeButton: Nowhere}\n", "bad.yaml:1: no SceneObject at path 'Nowhere'"},
        {"Panel: {title: x}\n", "Panel.closeButton on 'bad' is not bound"},
        {"extends: kit/missing\n", "bad.yaml:1: unknown asset 'kit/missing'"},
        {"name: [unclosed\n", "malformed YAML"},
    };
    // Every case rewrites the same address, so one file is left at the end. The third case gives
    // no name, and its error calls the object 'bad', after the file.
    for (const auto& [text, expected] : cases) {
        Write("bad", text);
        try {
            AssetDatabase::Instantiate("bad");
            ADD_FAILURE() << "no error for " << text;
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
    // The file still holds the last case's text, the unclosed list, hence exactly one fault.
    const auto faults = AssetDatabase::CheckAll();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("malformed YAML"), std::string::npos);
}

TEST_F(AssetTest, AuthoringMistakesAreErrorsNamingTheFileAndLine) {
    Write("kit/sprites/dot", "");  // the .yaml beside it is never read
    // Makes the drawing that the address kit/dot finds in the good prefab below; the "sprites"
    // folder is not part of the address.
    fs::rename(_root / "kit/sprites/dot.yaml", _root / "kit/sprites/dot.svg");
    const std::pair<std::string, std::string> cases[] = {
        {"Panel: {closeButton: Close, titel: Rules}\nchildren:\n  Close: {}\n",
         "bad.yaml:1: unknown field 'titel' of Panel"},
        {"children:\n  Close:\n    RectTransform: {sizeDelt: [1, 1]}\n",
         "bad.yaml:3: unknown field 'sizeDelt' of RectTransform"},
        {"children:\n  Close: {active: no}\n", "bad.yaml:2: 'active' is true or false, not 'no'"},
        {"active: off\n", "bad.yaml:1: 'active' is true or false, not 'off'"},
        {"children:\n  Close: {}\nset:\n  Close: {active: 0}\n", "bad.yaml:4: 'active' is"},
        {"Button: {onClick: [\"Nowhere:Panel.Open\"]}\n",
         "bad.yaml:1: Button.onClick binding \"Nowhere:Panel.Open\": no object at that path"},
        {"name: P\nPanel: {closeButton: P}\nchildren:\n  Go:\n    Button:\n      onClick:\n"
         "        - P:Panel.Open\n        - P:Panel.Shut\n",
         "bad.yaml:8: Button.onClick binding \"P:Panel.Shut\": no such method"},
        {"name: P\nButton: {onClick: [\"P:Panel.Open\"]}\n", "no such component there"},
        {"Image: {sprite: kit/nothing}\n", "bad.yaml:1: no sprite 'kit/nothing' for Image.sprite"},
        {"children:\n  Twin: {Twin: {}}\n",
         "bad.yaml:2: ambiguous type name 'Twin' (Test.One.Twin or Test.Two.Twin)"},
        {"children:\n  Close: {}\nset:\n  Close: {name: Shut}\n",
         "bad.yaml:4: 'name' cannot be set"},
    };
    for (const auto& [text, expected] : cases) {
        Write("bad", text);
        try {
            AssetDatabase::Instantiate("bad");
            ADD_FAILURE() << "no error for " << text;
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
        // The check must find the same fault as the load, and nothing else: the renamed drawing
        // adds no fault of its own.
        const auto faults = AssetDatabase::CheckAll();
        ASSERT_EQ(faults.size(), 1u) << text;
        EXPECT_NE(faults[0].find(expected), std::string::npos) << faults[0];
    }

    // The valid counterparts of the mistakes above: a sprite that exists, a Boolean written as
    // false, a binding to a registered method, and Twin by its full name. "P" is the root's own
    // name, so a path can name the root itself.
    Write("good",
          "name: P\nImage: {sprite: kit/dot}\nPanel: {closeButton: P}\nchildren:\n"
          "  Go: {active: false, Button: {onClick: [\"P:Panel.Open\"]}}\n"
          "  Twin: {Test.One.Twin: {}}\n");
    // The last bad case would otherwise still be reported by CheckAll.
    fs::remove(_root / "bad.yaml");
    EXPECT_NO_THROW(AssetDatabase::Instantiate("good"));
    EXPECT_EQ(AssetDatabase::CheckAll(), std::vector<std::string>{});
}

// The base's binding names no object of its own, so it fails alone. The derived prefab replaces
// the onClick list, and "D" is the name it gives the root, so the base's entry is never resolved.
TEST_F(AssetTest, ADerivedPrefabMayRebindWhatItsBaseBound) {
    Write("kit/base", "name: Base\nButton: {onClick: [\"Elsewhere:Panel.Open\"]}\n");
    Write("ui/derived",
          "extends: kit/base\nname: D\nPanel: {closeButton: D}\n"
          "Button: {onClick: [\"D:Panel.Open\"]}\n");
    EXPECT_NO_THROW(AssetDatabase::Instantiate("ui/derived"));
    EXPECT_THROW(AssetDatabase::Instantiate("kit/base"), AssetError);
}

TEST_F(AssetTest, ADataAssetWithAMisspeltFieldIsAnError) {
    Write("services/resources/Pellwick/Tuning", "type: Test.Tuning\nsped: 2.5\n");
    // A data asset with a fault gives null here, where a prefab throws; the line and field are
    // told by the check.
    EXPECT_EQ(Resources::Load<Tuning>("Pellwick/Tuning"), nullptr);
    const auto faults = AssetDatabase::CheckAll();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("Tuning.yaml:2: unknown field 'sped' of Tuning"), std::string::npos)
        << faults[0];
}

TEST_F(AssetTest, TheCheckReadsScenesAndPrefabsWithoutWakingThem) {
    Write("scenes/First", "objects:\n  - {name: Alpha, Panel: {closeButton: Alpha}}\n");
    Write("ui/panel", "name: P\nPanel: {closeButton: P}\n");
    Panel::awakes = 0;
    EXPECT_EQ(AssetDatabase::CheckAll(), std::vector<std::string>{});
    EXPECT_EQ(Panel::awakes, 0);
    // Waking one panel for real shows that the counter works, so the zero above means something.
    AssetDatabase::Instantiate("ui/panel");
    EXPECT_EQ(Panel::awakes, 1);
}

TEST_F(AssetTest, CloningRemapsReferencesInsideTheCopy) {
    Write("thing", "Panel: {closeButton: Close}\nchildren:\n  Close: {}\n");
    SceneObject& original = AssetDatabase::Instantiate("thing");
    SceneObject& copy = SceneObject::Instantiate(original);
    EXPECT_EQ(copy.Name(), "thing(Clone)");
    Panel* panel = copy.GetComponent<Panel>();
    ASSERT_NE(panel, nullptr);
    // A plain copy of the reference would still point at the original's Close, which the next
    // expectation rules out.
    EXPECT_EQ(panel->closeButton.Get(), copy.Find("Close"));
    EXPECT_NE(panel->closeButton.Get(), original.Find("Close"));
}

TEST_F(AssetTest, DataAssetsLoadByFolderAndNameOnce) {
    Write("services/resources/Pellwick/Tuning", "type: Test.Tuning\nspeed: 2.5\nnames: [a, b]\n");
    Tuning* tuning = Resources::Load<Tuning>("Pellwick/Tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->speed, 2.5f);
    EXPECT_EQ(tuning->names, (std::vector<std::string>{"a", "b"}));
    // Changed in memory alone: a second read of the file would bring back 2.5.
    tuning->speed = 9;
    EXPECT_EQ(Resources::Load<Tuning>("Pellwick/Tuning")->speed, 9) << "the same instance";
    EXPECT_EQ(Resources::Load<Tuning>("Pellwick/Missing"), nullptr);
}

TEST_F(AssetTest, ScenesLoadAdditivelyByNameFromTheBuildList) {
    Write("scenes/build", "scenes: [scenes/First, scenes/Second]\n");
    Write("scenes/First", "objects:\n  - {name: Alpha}\n");
    Write("scenes/Second", "objects:\n  - {name: Beta, children: {Inner: {}}}\n");
    AssetDatabase::Install();
    auto first = SceneManager::LoadScene("First");
    RunFrames(3);
    // Index 1 counts from zero in the build list, so this is scenes/Second; "First" above is the
    // last part of its path.
    auto second = SceneManager::LoadScene(1, LoadSceneMode::Additive);
    // A load held back stops at 0.9 however many frames pass, and finishes once activation is
    // allowed.
    second->SetAllowActivation(false);
    RunFrames(3);
    EXPECT_FLOAT_EQ(second->Progress(), 0.9f);
    second->SetAllowActivation(true);
    RunFrames(2);
    ASSERT_TRUE(first->IsDone() && second->IsDone());
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::ActiveScene()->Name(), "First");
    ASSERT_EQ(second->GetScene()->RootObjects().size(), 1u);
    EXPECT_NE(second->GetScene()->RootObjects()[0]->Find("Inner"), nullptr);
}

TEST_F(AssetTest, ASingleLoadReplacesTheScenesButKeepsWhatWasMarkedToStay) {
    Write("scenes/build", "scenes: [scenes/First, scenes/Second]\n");
    Write("scenes/First", "objects:\n  - {name: Alpha}\n");
    Write("scenes/Second", "objects:\n  - {name: Beta}\n");
    AssetDatabase::Install();
    SceneManager::LoadScene("First");
    RunFrames(3);
    Scene* first = SceneManager::FindByName("First");
    ASSERT_NE(first, nullptr);
    SceneObject* alpha = first->RootObjects().at(0);
    SceneObject& kept = SceneObject::Create("Kept");
    SceneObject::DontDestroyOnLoad(kept);
    // The references are taken before the load, since they can be asked afterwards whether their
    // object still lives. The raw pointer to Alpha dangles by then and must not be used.
    Ref<SceneObject> keptRef(kept);
    Ref<SceneObject> alphaRef(alpha);
    SceneManager::LoadScene("Second");
    RunFrames(3);
    EXPECT_EQ(SceneManager::FindByName("First"), nullptr);
    EXPECT_FALSE(alphaRef) << "the first scene's objects went with it";
    ASSERT_TRUE(keptRef) << "an object marked to stay survives";
    EXPECT_EQ(keptRef->GetScene(), &SceneManager::PersistentScene());
    EXPECT_EQ(SceneManager::ActiveScene()->Name(), "Second");
}

TEST_F(AssetTest, ASceneReadAheadIsBuiltFromTheFilesAsTheyWereRead) {
    Write("scenes/build", "scenes: [scenes/Level]\n");
    Write("kit/panel", "Panel: {closeButton: Close, title: Old}\nchildren:\n  Close: {}\n");
    Write("scenes/Level",
          "objects:\n  - name: Root\n    Test.Tuned: {tunings: Pellwick/Set}\n"
          "    children:\n      Panel: {extends: kit/panel}\n");
    Write("services/resources/Pellwick/Set",
          "type: Test.TuningSet\nmain: Pellwick/Fast\nspare: Pellwick/Slow\n");
    // The tunings name each other: the reading ends all the same.
    Write("services/resources/Pellwick/Fast",
          "type: Test.Tuning\nspeed: 2.5\nnames: [Pellwick/Slow]\n");
    // The path is kept so that the file's time can be moved later.
    const fs::path slow = Write("services/resources/Pellwick/Slow",
                                "type: Test.Tuning\nspeed: 0.5\nnames: [Pellwick/Fast]\n");
    AssetDatabase::Install();

    const Task<void> ahead = SceneManager::ReadAhead("Level");
    EXPECT_FALSE(ahead.IsCompleted()) << "the files are read off the game's thread";
    AwaitWorkers(ahead);
    // The scene, the prefab it extends, and the data assets named at every depth were read.
    WriteUnseen("kit/panel", "Panel: {closeButton: Close, title: New}\nchildren:\n  Close: {}\n");
    WriteUnseen("scenes/Level",
                "objects:\n  - name: Rout\n    Test.Tuned: {tunings: Pellwick/Set}\n"
                "    children:\n      Panel: {extends: kit/panel}\n");
    WriteUnseen("services/resources/Pellwick/Fast",
                "type: Test.Tuning\nspeed: 7.5\nnames: [Pellwick/Slow]\n");
    // A file changed since it was read is read again.
    Write("services/resources/Pellwick/Slow", "type: Test.Tuning\nspeed: 0.25\nnames: []\n");
    // Two writes close together can carry the same time on a coarse file system, so the time is
    // pushed on five seconds to make the change plain.
    fs::last_write_time(slow, fs::last_write_time(slow) + std::chrono::seconds(5));

    auto load = SceneManager::LoadScene("Level");
    RunFrames(3);
    ASSERT_TRUE(load->IsDone());
    ASSERT_EQ(load->GetScene()->RootObjects().size(), 1u);
    SceneObject& root = *load->GetScene()->RootObjects()[0];
    // The files now say "Rout", "New" and 7.5, so "Root", "Old" and 2.5 can only come from the
    // first reading. The spare's 0.25 comes from the second, as its file's time had moved.
    EXPECT_EQ(root.Name(), "Root");
    EXPECT_EQ(root.Find("Panel")->GetComponent<Panel>()->title, "Old");
    const TuningSet* tunings = root.GetComponent<Tuned>()->tunings.Get();
    ASSERT_NE(tunings, nullptr);
    EXPECT_EQ(tunings->main->speed, 2.5f);
    EXPECT_EQ(tunings->spare->speed, 0.25f);
}

TEST_F(AssetTest, AFileThatCannotBeReadAheadIsLeftForTheLoadToReport) {
    Write("scenes/build", "scenes: [scenes/Level, scenes/Broken]\n");
    Write("scenes/Level", "objects:\n  - {name: Root, Test.Tuned: {tunings: Pellwick/Set}}\n");
    Write("services/resources/Pellwick/Set", "type: Test.TuningSet\nmain: [unclosed\n");
    Write("scenes/Broken", "objects: [unclosed\n");
    AssetDatabase::Install();
    std::vector<std::string> errors;
    // The sink holds a reference to the local list, so it is removed before the list goes out of
    // scope.
    const int sink = Log::AddSink([&errors](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    // Three ways to fail: a good scene naming a malformed data asset, a malformed scene, and a
    // name the build list lacks. Each read still succeeds and logs no error.
    for (const char* scene : {"Level", "Broken", "Nowhere"}) {
        AwaitWorkers(SceneManager::ReadAhead(scene));
        EXPECT_TRUE(errors.empty()) << scene << ": " << (errors.empty() ? "" : errors.front());
    }
    auto level = SceneManager::LoadScene("Level");
    auto broken = SceneManager::LoadScene("Broken", LoadSceneMode::Additive);
    RunFrames(3);
    Log::RemoveSink(sink);
    // Done means finished, not succeeded: the broken load is done too, but has no scene to give.
    EXPECT_TRUE(level->IsDone() && broken->IsDone());
    EXPECT_EQ(broken->GetScene(), nullptr);
    // The file's name and "malformed" must stand in the same message, so two unrelated errors
    // cannot satisfy it between them.
    const auto named = [&errors](const std::string& file) {
        return std::ranges::any_of(errors, [&](const std::string& error) {
            return error.find(file) != std::string::npos &&
                   error.find("malformed") != std::string::npos;
        });
    };
    EXPECT_TRUE(named("Pellwick/Set.yaml")) << "the load reports the data asset";
    EXPECT_TRUE(named("scenes/Broken.yaml")) << "and the scene";
}

}  // namespace
}  // namespace engine
