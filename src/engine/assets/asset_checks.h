#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Checks of data that names assets in ways the asset files cannot tell, such as a table's
/// column of sprite names: the game registers them once, and the asset check
/// (`AssetDatabase::CheckAll`) runs them after the files. Main thread only.
class AssetChecks {
public:
    /// A check answers one text per fault, naming where the bad name is written.
    using Check = std::vector<std::string> (*)();

    /// Registers a check; call it from a static registration.
    static bool Add(Check check);
    /// Every registered check's faults, in registration order.
    static std::vector<std::string> RunAll();

    /// Whether a sprite of that address is in the library (downloaded content included) or has
    /// its file: assets/<feature>/sprites/<name>.svg, or for the loading screen's own pictures
    /// assets/loading/<name>.svg. Nothing is rasterised.
    static bool SpriteExists(std::string_view address);
};

}  // namespace engine
