#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/scene/scene_object.h"

namespace engine::ui {
class Image;
}

namespace game {

/// What an error callback of the loading helpers receives.
struct AddressableErrorInfo {
    /// True when the instance was made but lacks the requested component; false when the load
    /// or the instantiation itself failed.
    bool addressableError = false;
    std::string message;
};

/// Loads and instantiates content by address, from the built-in assets or downloaded bundles.
/// Sprite loads are counted and kept until released; assets of bundles stay loaded. Main thread
/// only; nothing is logged here: failures reach the error callback, an empty result or false.
class AddressablesHelper {
public:
    using ErrorCallback = std::function<void(const AddressableErrorInfo&)>;

    /// Whether some location holds the key: a downloaded bundle, a built-in sprite or prefab.
    static engine::Task<bool> IsAddressable(std::string key);

    /// The asset at the reference as a T (a sprite asset, or an asset of a bundle), loaded
    /// now; null on failure or when it is of another type.
    template <class T>
    static T* LoadAsset(const engine::AssetReference& reference) {
        std::string failure;
        return dynamic_cast<T*>(
            LoadObject(reference, std::is_same_v<T, engine::SpriteAsset>, failure));
    }
    /// Loads and calls `callback` with the asset (null when of another type), or `onError` with
    /// the failure. `callback` is required.
    template <class T>
    static void LoadAssetAsync(const engine::AssetReference& reference,
                               std::function<void(T*)> callback, ErrorCallback onError = {}) {
        std::string failure;
        engine::Object* asset =
            LoadObject(reference, std::is_same_v<T, engine::SpriteAsset>, failure);
        if (!asset) {
            if (onError) onError({false, failure});
            return;
        }
        callback(dynamic_cast<T*>(asset));
    }
    /// Makes a copy of the prefab under `parent`, keeping local placement, and hands over its
    /// component T (or the object itself when T is the scene object). Without such a component
    /// the copy stays and `onError` hears of it with `addressableError` true.
    template <class T>
    static void InstantiateAssetAsync(const engine::AssetReference& reference,
                                      engine::Transform* parent, std::function<void(T*)> onSuccess,
                                      ErrorCallback onError = {}) {
        Instantiate(
            reference.address, engine::Ref<engine::Transform>(parent),
            [onSuccess, onError](engine::SceneObject& instance) {
                T* found = nullptr;
                if constexpr (std::is_same_v<T, engine::SceneObject>) {
                    found = &instance;
                } else {
                    found = instance.GetComponent<T>();
                }
                if (found) {
                    if (onSuccess) onSuccess(found);
                } else if (onError) {
                    onError({true, fmt::format("Failed to get component of type {} on "
                                               "gameObject {}",
                                               typeid(T).name(), instance.Name())});
                }
            },
            onError);
    }
    /// Hides the image (fully transparent) while its sprite loads; on success shows the sprite
    /// in the image's own colour, on failure leaves it transparent.
    static void LoadImage(engine::ui::Image& image, const engine::AssetReference& sprite,
                          std::function<void()> onSuccess = {}, ErrorCallback onError = {});

private:
    static engine::Object* LoadObject(const engine::AssetReference& reference, bool sprite,
                                      std::string& failure);
    static engine::Task<void> Instantiate(std::string address,
                                          engine::Ref<engine::Transform> parent,
                                          std::function<void(engine::SceneObject&)> made,
                                          ErrorCallback onError);
};

}  // namespace game
