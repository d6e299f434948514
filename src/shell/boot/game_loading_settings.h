#pragma once

#include <string>

#include "engine/reflect/reflect.h"

namespace game {

/// The remote settings section of the loading screen.
struct GameLoadingSection {
    /// The lowest application version that may play; older ones are asked to upgrade.
    std::string ForceUpgradeMinAppVersion;
};

/// The part of the remote settings document that the loading screen reads.
struct GameLoadingRemoteSettings {
    GameLoadingSection GameLoadingSettings;
};

}  // namespace game
