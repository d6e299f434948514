#pragma once

#include <filesystem>
#include <string_view>

#include "bench_folder.h"
#include "engine/storage/data_folder.h"

namespace benchsupport {

/// A saves folder of the bench's own, open as the game's data folder while this lives and
/// removed after it.
struct OpenBenchFolder {
    explicit OpenBenchFolder(std::string_view name = "bench") : path(FreshBenchFolder(name)) {
        engine::DataFolder::Open(path);
    }
    ~OpenBenchFolder() {
        engine::DataFolder::Close();
        std::filesystem::remove_all(path);
    }
    OpenBenchFolder(const OpenBenchFolder&) = delete;
    OpenBenchFolder& operator=(const OpenBenchFolder&) = delete;

    std::filesystem::path path;
};

}  // namespace benchsupport
