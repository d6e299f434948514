/*
 * Searches for the project folder on the first call and keeps the answer, so later environment
 * changes go unseen.
 */
#include "engine/base/project_root.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

bool IsProjectRoot(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "assets" / "scenes" / "build.yaml", error);
}

fs::path FindRoot() {
    // An empty value counts as unset; any other is taken without looking for build.yaml.
    if (const char* set = std::getenv("QUORVANE_ROOT"); set && *set) return fs::path(set);
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        for (fs::path folder = program.parent_path(); !folder.empty();
             folder = folder.parent_path()) {
            if (IsProjectRoot(folder)) return folder;
            // The parent of "/" is "/" itself, so the empty test alone would never end the loop.
            if (folder == folder.root_path()) break;
        }
    }
    return fs::path(QUORVANE_BUILT_FROM);
}

}  // namespace

const fs::path& ProjectRoot() {
    static const fs::path root = FindRoot();
    return root;
}

}  // namespace engine
