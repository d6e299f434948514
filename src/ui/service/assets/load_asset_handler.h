#pragma once

#include <string>
#include <type_traits>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "ui/service/assets/asset_releasers.h"

namespace pellwick::addressables_essentials {

/// Loads bound to a requester: each completed load is added to the requester's
/// `RequesterReleaser` and given back when the requester is destroyed; a load that completes
/// after its requester went is given back at once and answers null. `T` is
/// `engine::SpriteAsset` or `engine::PrefabAsset`; the template forms answer a component of the
/// loaded prefab's root. Reached through `AddressableAssetsUtility`. Main thread only.
class LoadAssetHandler {
public:
    template <class T>
    static engine::Task<engine::Ref<T>> LoadAssetAsync(std::string address,
                                                       engine::Ref<engine::SceneObject> requester) {
        engine::Ref<engine::LoadedAsset> asset =
            co_await LoadHeld(std::move(address), std::move(requester), IsPrefab<T>());
        co_return engine::Ref<T>(dynamic_cast<T*>(asset.Get()));
    }
    template <class T>
    static engine::Task<engine::Ref<T>> LoadAssetAsync(engine::AssetReference reference,
                                                       engine::Ref<engine::SceneObject> requester) {
        std::string address = co_await GetAddressFromAssetReferenceAsync(std::move(reference));
        co_return co_await LoadAssetAsync<T>(std::move(address), std::move(requester));
    }
    template <class T>
    static void LoadAsset(std::string address, engine::Ref<engine::SceneObject> requester,
                          engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(LoadBridge<T>(
            LoadAssetAsync<T>(std::move(address), requester), requester, std::move(callback)));
    }
    template <class T>
    static void LoadAsset(engine::AssetReference reference,
                          engine::Ref<engine::SceneObject> requester,
                          engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(LoadBridge<T>(
            LoadAssetAsync<T>(std::move(reference), requester), requester, std::move(callback)));
    }

    /// The component `T` of a prefab's template, its load bound to the requester (kept even
    /// when the component is missing).
    template <class T>
    static engine::Task<engine::Ref<T>> LoadTemplateAsync(
        std::string address, engine::Ref<engine::SceneObject> requester) {
        engine::Ref<engine::LoadedAsset> asset =
            co_await LoadHeld(std::move(address), std::move(requester), true);
        auto* prefab = dynamic_cast<engine::PrefabAsset*>(asset.Get());
        const engine::SceneObject* root = prefab ? &prefab->Template() : nullptr;
        co_return engine::Ref<T>(root ? root->GetComponent<T>() : nullptr);
    }
    template <class T>
    static engine::Task<engine::Ref<T>> LoadTemplateAsync(
        AssetReferenceTemplate<T> reference, engine::Ref<engine::SceneObject> requester) {
        std::string address = co_await GetAddressFromAssetReferenceAsync(std::move(reference));
        co_return co_await LoadTemplateAsync<T>(std::move(address), std::move(requester));
    }
    template <class T>
    static void LoadTemplate(std::string address, engine::Ref<engine::SceneObject> requester,
                             engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(LoadBridge<T>(
            LoadTemplateAsync<T>(std::move(address), requester), requester, std::move(callback)));
    }
    template <class T>
    static void LoadTemplate(AssetReferenceTemplate<T> reference,
                             engine::Ref<engine::SceneObject> requester,
                             engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(LoadBridge<T>(
            LoadTemplateAsync<T>(std::move(reference), requester), requester, std::move(callback)));
    }

    /// The address a reference names; the empty text when it names none.
    static engine::Task<std::string> GetAddressFromAssetReferenceAsync(
        engine::AssetReference reference);

    /// The untyped load the typed forms share: one counted hold on the sprite or prefab at
    /// `address`, handed to the requester's releaser.
    static engine::Task<engine::Ref<engine::LoadedAsset>> LoadHeld(
        std::string address, engine::Ref<engine::SceneObject> requester, bool prefab);
    /// Logs a load or instantiation from `address` that gave nothing, with the failure's own
    /// text when it threw (`cause` empty when it did not).
    static void LogLoadFailure(const std::string& address, const std::string& cause);

private:
    template <class T>
    static constexpr bool IsPrefab() {
        return std::is_same_v<T, engine::PrefabAsset>;
    }
    /// Calls back with the load's answer unless the requester went meanwhile.
    template <class T>
    static engine::Task<void> LoadBridge(engine::Task<engine::Ref<T>> load,
                                         engine::Ref<engine::SceneObject> requester,
                                         engine::Callback<void(T*)> callback) {
        engine::Ref<T> result = co_await std::move(load);
        if (requester && callback) callback(result.Get());
    }
};

}  // namespace pellwick::addressables_essentials
