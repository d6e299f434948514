/*
 * Fills the redirection panel for one emoji from its payload, and answers the panel's questions
 * about height, rarity and the button. Ownership steers most of it: it picks the locked or
 * unlocked text, sets how the card is drawn and rules out the button. Without a payload InitUI
 * changes nothing, and the rarity and button queries answer no.
 */
#include "shell/redirection/emoji_redirection_info.h"

#include "collection/pages/emoji_collection_slot.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/localization/localize.h"

namespace game::shell {
namespace {

// Lets callers pass an optional reference that was never set; it is then skipped.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* target = object.Get()) target->SetActive(active);
}

}  // namespace

float EmojiRedirectionInfo::RedirectionInfoHeight() const {
    const engine::ui::RectTransform* content = contentRectTransform.Get();
    return content ? content->Size().y : ARedirectionInfo::RedirectionInfoHeight();
}

// No value means there is no payload or the emoji has no rarity link; the row's text is returned
// only when the link exists.
std::optional<std::string> EmojiRedirectionInfo::GetRarity() const {
    if (!_payload || !_payload->RarityLink()) return std::nullopt;
    return _payload->Row().RARITY;
}

bool EmojiRedirectionInfo::ShouldShowHofButton() const {
    return _payload && !_payload->IsOwned() && ARedirectionInfo::ShouldShowHofButton();
}

void EmojiRedirectionInfo::InitUI() {
    if (!_payload) return;
    // Read once, so the card and the two texts cannot disagree within one fill.
    const bool owned = _payload->IsOwned();
    if (EmojiCollectionSlot* card = emojiCollectionSlot.Get()) {
        card->SetEmoji(_payload, !owned);
        // The card only shows the emoji here: a tap on it leads nowhere.
        if (auto* button = card->GetSceneObject().GetComponent<engine::ui::Button>())
            button->SetInteractable(false);
    }
    if (engine::ui::Text* name = itemNameText.Get())
        name->SetText(_payload->LocName());
    if (engine::ui::Text* text = descriptionText.Get())
        text->SetText(_payload->LocDesc());
    // Opposite values, so one of the two texts shows at a time.
    SetActive(lockedText, !owned);
    SetActive(unlockedText, owned);
    ShowRarity(_payload->RarityLink());
    UpdatedHofButton();
}

REGISTER_TYPE(EmojiRedirectionInfo, ARedirectionInfo) {
    using engine::FieldFlags;
    using E = EmojiRedirectionInfo;
    type.FullName("Game.Shell.EmojiRedirectionInfo");
    type.Field("emojiCollectionSlot", &E::emojiCollectionSlot, FieldFlags::Optional);
    type.Field("lockedText", &E::lockedText, FieldFlags::Optional);
    type.Field("unlockedText", &E::unlockedText, FieldFlags::Optional);
    // Not marked optional like the others, although RedirectionInfoHeight falls back to the base
    // height without it.
    type.Field("contentRectTransform", &E::contentRectTransform);
}

}  // namespace game::shell
