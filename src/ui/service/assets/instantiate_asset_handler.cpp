/*
 * Builds instances of prefabs from addresses and hands back a chosen component of the root.
 * InstantiateObject does the untyped work: it checks the address, awaits the engine, reports
 * failures and places the copy. The typed templates in the header pass its result to
 * TryReturnComponent, which finds the component and marks its object with a releaser. A failed
 * instantiation therefore logs twice, once in each step, unless the parent has gone.
 */
#include "ui/service/assets/instantiate_asset_handler.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/scene/transform.h"

namespace pellwick::addressables_essentials {

using engine::Ref;

engine::Task<Ref<engine::SceneObject>> InstantiateAssetHandler::InstantiateObject(
    std::string address, Placement placement) {
    if (address.empty()) {
        engine::Log::Error("Address is null or empty!");
        co_return Ref<engine::SceneObject>();
    }
    Ref<engine::SceneObject> instance;
    std::string cause;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(address, placement.parent);
    } catch (const std::exception& error) {
        instance = {};
        cause = error.what();
    }
    if (!instance) {
        // The silent exit needs both an empty cause and a lost parent; an exception is logged even
        // when the parent has gone.
        if (cause.empty() && placement.ParentGone()) co_return Ref<engine::SceneObject>();
        LoadAssetHandler::LogLoadFailure(address, cause);
        co_return Ref<engine::SceneObject>();
    }
    engine::Transform& transform = instance->GetTransform();
    // An explicit placement wins over worldPositionStays.
    if (placement.placed) {
        transform.SetPosition(placement.position);
        transform.SetRotation(placement.rotation);
    } else if (placement.worldPositionStays && placement.parent) {
        // The engine places a copy in its parent's space; keep the template's world placement.
        const glm::vec3 local = transform.LocalPosition();
        // Take a template at (1,0,0) and an unrotated, unscaled parent at (10,0,0): the copy
        // starts at world (11,0,0), is moved to world (1,0,0) while detached, and keeps that point
        // when reattached, with local position (-9,0,0).
        transform.SetParent(nullptr, false);
        transform.SetPosition(local);
        transform.SetParent(placement.parent.Get(), true);
    }
    co_return instance;
}

engine::Component* InstantiateAssetHandler::TryReturnComponent(engine::SceneObject* instance,
                                                               const engine::TypeInfo& type,
                                                               const std::string& source,
                                                               bool templateForm) {
    engine::Component* component = instance ? instance->GetComponent(type) : nullptr;
    if (component) {
        TryAddInstanceReleaser(*component);
        return component;
    }
    if (templateForm) {
        engine::Log::Error(fmt::format("{0} failed: Component [{1}] is null", source, type.Name()));
    } else {
        // The first answer tells a missing instance from a missing component; the second is fixed
        // because this branch is reached just when no component was found.
        engine::Log::Error(
            fmt::format("{0} failed: Valid Result? {1}, ", source, instance ? "True" : "False") +
            fmt::format("Found component of type {0}? {1}", type.FullName(), "False"));
    }
    return nullptr;
}

void InstantiateAssetHandler::TryAddInstanceReleaser(engine::Component& component) {
    engine::SceneObject& object = component.GetSceneObject();
    if (!object.GetComponent<InstanceReleaser>()) object.AddComponent<InstanceReleaser>();
}

}  // namespace pellwick::addressables_essentials
