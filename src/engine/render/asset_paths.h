#pragma once

#include <string>
#include <string_view>

namespace engine::render {

/// The assets folder: $QUORVANE_ASSETS when set, else the one of the source tree built from.
std::string AssetRoot();
/// A path below the assets folder ("kit/sprites" gives <root>/kit/sprites).
std::string AssetPath(std::string_view relative);

}  // namespace engine::render
