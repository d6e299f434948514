#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"

namespace pellwick::addressables_essentials {

struct AddressablesEssentialsVersion {
    static constexpr const char* Version = "1.2.9";
};

/// Where an instance goes: under `parent` (keeping its world placement or not), or at a
/// position and rotation under `parent`.
struct Placement {
    engine::Ref<engine::Transform> parent;
    bool worldPositionStays = false;
    bool placed = false;
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};

    static Placement Under(engine::Ref<engine::Transform> parent, bool worldPositionStays = false) {
        return {std::move(parent), worldPositionStays};
    }
    static Placement At(glm::vec3 position, glm::quat rotation,
                        engine::Ref<engine::Transform> parent = {}) {
        return {std::move(parent), false, true, position, rotation};
    }
};

/// A reference to a prefab whose root must carry a `T`.
template <class T>
struct AssetReferenceTemplate : engine::AssetReference {
    /// Checked by the asset check, not at run time.
    bool ValidateAsset(std::string_view) const { return false; }
};

/// A reference to a scene file.
struct AssetReferenceScene : engine::AssetReference {
    bool ValidateAsset(std::string_view path) const { return path.ends_with(".yaml"); }
};

/// The loads a requester holds, given back in the order they completed when it is destroyed.
class RequesterReleaser : public engine::Behaviour {
public:
    /// One hold: a prefab's handle, or a sprite load not given back yet.
    struct Hold {
        engine::Ref<engine::LoadedAsset> asset;
        engine::PrefabHandle prefab;
    };
    void AddHandler(Hold hold);
    size_t Count() const { return handles.size(); }
    /// Gives one hold back.
    static void Release(Hold& hold);

protected:
    void OnDestroy() override;

private:
    REFLECT(RequesterReleaser);
    std::vector<Hold> handles;
};

/// Marks an instance made by address. The engine counts the instance as a hold on its prefab
/// and gives that hold back as the object goes, so the release needs nothing more from here.
class InstanceReleaser : public engine::Behaviour {
private:
    REFLECT(InstanceReleaser);
};

/// Loads assets bound to a requester and instances that release themselves. A load is given
/// back when its requester is destroyed, and at once when the requester is gone by the time it
/// completes (the answer is then null). Failures are logged and answer null: "Address is null
/// or empty!", "Addressables failed loading asset at address [<address>]", and for an instance
/// without the component asked for, the object stays in the scene. The callback forms call
/// back only while the requester lives and log a failure of their task. `T` is
/// `engine::SpriteAsset` or `engine::PrefabAsset` for loads, a component for templates and
/// instances. No cache or count of its own: the engine counts every hold. Main thread only.
class AddressableAssetsUtility {
public:
    template <class T>
    static engine::Task<engine::Ref<T>> LoadAssetAsync(std::string address,
                                                       engine::Ref<engine::SceneObject> requester);
    template <class T>
    static engine::Task<engine::Ref<T>> LoadAssetAsync(engine::AssetReference reference,
                                                       engine::Ref<engine::SceneObject> requester);
    template <class T>
    static void LoadAsset(std::string address, engine::Ref<engine::SceneObject> requester,
                          engine::Callback<void(T*)> callback);

    /// The component `T` of a prefab's template, its load bound to the requester (kept even
    /// when the component is missing).
    template <class T>
    static engine::Task<engine::Ref<T>> LoadTemplateAsync(
        std::string address, engine::Ref<engine::SceneObject> requester);
    template <class T>
    static void LoadTemplate(std::string address, engine::Ref<engine::SceneObject> requester,
                             engine::Callback<void(T*)> callback);

    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateAssetAsync(std::string address,
                                                              Placement placement = {});
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateAssetAsync(engine::AssetReference reference,
                                                              Placement placement = {});
    template <class T>
    static void InstantiateAsset(std::string address, Placement placement,
                                 engine::Callback<void(T*)> callback);
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateTemplateAsync(std::string address,
                                                                 Placement placement = {});
    template <class T>
    static void InstantiateTemplate(std::string address, Placement placement,
                                    engine::Callback<void(T*)> callback);

    /// The address a reference names; the empty text when it names none.
    static engine::Task<std::string> GetAddressFromAssetReferenceAsync(
        engine::AssetReference reference);

    // The untyped steps the typed forms are made of.
    static engine::Task<engine::Ref<engine::LoadedAsset>> LoadHeld(
        std::string address, engine::Ref<engine::SceneObject> requester, bool prefab);
    static engine::Task<engine::Ref<engine::SceneObject>> InstantiateObject(std::string address,
                                                                            Placement placement);
    /// The component of `type` on the instance's root (given an `InstanceReleaser`), or null
    /// with the error that `templateForm` names.
    static engine::Component* TryReturnComponent(engine::SceneObject* instance,
                                                 const engine::TypeInfo& type,
                                                 const std::string& source, bool templateForm);

private:
    template <class T>
    static constexpr bool IsPrefab() {
        return std::is_same_v<T, engine::PrefabAsset>;
    }
    template <class T>
    static engine::Task<void> LoadBridge(std::string address,
                                         engine::Ref<engine::SceneObject> requester,
                                         engine::Callback<void(T*)> callback, bool asTemplate);
    template <class T>
    static engine::Task<void> InstantiateBridge(std::string address, Placement placement,
                                                engine::Callback<void(T*)> callback,
                                                bool asTemplate);
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
engine::Task<engine::Ref<T>> AddressableAssetsUtility::LoadAssetAsync(
    std::string address, engine::Ref<engine::SceneObject> requester) {
    engine::Ref<engine::LoadedAsset> asset =
        co_await LoadHeld(std::move(address), std::move(requester), IsPrefab<T>());
    co_return engine::Ref<T>(dynamic_cast<T*>(asset.Get()));
}

template <class T>
engine::Task<engine::Ref<T>> AddressableAssetsUtility::LoadAssetAsync(
    engine::AssetReference reference, engine::Ref<engine::SceneObject> requester) {
    std::string address = co_await GetAddressFromAssetReferenceAsync(std::move(reference));
    engine::Ref<engine::LoadedAsset> asset =
        co_await LoadHeld(std::move(address), std::move(requester), IsPrefab<T>());
    co_return engine::Ref<T>(dynamic_cast<T*>(asset.Get()));
}

template <class T>
engine::Task<engine::Ref<T>> AddressableAssetsUtility::LoadTemplateAsync(
    std::string address, engine::Ref<engine::SceneObject> requester) {
    engine::Ref<engine::LoadedAsset> asset =
        co_await LoadHeld(std::move(address), std::move(requester), true);
    auto* prefab = dynamic_cast<engine::PrefabAsset*>(asset.Get());
    const engine::SceneObject* root = prefab ? &prefab->Template() : nullptr;
    co_return engine::Ref<T>(root ? root->GetComponent<T>() : nullptr);
}

template <class T>
engine::Task<void> AddressableAssetsUtility::LoadBridge(std::string address,
                                                        engine::Ref<engine::SceneObject> requester,
                                                        engine::Callback<void(T*)> callback,
                                                        bool asTemplate) {
    engine::Ref<T> result;
    if (asTemplate)
        result = co_await LoadTemplateAsync<T>(std::move(address), requester);
    else
        result = co_await LoadAssetAsync<T>(std::move(address), requester);
    if (requester && callback) callback(result.Get());
}

template <class T>
void AddressableAssetsUtility::LoadAsset(std::string address,
                                         engine::Ref<engine::SceneObject> requester,
                                         engine::Callback<void(T*)> callback) {
    extensions::TasksExtensions::HandleBackgroundException(
        LoadBridge<T>(std::move(address), std::move(requester), std::move(callback), false));
}

template <class T>
void AddressableAssetsUtility::LoadTemplate(std::string address,
                                            engine::Ref<engine::SceneObject> requester,
                                            engine::Callback<void(T*)> callback) {
    extensions::TasksExtensions::HandleBackgroundException(
        LoadBridge<T>(std::move(address), std::move(requester), std::move(callback), true));
}

template <class T>
engine::Task<engine::Ref<T>> AddressableAssetsUtility::InstantiateAssetAsync(std::string address,
                                                                             Placement placement) {
    engine::Ref<engine::SceneObject> instance = co_await InstantiateObject(address, placement);
    co_return engine::Ref<T>(
        static_cast<T*>(TryReturnComponent(instance.Get(), engine::TypeOf<T>(), address, false)));
}

template <class T>
engine::Task<engine::Ref<T>> AddressableAssetsUtility::InstantiateAssetAsync(
    engine::AssetReference reference, Placement placement) {
    std::string address = co_await GetAddressFromAssetReferenceAsync(reference);
    engine::Ref<engine::SceneObject> instance = co_await InstantiateObject(address, placement);
    co_return engine::Ref<T>(
        static_cast<T*>(TryReturnComponent(instance.Get(), engine::TypeOf<T>(), address, false)));
}

template <class T>
engine::Task<engine::Ref<T>> AddressableAssetsUtility::InstantiateTemplateAsync(
    std::string address, Placement placement) {
    engine::Ref<engine::SceneObject> instance = co_await InstantiateObject(address, placement);
    co_return engine::Ref<T>(
        static_cast<T*>(TryReturnComponent(instance.Get(), engine::TypeOf<T>(), address, true)));
}

template <class T>
engine::Task<void> AddressableAssetsUtility::InstantiateBridge(std::string address,
                                                               Placement placement,
                                                               engine::Callback<void(T*)> callback,
                                                               bool asTemplate) {
    engine::Ref<T> result;
    if (asTemplate)
        result = co_await InstantiateTemplateAsync<T>(std::move(address), std::move(placement));
    else
        result = co_await InstantiateAssetAsync<T>(std::move(address), std::move(placement));
    if (callback) callback(result.Get());
}

template <class T>
void AddressableAssetsUtility::InstantiateAsset(std::string address, Placement placement,
                                                engine::Callback<void(T*)> callback) {
    extensions::TasksExtensions::HandleBackgroundException(
        InstantiateBridge<T>(std::move(address), std::move(placement), std::move(callback), false));
}

template <class T>
void AddressableAssetsUtility::InstantiateTemplate(std::string address, Placement placement,
                                                   engine::Callback<void(T*)> callback) {
    extensions::TasksExtensions::HandleBackgroundException(
        InstantiateBridge<T>(std::move(address), std::move(placement), std::move(callback), true));
}

}  // namespace pellwick::addressables_essentials
