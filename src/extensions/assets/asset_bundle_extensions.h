#pragma once

#include <optional>
#include <string_view>

#include "engine/assets/content_store.h"
#include "engine/async/task.h"

namespace pellwick::extensions {

/// Loads an asset from a content bundle only when the bundle holds it.
class AssetBundleExtensions {
public:
    /// True when the bundle holds `name`; `asset` is then its asset when it is a T, else null.
    /// False, with `asset` null, when it does not hold it.
    template <class T>
    static bool TryGetObject(const engine::ContentBundle& bundle, std::string_view name,
                             T*& asset) {
        asset = nullptr;
        if (!bundle.Contains(name)) return false;
        asset = dynamic_cast<T*>(engine::Content::LoadAsset(bundle, name));
        return true;
    }
    /// True when the bundle holds `name`; `request` then ends with its asset, of any type.
    static bool TryGetObjectAsync(const engine::ContentBundle& bundle, std::string_view name,
                                  std::optional<engine::Task<engine::Object*>>& request);
};

}  // namespace pellwick::extensions
