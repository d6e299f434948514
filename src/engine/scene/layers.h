#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The named render and physics layers of the game (0 to 31). A camera's culling mask and the
/// physics world's collision table speak their numbers; code and data speak their names.
class Layers {
public:
    /// The number of a named layer, or -1 for a name that is not listed.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" for one that has none.
    static std::string LayerToName(int layer);
    /// The bit of a named layer in a mask; 0 for an unknown name.
    static unsigned Mask(std::string_view name);
};

}  // namespace engine
