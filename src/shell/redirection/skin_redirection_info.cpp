/*
 * Fills the popup's item panel for one skin and keeps its ownership and equip state current. Init
 * takes the skin from the payload and must succeed first, since InitUI and RefreshStatus
 * dereference _skin unchecked. InitUI fills the widgets and starts a delayed resize, while Equip
 * works through the open skin collection and then refreshes the status alone. Disabling the panel
 * stops the resize and gives up the champ view.
 */
#include "shell/redirection/skin_redirection_info.h"

#include "collection/pages/skin_collection_menu.h"
#include "collection/pages/skin_shop_slot_behaviour.h"
#include "core/managers/behaviour_locator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "race/runtime/characters/character_animator.h"
#include "ui/flow/ui_ids.h"

namespace game::shell {
namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* target = object.Get()) target->SetActive(active);
}

// Looked up at each call rather than kept, because the screen may open or close while the panel
// lives. Null unless the screen is open and its element exists.
SkinCollectionMenu* Collection() {
    if (!uiflow::UIFlowManager::IsOpened(uiflow::UIIds::SkinCollection)) return nullptr;
    uiflow::UIConfig* config = nullptr;
    if (!uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::SkinCollection, config) ||
        !config->InstantiatedElement())
        return nullptr;
    return config->InstantiatedElement()->GetComponent<SkinCollectionMenu>();
}

}  // namespace

void SkinRedirectionInfo::Awake() {
    if (engine::ui::Button* button = equipButton.Get())
        button->onClick.Add(this, &SkinRedirectionInfo::Equip);
}

// InitUI alone shows the champ, so a panel enabled again has none until the next Init.
void SkinRedirectionInfo::OnDisable() {
    _sizing.Stop();
    _champ.Release(champRawImage.Get());
}

void SkinRedirectionInfo::OnDestroy() {
    if (engine::ui::Button* button = equipButton.Get())
        button->onClick.Remove(this, &SkinRedirectionInfo::Equip);
    _sizing.Stop();
}

bool SkinRedirectionInfo::Init(const uiflow::Payload& payload, uiflow::AnalyticsParams params) {
    const SkinPtr* skin = payload.TryAs<SkinPtr>();
    // A payload of another type and a null skin are both refused before _skin or any widget
    // changes.
    if (!skin || !*skin) return false;
    _skin = *skin;
    // A null params becomes an empty map, so the member is set whenever Init returns true.
    _defaultAnalyticsParams = params ? std::move(params) : std::make_shared<uiflow::AnalyticsMap>();
    InitUI();
    return true;
}

float SkinRedirectionInfo::RedirectionInfoHeight() const {
    const engine::ui::RectTransform* content = contentRectTransform.Get();
    return content ? content->Size().y : ARedirectionInfo::RedirectionInfoHeight();
}

std::optional<std::string> SkinRedirectionInfo::GetRarity() const {
    if (!_skin || !_skin->RarityLink()) return std::nullopt;
    return _skin->Rarity();
}

bool SkinRedirectionInfo::ShouldShowHofButton() const {
    // Ownership is tested first: an owned skin gives false whatever the base rule says.
    return _skin && !SkinService::IsOwned(*_skin) && ARedirectionInfo::ShouldShowHofButton();
}

void SkinRedirectionInfo::InitUI() {
    _champ.Show(champRawImage.Get(), _skin, nullptr, IdleType::IDLE, false);
    if (SkinShopSlotBehaviour* card = skinShopSlotBehaviour.Get()) {
        card->SetSkin(_skin);
        // The card only shows the skin here: a tap on it leads nowhere.
        if (auto* button = card->GetSceneObject().GetComponent<engine::ui::Button>())
            button->SetInteractable(false);
    }
    if (engine::ui::Text* name = itemNameText.Get())
        name->SetText(_skin->LocalizedDisplayShortName().Value());
    if (engine::ui::Text* text = descriptionText.Get())
        text->SetText(_skin->LocalizedDescription().Value());
    RefreshStatus();
    ShowRarity(_skin->RarityLink());
    UpdatedHofButton();
    // Init can run again on the same panel, so a resize still waiting from the previous skin is
    // stopped before a new one starts.
    _sizing.Stop();
    _sizing = SizeRoutine();
}

void SkinRedirectionInfo::RefreshStatus() {
    const bool owned = SkinService::IsOwned(*_skin);
    SetActive(lockedText, !owned);
    SetActive(unlockedText, owned);
    const SkinService* skins = SkinService::Instance();
    // Compares the skins themselves, not the pointers, so two objects for the same skin can match.
    const bool equipped = skins && skins->CurrentSkin() && *skins->CurrentSkin() == *_skin;
    // The offer needs both ownership and the open collection. Owned and not worn there: holder and
    // button show. Owned and worn: holder and equipped text show. Opened from elsewhere, or not
    // owned: all three are hidden.
    const bool offer = owned && Collection() != nullptr;
    SetActive(buttonHolder, offer);
    SetActive(equippedText, offer && equipped);
    if (engine::ui::Button* button = equipButton.Get())
        button->GetSceneObject().SetActive(offer && !equipped);
}

void SkinRedirectionInfo::Equip() {
    if (!_skin) return;
    if (SkinCollectionMenu* menu = Collection()) menu->SelectSkin(_skin);
    // Runs even if the collection closed after the button appeared: nothing is selected then, and
    // the refresh hides the button.
    RefreshStatus();
}

engine::Routine SkinRedirectionInfo::SizeRoutine() {
    // The content height is read two frames after InitUI set the texts and toggled objects, so
    // layout done in between is counted.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    auto* own = GetSceneObject().GetComponent<engine::ui::RectTransform>();
    const engine::ui::RectTransform* content = contentRectTransform.Get();
    if (own && content)
        own->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical,
                                       content->Size().y);
}

REGISTER_TYPE(SkinRedirectionInfo, ARedirectionInfo) {
    using engine::FieldFlags;
    using S = SkinRedirectionInfo;
    type.FullName("Game.Shell.SkinRedirectionInfo");
    type.Field("champRawImage", &S::champRawImage, FieldFlags::Optional);
    type.Field("skinShopSlotBehaviour", &S::skinShopSlotBehaviour, FieldFlags::Optional);
    type.Field("lockedText", &S::lockedText, FieldFlags::Optional);
    type.Field("unlockedText", &S::unlockedText, FieldFlags::Optional);
    type.Field("equippedText", &S::equippedText, FieldFlags::Optional);
    type.Field("buttonHolder", &S::buttonHolder, FieldFlags::Optional);
    type.Field("equipButton", &S::equipButton, FieldFlags::Optional);
    // The one field registered without the Optional flag, as the panel's height comes from it.
    type.Field("contentRectTransform", &S::contentRectTransform);
}

}  // namespace game::shell
