/*
 * Makes one temporary config folder per process on the first call; later calls get that same
 * folder, whatever name they pass.
 */
#include "config_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/shared_secrets.h"

namespace engine::testing {

const std::filesystem::path& TestConfigFolder(std::string_view name) {
    static const std::filesystem::path folder = [name] {
        auto made = std::filesystem::temp_directory_path() /
                    ("qv-" + std::string(name) + "-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        ::setenv("XDG_CONFIG_HOME", made.c_str(), 1);
        // XDG_CONFIG_HOME must be set by now, or the secrets would land in the user's own folder.
        SharedSecrets::LoadOrCreate(SharedSecrets::DefaultFile(), 4);
        return made;
    }();
    return folder;
}

}  // namespace engine::testing
