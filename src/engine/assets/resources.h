#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace engine {

class JsonValue;

/// Data assets and settings read by folder and name, like "PellwickServices/Core/ServicesManager".
/// Each lives in a YAML file under assets/<feature>/resources/<folder>/<name>.yaml whose `type`
/// key names its registered class and whose other keys are its fields. A loaded asset is an
/// Object that lives until the end of the run and keeps its state across scene loads; every load
/// of the same path answers the same instance. Main thread only.
class Resources {
public:
    /// The asset at `path` as a `T`, or null when there is none or it is of another class.
    /// A malformed file is logged with its file and line and answers null.
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path, TypeOf<T>()));
    }
    static Object* Load(std::string_view path, const TypeInfo& type);
    /// The load by path and type from the built-in files, bypassing any override.
    static Object* LoadBuiltIn(std::string_view path, const TypeInfo& type);
    /// Replaces the load by path and type (the other operations keep theirs): every `Load`
    /// goes to `load`, which may answer with `LoadBuiltIn`. Null restores the built-in load.
    using LoadOverride = std::function<Object*(std::string_view path, const TypeInfo& type)>;
    static void SetLoadOverride(LoadOverride load);
    /// Every asset of a folder whose class is, or derives from, `type`.
    static std::vector<Object*> LoadAll(std::string_view folder, const TypeInfo& type);
    static bool Exists(std::string_view path);
    /// The paths of the data assets that carry `label` in their `labels` list, in path order.
    /// A data asset names its labels beside its type (`labels: [GraphicThemes]`); the labels
    /// are read from the files' top-level `labels:` lines once, at the first call.
    static std::vector<std::string> PathsWithLabel(std::string_view label);
    /// The text of a plain file under a resources folder ("PellwickerGameAccounts.txt"), if any.
    static std::optional<std::string> LoadText(std::string_view path);

    /// How a data asset's reference fields are read: each names another resource by its path,
    /// which is loaded; a missing one is the field's error.
    static std::string ResolveReference(const FieldInfo& field, const JsonValue& value, void* slot);
    /// Makes a data asset from a parsed document with a `type` key, named `name`; its
    /// reference fields name resources. When `strict` (the files under assets/), a key that
    /// names no field is an error; a downloaded bundle, which an older build may read, passes
    /// keys it does not know. Throws AssetError naming `source`.
    static Object* ReadDataAsset(const JsonValue& document, std::string_view source,
                                 std::string name, bool strict = false);

    /// Reads ahead, on a compute worker, the files of the data assets that `documents` name
    /// (any text in them that is the path of a data asset not loaded yet) and of those that
    /// these name in turn, so that loading them later parses nothing. Loads never wait for it:
    /// an asset loaded before its file was read, or whose file changed since, is read as
    /// usual, and a file that cannot be read is left for its load to report. Main thread only.
    static Task<void> ReadAheadAsync(std::vector<std::shared_ptr<const JsonValue>> documents);

    /// Reads the data asset in `file` afresh, as Load would, and drops it again; throws
    /// AssetError naming file and line (the asset check).
    static void Check(const std::filesystem::path& file);

    /// Forgets loaded assets, so that the next load reads the files again (tests).
    static void Unload();
};

}  // namespace engine
