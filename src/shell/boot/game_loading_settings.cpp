/*
 * Registers both settings structs with reflection under fixed field names, so the minimum version
 * is reached as `GameLoadingSettings`, then `ForceUpgradeMinAppVersion`.
 */
#include "shell/boot/game_loading_settings.h"

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(GameLoadingSection) {
    type.Field("ForceUpgradeMinAppVersion", &GameLoadingSection::ForceUpgradeMinAppVersion);
}

REGISTER_TYPE(GameLoadingRemoteSettings) {
    type.Field("GameLoadingSettings", &GameLoadingRemoteSettings::GameLoadingSettings);
}

}  // namespace game
