/*
 * Keeps the loaded scenes, the active one and a queue of loads in one process-wide state.
 * LoadScene resolves a key to an address and queues it; Update builds the scene through the source
 * callback and settles the load handle and its task. New scenes enter through CreateScene, which
 * also closes the serial range of the older ones, so that UnloadScene can tell which unowned
 * objects date from a scene's time. The scene source must be set before a queued load is built, or
 * that load fails.
 */
#include "engine/scene/scene_manager.h"

#include <cxxabi.h>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <tuple>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

#include "engine/async/completion_source.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// A queued load. The queue holds copies, but `load` and `done` are shared, so the handle a caller
// got from LoadScene sees the progress and outcome that Update writes.
struct PendingLoad {
    std::shared_ptr<SceneLoad> load;
    std::shared_ptr<CompletionSource<Scene*>> done;
    std::string address;
    std::string name;
    int buildIndex;
    LoadSceneMode mode;
    int framesWaited = 0;
};

struct Scenes {
    std::vector<std::unique_ptr<Scene>> loaded;
    // Kept apart from `loaded`, so listing scenes, finding them by name and a Single load pass it
    // by; SetActiveScene refuses it as well.
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<std::string> buildList;
    std::function<void(Scene&, std::string_view)> source;
    std::function<Task<void>(std::string)> readAhead;
    std::vector<PendingLoad> pending;
};

Scenes& TheScenes() {
    static Scenes* scenes = new Scenes();
    return *scenes;
}

std::string NameOf(std::string_view address) {
    const size_t slash = address.rfind('/');
    return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

void DestroyRoots(Scene& scene) {
    // RootObjects returns a copy, which matters because a destroyed root leaves the scene's own
    // list while this loop runs.
    for (SceneObject* root : scene.RootObjects()) Object::DestroyImmediate(root);
}

// True for an object whose serial lies in [first, end) and that has no owner, holder or other
// reason to live on. With first 10 and end 50, serial 49 counts and 50 does not.
bool IsLeftBehind(const Object& object, uint64_t first, uint64_t end) {
    const uint64_t serial = object.CreationSerial();
    if (serial < first || serial >= end) return false;
    if (object.Owner() || object.OutlivesScenes() || object.HeldByHolder() ||
        object.IsDestroyPending())
        return false;
    return !dynamic_cast<const SceneObject*>(&object);  // a scene holds its root objects
}

std::string Describe(const Object& object) {
    std::string text = object.GetType().FullName();
    if (&object.GetType() == &TypeOf<Object>()) {
        // An unregistered class: its compiler name says more than "Object".
        int status = 0;
        // __cxa_demangle returns a malloc'd buffer or null, so it is released with free, which
        // accepts null.
        char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
        if (status == 0 && name) text = name;
        std::free(name);
    }
    if (!object.Name().empty()) text += " '" + object.Name() + "'";
    return text;
}

}  // namespace

void SceneManager::ReportUnowned(const Scene& scene) {
    constexpr size_t kListed = 10;
    std::vector<std::string> left;
    size_t count = 0;
    for (const Object* object : ObjectTable::All()) {
        if (!IsLeftBehind(*object, scene._firstSerial, scene._endSerial)) continue;
        // Counts every hit but describes just the first ten: 13 leftovers give ten entries and "
        // and 3 more".
        if (++count <= kListed) left.push_back(Describe(*object));
    }
    if (count == 0) return;
    std::string list;
    for (const std::string& entry : left) list += (list.empty() ? "" : ", ") + entry;
    if (count > kListed) list += fmt::format(" and {} more", count - kListed);
    Log::Error(fmt::format("Scene '{}' unloads leaving {} object(s) that nothing owns: {}. Give "
                           "each an owner (SetOwner), destroy it, or mark what lives on its own "
                           "(SetOutlivesScenes).",
                           scene.Name(), count, list),
               "SceneManager");
}

void SceneManager::SetBuildList(std::vector<std::string> addresses) {
    TheScenes().buildList = std::move(addresses);
}

const std::vector<std::string>& SceneManager::BuildList() { return TheScenes().buildList; }

void SceneManager::SetSceneSource(std::function<void(Scene&, std::string_view)> load) {
    TheScenes().source = std::move(load);
}

Scene* SceneManager::ActiveScene() {
    Scenes& scenes = TheScenes();
    if (!scenes.active) scenes.active = &CreateScene("Untitled");
    return scenes.active;
}

bool SceneManager::SetActiveScene(Scene& scene) {
    if (!scene.IsLoaded() || &scene == TheScenes().persistent.get()) return false;
    TheScenes().active = &scene;
    return true;
}

Scene& SceneManager::PersistentScene() {
    Scenes& scenes = TheScenes();
    if (!scenes.persistent) {
        scenes.persistent = std::make_unique<Scene>();
        scenes.persistent->_name = "DontDestroyOnLoad";
        scenes.persistent->_loaded = true;
    }
    return *scenes.persistent;
}

Scene& SceneManager::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->_name = std::move(name);
    scene->_loaded = true;
    scene->_firstSerial = ObjectTable::NextSerial();
    Scenes& scenes = TheScenes();
    // The newest scene takes over from this serial on, and min keeps an end that was set earlier.
    // Scenes starting at 10, 50 and 80 end up with [10, 50), [50, 80) and an open range from 80.
    for (const auto& older : scenes.loaded) {
        older->_endSerial = std::min(older->_endSerial, scene->_firstSerial);
    }
    scenes.loaded.push_back(std::move(scene));
    if (!scenes.active) scenes.active = scenes.loaded.back().get();
    return *scenes.loaded.back();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> all;
    for (const auto& scene : TheScenes().loaded) all.push_back(scene.get());
    return all;
}

Scene* SceneManager::FindByName(std::string_view name) {
    for (const auto& scene : TheScenes().loaded) {
        if (scene->Name() == name) return scene.get();
    }
    return nullptr;
}

Scene* SceneManager::FindByBuildIndex(int index) {
    for (const auto& scene : TheScenes().loaded) {
        if (scene->BuildIndex() == index) return scene.get();
    }
    return nullptr;
}

// A negative index becomes a key such as "#-1", which FindScene turns down, so it fails like an
// unknown scene.
std::shared_ptr<SceneLoad> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    return LoadScene("#" + std::to_string(buildIndex), mode);
}

namespace {

/// A scene's address and build index from its name, build index ("#1") or address; an empty
/// address for a scene that is not in the build list and is no address either.
std::pair<std::string, int> FindScene(std::string_view key) {
    const std::vector<std::string>& buildList = TheScenes().buildList;
    if (!key.empty() && key.front() == '#') {
        int index = -1;
        // `index` stays -1 when the digits are missing or too large for an int, since from_chars
        // then leaves it alone, and the range check below turns the key down.
        std::from_chars(key.data() + 1, key.data() + key.size(), index);
        if (index >= 0 && size_t(index) < buildList.size())
            return {buildList[size_t(index)], index};
        return {"", -1};
    }
    std::pair<std::string, int> found{"", -1};
    for (size_t i = 0; i < buildList.size(); ++i) {
        if (buildList[i] == key || NameOf(buildList[i]) == key) found = {buildList[i], int(i)};
    }
    // An address with a slash may load without being listed; its build index stays -1.
    if (found.first.empty() && key.find('/') != std::string_view::npos) found.first = key;
    return found;
}

}  // namespace

void SceneManager::SetSceneReadAhead(std::function<Task<void>(std::string)> readAhead) {
    TheScenes().readAhead = std::move(readAhead);
}

Task<void> SceneManager::ReadAhead(std::string_view key) {
    const std::string address = FindScene(key).first;
    if (address.empty() || !TheScenes().readAhead) return Task<void>::FromResult();
    return TheScenes().readAhead(address);
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(std::string_view key, LoadSceneMode mode) {
    Scenes& scenes = TheScenes();
    PendingLoad pending;
    pending.load = std::make_shared<SceneLoad>();
    pending.done = std::make_shared<CompletionSource<Scene*>>();
    pending.load->_done_source = pending.done->Task();
    pending.mode = mode;
    std::tie(pending.address, pending.buildIndex) = FindScene(key);
    if (pending.address.empty()) {
        const std::string error = "Scene '" + std::string(key) + "' is not in the build list";
        Log::Error(error, "SceneManager");
        // The load is returned finished and failed, not null, so a caller can look at it or await
        // it as usual; its scene stays null.
        pending.load->_done = true;
        pending.done->TrySetException(std::make_exception_ptr(std::runtime_error(error)));
        return pending.load;
    }
    pending.name = NameOf(pending.address);
    scenes.pending.push_back(pending);
    return pending.load;
}

void SceneManager::Update() {
    Scenes& scenes = TheScenes();
    std::vector<PendingLoad> pending;
    // The queue is taken out first, so a LoadScene call made while a scene is built goes into the
    // emptied queue and not into the vector being walked; it waits for a later Update.
    pending.swap(scenes.pending);
    std::vector<PendingLoad> later;
    for (PendingLoad& item : pending) {
        // One frame to "read", then wait for activation at 0.9.
        if (item.framesWaited++ == 0 || !item.load->AllowActivation()) {
            // The first pass always ends here, so a load is built in its second Update at the
            // earliest. An item held back does not stop those queued after it.
            item.load->_progress = 0.9f;
            later.push_back(std::move(item));
            continue;
        }
        if (item.mode == LoadSceneMode::Single) {
            // Old scenes are unloaded now, not when the load was requested, so they stay up while
            // it waits.
            for (Scene* scene : LoadedScenes()) UnloadScene(*scene);
        }
        Scene& scene = CreateScene(item.name);
        scene._address = item.address;
        scene._buildIndex = item.buildIndex;
        Scene* previous = scenes.active;
        scenes.active = &scene;  // objects of the scene go into it while it is read
        try {
            if (!scenes.source) throw std::runtime_error("no scene source is set");
            scenes.source(scene, item.address);
        } catch (const std::exception& error) {
            Log::Error("Could not load scene '" + item.address + "': " + error.what(),
                       "SceneManager");
            item.load->_done = true;
            item.done->TrySetException(std::current_exception());
            scenes.active = previous && item.mode == LoadSceneMode::Additive ? previous : &scene;
            continue;
        }
        // A Single load leaves the new scene active; an additive one hands back to the scene that
        // was active before.
        if (item.mode == LoadSceneMode::Additive && previous) scenes.active = previous;
        Log::Info("Loaded scene " + item.name, "SceneManager");
        item.load->_progress = 1;
        item.load->_done = true;
        item.load->_scene = &scene;
        item.done->TrySetResult(&scene);
    }
    later.insert(later.end(), std::make_move_iterator(scenes.pending.begin()),
                 std::make_move_iterator(scenes.pending.end()));
    scenes.pending.swap(later);
}

Task<void> SceneManager::UnloadScene(Scene& scene) {
    Scenes& scenes = TheScenes();
    DestroyRoots(scene);
    // Runs after the roots are gone, so objects that went with them are not reported.
    ReportUnowned(scene);
    scene._loaded = false;
    auto at = std::find_if(scenes.loaded.begin(), scenes.loaded.end(),
                           [&](const auto& loaded) { return loaded.get() == &scene; });
    if (at != scenes.loaded.end()) {
        // The scene's memory goes with the frame, like its objects'.
        std::shared_ptr<Scene> dying(std::move(*at));
        scenes.loaded.erase(at);
        // The pointer captured by the callback keeps the Scene allocated until the end of the
        // frame, so code that still holds a reference to it, as this method does below, can go on
        // using it.
        Scheduler::Add(FramePhase::EndOfFrame, [] { return true; }, [dying] {});
    }
    if (scenes.active == &scene)
        scenes.active = scenes.loaded.empty() ? nullptr : scenes.loaded.front().get();
    return Task<void>::FromResult();
}

void SceneManager::MoveToScene(SceneObject& object, Scene& scene) {
    if (object.GetTransform().Parent())
        throw std::invalid_argument("only root objects move between scenes");
    // The old list must be left while GetScene still names it; SetScene then updates the whole
    // subtree, and AddRoot lists just the root.
    if (Scene* old = object.GetScene()) old->RemoveRoot(object);
    object.SetScene(&scene);
    scene.AddRoot(object);
}

void SceneManager::Reset() {
    Scenes& scenes = TheScenes();
    for (Scene* scene : LoadedScenes()) UnloadScene(*scene);
    if (scenes.persistent) DestroyRoots(*scenes.persistent);
    scenes.pending.clear();
    scenes.active = nullptr;
}

}  // namespace engine
