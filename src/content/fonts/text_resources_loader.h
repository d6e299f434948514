#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class TypeInfo;
}  // namespace engine

namespace game {

/// The engine's load of assets by path, with the text renderer's font assets served from
/// downloaded content when the font address list knows their file name; every other request,
/// and every request made while one of its own loads runs, goes to the built-in files.
class TextResourcesLoader {
public:
    static constexpr const char* ASSET_EXTENSION = ".asset";
    static constexpr const char* MATERIAL_EXTENSION = ".mat";

    engine::Object* Load(std::string_view path, const engine::TypeInfo& type);
    /// The font file of the path (its last part with the extension) from content, else the
    /// built-in asset of the path when it is of the type.
    engine::Object* LoadAssetFromLocation(std::string_view path, std::string_view extension,
                                          const engine::TypeInfo& type);
    /// One load from content by address, logged; the address is kept until released.
    engine::Object* LoadAddressableAsset(const std::string& key, const engine::TypeInfo& type);
    /// Unloads every asset this loader served.
    void ReleaseOperations();
    const std::vector<std::string>& Operations() const { return operations; }

private:
    bool isLoading = false;
    std::vector<std::string> operations;
};

/// Installs the loader as the engine's load by path once the application has loaded.
class TextResourcesInitializer {
public:
    static void InitializeRuntime() { RegisterAPI(); }
    static void RegisterAPI();
    static TextResourcesLoader* resourcesAPI();
};

}  // namespace game
