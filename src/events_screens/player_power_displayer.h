#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}
namespace game::upgrader {
class PowerTrainingContainer;
}

namespace game::events {

/// The power an event's races are run with, as a number in the text style of the power's icon.
class PlayerPowerDisplayer : public engine::Behaviour {
public:
    /// Reads the container's power from the inventory and writes it; a container whose icon id
    /// names no style is written in the normal style.
    void DisplayPower(upgrader::PowerTrainingContainer& container);

    engine::Ref<engine::ui::Text> powerDisplayer;

private:
    REFLECT(PlayerPowerDisplayer);
};

}  // namespace game::events
