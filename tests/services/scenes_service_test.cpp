/*
 * Runs the scenes service against a small build written to a temporary directory, and checks the
 * controller's table, the engine's scene list and the logged warnings. The fixture points the
 * asset database at that directory, starts the service through its wrapper and keeps the regular
 * controller for inspection. Loads are asynchronous, so tests pass their tasks to Await, which
 * steps frames until they end. The last test builds an addressable controller directly and runs it
 * on the same files.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "services/scenes/scenes_service.h"
#include "test_services.h"

namespace pellwick::scenes {

namespace {

using services::testing::LogCapture;

/// Scenes "Home", "Shop" and "Race" of a build written for the test.
class ScenesServiceTest : public services::testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        _previous = engine::AssetDatabase::Root();
        // The process id keeps test processes running side by side out of each other's files.
        _root = std::filesystem::temp_directory_path() /
                ("scenes_service_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root);
        engine::AssetDatabase::SetRoot(_root);
        Write("scenes/build", "scenes: [scenes/Home, scenes/Shop, scenes/Race]\n");
        for (const char* name : {"Home", "Shop", "Race"}) {
            Write(std::string("scenes/") + name,
                  std::string("objects:\n  - {name: ") + name + "Root}\n");
        }
        Write("services/resources/PellwickServices/Core/ScenesService",
              "type: Pellwick.Scenes.ScenesServiceSettings\n");
        // Resources loaded from the previous root are dropped before the database is installed
        // again; otherwise settings cached by an earlier test could hide the file just written.
        engine::Resources::Unload();
        engine::AssetDatabase::Install();
        service = &Register<ScenesService>();
        // The service has to be started before its controller is read in the next statement.
        WrapperOf(&engine::TypeOf<ScenesService>()).InitializeService(10);
        controller = dynamic_cast<RegularScenesController*>(service->Controller());
        // A failed assertion here skips the test body, so tests may use controller without a null
        // check.
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override {
        // Services are torn down while their files still exist. The old root is then put back and
        // installed, and the directory is deleted last, when the database no longer points to it.
        ServicesTest::TearDown();
        engine::AssetDatabase::SetRoot(_previous);
        engine::Resources::Unload();
        engine::AssetDatabase::Install();
        std::filesystem::remove_all(_root);
    }
    // Addresses are relative to the root and carry no extension: "scenes/Home" becomes
    // scenes/Home.yaml, with missing directories created on the way. The temporary stream closes
    // at the end of its statement, so the text is on disk when Write returns.
    void Write(const std::string& address, const std::string& text) {
        const std::filesystem::path file = _root / (address + ".yaml");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void Await(const engine::Task<void>& task) {
        // Gives up after 200 frames of 0.025, which is 5 simulated seconds, so a load that never
        // ends fails the test instead of hanging it.
        for (int i = 0; i < 200 && !task.IsCompleted(); ++i) RunFrames(1, 0.025);
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }
    // Names come in the iteration order of the controller's table, and the expected vectors depend
    // on that order.
    std::vector<std::string> Table() const {
        std::vector<std::string> names;
        for (const auto& [name, scene] : controller->Scenes()) names.push_back(name);
        return names;
    }
    static std::string Active() { return engine::SceneManager::ActiveScene()->Name(); }

    ScenesService* service = nullptr;
    RegularScenesController* controller = nullptr;

private:
    std::filesystem::path _root, _previous;
};

TEST_F(ScenesServiceTest, LoadingAScenePutsItInTheTableOnceAndASecondLoadOnlyWarns) {
    // The second argument asks for an additive load and the third makes the scene active once
    // loaded.
    Await(service->LoadScene("Home", false, true));
    EXPECT_EQ(Table(), (std::vector<std::string>{"Home"}));
    EXPECT_EQ(Active(), "Home");
    LogCapture log;
    Await(service->LoadScene("Home", true, false));
    EXPECT_TRUE(log.Contains("Tried to load an already loaded scene Home"));
    EXPECT_EQ(Table(), (std::vector<std::string>{"Home"}));
}

// The persistent scene survives a scene switch, and a single load becomes additive around it.
TEST_F(ScenesServiceTest, ASwitchKeepsThePersistentScene) {
    Await(service->LoadScene("Home", false, true));
    service->SetPersistentScene("Home");
    Await(service->LoadScene("Shop", true, false));
    // A single load would normally leave Race alone. Here Shop goes, while Home stays because it
    // is persistent.
    Await(service->LoadScene("Race", false, true));
    EXPECT_EQ(Table(), (std::vector<std::string>{"Home", "Race"}));
    EXPECT_NE(engine::SceneManager::FindByName("Home"), nullptr);
    EXPECT_EQ(engine::SceneManager::FindByName("Shop"), nullptr);
    EXPECT_EQ(Active(), "Race");

    LogCapture log;
    // The lower-case name still finds Home, so unloading ignores case, and the warning repeats the
    // caller's spelling. SetPersistentScene, by contrast, wants the exact name.
    Await(service->UnloadScene("home"));
    EXPECT_TRUE(
        log.Contains("Tried to unload the persistent scene home. Set a different active scene "
                     "before unloading it"));
    EXPECT_NE(engine::SceneManager::FindByName("Home"), nullptr);
}

TEST_F(ScenesServiceTest, ATransitionFromThePersistentSceneKeepsItAndActivatesTheTarget) {
    Await(service->LoadScene("Home", false, true));
    service->SetPersistentScene("Home");
    LogCapture log;
    Await(service->TransitionToScene("Shop"));
    // Leaving Home tries to unload it and is refused. The refusal is only a warning, and the
    // transition goes on to activate Shop.
    EXPECT_TRUE(log.Contains("Tried to unload the persistent scene Home"));
    EXPECT_NE(engine::SceneManager::FindByName("Home"), nullptr);
    EXPECT_EQ(Active(), "Shop");
    // Moving on from Shop unloads it: it is in the table and not persistent.
    Await(service->TransitionToScene("Race"));
    EXPECT_EQ(engine::SceneManager::FindByName("Shop"), nullptr);
    EXPECT_EQ(Table(), (std::vector<std::string>{"Home", "Race"}));
}

TEST_F(ScenesServiceTest, TheActiveSceneIsAdoptedAsPersistentOnlyUnderItsExactName) {
    // Created straight through the engine, so the service never loaded this scene. It can become
    // persistent only because it is the active one and the name matches exactly.
    engine::Scene& loose = engine::SceneManager::CreateScene("Loose");
    engine::SceneManager::SetActiveScene(loose);
    LogCapture log;
    service->SetPersistentScene("loose");
    EXPECT_TRUE(log.Contains("Scene loose can not be set as persistent, it has not been loaded"));
    service->SetPersistentScene("Loose");
    EXPECT_EQ(controller->PersistentScene(), &loose);

    engine::SceneObject& keeper = engine::SceneObject::Create("Keeper");
    Await(service->LoadScene("Home", true, true));
    // Home is active by now, yet the object ends up as the last root of Loose: the persistent
    // scene counts here, not the active one.
    service->Persist(keeper);
    EXPECT_EQ(loose.RootObjects().back(), &keeper);

    // After the reset there is no persistent scene, and Persist answers with a warning instead of
    // an exception.
    service->ResetService();
    LogCapture after;
    service->Persist(keeper);
    EXPECT_TRUE(after.Contains("Before persisting an object you need to set the persistent scene"));
}

TEST_F(ScenesServiceTest, ObjectsMadeInTheOldSceneDuringAnActivatingLoadMoveToTheNewOne) {
    Await(service->LoadScene("Home", false, true));
    engine::SceneObject& before = engine::SceneObject::Create("Before");
    // The task is deliberately not awaited yet, so that the next object is created between the
    // start and the end of the load.
    const engine::Task<void> load = service->LoadScene("Shop", true, true);
    engine::SceneObject& during = engine::SceneObject::Create("During");
    Await(load);
    engine::Scene* home = engine::SceneManager::FindByName("Home");
    engine::Scene* shop = engine::SceneManager::FindByName("Shop");
    const auto roots = [](engine::Scene* scene, engine::SceneObject* object) {
        // The list is held in one variable so that begin and end belong to the same container.
        const auto list = scene->RootObjects();
        return std::find(list.begin(), list.end(), object) != list.end();
    };
    EXPECT_TRUE(roots(home, &before));
    EXPECT_TRUE(roots(shop, &during));
}

}  // namespace
}  // namespace pellwick::scenes

namespace pellwick::scenes {
namespace {

TEST_F(ScenesServiceTest, TheAddressableControllerLoadsByAddressAroundItsPersistentScene) {
    // This controller knows scenes by full address, while the engine still lists them by short
    // name: "scenes/Home" is found as "Home".
    AddressablesScenesController addressable;
    Await(addressable.LoadScene("scenes/Home", false, true));
    addressable.SetPersistentScene("scenes/Home");
    Await(addressable.LoadScene("scenes/Shop", true, false));
    LogCapture log;
    Await(addressable.LoadScene("scenes/Shop", true, false));
    EXPECT_TRUE(log.Contains("Tried to load an already loaded scene scenes/Shop"));
    Await(addressable.LoadScene("scenes/Race", false, true));
    EXPECT_NE(engine::SceneManager::FindByName("Home"), nullptr);
    EXPECT_EQ(engine::SceneManager::FindByName("Shop"), nullptr);
    EXPECT_EQ(Active(), "Race");
    Await(addressable.UnloadScene("scenes/Nowhere"));
    EXPECT_TRUE(log.Contains("Tried to unload a scene not loaded scenes/Nowhere"));
    // Shop was unloaded by the load of Race, so this is not the duplicate case. The exception
    // comes from the call itself, not from a returned task.
    EXPECT_THROW(addressable.LoadSceneAsync("scenes/Shop", true, false), std::logic_error);
    addressable.Dispose();
}

}  // namespace
}  // namespace pellwick::scenes
