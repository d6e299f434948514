/*
 * Writes a container's power level into a label, wrapped in the text style found under the
 * container's icon id when there is one.
 */
#include "events_screens/player_power_displayer.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/text/text_styles.h"
#include "engine/ui/text.h"
#include "progression/training/power_training_container.h"

namespace game::events {

void PlayerPowerDisplayer::DisplayPower(upgrader::PowerTrainingContainer& container) {
    const std::string power = std::to_string(container.GetPowerLevel());
    // The level has been read by now, so GetPowerLevel runs even when no label is set.
    if (!powerDisplayer) return;
    const auto style = engine::text::TextStyles::Find(container.IconId);
    powerDisplayer->SetText(style ? engine::text::TextStyles::Apply(*style, power) : power);
}

REGISTER_TYPE(PlayerPowerDisplayer, engine::Behaviour) {
    type.FullName("GameEvents.UI.PlayerPowerDisplayer");
    type.Field("powerDisplayer", &PlayerPowerDisplayer::powerDisplayer);
}

}  // namespace game::events
