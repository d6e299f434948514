#pragma once

#include <string_view>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class Rarity;
class RarityManager;
}  // namespace game

namespace game::uiflow {

/// A rarity's translated name in its colour, beside its small sprite.
class RarityUIDisplayer : public engine::Behaviour {
public:
    /// The rarity of that id, case ignored; an unknown one changes nothing.
    void SetRarity(std::string_view rarityName);
    void SetRarity(const Rarity& rarity);

    engine::Ref<engine::ui::Image> rarityImg;
    engine::Ref<engine::ui::Text> rarityText;
    engine::Ref<RarityManager> rarityManager;

private:
    REFLECT(RarityUIDisplayer);
};

}  // namespace game::uiflow
