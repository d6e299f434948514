#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace engine::render {
class SpriteAtlas;
}

namespace game::rewards {

/// The chests' pictures, from two sprite atlases whose sprites are named as the chest table's
/// sprite columns name them: one of the big chests as the reward page shows them, one of the
/// chest icons. Each atlas is loaded on first use and kept for the process. Main thread only.
class ChestService : public pellwick::services::Service,
                     public pellwick::services::IServiceWithDependencies {
public:
    static constexpr const char* CHEST_SPRITE_ATLAS_3D = "ChestsSpriteAtlas";
    static constexpr const char* CHEST_SPRITE_ATLAS_2D = "Icon_Chest_Atlas";

    /// The service of the running process; null before the services start.
    static ChestService* Instance();

    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    std::vector<pellwick::services::ServiceClass> GetDependencyClasses() override { return {}; }
    void ResetService() override {}

    /// The sprite address named `chestId` in the 3D or the 2D atlas; none when the atlas lacks
    /// it, or, logged, when the atlas cannot be loaded.
    engine::Task<std::optional<std::string>> GetSprite(std::string chestId, bool is3D);

private:
    REFLECT(ChestService);

    engine::Ref<engine::render::SpriteAtlas> _spriteAtlasHandle2D;
    engine::Ref<engine::render::SpriteAtlas> _spriteAtlasHandle3D;
};

}  // namespace game::rewards
