/*
 * A static front for loading and instantiating by address or by reference, with no state of its
 * own. Calls come in two families, loads that name a requester and instances that take a
 * `Placement`, and each family has asset and template variants. Each variant exists as an
 * awaitable task and as a callback form. The type of the first argument selects the overload, and
 * arguments are taken by value and moved on to the handler, so a caller's temporaries need not
 * outlive the call.
 */
#pragma once

#include <string>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_object.h"
#include "ui/service/assets/asset_releasers.h"
#include "ui/service/assets/instantiate_asset_handler.h"
#include "ui/service/assets/load_asset_handler.h"

namespace pellwick::addressables_essentials {

/// The one entry for loading by address: every call goes unchanged to `LoadAssetHandler` (loads
/// bound to a requester, given back when it is destroyed and at once when it is gone by the time
/// the load completes) or `InstantiateAssetHandler` (instances that give their prefab back when
/// destroyed). Failures are logged and answer null: "Address is null or empty!", "Addressables
/// failed loading asset at address [<address>]", and for an instance without the component asked
/// for, the object stays in the scene. No cache or count of its own: the engine counts every
/// hold. Main thread only.
class AddressableAssetsUtility {
public:
    // Loads.
    template <class T>
    static engine::Task<engine::Ref<T>> LoadAssetAsync(std::string address,
                                                       engine::Ref<engine::SceneObject> requester) {
        // The handler's task is returned as it is, not awaited here, so this layer adds no
        // coroutine of its own. `T` appears in no parameter and has to be named by the caller.
        return LoadAssetHandler::LoadAssetAsync<T>(std::move(address), std::move(requester));
    }
    // Because `AssetReferenceTemplate` derives from `AssetReference`, it is accepted here too, but
    // only its base part is passed on.
    template <class T>
    static engine::Task<engine::Ref<T>> LoadAssetAsync(engine::AssetReference reference,
                                                       engine::Ref<engine::SceneObject> requester) {
        return LoadAssetHandler::LoadAssetAsync<T>(std::move(reference), std::move(requester));
    }
    // The callback receives a plain `T*`, where the task form yields a `Ref`. Code that keeps the
    // result for later should wrap it in a `Ref`, since a plain pointer cannot tell that its
    // object has been destroyed.
    template <class T>
    static void LoadAsset(std::string address, engine::Ref<engine::SceneObject> requester,
                          engine::Callback<void(T*)> callback) {
        LoadAssetHandler::LoadAsset<T>(std::move(address), std::move(requester),
                                       std::move(callback));
    }
    // `T` has to be named when a lambda is passed: the callback's type depends on `T`, and a
    // lambda gives the compiler nothing to deduce it from.
    template <class T>
    static void LoadAsset(engine::AssetReference reference,
                          engine::Ref<engine::SceneObject> requester,
                          engine::Callback<void(T*)> callback) {
        LoadAssetHandler::LoadAsset<T>(std::move(reference), std::move(requester),
                                       std::move(callback));
    }
    // The template variants are for a component `T` on a prefab's root; the result belongs to the
    // loaded template itself, not to a copy in the scene.
    template <class T>
    static engine::Task<engine::Ref<T>> LoadTemplateAsync(
        std::string address, engine::Ref<engine::SceneObject> requester) {
        return LoadAssetHandler::LoadTemplateAsync<T>(std::move(address), std::move(requester));
    }
    // `T` can be deduced from the reference, and naming a different one does not compile. Unlike
    // the reference's own `LoadAssetAsync`, whose hold lasts as long as the reference or a copy of
    // it, this load is bound to `requester`.
    template <class T>
    static engine::Task<engine::Ref<T>> LoadTemplateAsync(
        AssetReferenceTemplate<T> reference, engine::Ref<engine::SceneObject> requester) {
        return LoadAssetHandler::LoadTemplateAsync<T>(std::move(reference), std::move(requester));
    }
    template <class T>
    static void LoadTemplate(std::string address, engine::Ref<engine::SceneObject> requester,
                             engine::Callback<void(T*)> callback) {
        LoadAssetHandler::LoadTemplate<T>(std::move(address), std::move(requester),
                                          std::move(callback));
    }
    // Both the reference and the callback mention `T`, so they must agree on it.
    template <class T>
    static void LoadTemplate(AssetReferenceTemplate<T> reference,
                             engine::Ref<engine::SceneObject> requester,
                             engine::Callback<void(T*)> callback) {
        LoadAssetHandler::LoadTemplate<T>(std::move(reference), std::move(requester),
                                          std::move(callback));
    }

    // Instances.
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateAssetAsync(std::string address,
                                                              Placement placement = {}) {
        return InstantiateAssetHandler::InstantiateAssetAsync<T>(std::move(address),
                                                                 std::move(placement));
    }
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateAssetAsync(engine::AssetReference reference,
                                                              Placement placement = {}) {
        return InstantiateAssetHandler::InstantiateAssetAsync<T>(std::move(reference),
                                                                 std::move(placement));
    }
    // The placement comes before the callback and so has no default; pass `{}` for an instance
    // without a parent.
    template <class T>
    static void InstantiateAsset(std::string address, Placement placement,
                                 engine::Callback<void(T*)> callback) {
        InstantiateAssetHandler::InstantiateAsset<T>(std::move(address), std::move(placement),
                                                     std::move(callback));
    }
    template <class T>
    static void InstantiateAsset(engine::AssetReference reference, Placement placement,
                                 engine::Callback<void(T*)> callback) {
        InstantiateAssetHandler::InstantiateAsset<T>(std::move(reference), std::move(placement),
                                                     std::move(callback));
    }
    // Yields the `T` of the new instance, whereas `LoadTemplateAsync` yields the one on the shared
    // template. Changes made through this result therefore stay with that one copy.
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateTemplateAsync(std::string address,
                                                                 Placement placement = {}) {
        return InstantiateAssetHandler::InstantiateTemplateAsync<T>(std::move(address),
                                                                    std::move(placement));
    }
    // The typed reference fixes `T`, so a prefab reference declared for one component cannot be
    // instantiated as another by mistake.
    template <class T>
    static engine::Task<engine::Ref<T>> InstantiateTemplateAsync(
        AssetReferenceTemplate<T> reference, Placement placement = {}) {
        return InstantiateAssetHandler::InstantiateTemplateAsync<T>(std::move(reference),
                                                                    std::move(placement));
    }
    template <class T>
    static void InstantiateTemplate(std::string address, Placement placement,
                                    engine::Callback<void(T*)> callback) {
        InstantiateAssetHandler::InstantiateTemplate<T>(std::move(address), std::move(placement),
                                                        std::move(callback));
    }
    // As with the other callback forms, a lambda needs `T` spelled out even though the reference
    // carries it.
    template <class T>
    static void InstantiateTemplate(AssetReferenceTemplate<T> reference, Placement placement,
                                    engine::Callback<void(T*)> callback) {
        InstantiateAssetHandler::InstantiateTemplate<T>(std::move(reference), std::move(placement),
                                                        std::move(callback));
    }
};

}  // namespace pellwick::addressables_essentials
