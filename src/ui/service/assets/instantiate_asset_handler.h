#pragma once

#include <stdexcept>
#include <string>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "ui/service/assets/asset_releasers.h"
#include "ui/service/assets/load_asset_handler.h"

namespace pellwick::addressables_essentials {

/// Instances made from an address, answered as a component `T` of their root. The engine counts
/// each instance as a hold on its prefab and gives it back when the instance is destroyed; the
/// root is marked with an `InstanceReleaser`. An instance without `T` is logged, answers null
/// and stays in the scene; one whose parent is destroyed before its prefab has loaded is not
/// made and answers null, as a load whose requester went. Reached through
/// `AddressableAssetsUtility`. Main thread only.
class InstantiateAssetHandler {
public:
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateAssetAsync(std::string address,
                                                              Placement placement = {}) {
        engine::Ref<engine::SceneObject> instance = co_await InstantiateObject(address, placement);
        if (!instance && placement.ParentGone()) co_return engine::Ref<T>();
        co_return Typed<T>(instance.Get(), address, false);
    }
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateAssetAsync(engine::AssetReference reference,
                                                              Placement placement = {}) {
        std::string address =
            co_await LoadAssetHandler::GetAddressFromAssetReferenceAsync(std::move(reference));
        co_return co_await InstantiateAssetAsync<T>(std::move(address), std::move(placement));
    }
    /// Calls back with the instance's `T`, null included; a missing callback is a failure that
    /// the background log reports.
    template <class T>
    static void InstantiateAsset(std::string address, Placement placement,
                                 engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(
            Bridge<T>(InstantiateAssetAsync<T>(std::move(address), std::move(placement)),
                      std::move(callback), true));
    }
    /// The same from a reference; a missing callback is skipped.
    template <class T>
    static void InstantiateAsset(engine::AssetReference reference, Placement placement,
                                 engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(
            Bridge<T>(InstantiateAssetAsync<T>(std::move(reference), std::move(placement)),
                      std::move(callback), false));
    }

    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateTemplateAsync(std::string address,
                                                                 Placement placement = {}) {
        engine::Ref<engine::SceneObject> instance = co_await InstantiateObject(address, placement);
        if (!instance && placement.ParentGone()) co_return engine::Ref<T>();
        co_return Typed<T>(instance.Get(), address, true);
    }
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateTemplateAsync(
        AssetReferenceTemplate<T> reference, Placement placement = {}) {
        std::string address =
            co_await LoadAssetHandler::GetAddressFromAssetReferenceAsync(std::move(reference));
        co_return co_await InstantiateTemplateAsync<T>(std::move(address), std::move(placement));
    }
    /// Template forms skip a missing callback.
    template <class T>
    static void InstantiateTemplate(std::string address, Placement placement,
                                    engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(
            Bridge<T>(InstantiateTemplateAsync<T>(std::move(address), std::move(placement)),
                      std::move(callback), false));
    }
    template <class T>
    static void InstantiateTemplate(AssetReferenceTemplate<T> reference, Placement placement,
                                    engine::Callback<void(T*)> callback) {
        extensions::TasksExtensions::HandleBackgroundException(
            Bridge<T>(InstantiateTemplateAsync<T>(std::move(reference), std::move(placement)),
                      std::move(callback), false));
    }

    /// The untyped instantiate the typed forms share, placed as asked; null (logged) when the
    /// address is empty or names no prefab, and null without a word when the parent went
    /// while the prefab loaded.
    static engine::Task<engine::Ref<engine::SceneObject>> InstantiateObject(std::string address,
                                                                            Placement placement);
    /// The component of `type` on the instance's root, given an `InstanceReleaser`; null with
    /// the error that `templateForm` names when there is no instance or no such component.
    static engine::Component* TryReturnComponent(engine::SceneObject* instance,
                                                 const engine::TypeInfo& type,
                                                 const std::string& source, bool templateForm);
    /// Gives the component's object an `InstanceReleaser` unless it has one.
    static void TryAddInstanceReleaser(engine::Component& component);

private:
    template <class T>
    static engine::Ref<T> Typed(engine::SceneObject* instance, const std::string& source,
                                bool templateForm) {
        return engine::Ref<T>(static_cast<T*>(
            TryReturnComponent(instance, engine::TypeOf<T>(), source, templateForm)));
    }
    template <class T>
    static engine::Task<void> Bridge(engine::Task<engine::Ref<T>> instantiate,
                                     engine::Callback<void(T*)> callback, bool callbackRequired) {
        engine::Ref<T> result = co_await std::move(instantiate);
        if (callback)
            callback(result.Get());
        else if (callbackRequired)
            throw std::invalid_argument("InstantiateAsset was given no callback");
    }
};

}  // namespace pellwick::addressables_essentials
