#include "engine/render/asset_paths.h"

#include <cstdlib>

namespace engine::render {

std::string AssetRoot() {
    if (const char* root = std::getenv("QUORVANE_ASSETS"); root && *root) return root;
    return std::string(QUORVANE_SOURCE_DIR) + "/assets";
}

std::string AssetPath(std::string_view relative) {
    return AssetRoot() + "/" + std::string(relative);
}

}  // namespace engine::render
