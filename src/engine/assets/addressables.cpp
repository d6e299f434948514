/*
 * Caches sprites and prefabs by address and counts the holds on them: loading one adds a hold,
 * `Release` takes one back, and the last release destroys the asset. A prefab asset wraps a hidden
 * template that instances are copied from, and an instance holds its prefab until its root is
 * destroyed. The asynchronous prefab load does its reading ahead first and then goes through the
 * same `LoadPrefab` as the synchronous one. The tables are shared static state without a lock. The
 * label and typed loads at the end go through `Resources` and `Content` instead and take no holds.
 */
#include "engine/assets/addressables.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_store.h"
#include "engine/assets/parsed_files.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// The hold an instance keeps on its prefab, owned by the instance's root, so that it is given
/// back when the instance goes, however it goes.
class InstanceHold final : public Object {
public:
    explicit InstanceHold(PrefabAsset& prefab) : prefab(&prefab) {}
    Ref<PrefabAsset> prefab;

private:
    void OnDestroyed() override;
};

// Packs both halves of the handle into one key: slot 3 with generation 2 gives 0x300000002. The
// generation keeps a later object in the same slot from matching an older entry.
uint64_t KeyOf(ObjectHandle handle) { return uint64_t(handle.slot) << 32 | handle.generation; }

struct PrefabEntry {
    Ref<PrefabAsset> asset;
    // The files the prefab was built from, with their stamps at that time; a differing stamp makes
    // the next load build anew.
    std::vector<std::pair<fs::path, FileStamp>> files;
};

struct Tables {
    std::unordered_map<std::string, Ref<SpriteAsset>> sprites;
    std::unordered_map<std::string, PrefabEntry> prefabs;
    std::unordered_map<uint64_t, Ref<InstanceHold>> instances;  // by the instance root
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

// Undoes what `PrefabAsset::Instantiate` set up: the table entry goes, then the hold. If that was
// the last hold, the prefab and its template are destroyed here too.
void InstanceHold::OnDestroyed() {
    if (Object* root = Owner()) TheTables().instances.erase(KeyOf(root->Handle()));
    Addressables::Release(Ref<LoadedAsset>(prefab));
}

// Takes fresh stamps on each call, so even a load answered from the cache looks at the files on
// disk.
bool Unchanged(const PrefabEntry& entry) {
    return std::all_of(entry.files.begin(), entry.files.end(),
                       [](const auto& file) { return FileStamp::Of(file.first) == file.second; });
}

/// The loaded prefab at `address` while it is alive and its files are as they were read.
PrefabAsset* LoadedPrefab(const std::string& address) {
    auto& prefabs = TheTables().prefabs;
    const auto found = prefabs.find(address);
    if (found == prefabs.end()) return nullptr;
    if (found->second.asset && Unchanged(found->second)) return found->second.asset.Get();
    // Gone, or changed on disk: whoever still holds the old one keeps it.
    prefabs.erase(found);
    return nullptr;
}

/// A template built under no scene that is loaded, so that searches, drawing and scene loads
/// pass it by.
AssetDatabase::BuiltPrefab BuildTemplate(std::string_view address) {
    AssetDatabase::BuiltPrefab built = AssetDatabase::BuildPrefab(address);
    built.root->SetHideFlags(HideFlags::HideAndDontSave);
    SceneManager::MoveToScene(*built.root, SceneManager::PersistentScene());
    return built;
}

/// Adds every text of `value`, at any depth, to `texts`.
void CollectTexts(const JsonValue& value, std::vector<std::string>& texts) {
    if (value.IsArray()) {
        for (const JsonValue& item : value.Items()) CollectTexts(item, texts);
    } else if (value.IsObject()) {
        for (const auto& [key, member] : value.Members()) CollectTexts(member, texts);
    } else if (value.IsString() && !value.Text().empty()) {
        texts.push_back(value.Text());
    }
}

// The parameters are taken by value because the coroutine still needs them after it has been
// suspended.
Task<PrefabHandle> LoadAfterParsing(std::string address, fs::path file) {
    // The prefabs it names (its slots' and children's) are parsed with it, as they are built
    // with it.
    const std::vector<ParsedFile> parsed =
        co_await ParsedFiles::ReadWithNamedAsync(std::move(file));
    // The data assets its fields name are parsed off the game's thread too, and the sprites
    // they name rasterised there, so that building it and its first frame read no file.
    std::vector<std::shared_ptr<const JsonValue>> documents;
    std::vector<std::string> texts;
    for (const ParsedFile& one : parsed) {
        documents.push_back(one.document);
        // Gathers all non-empty strings, not just sprite names, as nothing here tells them apart.
        CollectTexts(*one.document, texts);
    }
    co_await Resources::ReadAheadAsync(std::move(documents));
    co_await render::SpriteLibrary::PrepareAsync(std::move(texts));
    // Looks in the cache again, so when two loads of one address overlap, the later one finds the
    // asset the earlier one made and only adds a hold.
    co_return Addressables::LoadPrefab(address);
}

/// A sprite that a downloaded bundle holds, added to the library under its address. Throws
/// ContentError when its bundle is not on the device or is refused.
const render::Sprite* SpriteFromContent(const std::string& address) {
    const auto entry = Content::Load(address);
    if (!entry || !entry->name.ends_with(".svg")) return nullptr;
    return &render::SpriteLibrary::Shared().AddSvg(address, entry->bytes);
}

}  // namespace

LoadedAsset::LoadedAsset(std::string address) : _address(std::move(address)) {
    SetName(_address);
    SetOutlivesScenes();  // the cache frees it with its last release
}

SpriteAsset::SpriteAsset(std::string address, const render::Sprite& sprite)
    : LoadedAsset(std::move(address)), _sprite(&sprite) {}

PrefabAsset::PrefabAsset(std::string address, SceneObject& built, bool active)
    : LoadedAsset(std::move(address)), _template(&built), _active(active) {}

// The template belongs to the asset and goes with it; copies already made are separate objects.
void PrefabAsset::OnDestroyed() { Object::DestroyImmediate(_template.Get()); }

// Builds the template again from the address if it was destroyed while the asset lived on.
// `_active` is refreshed with it, so callers must read that only after this call.
SceneObject& PrefabAsset::EnsureTemplate() const {
    if (!_template) {
        AssetDatabase::BuiltPrefab built = BuildTemplate(Address());
        _template = built.root;
        _active = built.active;
    }
    return *_template;
}

SceneObject& PrefabAsset::Instantiate(Transform* parent) {
    SceneObject& copy = SceneObject::Instantiate(EnsureTemplate(), parent);
    copy.SetName(_template->Name());
    copy.SetHideFlags(HideFlags::None);
    auto& hold = New<InstanceHold>(*this);
    hold.SetOwner(&copy);
    TheTables().instances[KeyOf(copy.Handle())] = &hold;
    // Paired with the release in `InstanceHold::OnDestroyed`. One load and two instances make 3
    // holds; destroying both instances leaves 1, and the asset stays loaded.
    Addressables::Hold(*this);
    // Comes last, so that whatever activation sets off finds the instance named, registered and
    // holding its prefab.
    copy.SetActive(_active);
    return copy;
}

SpriteAsset& Addressables::LoadSprite(const AssetReference& reference) {
    // Indexing creates an empty entry for an unknown address, which is why the failure path below
    // erases it before throwing.
    Ref<SpriteAsset>& loaded = TheTables().sprites[reference.address];
    if (!loaded) {
        const render::Sprite* sprite = render::SpriteLibrary::Shared().Find(reference.address);
        // The library is asked first; downloaded content is tried only for a valid key that the
        // library does not know.
        if (!sprite && reference.RuntimeKeyIsValid()) sprite = SpriteFromContent(reference.address);
        if (!sprite || !reference.RuntimeKeyIsValid()) {
            TheTables().sprites.erase(reference.address);
            throw AssetError("no sprite at the address \"" + reference.address + "\"");
        }
        loaded = &New<SpriteAsset>(reference.address, *sprite);
    }
    Hold(*loaded);
    return *loaded;
}

void Addressables::Hold(LoadedAsset& asset) { ++asset._holds; }

void Addressables::Release(const Ref<LoadedAsset>& asset) {
    LoadedAsset* held = asset.Get();
    // A reference whose asset is gone, or an asset without holds, is ignored, so the count never
    // drops below zero.
    if (!held || held->_holds <= 0) return;
    if (--held->_holds > 0) return;
    Tables& tables = TheTables();
    // The address alone is not enough: after a file change the table may hold a newer asset under
    // it, or none. Comparing the pointers keeps the release of an old asset from dropping the new
    // one's entry.
    if (const auto sprite = tables.sprites.find(held->Address());
        sprite != tables.sprites.end() && sprite->second.Get() == held)
        tables.sprites.erase(sprite);
    if (const auto prefab = tables.prefabs.find(held->Address());
        prefab != tables.prefabs.end() && prefab->second.asset.Get() == held)
        tables.prefabs.erase(prefab);
    Object::DestroyImmediate(held);
}

// Counts only the assets now in the tables. A prefab replaced after a file change no longer adds
// its holds, though its holders still keep it alive.
int Addressables::LoadCount(std::string_view address) {
    const Tables& tables = TheTables();
    int holds = 0;
    if (const auto sprite = tables.sprites.find(std::string(address));
        sprite != tables.sprites.end() && sprite->second)
        holds += sprite->second->Holds();
    if (const auto prefab = tables.prefabs.find(std::string(address));
        prefab != tables.prefabs.end() && prefab->second.asset)
        holds += prefab->second.asset->Holds();
    return holds;
}

PrefabHandle Addressables::LoadPrefab(std::string_view address) {
    const std::string key(address);
    if (PrefabAsset* loaded = LoadedPrefab(key)) {
        Hold(*loaded);
        return PrefabHandle(*loaded);
    }
    AssetDatabase::BuiltPrefab built = BuildTemplate(address);
    auto& asset = New<PrefabAsset>(key, *built.root, built.active);
    TheTables().prefabs[key] = PrefabEntry{&asset, std::move(built.files)};
    // A new asset starts without holds, so this one makes the count 1, to be given back by a
    // matching release.
    Hold(asset);
    return PrefabHandle(asset);
}

Task<PrefabHandle> Addressables::LoadPrefabAsync(std::string address) {
    if (PrefabAsset* loaded = LoadedPrefab(address)) {
        Hold(*loaded);
        return Task<PrefabHandle>::FromResult(PrefabHandle(*loaded));
    }
    const auto file = AssetDatabase::FileOf(address);
    if (!file) {
        // An unknown address is reported through the task, so the caller meets the error when
        // awaiting it and not at the call.
        return Task<PrefabHandle>::FromException(
            std::make_exception_ptr(AssetError("Instantiate: unknown asset '" + address + "'")));
    }
    return LoadAfterParsing(std::move(address), *file);
}

SceneObject& Addressables::Instantiate(std::string_view address, Transform* parent) {
    PrefabHandle prefab = LoadPrefab(address);
    return prefab->Instantiate(parent);
}

Task<Ref<SceneObject>> Addressables::InstantiateAsync(std::string address, Ref<Transform> parent) {
    // Noted before the wait, because the parent may be destroyed during it. Afterwards an empty
    // reference alone could not tell "no parent wanted" from "parent gone"; in the second case no
    // instance is made.
    const bool underParent = bool(parent);
    PrefabHandle prefab = co_await LoadPrefabAsync(std::move(address));
    if (underParent && !parent) co_return Ref<SceneObject>();
    co_return Ref<SceneObject>(prefab->Instantiate(parent.Get()));
}

bool Addressables::ReleaseInstance(SceneObject& instance) {
    auto& instances = TheTables().instances;
    // Only roots made by `PrefabAsset::Instantiate` are in the table; any other object is left
    // alone. The entry is not erased here, as `InstanceHold::OnDestroyed` does that however the
    // instance ends.
    if (!instances.contains(KeyOf(instance.Handle()))) return false;
    Object::Destroy(&instance);
    return true;
}

void Addressables::Forget() {
    // Drops only the lookup entries. Assets still held live on, and their last release destroys
    // them even though no entry is found.
    TheTables().prefabs.clear();
    ParsedFiles::Clear();
}

REGISTER_TYPE(AssetReference) { type.Field("address", &AssetReference::address); }

}  // namespace engine

namespace engine {

Task<Addressables::Locations> Addressables::LoadResourceLocationsAsync(std::string label) {
    Locations locations;
    locations.paths = Resources::PathsWithLabel(label);
    // Set even when no path carries the label, so an empty list is a success too.
    locations.succeeded = true;
    return Task<Locations>::FromResult(std::move(locations));
}

Task<Addressables::LoadedAssets> Addressables::LoadAssetsAsync(std::string label,
                                                               const TypeInfo* type) {
    LoadedAssets loaded;
    if (!type) {
        loaded.error = "no type to load the label '" + label + "' as";
        return Task<LoadedAssets>::FromResult(std::move(loaded));
    }
    for (const std::string& path : Resources::PathsWithLabel(label)) {
        Object* asset = Resources::Load(path, *type);
        if (!asset) {
            loaded.error = "the asset '" + path + "' of the label '" + label +
                           "' is not a readable " + type->FullName();
            // All or nothing: one unreadable asset discards those already gathered, and the error
            // names its path.
            loaded.result.clear();
            return Task<LoadedAssets>::FromResult(std::move(loaded));
        }
        loaded.result.push_back(asset);
    }
    loaded.succeeded = true;
    return Task<LoadedAssets>::FromResult(std::move(loaded));
}

Task<Object*> Addressables::LoadAssetAsync(std::string address, const TypeInfo* type) {
    // Waits a frame before anything else, so even a null type or an empty address is answered no
    // sooner.
    co_await NextFrame{};
    if (!type || address.empty()) co_return nullptr;
    if (Content::IsConfigured() && Content::Knows(address)) {
        Object* asset = Content::LoadAsset(address);
        // An address that the content knows is settled here: an asset of the wrong type gives null
        // and does not fall back to `Resources`.
        co_return asset && asset->GetType().IsA(*type) ? asset : nullptr;
    }
    co_return Resources::Load(address, *type);
}

}  // namespace engine
