#pragma once

#include <filesystem>

namespace engine {

/// The folder that holds assets/ and tests/: QUORVANE_ROOT if set, else the first folder above
/// the running program that has assets/scenes/build.yaml, else the checkout the program was built
/// from. Found at run time, so that no compiled file depends on where the checkout lies.
const std::filesystem::path& ProjectRoot();

}  // namespace engine
