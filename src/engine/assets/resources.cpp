/*
 * Finds the files below the resources folders of assets/, keys them by path, and turns the YAML
 * ones into objects that are built once and then shared. The first lookup scans the folders into
 * an index; a built-in load looks among the loaded objects, then in the index, takes a document
 * read ahead or parses the file, and builds the object from it. Reference fields come back through
 * the load, so one asset pulls in those it names. The functions share one cache without a lock,
 * and only the parsing of files read ahead is handed to a worker.
 */
#include "engine/assets/resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/parsed_files.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The two flags stand apart from the maps because an empty index or label map is also a finished
// result. The transparent std::less<> lets a string_view be looked up without building a string
// first.
struct Cache {
    std::map<std::string, fs::path, std::less<>> index;  // resource path to file
    std::map<std::string, Ref<Object>, std::less<>> loaded;
    std::set<std::string, std::less<>>
        loading;  // assets being read, to refuse a cycle of references
    bool indexed = false;
    std::map<std::string, std::vector<std::string>, std::less<>> labels;  // label to paths
    bool labelled = false;
    std::map<std::string, ParsedFile, std::less<>> readAhead;  // by resource path, until loaded
};

// Allocated once and never freed, so no destructor runs at exit while other static objects may
// still use the cache.
Cache& TheCache() {
    static Cache* cache = new Cache();
    return *cache;
}

/// Every file below a folder named "resources" directly inside a feature folder of assets/, or
/// inside a folder of a feature that has parts of its own (assets/ui/flow/resources).
void IndexFolder(Cache& cache, const fs::path& folder) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        fs::path relative = fs::relative(it->path(), folder);
        const std::string withExtension = relative.generic_string();
        const std::string key = relative.extension() == ".yaml"
                                    ? relative.replace_extension().generic_string()
                                    : withExtension;
        // emplace leaves an existing entry alone, so of two files with one key the first met stays
        // in use and the second is only reported.
        const auto [at, added] = cache.index.emplace(key, it->path());
        if (!added)
            Log::Error("Two resources share the path '" + key + "': " + at->second.string() +
                           " and " + it->path().string(),
                       "Resources");
    }
}

void Index(Cache& cache) {
    if (cache.indexed) return;
    // From here on the index is fixed: files added on disk later are not found until Unload clears
    // the flag.
    cache.indexed = true;
    std::error_code error;
    // Given an error code, the iterator over a missing folder is simply at its end, so an absent
    // root gives an empty index and no exception.
    for (const auto& feature : fs::directory_iterator(AssetDatabase::Root(), error)) {
        if (!feature.is_directory(error)) continue;
        const fs::path folder = feature.path() / "resources";
        if (fs::is_directory(folder, error)) IndexFolder(cache, folder);
        for (const auto& part : fs::directory_iterator(feature.path(), error)) {
            // The feature's own resources folder was walked to its full depth above. Entering it
            // here too would index a resources folder inside it a second time, under shorter keys.
            if (!part.is_directory(error) || part.path().filename() == "resources") continue;
            const fs::path nested = part.path() / "resources";
            if (fs::is_directory(nested, error)) IndexFolder(cache, nested);
        }
    }
}

/// The labels a data asset's file names on its top-level `labels:` line, without parsing the
/// rest of the file: a label search reads every data asset's text, not its whole tree.
std::vector<std::string> LabelsOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string line;
    while (std::getline(stream, line)) {
        // The key must start in the first column, so an indented `labels:` of a nested record is
        // passed over.
        if (line.rfind("labels:", 0) != 0) continue;
        // Only this one line reaches the YAML parser, so the labels have to stand on it, as a list
        // or as a single text.
        const JsonValue parsed = AssetDatabase::ReadYamlText(line, file.string());
        const JsonValue* list = parsed.Find("labels");
        std::vector<std::string> found;
        if (!list) return found;
        if (list->IsString()) return {list->Text()};
        for (size_t i = 0; list->IsArray() && i < list->Size(); ++i)
            found.push_back((*list)[i].Text());
        return found;
    }
    return {};
}

void IndexLabels(Cache& cache) {
    if (cache.labelled) return;
    cache.labelled = true;
    // The index is walked in key order, which is what puts the paths of each label in order.
    for (const auto& [key, file] : cache.index) {
        if (file.extension() != ".yaml") continue;
        // Caught for each file, so that one malformed labels line costs that file its labels and
        // not the whole search.
        try {
            for (const std::string& label : LabelsOf(file)) cache.labels[label].push_back(key);
        } catch (const AssetError& error) {
            Log::Error(error.what(), "Resources");
        }
    }
}

/// A reference field of a data asset names another resource by its path; a list of them a list.
std::string ResolveResourceRef(const FieldInfo& field, const JsonValue& value, void* slot) {
    // Binds one reference; an empty answer means success and anything else is the message for the
    // field. A null item clears the reference and is no error.
    const auto bind = [](const TypeInfo& refType, const JsonValue& item,
                         void* target) -> std::string {
        if (item.IsNull()) {
            refType.RefValue().set(target, nullptr);
            return "";
        }
        // An asset is in `loading` from before its fields are read until its load ends. If A names
        // B and B names A, the inner reference finds A here and fails, where loading it would
        // recurse without end.
        if (TheCache().loading.contains(item.Text())) {
            return "the resource '" + item.Text() + "' refers back to itself";
        }
        // Going through Load and not LoadBuiltIn lets an override serve references as well.
        Object* found = Resources::Load(item.Text(), refType.Element());
        if (!found)
            return "no resource '" + item.Text() + "' of type " + refType.Element().FullName();
        refType.RefValue().set(target, found);
        return "";
    };
    const TypeInfo& type = field.Type();
    if (type.Kind() == TypeKind::Ref) return bind(type, value, slot);
    if (!value.IsArray()) return "a list of resource paths is expected";
    // The list gets its full size first, so that each item is bound straight into its slot. The
    // first item that fails ends the loop, with the earlier slots already set.
    type.List().resize(slot, value.Size());
    for (size_t i = 0; i < value.Size(); ++i) {
        if (std::string error = bind(type.Element(), value[i], type.List().at(slot, i));
            !error.empty()) {
            return error;
        }
    }
    return "";
}

/// The document of the data asset at `path`: the one read ahead, taken, when its file is as
/// it was read, else the file read now.
std::shared_ptr<const JsonValue> ReadAheadOrRead(Cache& cache, std::string_view path,
                                                 const fs::path& file) {
    if (const auto ahead = cache.readAhead.find(path); ahead != cache.readAhead.end()) {
        // Taken out and erased whether or not it is still current: a stale document is of no use,
        // and a current one is needed only for this load, after which the object itself is cached.
        const ParsedFile parsed = std::move(ahead->second);
        cache.readAhead.erase(ahead);
        if (parsed.file == file && parsed.stamp == FileStamp::Of(file)) return parsed.document;
    }
    // Counted as a parse of this thread, so that a caller can tell a read ahead from one made now.
    return ParsedFiles::Parse(file).document;
}

/// Adds to `due` the data assets whose paths are texts of `value`, at any depth, that are
/// neither loaded, read ahead nor asked for already.
void CollectDataAssets(const Cache& cache, const JsonValue& value, std::set<std::string>& asked,
                       std::vector<std::pair<std::string, fs::path>>& due) {
    if (value.IsArray()) {
        for (const JsonValue& item : value.Items()) CollectDataAssets(cache, item, asked, due);
        return;
    }
    if (value.IsObject()) {
        // Only the values are searched; a key that happens to spell a resource path asks for
        // nothing.
        for (const auto& [key, member] : value.Members())
            CollectDataAssets(cache, member, asked, due);
        return;
    }
    if (!value.IsString() || value.Text().empty()) return;
    const std::string& path = value.Text();
    const auto file = cache.index.find(path);
    if (file == cache.index.end() || file->second.extension() != ".yaml") return;
    if (cache.loaded.contains(path) || cache.readAhead.contains(path)) return;
    // `asked` outlives a single round, so a path named twice, or one whose file could not be
    // parsed, is not read again by the same read-ahead.
    if (!asked.insert(path).second) return;
    due.emplace_back(path, file->second);
}

/// Parses each file of `due`, passing by those that cannot be read. Any thread.
std::vector<std::pair<std::string, ParsedFile>> ParseEach(
    const std::vector<std::pair<std::string, fs::path>>& due) {
    // Works on its arguments alone and never on the cache, which is what lets it run on a worker.
    std::vector<std::pair<std::string, ParsedFile>> parsed;
    for (const auto& [path, file] : due) {
        try {
            parsed.emplace_back(path, ParsedFiles::Parse(file));
        } catch (const std::exception&) {
            // Its load reads it again and reports the fault with the asset's name.
        }
    }
    return parsed;
}

}  // namespace

namespace {

Resources::LoadOverride& Override() {
    static Resources::LoadOverride load;
    return load;
}

}  // namespace

void Resources::SetLoadOverride(LoadOverride load) { Override() = std::move(load); }

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
    // An override that wants the built-in files has to call LoadBuiltIn; calling Load from it
    // would lead straight back here.
    if (Override()) return Override()(path, type);
    return LoadBuiltIn(path, type);
}

Object* Resources::LoadBuiltIn(std::string_view path, const TypeInfo& type) {
    Cache& cache = TheCache();
    if (const auto found = cache.loaded.find(path); found != cache.loaded.end()) {
        Object* object = found->second.Get();
        // An asset of another class answers null but stays cached, so a later load with the
        // fitting type still gets the same instance. An entry whose object is gone falls through
        // and is read again.
        if (object) return object->GetType().IsA(type) ? object : nullptr;
    }
    Index(cache);
    const auto file = cache.index.find(path);
    if (file == cache.index.end()) return nullptr;
    try {
        const std::shared_ptr<const JsonValue> document =
            ReadAheadOrRead(cache, path, file->second);
        cache.loading.insert(std::string(path));
        // Takes the path out of `loading` on every way out, an exception included; a path left
        // behind would make later references to it look like a cycle.
        struct Done {
            Cache& cache;
            std::string path;
            ~Done() { cache.loading.erase(path); }
        } done{cache, std::string(path)};
        // The object is named by the last part of its path, so "Core/Manager" gives "Manager".
        // Resources that its fields name are loaded and cached inside this call, before the asset
        // itself is.
        Object* object = ReadDataAsset(*document, file->second.string(),
                                       fs::path(std::string(path)).filename().string(), true);
        // Stored before the type is checked, so a request for the wrong class does not cause a
        // second read.
        cache.loaded[std::string(path)] = Ref<Object>(object);
        return object->GetType().IsA(type) ? object : nullptr;
    } catch (const AssetError& error) {
        Log::Error(error.what(), "Resources");
        return nullptr;
    }
}

Object* Resources::ReadDataAsset(const JsonValue& document, std::string_view source,
                                 std::string name, bool strict) {
    const JsonValue* typeName = document.Find("type");
    if (!typeName) throw AssetError(std::string(source) + ": a data asset needs a 'type'");
    const TypeInfo* assetType = TypeRegistry::Find(typeName->Text());
    if (!assetType || !assetType->IsObject()) {
        throw AssetError(std::string(source) + ":" + std::to_string(typeName->Line()) + ": " +
                         (assetType ? "'" + typeName->Text() + "' is not a data asset type"
                                    : TypeRegistry::WhyNotFound(typeName->Text())));
    }
    auto* object = static_cast<Object*>(assetType->Create());
    if (!object)
        throw AssetError(std::string(source) + ": type '" + typeName->Text() + "' cannot be made");
    object->SetName(std::move(name));
    object->SetOutlivesScenes();  // kept by the cache for the process
    // Edited as a copy, since the document is const and may be shared. `type` and `labels`
    // describe the asset and are not fields, so a strict read would refuse them as unknown keys.
    JsonValue fields = document;
    fields.Remove("type");
    fields.Remove("labels");
    try {
        JsonReadOptions options;
        options.source = std::string(source);
        options.resolveRef = ResolveResourceRef;
        options.rejectUnknownKeys = strict;
        ReadRecord(fields, *assetType, object, options);
    } catch (const JsonError& error) {
        // The half-filled object is destroyed before the error goes on, and the error becomes an
        // AssetError, the kind LoadBuiltIn catches and logs.
        Object::DestroyImmediate(object);
        throw AssetError(error.what());
    }
    return object;
}

Task<void> Resources::ReadAheadAsync(std::vector<std::shared_ptr<const JsonValue>> documents) {
    // Data assets name one another only a few levels deep; the bound ends a cycle of names.
    constexpr int kMaxRounds = 8;
    std::set<std::string> asked;
    // Each round reads the assets named by the documents of the round before. If a document names
    // A, A names B and B names nothing, the rounds read A, then B, and the third finds nothing due
    // and stops.
    for (int round = 0; round < kMaxRounds && !documents.empty(); ++round) {
        Cache& cache = TheCache();
        Index(cache);
        std::vector<std::pair<std::string, fs::path>> due;
        for (const auto& document : documents) CollectDataAssets(cache, *document, asked, due);
        documents.clear();
        if (due.empty()) break;
        using Parsed = std::vector<std::pair<std::string, ParsedFile>>;
        // The worker gets its own copy of `due`. The main thread may load assets while this waits,
        // so the cache is looked at afresh afterwards.
        Parsed parsed =
            co_await Workers::Run<Parsed>(WorkerPool::Compute, [due] { return ParseEach(due); });
        Cache& after = TheCache();
        for (auto& [path, file] : parsed) {
            if (after.loaded.contains(path)) continue;  // loaded while it was read
            // The document is shared with the next round before `file` is moved into the cache;
            // the other way round it would be taken from a moved-from value.
            documents.push_back(file.document);
            after.readAhead.insert_or_assign(path, std::move(file));
        }
    }
}

void Resources::Check(const fs::path& file) {
    const JsonValue document = AssetDatabase::ReadYaml(file);
    // Only the checked asset is destroyed again; the resources its fields name were fetched
    // through Load and stay loaded.
    Object::DestroyImmediate(ReadDataAsset(
        document, file.string(), fs::path(file).replace_extension().filename().string(), true));
}

std::vector<Object*> Resources::LoadAll(std::string_view folder, const TypeInfo& type) {
    Cache& cache = TheCache();
    Index(cache);
    std::string prefix(folder);
    // The closing slash keeps "Core" from matching "CoreExtras/Menu". An empty folder gives an
    // empty prefix, which matches every key.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> paths;
    for (const auto& [key, file] : cache.index) {
        if (key.rfind(prefix, 0) == 0 && file.extension() == ".yaml") paths.push_back(key);
    }
    std::vector<Object*> found;
    // Each data asset below the folder is loaded, subfolders included, whatever its class; those
    // of another class are left out of the answer but remain cached.
    for (const std::string& key : paths) {
        if (Object* object = Load(key, type)) found.push_back(object);
    }
    return found;
}

std::vector<std::string> Resources::PathsWithLabel(std::string_view label) {
    Cache& cache = TheCache();
    Index(cache);
    IndexLabels(cache);
    const auto found = cache.labels.find(label);
    return found == cache.labels.end() ? std::vector<std::string>{} : found->second;
}

bool Resources::Exists(std::string_view path) {
    Index(TheCache());
    return TheCache().index.count(path) > 0;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    Index(TheCache());
    // Looked up by index key, so a plain file needs its extension here, and a YAML file is found
    // without one and answers its raw text.
    const auto file = TheCache().index.find(path);
    if (file == TheCache().index.end()) return std::nullopt;
    std::ifstream stream(file->second, std::ios::binary);
    if (!stream) return std::nullopt;
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

void Resources::Unload() {
    Cache& cache = TheCache();
    // The objects are destroyed before the map lets go of its references to them.
    for (auto& [path, object] : cache.loaded) Object::DestroyImmediate(object.Get());
    cache.loaded.clear();
    cache.index.clear();
    // Reset together with the map; were it left set, Index would return at once and every later
    // lookup would miss.
    cache.indexed = false;
    cache.labels.clear();
    cache.labelled = false;
    cache.readAhead.clear();
}

std::string Resources::ResolveReference(const FieldInfo& field, const JsonValue& value,
                                        void* slot) {
    return ResolveResourceRef(field, value, slot);
}

}  // namespace engine
