#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class Equipment;
class ResourceAssetCenter;
}  // namespace game

namespace game::uiflow {

/// A gadget's first tag: its translated value and its icon.
class TagUIDisplayer : public engine::Behaviour {
public:
    /// A gadget without tag ids or tag values is logged as a warning and changes nothing.
    void SetTagFromEquipment(const Equipment& equipment);

    engine::Ref<engine::ui::Image> tagImg;
    engine::Ref<engine::ui::Text> tagText;
    engine::Ref<ResourceAssetCenter> resourceAssetCenter;

private:
    REFLECT(TagUIDisplayer);
};

}  // namespace game::uiflow
