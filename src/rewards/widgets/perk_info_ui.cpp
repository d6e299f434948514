/*
 * Passes a perk's description to the text element of its card, and registers that element as a
 * field; a card without one ignores the call.
 */
#include "rewards/widgets/perk_info_ui.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "rewards/infos/highlighted_infos.h"

namespace game::ui {

void PerkInfoUi::SetPerk(const rewards::PerkInfo& info) {
    // The perk's description comes translated.
    if (descriptionText) descriptionText->SetText(info.Description());
}

REGISTER_TYPE(PerkInfoUi, engine::Behaviour) {
    type.Field("descriptionText", &PerkInfoUi::descriptionText);
}

}  // namespace game::ui
