/*
 * Shows one rarity on a text label and an image. The overload taking a name only looks the rarity
 * up and hands it to the other one, which does the drawing.
 */
#include "ui/widgets/rarity_ui_displayer.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "inventory/rarity/rarity.h"
#include "ui/flow/localization/localize.h"

namespace game::uiflow {

// ---- RarityUIDisplayer -----------------------------------------------------------------------

void RarityUIDisplayer::SetRarity(std::string_view rarityName) {
    // An unset manager is treated like an unknown name: the pointer stays null and the earlier
    // text and sprite remain.
    const RarityManager* rarities = rarityManager.Get();
    if (const Rarity* rarity = rarities ? rarities->GetRarity(rarityName) : nullptr)
        SetRarity(*rarity);
}

void RarityUIDisplayer::SetRarity(const Rarity& rarity) {
    // Label and image are checked separately, so a widget wired with just one of them still works.
    if (engine::ui::Text* label = rarityText.Get()) {
        label->SetText(Localize::Translate(rarity.LocalizedKey()));
        label->SetColor(rarity.RarityColor());
    }
    if (engine::ui::Image* image = rarityImg.Get()) image->SetSprite(rarity.MiniSprite());
}

REGISTER_TYPE(RarityUIDisplayer, engine::Behaviour) {
    using T = RarityUIDisplayer;
    type.FullName("Game.Uiflow.RarityUIDisplayer");
    type.Field("rarityImg", &T::rarityImg);
    type.Field("rarityText", &T::rarityText);
    type.Field("rarityManager", &T::rarityManager);
}

}  // namespace game::uiflow
