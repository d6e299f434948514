#include "config_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/bcrypt.h"
#include "engine/base/shared_secrets.h"

namespace engine::testing {

const std::filesystem::path& TestConfigFolder(std::string_view name) {
    static const std::filesystem::path folder = [name] {
        auto made = std::filesystem::temp_directory_path() /
                    ("qv-" + std::string(name) + "-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        ::setenv("XDG_CONFIG_HOME", made.c_str(), 1);
        const std::filesystem::path file = SharedSecrets::DefaultFile();
        SharedSecrets::LoadOrCreate(file);
        nlohmann::json secrets = nlohmann::json::parse(std::ifstream(file));
        secrets["bcrypt_salt"] = NewBcryptSalt(4);
        // Written over the file in place, which keeps its owner-only mode.
        std::ofstream(file, std::ios::trunc) << secrets.dump(2) << "\n";
        return made;
    }();
    return folder;
}

}  // namespace engine::testing
