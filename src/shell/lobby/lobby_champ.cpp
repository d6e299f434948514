/*
 * Takes a 320 by 320 view from the dynamic character manager for a raw image; Return must come
 * before Borrow can take another.
 */
#include "shell/lobby/lobby_champ.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/ui/graphic.h"
#include "race/runtime/characters/dynamic_character_manager.h"

namespace game {

void LobbyChamp::Borrow(engine::ui::RawImage* image) {
    if (!image || _view) return;
    auto* champs = RunningManager<DynamicCharacterManager>();
    if (!champs) return;
    DynamicCharacterRendererParam param;
    param.width = 320;
    param.height = 320;
    DynamicCharacterRenderer& view = champs->Get(param);
    _view = &view;
    image->SetTexture(view.RenderTexture());
}

void LobbyChamp::Return(engine::ui::RawImage* image) {
    // The image drops the texture before the view that renders it is disposed.
    if (image) image->SetTexture(nullptr);
    if (DynamicCharacterRenderer* view = _view.Get()) view->Dispose();
    _view = {};
}

}  // namespace game
