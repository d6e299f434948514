#pragma once

#include <mutex>
#include <string>

#include "engine/app/loop.h"
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace pellwick::zeruvud::utils {

/// A scene-wide component of which there is one: `Instance` finds the active one in the loaded
/// scenes, or makes it on a new object "~<full type name>" kept across scene loads. Once the
/// application has begun quitting it makes none and answers null, with a warning. T is the
/// derived component. Main thread; the look-up itself holds a lock per type.
template <class T>
class SceneSingleton : public engine::Behaviour {
public:
    static T* Instance();
    /// Replaces the stored instance (for derived types that make their own).
    static void SetInstance(T* instance) { Stored() = instance; }

protected:
    void OnApplicationQuit() override { applicationIsQuitting() = true; }

private:
    static engine::Ref<T>& Stored() {
        static engine::Ref<T> instance;
        return instance;
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static bool& applicationIsQuitting() {
        static bool quitting = false;
        return quitting;
    }
    static std::string TypeName() { return engine::TypeOf<T>().FullName(); }
    static T* FindOrCreate();
};

template <class T>
T* SceneSingleton<T>::Instance() {
    static constexpr std::string_view tag = "[SceneSingleton]";
    // The flag is stale once the quit it saw was called off (a test's next run).
    if (applicationIsQuitting() && !engine::Loop::QuitRequested()) applicationIsQuitting() = false;
    if (applicationIsQuitting()) {
        engine::Log::Warning(std::string(tag) + " Instance '" + TypeName() +
                             "' already destroyed on application quit. Won't create again - "
                             "returning null.");
        return nullptr;
    }
    const std::lock_guard<std::mutex> hold(Lock());
    if (!Stored()) Stored() = FindOrCreate();
    return Stored().Get();
}

template <class T>
T* SceneSingleton<T>::FindOrCreate() {
    static constexpr std::string_view tag = "[SceneSingleton]";
    T* found = nullptr;
    int count = 0;
    for (engine::Object* object : engine::ObjectTable::All()) {
        auto* candidate = dynamic_cast<T*>(object);
        if (!candidate || !candidate->IsAlive() || candidate->IsDestroyPending()) continue;
        if (!candidate->IsActiveInHierarchy()) continue;
        ++count;
        if (!found) found = candidate;
    }
    if (count > 1) {
        engine::Log::Error(std::string(tag) +
                           " Something went really wrong  - there should never be more than 1 "
                           "singleton! Reopenning the scene might fix it.");
        return found;
    }
    if (!found) {
        engine::SceneObject& holder = engine::SceneObject::Create("~" + TypeName());
        found = &holder.AddComponent<T>();
        engine::SceneObject::DontDestroyOnLoad(holder);
        engine::Log::Info(std::string(tag) + " An instance of " + TypeName() +
                          " is needed in the scene, so '" + holder.Name() +
                          "' was created with DontDestroyOnLoad.");
        return found;
    }
    engine::SceneObject& object = found->GetSceneObject();
    // Only a root object can move to the scene kept across loads.
    if (!object.GetTransform().Parent()) engine::SceneObject::DontDestroyOnLoad(object);
    engine::Log::Info(std::string(tag) + " Using instance already created: " + object.Name());
    return found;
}

}  // namespace pellwick::zeruvud::utils
