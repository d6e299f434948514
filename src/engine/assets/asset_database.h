#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/parsed_files.h"
#include "engine/async/task.h"

namespace engine {

class JsonValue;
class SceneObject;
class Transform;
class Scene;

/// An asset that is missing or malformed; the text names the file and the line.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

/// The game's assets on disk: scenes, prefabs and data assets as YAML under assets/, named by
/// their address, the path below assets/ without the extension ("kit/popup").
///
/// A prefab is a node: `name`, `active`, `layer`, `tag`, components keyed by their registered
/// type name with their fields, `children` (names, or paths below existing children, to nodes),
/// `extends` (the address of a prefab this one starts from) and `set` (paths to component
/// fields to change in what it extends). A reference field is bound by a path relative to the
/// object that holds it ("." is the object itself), or else to the prefab's root; it must be
/// bound unless it is marked optional. A scene is a file with `objects`, a list of nodes.
/// A data asset has `type`, a registered class, and that class's fields.
class AssetDatabase {
public:
    /// The assets folder: QUORVANE_ASSETS if set, else the checkout's assets/.
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);

    /// The file of an address, trying the .yaml extension, or none.
    static std::optional<std::filesystem::path> FileOf(std::string_view address);
    /// Reads a YAML file as a document tree with source lines; throws AssetError.
    static JsonValue ReadYaml(const std::filesystem::path& file);
    /// The same for YAML text that `source` names (a bundle's entry).
    static JsonValue ReadYamlText(std::string_view text, std::string_view source);

    /// Makes a copy of the prefab at `address` under `parent` (or at the root of the active
    /// scene); throws AssetError for a missing or malformed prefab, and makes nothing then.
    /// The prefab's files are read once for all its copies (see Addressables).
    static SceneObject& Instantiate(std::string_view address, Transform* parent = nullptr);

    /// A prefab built from its files, its root left inactive.
    struct BuiltPrefab {
        SceneObject* root = nullptr;
        bool active = true;  // as the prefab's file has its root
        std::vector<std::pair<std::filesystem::path, FileStamp>> files;  // every file read
    };
    /// Builds the prefab at `address` afresh under `parent` (files parsed before and unchanged
    /// on disk are not read again); throws AssetError, and makes nothing then.
    static BuiltPrefab BuildPrefab(std::string_view address, Transform* parent = nullptr);
    /// Fills a scene from its file (the scene manager's source of scenes).
    static void LoadScene(Scene& scene, std::string_view address);

    /// Fills a scene from its file and, when `activate`, activates its objects as the file says;
    /// otherwise they stay inactive, read but never woken.
    static void FillScene(Scene& scene, std::string_view address, bool activate);

    /// Reads a scene's files ahead of its load, on a compute worker: the scene, every prefab
    /// it extends and the data assets they name, so that the load builds from what was read.
    /// A file that cannot be read is left for the load to report: the task always succeeds.
    static Task<void> ReadSceneAhead(std::string address);

    /// Reads every scene, prefab and data asset once, waking none of them, and answers each
    /// fault found, naming file and line: an unknown type, field, path, sprite or asset, an
    /// ambiguous type name, an `active` that is neither true nor false, an unbound reference,
    /// or a binding without its object, component or method; and the faults of the terms files
    /// (`Terms::Check`). Nothing read stays behind.
    static std::vector<std::string> CheckAll();

    /// Registers the scene source, its read-ahead and the build list (assets/scenes/build.yaml)
    /// with the scene manager.
    static void Install();
};

}  // namespace engine
