/*
 * Shows a tooltip when the flame icon is clicked: Awake builds the tooltip data once and each
 * click launches it again.
 */
#include "liveevents/squad/ui/squad_flame_gauge_icon.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::liveevents {

void SquadFlameGaugeIcon::Awake() {
    // A button already set wins; otherwise the one on this object is used. There may be none,
    // hence the test before the listener is added.
    if (!button) button = engine::Ref<engine::ui::Button>(GetSceneObject().GetComponent<engine::ui::Button>());
    auto display = std::make_shared<uiflow::TooltipDisplay>();
    display->tipWidth = TOOLTIP_WIDTH;
    // The cast gives a null anchor when this object's transform is not a RectTransform.
    _tooltipData = uiflow::TooltipData(uiflow::Localize::Translate(TOOLTIP_KEY), "",
                                       dynamic_cast<engine::ui::RectTransform*>(&GetTransform()),
                                       display);
    if (button) button->onClick.Add(this, &SquadFlameGaugeIcon::OnClickFlame);
}

void SquadFlameGaugeIcon::OnDestroy() {
    if (button) button->onClick.RemoveAll();
}

void SquadFlameGaugeIcon::OnClickFlame() {
    // The sound is left out when no sound manager is running; the tooltip is launched either way.
    if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUISelectSound();
    uiflow::TooltipHelper::LaunchTip(_tooltipData);
}

REGISTER_TYPE(SquadFlameGaugeIcon, engine::Behaviour) {
    type.Field("button", &SquadFlameGaugeIcon::button, engine::Optional);
    type.Method("OnClickFlame", &SquadFlameGaugeIcon::OnClickFlame);
}

}  // namespace game::liveevents
