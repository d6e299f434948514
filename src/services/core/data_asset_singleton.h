#pragma once

#include <string>

#include "engine/assets/resources.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::services {

/// What a data asset that exists once per process does when it is first found or made.
class IScriptableSingleton {
public:
    virtual ~IScriptableSingleton() = default;
    virtual void OnInit() = 0;
};

/// The base of a data asset that exists once per process: found in the resources or among the
/// loaded objects on first use, or made blank. T derives from this and is registered.
template <class T>
class DataAssetSingleton : public engine::Object, public IScriptableSingleton {
public:
    static T& Instance() {
        if (!_instance) CreateOrFetchDataAsset();
        return *_instance;
    }
    static void SetInstance(T* instance) { _instance = instance; }
    static void CreateCurrentInstance() { Instance(); }

    /// The class name with ".asset"; the asset's name is the part before the first dot.
    static std::string GetFilename() {
        const std::string& full = engine::TypeOf<T>().FullName();
        return full.substr(full.rfind('.') + 1) + ".asset";
    }

    static void CreateOrFetchDataAsset() {
        const std::string filename = GetFilename();
        const std::string name = filename.substr(0, filename.find('.'));
        T* found = engine::Resources::Load<T>(name);
        if (!found) found = FirstLoaded();
        if (!found) found = engine::Resources::Load<T>("ShellData/" + name);
        if (!found) found = &engine::New<T>();
        _instance = found;
        found->OnInit();
    }

    // Saving assets is a job of the authoring tools; nothing to do in the running game.
    static void SaveInstance() {}
    static void SaveAssets() {}

protected:
    DataAssetSingleton() { SetOutlivesScenes(); }

private:
    static T* FirstLoaded() {
        for (engine::Object* object : engine::ObjectTable::All()) {
            if (auto* asset = dynamic_cast<T*>(object); asset && object->IsAlive()) return asset;
        }
        return nullptr;
    }

    static inline engine::Ref<T> _instance;
};

/// The name some packages use for the same base.
template <class T>
using ScriptableObjectSingleton = DataAssetSingleton<T>;

}  // namespace pellwick::services
