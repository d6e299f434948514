#include "ui/flow/ui_flow_addressable_loader.h"

#include <exception>

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "services/logging/zem_log.h"

namespace game::uiflow {

using pellwick::logging::ZemLog;

void AUIFlowAddressableLoader::OnOpen(const Payload& payload) {
    if (IUIFlowAddressableInstance* instance = IsInstantiated() ? LoadedInstance() : nullptr) {
        ShowLoading(false);
        instance->OnOpen(payload);
        return;
    }
    ShowLoading(true);
    std::string key = GetPrefabKey(payload);
    if (key.empty()) key = defaultAsset.address;
    _handle = Instantiate(std::move(key), payload);
}

void AUIFlowAddressableLoader::OnClose(const Payload& payload) {
    if (IUIFlowAddressableInstance* instance = IsInstantiated() ? LoadedInstance() : nullptr)
        instance->OnClose(payload);
}

void AUIFlowAddressableLoader::Reset() {
    _instance = {};
    _isInstantiated = false;
    if (engine::SceneObject* made = std::exchange(_instanceObject, {}).Get())
        engine::Object::DestroyImmediate(made);
}

IUIFlowAddressableInstance* AUIFlowAddressableLoader::LoadedInstance() const {
    return dynamic_cast<IUIFlowAddressableInstance*>(_instance.Get());
}

engine::Task<bool> AUIFlowAddressableLoader::Instantiate(std::string key, Payload payload) {
    engine::Transform* under = parent ? parent.Get() : &GetSceneObject().GetTransform();
    engine::Ref<engine::SceneObject> made;
    std::string failure;
    try {
        made = co_await engine::Addressables::InstantiateAsync(
            key, engine::Ref<engine::Transform>(under));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!made) {
        ZemLog::Error(LogEmitter(), "Failed to instantiate the prefab: " +
                                        (failure.empty() ? "no instance of " + key : failure));
        ShowLoading(false);
        co_return false;
    }
    // A second opening that started while this one loaded wins; this copy is not kept.
    Reset();
    _instanceObject = made;
    _isInstantiated = true;
    IUIFlowAddressableInstance* instance = FindInstance(*made);
    _instance = engine::Ref<engine::Behaviour>(dynamic_cast<engine::Behaviour*>(instance));
    // Without its component the content stays, and so does the loading object, as a sign.
    if (!instance) co_return false;
    OnInstantiated();
    instance->OnOpen(payload);
    ShowLoading(false);
    co_return true;
}

void AUIFlowAddressableLoader::ShowLoading(bool shown) {
    if (engine::SceneObject* loading = loadingObject.Get()) loading->SetActive(shown);
}

REGISTER_TYPE(AUIFlowAddressableLoader, AUIFlowBehaviour) {
    type.Field("parent", &AUIFlowAddressableLoader::parent, engine::Optional);
    type.Field("defaultAsset", &AUIFlowAddressableLoader::defaultAsset, engine::Optional);
    type.Field("loadingObject", &AUIFlowAddressableLoader::loadingObject, engine::Optional);
}

}  // namespace game::uiflow
