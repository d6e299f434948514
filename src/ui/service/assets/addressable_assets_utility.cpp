/*
 * Loads assets and creates instances by address, and ties each load to the object that asked for
 * it. `LoadHeld` obtains a hold through `LoadCounted` and stores it in a `RequesterReleaser` on
 * the requester, whose destruction gives it back. `InstantiateObject` makes and places a copy, and
 * `TryReturnComponent` picks the wanted component from an instance. Failures are logged and come
 * back as null.
 */
#include "ui/service/assets/addressable_assets_utility.h"

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/transform.h"

namespace pellwick::addressables_essentials {

using engine::Ref;

void RequesterReleaser::AddHandler(Hold hold) { handles.push_back(std::move(hold)); }

void RequesterReleaser::Release(Hold& hold) {
    // A prefab hold has both fields set, since `asset` also points at the loaded prefab. Testing
    // the handle first gives such a hold back once, through the handle; a sprite hold has no
    // handle and goes back by its asset.
    if (hold.prefab)
        hold.prefab.Release();
    else
        engine::Addressables::Release(hold.asset);
    hold.asset = {};
}

void RequesterReleaser::OnDestroy() {
    for (Hold& hold : handles) Release(hold);
    handles.clear();
}

engine::Task<std::string> AddressableAssetsUtility::GetAddressFromAssetReferenceAsync(
    engine::AssetReference reference) {
    // An invalid reference gives an empty address, which `LoadHeld` and `InstantiateObject` both
    // refuse with a logged error.
    co_return reference.RuntimeKeyIsValid() ? reference.address : std::string();
}

namespace {

/// One counted hold on the asset at `address`; empty when it does not load.
engine::Task<RequesterReleaser::Hold> LoadCounted(std::string address, bool prefab) {
    RequesterReleaser::Hold hold;
    if (prefab) {
        hold.prefab = co_await engine::Addressables::LoadPrefabAsync(address);
        hold.asset = hold.prefab.Get();
    } else {
        hold.asset = &engine::Addressables::LoadSprite({address});
    }
    co_return hold;
}

}  // namespace

engine::Task<Ref<engine::LoadedAsset>> AddressableAssetsUtility::LoadHeld(
    std::string address, Ref<engine::SceneObject> requester, bool prefab) {
    if (address.empty()) {
        engine::Log::Error("Address is null or empty!");
        co_return Ref<engine::LoadedAsset>();
    }
    RequesterReleaser::Hold hold;
    try {
        hold = co_await LoadCounted(address, prefab);
    } catch (const std::exception&) {
        // A load that throws is turned into an empty hold, so it meets the same test and message
        // as one that yields nothing.
        hold = {};
    }
    if (!hold.asset) {
        engine::Log::Error("Addressables failed loading asset at address [" + address + "]");
        co_return Ref<engine::LoadedAsset>();
    }
    // The requester can be destroyed while the load is awaited. Nothing would then be left to give
    // the hold back later, so it is given back here.
    if (!requester) {
        RequesterReleaser::Release(hold);
        co_return Ref<engine::LoadedAsset>();
    }
    // One releaser per requester gathers all its holds; it is added with the first load.
    auto* releaser = requester->GetComponent<RequesterReleaser>();
    if (!releaser) releaser = &requester->AddComponent<RequesterReleaser>();
    // Taken before the hold is moved into the releaser, after which `hold` can no longer be relied
    // on for the result.
    Ref<engine::LoadedAsset> asset = hold.asset;
    releaser->AddHandler(std::move(hold));
    co_return asset;
}

engine::Task<Ref<engine::SceneObject>> AddressableAssetsUtility::InstantiateObject(
    std::string address, Placement placement) {
    if (address.empty()) {
        engine::Log::Error("Address is null or empty!");
        co_return Ref<engine::SceneObject>();
    }
    Ref<engine::SceneObject> instance;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(address, placement.parent);
    } catch (const std::exception&) {
        instance = {};
    }
    if (!instance) {
        engine::Log::Error("Addressables failed loading asset at address [" + address + "]");
        co_return Ref<engine::SceneObject>();
    }
    engine::Transform& transform = instance->GetTransform();
    // An explicit position and rotation take precedence over `worldPositionStays`.
    if (placement.placed) {
        transform.SetPosition(placement.position);
        transform.SetRotation(placement.rotation);
    } else if (placement.worldPositionStays && placement.parent) {
        // The engine places a copy in its parent's space; keep the template's world placement.
        const glm::vec3 local = transform.LocalPosition();
        // With a plain parent at x = 10 and a template at x = 2, the fresh copy stands at world x
        // = 12. Detaching and setting the position brings it to 2, and attaching it again with its
        // world placement kept leaves it at 2, with local x = -8.
        transform.SetParent(nullptr, false);
        transform.SetPosition(local);
        transform.SetParent(placement.parent.Get(), true);
    }
    co_return instance;
}

// Finds the component on an instance and marks the instance with an `InstanceReleaser`, at most
// once. When the component is missing, the instance is neither marked nor destroyed;
// `templateForm` only chooses the wording of the error.
engine::Component* AddressableAssetsUtility::TryReturnComponent(engine::SceneObject* instance,
                                                                const engine::TypeInfo& type,
                                                                const std::string& source,
                                                                bool templateForm) {
    engine::Component* component = instance ? instance->GetComponent(type) : nullptr;
    if (component) {
        if (!instance->GetComponent<InstanceReleaser>()) instance->AddComponent<InstanceReleaser>();
        return component;
    }
    if (templateForm) {
        engine::Log::Error(fmt::format("{0} failed: Component [{1}] is null", source, type.Name()));
    } else {
        engine::Log::Error(
            fmt::format("{0} failed: Valid Result? {1}, ", source, instance ? "True" : "False") +
            fmt::format("Found component of type {0}? {1}", type.FullName(), "False"));
    }
    return nullptr;
}

REGISTER_TYPE(RequesterReleaser, engine::Behaviour) {}
REGISTER_TYPE(InstanceReleaser, engine::Behaviour) {}

}  // namespace pellwick::addressables_essentials
