#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}
namespace game::rewards {
class PerkInfo;
}

namespace game::ui {

/// The highlighted reward's card of a perk: its description.
class PerkInfoUi : public engine::Behaviour {
public:
    void SetPerk(const rewards::PerkInfo& info);

    engine::Ref<engine::ui::Text> descriptionText;

private:
    REFLECT(PerkInfoUi);
};

}  // namespace game::ui
