#pragma once

#include "engine/object/ref.h"
#include "services/core/services_manager.h"

namespace pellwick::social {

/// How the package finds the services it uses: the one a test put in place, else the registered
/// service once it has started well; none otherwise, without a log.
class ServiceLookup {
public:
    template <class T>
    static T* Get() {
        if (T* used = Used<T>().Get()) return used;
        const auto& byType = services::ServicesManager::Instance().ServicesByType();
        const auto found = byType.find(&engine::TypeOf<T>());
        if (found == byType.end() || !found->second) return nullptr;
        if (found->second->status() != services::ServiceStatus::SUCCESS) return nullptr;
        return services::ServicesManager::Instance().GetService<T>(true);
    }

    /// Puts a service in place of the registered one (tests); null goes back to it.
    template <class T>
    static void Use(T* service) {
        Used<T>() = service;
    }

private:
    template <class T>
    static engine::Ref<T>& Used() {
        static engine::Ref<T> used;
        return used;
    }
};

}  // namespace pellwick::social
