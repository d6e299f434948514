#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game::gamedata {
struct SerializedCollectionCategoryItem;
}
namespace game::ui {
struct CollectionCategoryHeader;
}

namespace game {

/// The header of one category of a collection screen: its title, icon, the "owned/shown" count
/// and the text shown when a filter leaves the category empty. It holds the category's cards.
/// The counts it shows never go down while it lives. Main thread only.
class ItemUnlockCategoryUI : public engine::Behaviour {
public:
    static constexpr const char* EMPTY_OWNED_LOC_KEY = "NOTHING_OWNED_IN_CATEGORY";
    static constexpr const char* EMPTY_NOT_OWNED_LOC_KEY = "EVERYTHING_OWNED_IN_CATEGORY";

    engine::Transform* Holder() const;
    engine::SceneObject* EmptyText() const;
    /// Shown only for a category with something to show; names it and counts it.
    void Init(const gamedata::SerializedCollectionCategoryItem& category, int32_t count,
              int32_t unlockedCount);
    void UpdateCountText(int32_t count, int32_t unlockedCount);
    /// The owned filter says there is nothing owned; the other says everything is.
    void SetEmptyText(bool ownedFilter);
    /// What a category sorter needs of this header: the card holder and the empty text.
    ui::CollectionCategoryHeader SorterHeader();

    engine::Ref<engine::SceneObject> holder;
    engine::Ref<engine::ui::Image> titleIcon;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> countText;
    engine::Ref<engine::ui::Text> emptyText;
    /// Where the categories' ICON sprites lie: the gadgets' art unless the block says otherwise.
    std::string iconFolder = "gadgets/";

private:
    REFLECT(ItemUnlockCategoryUI);

    std::string _localizedEmptyOwnedInCategory;
    std::string _localizedEmptyNotOwnedInCategory;
    int32_t _count = 0;
    int32_t _unlockedCount = 0;
};

}  // namespace game
