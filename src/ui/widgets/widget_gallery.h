#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/render/color.h"
#include "engine/ui/graphic.h"
#include "ui/widgets/random_item_selector.h"

namespace game::ui {

/// A reel entry that shows a coloured tile with a name: the gallery's themes.
class GalleryTileItem : public randomitemselector::ui::AGenericInitItem<engine::ui::Image> {
public:
    GalleryTileItem(engine::ui::RectTransform& tileTemplate, std::string id, std::string name,
                    engine::render::Color color);
    std::string Id() const override { return _id; }
    void OnBecameVisible(randomitemselector::ui::UIRandomItem& cell, engine::ui::Image& tile,
                         int index) override;
    void OnSelected(randomitemselector::ui::UIRandomItem& cell, engine::ui::Image& tile) override;

private:
    std::string _id;
    std::string _name;
    engine::render::Color _color;
};

}  // namespace game::ui
