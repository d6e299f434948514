/*
 * Fills the header block of a collection category and gives a sorter what it needs to work on it.
 * Init sets visibility, title and icon from the category's data and passes the numbers to
 * UpdateCountText, which can be called again later to raise them. SorterHeader bundles the card
 * holder, the empty text's object and a callback into SetEmptyText, so that a sorter can switch
 * the wording by a bool alone. The widgets are looked up through their references at each use, and
 * a missing one is skipped.
 */
#include "gadgets/screens/item_unlock_category_ui.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gamedata/tables/collection_tables.h"
#include "ui/flow/localization/localize.h"
#include "gadgets/screens/gadget_sorters.h"

namespace game {

engine::Transform* ItemUnlockCategoryUI::Holder() const {
    engine::SceneObject* object = holder.Get();
    return object ? &object->GetTransform() : nullptr;
}

engine::SceneObject* ItemUnlockCategoryUI::EmptyText() const {
    engine::ui::Text* text = emptyText.Get();
    return text ? &text->GetSceneObject() : nullptr;
}

void ItemUnlockCategoryUI::Init(const gamedata::SerializedCollectionCategoryItem& category,
                                int32_t count, int32_t unlockedCount) {
    // This tests the count passed in, not the maximum kept in _count: Init with 5 and later with 0
    // hides the block although its label still ends in 5.
    GetSceneObject().SetActive(count != 0);
    if (engine::ui::Text* title = titleText.Get())
        title->SetText(uiflow::Localize::Translate(category.DisplayName()));
    if (engine::ui::Image* icon = titleIcon.Get()) {
        // The category's icon is a sprite of the collection's art.
        if (!category.Icon().empty()) icon->SetSprite(iconFolder + category.Icon());
    }
    UpdateCountText(count, unlockedCount);
}

void ItemUnlockCategoryUI::UpdateCountText(int32_t count, int32_t unlockedCount) {
    // The two numbers keep separate maxima: 3 of 10 followed by 4 of 8 shows 4/10.
    _count = std::max(_count, count);
    _unlockedCount = std::max(_unlockedCount, unlockedCount);
    if (engine::ui::Text* text = countText.Get())
        text->SetText(fmt::format("{0}/{1}", _unlockedCount, _count));
}

void ItemUnlockCategoryUI::SetEmptyText(bool ownedFilter) {
    engine::ui::Text* text = emptyText.Get();
    if (!text) return;
    if (ownedFilter) {
        // An empty string stands for "not translated yet", so a translation that comes back empty
        // is asked for again at the next call.
        if (_localizedEmptyOwnedInCategory.empty())
            _localizedEmptyOwnedInCategory = uiflow::Localize::Translate(EMPTY_OWNED_LOC_KEY);
        text->SetText(_localizedEmptyOwnedInCategory);
    } else {
        if (_localizedEmptyNotOwnedInCategory.empty())
            _localizedEmptyNotOwnedInCategory =
                uiflow::Localize::Translate(EMPTY_NOT_OWNED_LOC_KEY);
        text->SetText(_localizedEmptyNotOwnedInCategory);
    }
}

ui::CollectionCategoryHeader ItemUnlockCategoryUI::SorterHeader() {
    // The callback holds a reference that it tests, not a bare this, because a sorter may keep it
    // longer than the header lives.
    return {Holder(), EmptyText(), [block = engine::Ref<ItemUnlockCategoryUI>(this)](bool owned) {
                if (block) block->SetEmptyText(owned);
            }};
}

REGISTER_TYPE(ItemUnlockCategoryUI, engine::Behaviour) {
    type.FullName("Game.ItemUnlockCategoryUI");
    type.Field("holder", &ItemUnlockCategoryUI::holder);
    type.Field("titleIcon", &ItemUnlockCategoryUI::titleIcon, engine::FieldFlags::Optional);
    type.Field("titleText", &ItemUnlockCategoryUI::titleText);
    type.Field("countText", &ItemUnlockCategoryUI::countText);
    type.Field("emptyText", &ItemUnlockCategoryUI::emptyText, engine::FieldFlags::Optional);
    type.Field("iconFolder", &ItemUnlockCategoryUI::iconFolder, engine::FieldFlags::Optional);
}

}  // namespace game
