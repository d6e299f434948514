#include "extensions/assets/asset_bundle_extensions.h"

#include "engine/async/scheduler.h"

namespace pellwick::extensions {
namespace {

engine::Task<engine::Object*> LoadNextFrame(const engine::ContentBundle* bundle, std::string name) {
    // The asset is made at the start of the next frame, as an asynchronous load ends.
    co_await engine::NextFrame{};
    co_return engine::Content::LoadAsset(*bundle, name);
}

}  // namespace

bool AssetBundleExtensions::TryGetObjectAsync(
    const engine::ContentBundle& bundle, std::string_view name,
    std::optional<engine::Task<engine::Object*>>& request) {
    request.reset();
    if (!bundle.Contains(name)) return false;
    request = LoadNextFrame(&bundle, std::string(name));
    return true;
}

}  // namespace pellwick::extensions
