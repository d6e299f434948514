/*
 * Shows a rank as either a sprite or a number: SetRank enables one of the two and disables the
 * other.
 */
#include "ui/flow/widgets/rank_display_handler.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace game::uiflow {

void RankDisplayHandler::Awake() {
    if (_initializeOnAwake) SetRank(0);
}

void RankDisplayHandler::SetRank(int rankIndex) {
    // Ranks count from 1 and sprites from 0: with three sprites, rank 3 takes entry 2, while 4, 0
    // and negative ranks fall back to text.
    const bool hasSprite = rankIndex >= 1 && static_cast<size_t>(rankIndex) <= _rankSprites.size();
    if (engine::ui::Image* image = _image.Get()) {
        image->SetEnabled(hasSprite);
        if (hasSprite) image->SetSprite(_rankSprites[static_cast<size_t>(rankIndex) - 1]);
    }
    if (engine::ui::Text* text = _text.Get()) {
        text->SetEnabled(!hasSprite);
        if (!hasSprite) text->SetText(std::to_string(rankIndex));
    }
}

void RankDisplayHandler::HideRank() {
    if (engine::ui::Text* text = _text.Get()) {
        // The text is left on but empty; the next SetRank sets both enabled states again, so
        // hiding needs no undoing.
        text->SetEnabled(true);
        text->SetText({});
    }
    if (engine::ui::Image* image = _image.Get()) image->SetEnabled(false);
}

REGISTER_TYPE(RankDisplayHandler, engine::Behaviour) {
    using T = RankDisplayHandler;
    type.FullName("Game.Uiflow.RankDisplayHandler");
    type.Field("_image", &T::_image);
    type.Field("_text", &T::_text);
    type.Field("_rankSprites", &T::_rankSprites);
    type.Field("_initializeOnAwake", &T::_initializeOnAwake);
}

}  // namespace game::uiflow
