/*
 * Loads, unloads and swaps scenes through one of two controllers, which `AsyncInit` picks from the
 * settings. Both keep a table of tracked scenes: the regular one maps a name to its scene, the
 * addressable one maps an address to its load. Each may also hold one persistent scene, which
 * turns a non-additive load into unloading the others and loading additively. Work that writes the
 * table after a wait first checks a copy of the shared `_alive` flag, which `Dispose` sets to
 * false. When a new scene becomes active beside the old one, roots made in the old one meanwhile
 * move across.
 */
#include "services/scenes/scenes_service.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager_events.h"

namespace pellwick::scenes {

namespace {

using extensions::TasksExtensions;

// Looks for the pointer among the loaded scenes without dereferencing it, so it can be asked about
// a scene that has since been unloaded.
bool IsValid(const engine::Scene* scene) {
    if (!scene) return false;
    const std::vector<engine::Scene*> loaded = engine::SceneManager::LoadedScenes();
    return std::find(loaded.begin(), loaded.end(), scene) != loaded.end();
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because this form of `std::equal` reads as many characters
    // from `b` as `a` has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // Taken as unsigned char because `std::tolower` is undefined for negative values
               // other than EOF.
               return std::tolower(x) == std::tolower(y);
           });
}

// Snapshot of a scene's roots, taken before a load so that `MoveNewRoots` can tell later arrivals
// apart; empty when the scene is not loaded.
std::vector<engine::Ref<engine::SceneObject>> RootsOf(engine::Scene* scene) {
    std::vector<engine::Ref<engine::SceneObject>> roots;
    if (!IsValid(scene)) return roots;
    for (engine::SceneObject* root : scene->RootObjects()) roots.emplace_back(root);
    return roots;
}

/// Moves the roots of `previous` that were not there before into `to`: objects made in the old
/// scene while the new one was loading.
void MoveNewRoots(engine::Scene* previous,
                  const std::vector<engine::Ref<engine::SceneObject>>& before, engine::Scene* to) {
    if (!IsValid(previous) || !IsValid(to) || previous == to) return;
    for (engine::SceneObject* root : previous->RootObjects()) {
        // With A and B in the snapshot and A, B and C in the scene now, only C moves.
        const bool old = std::any_of(before.begin(), before.end(),
                                     [root](const auto& ref) { return ref.Get() == root; });
        if (!old) engine::SceneManager::MoveToScene(*root, *to);
    }
}

}  // namespace

// The result is checked for null by `AsyncInit`, which cannot choose a controller without it.
ScenesServiceSettings* ScenesServiceSettings::Instance() {
    return services::ConfigGetter::GetConfigOrCreateInEditor<ScenesServiceSettings>(
        "PellwickServices/Core", "ScenesService");
}

// ---- Regular controller ------------------------------------------------------------------

engine::Scene* RegularScenesController::ActiveScene() const {
    return engine::SceneManager::ActiveScene();
}

// Null as soon as the stored scene is no longer loaded, so callers then behave as if none had been
// set.
engine::Scene* RegularScenesController::PersistentScene() const {
    return IsValid(_persistentScene) ? _persistentScene : nullptr;
}

void RegularScenesController::Persist(engine::SceneObject& objectToPersist) {
    if (!PersistentScene()) {
        engine::Log::Error("Before persisting an object you need to set the persistent scene");
        return;
    }
    engine::SceneManager::MoveToScene(objectToPersist, *_persistentScene);
}

void RegularScenesController::SetPersistentScene(const std::string& sceneName) {
    if (!_scenes.contains(sceneName)) {
        // A scene this controller did not load is accepted if it is the active one, such as the
        // scene the program started in. It then joins the table, so a later load of that name is
        // refused.
        engine::Scene* active = ActiveScene();
        if (!IsValid(active) || active->Name() != sceneName) {
            engine::Log::Error("Scene " + sceneName +
                               " can not be set as persistent, it has not been loaded");
            return;
        }
        _scenes[sceneName] = active;
    }
    _persistentScene = _scenes.at(sceneName);
}

// The name is taken by value because the coroutine keeps using it after it suspends, when a
// caller's string could be gone.
engine::Task<void> RegularScenesController::LoadScene(std::string sceneName, bool additive,
                                                      bool setAsActiveScene) {
    if (_scenes.contains(sceneName)) {
        engine::Log::Warning("Tried to load an already loaded scene " + sceneName);
        co_return;
    }
    // This copy stays tied to the current flag: `Dispose` sets that one to false and gives the
    // controller a new one.
    const std::shared_ptr<bool> alive = _alive;
    // The persistent scene has to survive, so the other tracked scenes are unloaded one by one and
    // the load becomes additive. With Hub persistent and Menu and Level tracked, loading Boss
    // unloads Menu and Level and puts Boss beside Hub.
    if (!additive && PersistentScene()) {
        // Names are collected first because each unload erases from `_scenes`, which would disturb
        // a loop running over it.
        std::vector<std::string> others;
        for (const auto& [name, scene] : _scenes) {
            if (scene != _persistentScene) others.push_back(name);
        }
        for (const std::string& name : others) co_await UnloadSceneWithNoCheck(name);
        if (!*alive) co_return;
        additive = true;
    }
    // Read after the unloads, since those may have changed which scene is active.
    engine::Scene* previous = ActiveScene();
    std::vector<engine::Ref<engine::SceneObject>> before;
    if (additive && setAsActiveScene) before = RootsOf(previous);

    const std::shared_ptr<engine::SceneLoad> load = engine::SceneManager::LoadScene(
        sceneName, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
    load->SetAllowActivation(true);
    co_await TasksExtensions::WaitUntil([load] { return load->IsDone(); });
    // The load being done is not enough: the scene is looked up by name below, so it must also be
    // found and report itself loaded.
    co_await TasksExtensions::WaitUntil([sceneName] {
        engine::Scene* scene = engine::SceneManager::FindByName(sceneName);
        return scene && scene->IsLoaded();
    });
    // After a `Dispose` during the wait, the cleared table must not get an entry again.
    if (!*alive) co_return;
    engine::Scene* scene = engine::SceneManager::FindByName(sceneName);
    _scenes[sceneName] = scene;
    if (!setAsActiveScene) co_return;
    // `SetActiveScene` is tried again until it accepts the scene; the next wait holds until the
    // engine really reports it as active.
    co_await TasksExtensions::WaitUntil(
        [scene] { return IsValid(scene) && engine::SceneManager::SetActiveScene(*scene); });
    co_await TasksExtensions::WaitUntil(
        [scene] { return engine::SceneManager::ActiveScene() == scene; });
    // Done last, when the active scene is the new one. Objects already in the old scene before the
    // load stay there.
    if (additive && setAsActiveScene) MoveNewRoots(previous, before, ActiveScene());
}

bool RegularScenesController::CanUnloadScene(const std::string& sceneName) const {
    // Checked before the table, so a persistent scene gives the error and not the warning. Case is
    // ignored: "hub" is refused when the persistent scene is "Hub".
    if (PersistentScene() && SameIgnoringCase(_persistentScene->Name(), sceneName)) {
        engine::Log::Error("Tried to unload the persistent scene " + sceneName +
                           ". Set a different active scene before unloading it");
        return false;
    }
    if (_scenes.contains(sceneName)) return true;
    engine::Log::Warning("Tried to unload a scene that was not loaded " + sceneName);
    return false;
}

engine::Task<void> RegularScenesController::UnloadScene(std::string sceneName) {
    if (!CanUnloadScene(sceneName)) co_return;
    co_await UnloadSceneWithNoCheck(sceneName);
}

// Skips the checks of `CanUnloadScene`, so the caller must have left out the persistent scene. A
// name with no scene behind it still loses its table entry.
engine::Task<void> RegularScenesController::UnloadSceneWithNoCheck(std::string sceneName) {
    const std::shared_ptr<bool> alive = _alive;
    if (engine::Scene* scene = engine::SceneManager::FindByName(sceneName)) {
        co_await engine::SceneManager::UnloadScene(*scene);
    }
    // The entry goes only once the engine no longer finds the name, so until then a new load of it
    // is refused.
    co_await TasksExtensions::WaitWhile(
        [sceneName] { return engine::SceneManager::FindByName(sceneName) != nullptr; });
    // After `Dispose` the table may already be serving new loads, whose entries must not be erased
    // from here.
    if (*alive) _scenes.erase(sceneName);
}

engine::Task<void> RegularScenesController::TransitionToScene(std::string toSceneName) {
    engine::Scene* active = ActiveScene();
    // A refused unload is logged but does not stop the transition: if the active scene is
    // persistent, it stays and the new scene is loaded beside it.
    if (IsValid(active)) co_await UnloadScene(active->Name());
    co_await LoadScene(toSceneName, true, true);
}

// Returns the load at once and finishes the bookkeeping in a callback; null means the name was
// already in the table.
std::shared_ptr<engine::SceneLoad> RegularScenesController::LoadSceneAsync(
    const std::string& sceneName, bool additive, bool setAsActiveScene) {
    if (_scenes.contains(sceneName)) {
        engine::Log::Warning("Tried to load an already loaded scene " + sceneName);
        return nullptr;
    }
    if (!additive && PersistentScene()) {
        std::vector<std::string> others;
        for (const auto& [name, scene] : _scenes) {
            if (scene != _persistentScene) others.push_back(name);
        }
        // Started but not awaited, since this method has to return the load without suspending.
        for (const std::string& name : others) UnloadSceneWithNoCheck(name);
        additive = true;
    }
    engine::Scene* previous = ActiveScene();
    std::vector<engine::Ref<engine::SceneObject>> before;
    if (additive && setAsActiveScene) before = RootsOf(previous);
    std::shared_ptr<engine::SceneLoad> load = engine::SceneManager::LoadScene(
        sceneName, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
    load->SetAllowActivation(true);
    // The name is entered right away, so a second call for it during the load is turned down. The
    // callback later stores the scene that the load itself reports.
    _scenes[sceneName] = engine::SceneManager::FindByName(sceneName);
    const std::shared_ptr<bool> alive = _alive;
    // Everything is captured by value because the callback runs after this method has returned.
    // `alive` is tested before any member is touched.
    load->Task().OnDone(
        [this, alive, load, sceneName, setAsActiveScene, previous, before, additive] {
            if (!*alive || !load->GetScene()) return;
            _scenes[sceneName] = load->GetScene();
            if (!setAsActiveScene) return;
            engine::SceneManager::SetActiveScene(*load->GetScene());
            if (additive) MoveNewRoots(previous, before, ActiveScene());
        });
    return load;
}

// A refused or unknown scene gives a default-made task, with nothing unloaded.
engine::Task<void> RegularScenesController::UnloadSceneAsync(const std::string& sceneName) {
    if (!CanUnloadScene(sceneName)) return {};
    engine::Scene* scene = engine::SceneManager::FindByName(sceneName);
    if (!scene) return {};
    engine::Task<void> unload = engine::SceneManager::UnloadScene(*scene);
    const std::shared_ptr<bool> alive = _alive;
    // The entry stays until the unload has finished, so the name counts as loaded up to that
    // point. `sceneName` is copied, as the reference may not last that long.
    unload.OnDone([this, alive, sceneName] {
        if (*alive) _scenes.erase(sceneName);
    });
    return unload;
}

std::shared_ptr<engine::SceneLoad> RegularScenesController::TransitionToSceneAsync(
    const std::string& toSceneName) {
    // The load does not wait for this unload, so both scenes can be present for a while. The
    // returned load tells nothing about the unload.
    if (engine::Scene* active = ActiveScene(); IsValid(active)) UnloadSceneAsync(active->Name());
    return LoadSceneAsync(toSceneName, true, true);
}

// Forgets the scenes without unloading them.
void RegularScenesController::Dispose() {
    _scenes.clear();
    _persistentScene = nullptr;
    *_alive = false;
    // Work begun earlier keeps the old flag, now false; the new one lets the controller be used
    // again.
    _alive = std::make_shared<bool>(true);
}

// ---- Addressable controller --------------------------------------------------------------

engine::Scene* AddressablesScenesController::ActiveScene() const {
    return engine::SceneManager::ActiveScene();
}

engine::Scene* AddressablesScenesController::PersistentScene() const {
    return IsValid(_persistentScene) ? _persistentScene : nullptr;
}

void AddressablesScenesController::Persist(engine::SceneObject& objectToPersist) {
    if (!PersistentScene()) {
        engine::Log::Error("Before persisting an object you need to set the persistent scene");
        return;
    }
    engine::SceneManager::MoveToScene(objectToPersist, *_persistentScene);
}

// Only a scene loaded through this controller qualifies, as it is reached through its load. The
// active scene is no fallback here.
void AddressablesScenesController::SetPersistentScene(const std::string& sceneAddress) {
    const auto found = _scenes.find(sceneAddress);
    if (found == _scenes.end() || !found->second || !IsValid(found->second->GetScene())) {
        engine::Log::Error("Scene " + sceneAddress +
                           " can not be set as persistent, it has not been loaded");
        return;
    }
    _persistentScene = found->second->GetScene();
}

engine::Task<void> AddressablesScenesController::LoadScene(std::string sceneAddress, bool additive,
                                                           bool setAsActiveScene) {
    if (_scenes.contains(sceneAddress)) {
        engine::Log::Warning("Tried to load an already loaded scene " + sceneAddress);
        co_return;
    }
    const std::shared_ptr<bool> alive = _alive;
    if (!additive && PersistentScene()) {
        std::vector<std::string> others;
        for (const auto& [address, handle] : _scenes) {
            // An entry without a load cannot be the persistent scene, so it is cleared out with
            // the others.
            if (!handle || handle->GetScene() != _persistentScene) others.push_back(address);
        }
        for (const std::string& address : others) co_await UnloadSceneWithNoCheck(address);
        if (!*alive) co_return;
        additive = true;
    }
    engine::Scene* previous = ActiveScene();
    std::vector<engine::Ref<engine::SceneObject>> before;
    if (additive && setAsActiveScene) before = RootsOf(previous);

    const std::shared_ptr<engine::SceneLoad> handle = engine::SceneManager::LoadScene(
        sceneAddress, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
    // Loaded first, activated once it is in the table.
    handle->SetAllowActivation(false);
    // With activation held back, progress of 0.9 is enough to go on: 0.5 keeps waiting, 0.9 ends
    // the wait even though `IsDone` is still false.
    co_await TasksExtensions::WaitUntil(
        [handle] { return handle->IsDone() || handle->Progress() >= 0.9f; });
    // Checked before the table is written, as `Dispose` may have cleared it during the wait.
    if (!*alive) co_return;
    _scenes[sceneAddress] = handle;
    handle->SetAllowActivation(true);
    co_await TasksExtensions::WaitUntil([handle] { return handle->IsDone(); });
    // No member is used from here on, so `alive` need not be checked again after the waits below.
    engine::Scene* scene = handle->GetScene();
    if (!setAsActiveScene || !scene) co_return;
    // Ends when the scene is active, when the engine accepts the request, or when the scene has
    // been unloaded meanwhile. Without that last case the wait would never finish.
    co_await TasksExtensions::WaitUntil([scene] {
        return !IsValid(scene) || engine::SceneManager::ActiveScene() == scene ||
               engine::SceneManager::SetActiveScene(*scene);
    });
    co_await TasksExtensions::WaitUntil(
        [scene] { return !IsValid(scene) || engine::SceneManager::ActiveScene() == scene; });
    // Does nothing if either scene has gone by now, or if both are the same.
    if (additive) MoveNewRoots(previous, before, scene);
}

engine::Task<void> AddressablesScenesController::UnloadScene(std::string sceneAddress) {
    if (PersistentScene() && _persistentScene->Name() == sceneAddress) {
        engine::Log::Error("Tried to unload the persistent scene " + sceneAddress + ".");
        co_return;
    }
    if (!_scenes.contains(sceneAddress)) {
        engine::Log::Warning("Tried to unload a scene not loaded " + sceneAddress);
        co_return;
    }
    co_await UnloadSceneWithNoCheck(sceneAddress);
}

// The scene is found through its load: a scene's name is not its address.
engine::Task<void> AddressablesScenesController::UnloadSceneWithNoCheck(std::string sceneAddress) {
    const std::shared_ptr<bool> alive = _alive;
    const auto found = _scenes.find(sceneAddress);
    // The scene is copied out before the first suspension, because the table can change during the
    // waits and leave `found` dangling.
    engine::Scene* scene =
        found != _scenes.end() && found->second ? found->second->GetScene() : nullptr;
    if (IsValid(scene)) co_await engine::SceneManager::UnloadScene(*scene);
    // Waits on the pointer, which is only compared and not dereferenced; a null scene ends the
    // wait at once.
    co_await TasksExtensions::WaitWhile([scene] { return IsValid(scene); });
    if (*alive) _scenes.erase(sceneAddress);
}

engine::Task<void> AddressablesScenesController::TransitionToScene(std::string toSceneName) {
    engine::Scene* active = ActiveScene();
    if (IsValid(active)) {
        // The table knows the active scene by its address, when it loaded it.
        std::string key = active->Name();
        for (const auto& [address, handle] : _scenes) {
            if (handle && handle->GetScene() == active) key = address;
        }
        // If no entry holds the active scene, the key is still its name, and `UnloadScene` warns
        // and returns unless the table has that key. The load below runs either way.
        co_await UnloadScene(key);
    }
    co_await LoadScene(toSceneName, true, true);
}

// These three overrides throw from the call itself. None is a coroutine, so the exception does not
// wait for a task to be awaited.
std::shared_ptr<engine::SceneLoad> AddressablesScenesController::TransitionToSceneAsync(
    const std::string&) {
    throw std::logic_error(
        "The addressable scenes controller does not answer scene loads; await TransitionToScene");
}

std::shared_ptr<engine::SceneLoad> AddressablesScenesController::LoadSceneAsync(const std::string&,
                                                                                bool, bool) {
    throw std::logic_error(
        "The addressable scenes controller does not answer scene loads; await LoadScene");
}

engine::Task<void> AddressablesScenesController::UnloadSceneAsync(const std::string&) {
    throw std::logic_error(
        "The addressable scenes controller does not answer scene unloads; await UnloadScene");
}

void AddressablesScenesController::Dispose() {
    _scenes.clear();
    _persistentScene = nullptr;
    *_alive = false;
    _alive = std::make_shared<bool>(true);
}

// ---- Service -----------------------------------------------------------------------------

engine::Task<services::ServiceInitializationResponse> ScenesService::AsyncInit() {
    // This method is not a coroutine either: missing settings or an unknown controller type throw
    // straight to the caller, and success returns a finished task.
    const ScenesServiceSettings* settings = ScenesServiceSettings::Instance();
    if (!settings)
        throw std::runtime_error("The scenes service has no settings to choose its controller");
    switch (settings->ScenesControllerType()) {
        case SCENES_CONTROLLER_TYPE::REGULAR:
            _scenesController =
                engine::Owned<IScenesController>(engine::New<RegularScenesController>());
            break;
        case SCENES_CONTROLLER_TYPE::ADDRESSABLES:
            _scenesController =
                engine::Owned<IScenesController>(engine::New<AddressablesScenesController>());
            break;
        default:
            throw std::out_of_range("Unknown scenes controller type");
    }
    // `ScenesCommands` is a component and needs a scene object to live on. `ResetService` destroys
    // this holder again.
    engine::SceneObject& holder = engine::SceneObject::Create("ScenesCommands");
    _commands = &holder.AddComponent<ScenesCommands>();
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

// Can be called before `AsyncInit` or twice in a row, since both parts are tested first. The
// controller object is kept after its `Dispose`; a later `AsyncInit` replaces it.
void ScenesService::ResetService() {
    if (_scenesController) _scenesController->Dispose();
    if (ScenesCommands* commands = _commands.Get())
        engine::Object::Destroy(&commands->GetSceneObject());
    _commands.Reset();
}

// Services are reset before the load is requested. The scene is asked for by index 0 directly from
// the engine, so no controller table records it.
void ScenesCommands::RestartGame() {
    services::ServicesManagerEvents::ResetAllServices();
    engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
}

// A new controller type needs its name here and a case in `AsyncInit`, which throws on values it
// does not know.
REGISTER_TYPE(SCENES_CONTROLLER_TYPE) {
    type.Value("REGULAR", SCENES_CONTROLLER_TYPE::REGULAR)
        .Value("ADDRESSABLES", SCENES_CONTROLLER_TYPE::ADDRESSABLES);
}

REGISTER_TYPE(ScenesServiceSettings, engine::Object) {
    type.Field("_scenesControllerType", &ScenesServiceSettings::_scenesControllerType);
}

REGISTER_TYPE(ScenesCommands, engine::Behaviour) {}

REGISTER_TYPE(ScenesService, services::Service) {}

}  // namespace pellwick::scenes
