#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace engine::render {
struct Sprite;
}

namespace engine {

class SceneObject;
class TypeInfo;
class Transform;

/// Names an asset by its address, to be loaded when it is needed.
struct AssetReference {
    std::string address;

    /// Whether the reference names anything.
    bool RuntimeKeyIsValid() const { return !address.empty(); }
    bool operator==(const AssetReference&) const = default;
};

/// An asset loaded by address and counted. It stays alive while any hold on it is kept (a load
/// not given back, an `AssetHandle`, an instance made from it); giving back the last hold
/// destroys it, a reference to it then tests as destroyed, and the next load makes a new one.
class LoadedAsset : public Object {
public:
    const std::string& Address() const { return _address; }
    /// The holds not given back yet.
    int Holds() const { return _holds; }

protected:
    explicit LoadedAsset(std::string address);

private:
    friend class Addressables;
    std::string _address;
    int _holds = 0;
};

/// A sprite loaded by address.
class SpriteAsset : public LoadedAsset {
public:
    const render::Sprite& Sprite() const { return *_sprite; }

private:
    friend class Addressables;
    template <class T, class... Args>
    friend T& New(Args&&...);
    SpriteAsset(std::string address, const render::Sprite& sprite);

    const render::Sprite* _sprite;
};

/// A prefab read and built once: an inactive template, kept outside the loaded scenes, that
/// instances are cloned from. Its files are not read again while it lives; a file changed on
/// disk since is read again by the next load.
class PrefabAsset : public LoadedAsset {
public:
    /// A copy of the template under `parent` (or at the root of the active scene), named and
    /// active as the prefab's file says. The copy holds the prefab until it is destroyed.
    SceneObject& Instantiate(Transform* parent = nullptr);
    /// The inactive template itself, for reading what an instance would be (positions, bounds,
    /// markers) without making one. Never change it.
    const SceneObject& Template() const { return EnsureTemplate(); }

private:
    friend class Addressables;
    template <class T, class... Args>
    friend T& New(Args&&...);
    PrefabAsset(std::string address, SceneObject& built, bool active);
    void OnDestroyed() override;
    /// The template, built anew when the scene that kept templates was reset (the end of a run
    /// or a test) while the asset lived on.
    SceneObject& EnsureTemplate() const;

    mutable Ref<SceneObject> _template;
    mutable bool _active;
};

/// One hold on a loaded asset. A copy holds once more; destroying the handle or `Release` gives
/// the hold back. A handle whose asset is gone tests false. Main thread only.
template <class T>
class AssetHandle {
public:
    AssetHandle() = default;
    AssetHandle(const AssetHandle& other);
    AssetHandle(AssetHandle&& other) noexcept : _asset(std::exchange(other._asset, {})) {}
    AssetHandle& operator=(AssetHandle other) noexcept;
    ~AssetHandle() { Release(); }

    T* Get() const { return _asset.Get(); }
    T* operator->() const { return _asset.operator->(); }
    T& operator*() const { return *_asset; }
    explicit operator bool() const { return bool(_asset); }

    /// Gives the hold back now; the handle is empty afterwards.
    void Release();

private:
    friend class Addressables;
    explicit AssetHandle(T& held) : _asset(&held) {}

    Ref<T> _asset;
};

using PrefabHandle = AssetHandle<PrefabAsset>;
using SpriteHandle = AssetHandle<SpriteAsset>;

/// Assets loaded by address and counted per asset: sprites ("core/coin" for
/// assets/core/sprites/coin.svg) and prefabs ("kit/card" for assets/kit/card.yaml). A prefab's
/// files are read once for all its instances; the asynchronous forms read and parse them on a
/// disk worker and build on the game's thread. Main thread only.
class Addressables {
public:
    /// The sprite at the reference's address, loaded now: the same object while it is held,
    /// counting one more hold. Throws AssetError naming the address when there is no sprite.
    static SpriteAsset& LoadSprite(const AssetReference& reference);
    /// Gives back one hold of any loaded asset; the last one destroys it. A dead asset, or one
    /// without holds, is ignored.
    static void Release(const Ref<LoadedAsset>& asset);
    /// The holds not given back yet of every asset at `address`.
    static int LoadCount(std::string_view address);

    /// The prefab at `address`, built now unless it is loaded. Throws AssetError naming file
    /// and line for a missing or malformed prefab, and keeps nothing then.
    static PrefabHandle LoadPrefab(std::string_view address);
    /// The same, with the prefab's files read and parsed off the game's thread.
    static Task<PrefabHandle> LoadPrefabAsync(std::string address);
    /// A copy of the prefab at `address` (see PrefabAsset::Instantiate).
    static SceneObject& Instantiate(std::string_view address, Transform* parent = nullptr);
    /// The same, loading the prefab off the game's thread when it is not loaded yet. Answers a
    /// null reference, making nothing, when `parent` was given and is gone by then.
    static Task<Ref<SceneObject>> InstantiateAsync(std::string address, Ref<Transform> parent = {});
    /// Destroys an instance made from an address; false, destroying nothing, for any other
    /// object.
    static bool ReleaseInstance(SceneObject& instance);

    /// Where the assets of a label are: the data-asset paths that carry it (Resources), in path
    /// order. Answers `succeeded` with no location for a label nothing carries.
    struct Locations {
        bool succeeded = false;
        std::vector<std::string> paths;
    };
    static Task<Locations> LoadResourceLocationsAsync(std::string label);
    /// Every data asset of a label as `type`, in path order. An asset that cannot be read or is
    /// of another type fails the whole load: `succeeded` false, `error` naming it, no result.
    struct LoadedAssets {
        bool succeeded = false;
        std::vector<Object*> result;
        std::string error;
    };
    static Task<LoadedAssets> LoadAssetsAsync(std::string label, const TypeInfo* type);

    /// The data asset at an address as `type`: from its content bundle when the content
    /// catalogue holds the address, else the game's resource at that path. Answers at the next
    /// frame, with null when neither has it or it is of another class; a bundle that is not on
    /// the device, is refused by its check or holds a malformed asset fails the task with the
    /// content store's error.
    static Task<Object*> LoadAssetAsync(std::string address, const TypeInfo* type);

    /// Forgets every loaded prefab and parsed file, so that the next load reads the assets
    /// folder again (a new assets root). Assets still held stay alive until given back.
    static void Forget();

private:
    template <class T>
    friend class AssetHandle;
    friend class PrefabAsset;
    static void Hold(LoadedAsset& asset);
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
AssetHandle<T>::AssetHandle(const AssetHandle& other) : _asset(other._asset) {
    if (T* held = _asset.Get()) Addressables::Hold(*held);
}

template <class T>
AssetHandle<T>& AssetHandle<T>::operator=(AssetHandle other) noexcept {
    std::swap(_asset, other._asset);
    return *this;
}

template <class T>
void AssetHandle<T>::Release() {
    if (T* held = std::exchange(_asset, {}).Get()) Addressables::Release(Ref<LoadedAsset>(held));
}

}  // namespace engine
