/*
 * Builds asset paths as text, reading the environment anew on each call and without checking that
 * the path exists.
 */
#include "engine/render/asset_paths.h"

#include <cstdlib>
#include "engine/base/project_root.h"

namespace engine::render {

std::string AssetRoot() {
    // A variable set to empty counts as unset.
    if (const char* root = std::getenv("QUORVANE_ASSETS"); root && *root) return root;
    return (engine::ProjectRoot() / "assets").string();
}

std::string AssetPath(std::string_view relative) {
    return AssetRoot() + "/" + std::string(relative);
}

}  // namespace engine::render
