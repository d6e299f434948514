#pragma once

#include "engine/scene/scene_object.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace pellwick::services::testing {

/// A service that is a component (the main-thread executor, the object pools), on a scene
/// object of its own named after its type, registered with the services manager and started,
/// as the game's start does; for a service whose start ends at once.
template <class T>
T& RegisterStartedComponent() {
    T& service = engine::SceneObject::Create(engine::TypeOf<T>().Name()).template AddComponent<T>();
    ServiceWrapper& wrapper = ServiceWrapper::Create(&engine::TypeOf<T>(), service);
    ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
    wrapper.InitializeService(10);
    return service;
}

}  // namespace pellwick::services::testing
