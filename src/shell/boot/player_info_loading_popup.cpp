/*
 * Fills and shows a small popup with the version and the player's id. `Show` gathers both afresh
 * on each call and keeps the id in `_playerId`, which `CopyPlayerId` reads, so nothing is copied
 * until an id has been found.
 */
#include "shell/boot/player_info_loading_popup.h"

#include <fmt/format.h>

#include "backend/login/zem_login.h"
#include "core/data/game_services.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

constexpr const char* kAuthIdKey = "PellwickAuthID";

}  // namespace

std::string PlayerInfoLoadingPopup::VersionText() {
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    if (!identity) return "N/A";
    return fmt::format("{} ({})", identity->Version(), identity->BuildNumber());
}

// Tries the sources in order. An available login service settles the matter, even with an empty
// id; otherwise the migration cache is asked, then the data cache's file. An empty result means
// that no id was found.
std::string PlayerInfoLoadingPopup::FindPlayerId() {
    auto& services = pellwick::services::ServicesManager::Instance();
    if (auto* login = services.GetService<pellwick::backend::login::ZemLogin>(true))
        return login->GetAuthID();
    std::string id = GameServices::DataCacheLocalMigration().GetString(kAuthIdKey);
    if (!id.empty()) return id;
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        return cache->GetStringFromFile(kAuthIdKey).value_or(std::string());
    return "";
}

void PlayerInfoLoadingPopup::Show() {
    // Without a data cache the popup stays as it is; a later call can still fill it.
    if (!GameServices::DataCache()) return;
    if (versionText) versionText->SetText(VersionText());
    _playerId = FindPlayerId();
    // "N/A" is only displayed. `_playerId` itself stays empty, which disables the copy button and
    // keeps the placeholder off the clipboard.
    if (playerIdText) playerIdText->SetText(_playerId.empty() ? "N/A" : _playerId);
    if (copyPlayerIdButton) copyPlayerIdButton->SetInteractable(!_playerId.empty());
    GetSceneObject().SetActive(true);
}

void PlayerInfoLoadingPopup::Hide() { GetSceneObject().SetActive(false); }

void PlayerInfoLoadingPopup::CopyPlayerId() {
    if (!_playerId.empty()) engine::ui::Clipboard::SetText(_playerId);
}

REGISTER_TYPE(PlayerInfoLoadingPopup, engine::Behaviour) {
    type.FullName("Game.PlayerInfoLoadingPopup");
    type.Field("versionText", &PlayerInfoLoadingPopup::versionText, engine::Optional);
    type.Field("playerIdText", &PlayerInfoLoadingPopup::playerIdText, engine::Optional);
    type.Field("copyPlayerIdButton", &PlayerInfoLoadingPopup::copyPlayerIdButton, engine::Optional);
    type.Method("Show", &PlayerInfoLoadingPopup::Show);
    type.Method("Hide", &PlayerInfoLoadingPopup::Hide);
    type.Method("CopyPlayerId", &PlayerInfoLoadingPopup::CopyPlayerId);
}

}  // namespace game
