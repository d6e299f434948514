#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace pellwick::addressables_essentials {

struct AddressablesEssentialsVersion {
    static constexpr const char* Version = "1.2.9";
};

/// Where an instance goes: under `parent` (keeping its world placement or not), or at a
/// position and rotation under `parent`.
struct Placement {
    engine::Ref<engine::Transform> parent;
    bool worldPositionStays = false;
    bool placed = false;
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};

    static Placement Under(engine::Ref<engine::Transform> parent, bool worldPositionStays = false) {
        return {std::move(parent), worldPositionStays};
    }
    static Placement At(glm::vec3 position, glm::quat rotation,
                        engine::Ref<engine::Transform> parent = {}) {
        return {std::move(parent), false, true, position, rotation};
    }
    /// Whether a parent was named and has been destroyed since: nothing is made then, and
    /// that is no failure of the load.
    bool ParentGone() const { return parent.Raw() && !parent; }
};

/// A reference to a prefab whose root must carry a `T`.
template <class T>
struct AssetReferenceTemplate : engine::AssetReference {
    /// Checked by the asset check, not at run time.
    bool ValidateAsset(std::string_view) const { return false; }

    /// The template's `T`, through a load that this reference holds itself (no requester): it
    /// lasts while the reference or a copy of it lives, or until the next call. Null when the
    /// template has no `T`; the task fails when the address names no prefab.
    engine::Task<engine::Ref<T>> LoadAssetAsync() { return LoadOwn(address, ownLoad); }

    std::shared_ptr<engine::PrefabHandle> ownLoad = std::make_shared<engine::PrefabHandle>();

private:
    static engine::Task<engine::Ref<T>> LoadOwn(std::string address,
                                                std::shared_ptr<engine::PrefabHandle> load) {
        *load = co_await engine::Addressables::LoadPrefabAsync(address);
        if (!*load) throw std::runtime_error("no prefab at address [" + address + "]");
        co_return engine::Ref<T>((*load)->Template().template GetComponent<T>());
    }
};

/// A reference to a scene file.
struct AssetReferenceScene : engine::AssetReference {
    bool ValidateAsset(std::string_view path) const { return path.ends_with(".yaml"); }
};

/// The loads a requester holds, given back in the order they completed when it is destroyed.
class RequesterReleaser : public engine::Behaviour {
public:
    /// One hold: a prefab's handle, or a sprite load not given back yet.
    struct Hold {
        engine::Ref<engine::LoadedAsset> asset;
        engine::PrefabHandle prefab;
    };
    void AddHandler(Hold hold);
    size_t Count() const { return handles.size(); }
    /// Gives one hold back.
    static void Release(Hold& hold);

protected:
    void OnDestroy() override;

private:
    REFLECT(RequesterReleaser);
    std::vector<Hold> handles;
};

/// Marks an instance made by address. The engine counts the instance as a hold on its prefab
/// and gives that hold back as the object goes, so the release needs nothing more from here.
class InstanceReleaser : public engine::Behaviour {
private:
    REFLECT(InstanceReleaser);
};

}  // namespace pellwick::addressables_essentials
