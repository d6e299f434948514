/*
 * Fills the recap card according to the concrete type of the item and mirrors the silhouette's
 * state in the tick and the card's alpha. Init only stores the silhouette, so the look changes
 * when UpdateSelfFromState or Check is called.
 */
#include "collection/screens/recipe_element_card_ui.h"

#include "collection/emoji/emoji_item_data.h"
#include "collection/halloffame/silhouette_inventory.h"
#include "collection/skins/skin_dto.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "gadgets/equipment.h"
#include "rewards/page/recap.h"

namespace game::collectionset::ui {

void RecipeElementCardUi::Awake() {
    // A card set in the data wins over the one on this object; with neither, SetRarityItem does
    // nothing.
    if (!recapCardUi) recapCardUi = GetSceneObject().GetComponent<rewards::RecapCardUi>();
    selectableElement.Init(this);
}

void RecipeElementCardUi::SetRarityItem(const IRarityItem* item) {
    rewards::RecapCardUi* card = recapCardUi.Get();
    if (!card || !item) return;
    // The casts are tried in turn and the first match fills the card; an item that is no gadget,
    // skin or emoji leaves it as it was.
    if (const auto* gadget = dynamic_cast<const Equipment*>(item)) {
        card->SetEquipment(gadget->UniqueStringId(), 1, false);
        return;
    }
    if (const auto* skin = dynamic_cast<const SkinDto*>(item)) {
        card->SetSkin(skin->SkinId(), false);
        return;
    }
    if (const auto* emoji = dynamic_cast<const emoji::EmojiItemData*>(item)) card->SetEmoji(emoji->ItemID());
}

void RecipeElementCardUi::Check(bool checked) {
    if (engine::SceneObject* mark = checkMark.Get()) mark->SetActive(checked);
    if (engine::ui::CanvasGroup* group = cardHolderCanvasGroup.Get())
        group->SetAlpha(checked ? IS_CHECK_ALPHA : IS_NOT_CHECK_ALPHA);
}

void RecipeElementCardUi::UpdateSelfFromState() {
    // Without a silhouette the card counts as unchecked: the tick is off and the alpha is 1. A
    // revealed one gives the tick and 0.37.
    Check(_silhouetteInventory && _silhouetteInventory->State() == SilhouetteState::Reveal);
}

// The signal carries the card, so one handler can serve several cards.
void RecipeElementCardUi::OnClick() { onClick.Invoke(this); }

REGISTER_TYPE(RecipeElementCardUi, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("CollectionSet.Ui.RecipeElementCardUi");
    type.Field("checkMark", &RecipeElementCardUi::checkMark);
    type.Field("selectableElement", &RecipeElementCardUi::selectableElement, FieldFlags::Optional);
    type.Field("cardHolderCanvasGroup", &RecipeElementCardUi::cardHolderCanvasGroup);
    type.Field("recapCardUi", &RecipeElementCardUi::recapCardUi, FieldFlags::Optional);
    type.Method("OnClick", &RecipeElementCardUi::OnClick);
}

}  // namespace game::collectionset::ui
