/*
 * Redirects the engine's load by path so that font assets can come from downloaded content. A load
 * hook registered during static initialization later calls RegisterAPI, which creates the one
 * loader and installs it as the override. Load picks the route, and the addresses requested from
 * content pile up in operations until ReleaseOperations unloads them.
 */
#include "content/fonts/text_resources_loader.h"

#include <memory>

#include <fmt/format.h>

#include "content/fonts/font_atlas_cdn_loader.h"
#include "engine/app/loop.h"
#include "engine/assets/content_store.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/font_asset.h"

namespace game {

engine::Object* TextResourcesLoader::Load(std::string_view path, const engine::TypeInfo& type) {
    // A content load may itself ask for assets by path. Sending those to the built-in files keeps
    // it from re-entering the content route.
    if (isLoading) return engine::Resources::LoadBuiltIn(path, type);
    // The renderer reads only font assets by path; it has no settings, sprite or material
    // assets of its own.
    if (&type == &engine::TypeOf<engine::text::FontAsset>())
        return LoadAssetFromLocation(path, ASSET_EXTENSION, type);
    return engine::Resources::LoadBuiltIn(path, type);
}

engine::Object* TextResourcesLoader::LoadAssetFromLocation(std::string_view path,
                                                           std::string_view extension,
                                                           const engine::TypeInfo& type) {
    // The path "fonts/Title" with ".asset" gives "Title.asset", and a path without a slash is used
    // whole.
    const size_t slash = path.rfind('/');
    const std::string fileName =
        std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)) +
        std::string(extension);
    engine::AssetReference reference;
    // Once the list names the file, the content load's answer is final, null included.
    if (fonts::FontAtlasCDNLoader::TryGetFontAssetReference(fileName, reference))
        return LoadAddressableAsset(reference.address, type);
    engine::Object* builtIn = engine::Resources::LoadBuiltIn(path, type);
    return builtIn && builtIn->GetType().IsA(type) ? builtIn : nullptr;
}

engine::Object* TextResourcesLoader::LoadAddressableAsset(const std::string& key,
                                                          const engine::TypeInfo& type) {
    isLoading = true;
    engine::Object* result = nullptr;
    // Recorded before the attempt, so the address is released later even if the load throws or
    // yields another type.
    operations.push_back(key);
    try {
        result = engine::Content::LoadAsset(key);
        if (result && !result->GetType().IsA(type)) result = nullptr;
    } catch (const std::exception& error) {
        engine::Log::Warning(fmt::format("{} did not load: {}", key, error.what()),
                             "TextResources");
    }
    engine::Log::Info(
        fmt::format("successfully loaded {} to {}", key, result ? result->Name() : "nothing"),
        "TextResources");
    isLoading = false;
    return result;
}

void TextResourcesLoader::ReleaseOperations() {
    // A repeated address is unloaded once for each time it was requested.
    for (const std::string& key : operations) engine::Content::Unload(key);
    operations.clear();
}

namespace {

std::unique_ptr<TextResourcesLoader>& Installed() {
    static std::unique_ptr<TextResourcesLoader> loader;
    return loader;
}

const bool kInstalled = [] {
    engine::Loop::AddLoadHook(&TextResourcesInitializer::InitializeRuntime);
    return true;
}();

}  // namespace

void TextResourcesInitializer::RegisterAPI() {
    Installed() = std::make_unique<TextResourcesLoader>();
    // The override holds a raw pointer, so the loader must live as long as the override does; the
    // static in Installed() owns it.
    TextResourcesLoader* loader = Installed().get();
    engine::Resources::SetLoadOverride(
        [loader](std::string_view path, const engine::TypeInfo& type) {
            return loader->Load(path, type);
        });
}

TextResourcesLoader* TextResourcesInitializer::resourcesAPI() { return Installed().get(); }

}  // namespace game
