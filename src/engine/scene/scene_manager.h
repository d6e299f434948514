#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"

namespace engine {

class Scene;
class SceneObject;

/// How a scene load treats the scenes already loaded.
enum class LoadSceneMode : uint8_t { Single, Additive };

/// A scene load under way. It loads in the background of the frames, and becomes active once it
/// has loaded and `AllowActivation` is true (it starts true); until then it holds at 0.9.
class SceneLoad {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowActivation() const { return _allowActivation; }
    void SetAllowActivation(bool allow) { _allowActivation = allow; }
    /// The scene, once it is done; null if the load failed.
    Scene* GetScene() const { return _scene; }
    /// Ends when the scene is active (or the load failed: then with the error).
    engine::Task<Scene*> Task() const { return _done_source; }

private:
    friend class SceneManager;
    float _progress = 0;
    bool _done = false;
    bool _allowActivation = true;
    Scene* _scene = nullptr;
    engine::Task<Scene*> _done_source;
};

/// Scenes by name, build index or address: the build list, loading, unloading and the active
/// scene (where new root objects go). A scene kept across loads holds what DontDestroyOnLoad
/// moved there. Main thread only.
class SceneManager {
public:
    /// The scene addresses in build order, as the build list asset gives them.
    static void SetBuildList(std::vector<std::string> addresses);
    static const std::vector<std::string>& BuildList();
    /// Reads a scene's text from its address; set by the asset database.
    static void SetSceneSource(std::function<void(Scene& scene, std::string_view address)> load);
    /// Reads a scene's files ahead of its load, off the game's thread; set by the asset
    /// database.
    static void SetSceneReadAhead(std::function<Task<void>(std::string address)> readAhead);

    static Scene* ActiveScene();
    static bool SetActiveScene(Scene& scene);
    static Scene& PersistentScene();
    static Scene& CreateScene(std::string name);
    static std::vector<Scene*> LoadedScenes();
    static Scene* FindByName(std::string_view name);
    static Scene* FindByBuildIndex(int index);

    /// Starts loading a scene by name, build index ("#1") or address ("scenes/Main").
    static std::shared_ptr<SceneLoad> LoadScene(std::string_view nameIndexOrAddress,
                                                LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoad> LoadScene(int buildIndex,
                                                LoadSceneMode mode = LoadSceneMode::Single);
    /// Starts reading a scene's files off the game's thread, so that a later load of it builds
    /// from what was read and parses nothing there. A load never waits for it (what is not read
    /// yet, it reads itself). Ends when the reading is done; at once for a scene that is not in
    /// the build list or without a read-ahead.
    static engine::Task<void> ReadAhead(std::string_view nameIndexOrAddress);

    /// Destroys the scene's objects and forgets it; ends at the end of the frame. An object made
    /// while the scene was the newest one, that nothing owns and that was not destroyed, is
    /// reported as an error (see `Object::OutlivesScenes`).
    static engine::Task<void> UnloadScene(Scene& scene);
    /// Moves a root object to another scene.
    static void MoveToScene(SceneObject& object, Scene& scene);

    /// Runs pending loads (the frame loop's step after posted work).
    static void Update();
    /// Unloads every scene (end of run, tests).
    static void Reset();

private:
    static void ReportUnowned(const Scene& scene);
};

}  // namespace engine
