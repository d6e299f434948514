#include "ui/widgets/widget_gallery.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace game::ui {

GalleryTileItem::GalleryTileItem(engine::ui::RectTransform& tileTemplate, std::string id,
                                 std::string name, engine::render::Color color)
    : _id(std::move(id)), _name(std::move(name)), _color(color) {
    template_ = &tileTemplate;
}

void GalleryTileItem::OnBecameVisible(randomitemselector::ui::UIRandomItem& cell,
                                      engine::ui::Image& tile, int) {
    engine::SceneObject& object = tile.GetSceneObject();
    if (auto* fill = object.Find("Fill")) fill->GetComponent<engine::ui::Image>()->SetColor(_color);
    if (auto* label = object.Find("Name")) label->GetComponent<engine::ui::Text>()->SetText(_name);
    object.SetName(_id);
    tile.GetTransform().SetLocalScale({1, 1, 1});
}

void GalleryTileItem::OnSelected(randomitemselector::ui::UIRandomItem&, engine::ui::Image& tile) {
    tile.GetTransform().SetLocalScale({1.12f, 1.12f, 1});
}

}  // namespace game::ui
