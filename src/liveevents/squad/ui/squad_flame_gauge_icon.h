#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/tooltip/tooltip.h"

namespace engine::ui {
class Button;
}

namespace game::liveevents {

/// The flame beside the squad gauge: a tap tells what the squad's flames are in a tooltip.
class SquadFlameGaugeIcon : public engine::Behaviour {
public:
    static constexpr const char* TOOLTIP_KEY = "FLAMES_GLOBAL_DESCRIPTION";
    static constexpr float TOOLTIP_WIDTH = 400;

    void OnClickFlame();

    /// The flame's own button when left empty.
    engine::Ref<engine::ui::Button> button;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SquadFlameGaugeIcon);

    uiflow::TooltipData _tooltipData;
};

}  // namespace game::liveevents
