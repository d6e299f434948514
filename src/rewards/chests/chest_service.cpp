/*
 * Hands out chest sprites from two atlases, picked by a flag; GetSprite loads an atlas through
 * Resources the first time it is asked for, so AsyncInit has nothing to load and reports success
 * at once.
 */
#include "rewards/chests/chest_service.h"

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/sprite_atlas.h"
#include "services/core/services_manager.h"

namespace game::rewards {

using pellwick::services::ServiceInitializationResponse;

ChestService* ChestService::Instance() {
    return pellwick::services::ServicesManager::Instance().GetService<ChestService>(true);
}

engine::Task<ServiceInitializationResponse> ChestService::AsyncInit() {
    co_return ServiceInitializationResponse(pellwick::services::ServiceStatus::SUCCESS,
                                            "ChestService loaded successfully");
}

engine::Task<std::optional<std::string>> ChestService::GetSprite(std::string chestId, bool is3D) {
    // A reference, not a copy: the atlas loaded below lands in the member itself, and the next
    // call skips the load.
    engine::Ref<engine::render::SpriteAtlas>& handle =
        is3D ? _spriteAtlasHandle3D : _spriteAtlasHandle2D;
    if (!handle) {
        const char* address = is3D ? CHEST_SPRITE_ATLAS_3D : CHEST_SPRITE_ATLAS_2D;
        handle = engine::Resources::Load<engine::render::SpriteAtlas>(address);
        if (!handle) {
            engine::Log::Error(std::string("Could not load sprite atlas: ") + address,
                               "ChestService");
            // The handle is still null here, so the next call tries the load again.
            co_return std::nullopt;
        }
    }
    co_return handle->GetSprite(chestId);
}

REGISTER_TYPE(ChestService, pellwick::services::Service) { type.FullName("Game.ChestService"); }

}  // namespace game::rewards
