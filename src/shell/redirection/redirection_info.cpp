/*
 * Fills the item panel at the top of the redirection popup, for a gadget or for a chest, and runs
 * the hall-of-fame button that belongs to the panels' base. The header's `Init` stores the payload
 * and the analytics map before it calls `InitUI`, so everything here reads `_payload` as already
 * set. The gadget panel also borrows a champ view through `PanelChamp`, listens for upgrades while
 * it is enabled and refills itself when its own gadget changes. Views, listeners and the resize
 * routine are all let go in `OnDisable`. The registrations at the end name the fields for
 * reflection.
 */
#include "shell/redirection/redirection_info.h"
#include "shell/redirection/redirection_modules.h"

#include <fmt/format.h>

#include "backend/connectivity/online_checker_service.h"
#include "collection/halloffame/hof_analytics.h"
#include "collection/halloffame/hof_inventories.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gadgets/screens/equipment_upgrade_button_ui.h"
#include "gadgets/screens/stats_layout_ui.h"
#include "inventory/currencies/currency.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "rewards/chests/chest_info.h"
#include "services/core/services_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_ids.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::shell {

using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// Does nothing for an empty reference, so `InitUI` can switch the optional objects without testing
// each one.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* target = object.Get()) target->SetActive(active);
}

}  // namespace

// ---- Champ ----

void PanelChamp::Show(engine::ui::RawImage* image, std::shared_ptr<const SkinDto> skin,
                      std::shared_ptr<Equipment> gadget, IdleType idleType, bool imageSize) {
    // Giving the old view back comes first, so a refill after an upgrade never holds two views. It
    // also leaves the image blank, not showing an old champ, when no manager is running.
    Release(image);
    auto* champs = RunningManager<DynamicCharacterManager>();
    if (!image || !champs) return;
    DynamicCharacterRendererParam param;
    param.skin = std::move(skin);
    param.equipment = std::move(gadget);
    param.idleType = idleType;
    if (imageSize) {
        // Whole pixels of the image's rectangle, fractions cut off.
        const glm::vec2 size = image->GetRectTransform().Size();
        // An image of 255.9 by 300.2 asks for a view of 255 by 300. Without `imageSize` both
        // fields keep the defaults of the parameter struct.
        param.width = static_cast<int32_t>(size.x);
        param.height = static_cast<int32_t>(size.y);
    }
    // The manager hands out a reference, and the panel remembers it in `_view`, because `Release`
    // needs it later to dispose of exactly this view.
    DynamicCharacterRenderer& view = champs->Get(param);
    _view = engine::Ref<DynamicCharacterRenderer>(&view);
    image->SetTexture(view.RenderTexture());
}

void PanelChamp::Release(engine::ui::RawImage* image) {
    // The image lets go of the texture before the view that draws it is disposed of. The view is
    // disposed of even when the image is null.
    if (image) image->SetTexture(nullptr);
    if (DynamicCharacterRenderer* view = _view.Get()) view->Dispose();
    _view = {};
}

DynamicCharacterRenderer* PanelChamp::View() const { return _view.Get(); }

// ---- Base ----

float ARedirectionInfo::RedirectionInfoHeight() const {
    const auto* rect = GetSceneObject().GetComponent<engine::ui::RectTransform>();
    return rect ? rect->Size().y : 0;
}

// The open pages are tested before the item, so an item in the hall of fame still shows no button
// there. The diorama page is also where the button itself leads.
bool ARedirectionInfo::ShouldShowHofButton() const {
    if (UIFlowManager::IsOpened(UIIds::DioramaPage)) return false;
    if (UIFlowManager::IsOpened(UIIds::LobbyEquipmentPage)) return false;
    return IsInHof();
}

// An empty id counts as not in the hall of fame, and so does a missing manager.
bool ARedirectionInfo::IsInHof() const {
    const HofManager* hof = HofManager::Instance();
    const std::string id = resourceId();
    return hof && !id.empty() && hof->IsInHof(id);
}

// Compares the highest count ever reached, not the present one, so losing trophies does not lock
// the feature again. With a threshold of 500, a best of 620 and 480 held now, it stays unlocked.
// Without a running road or its currency the answer is locked.
bool ARedirectionInfo::IsHofUnlocked() {
    auto* road = RunningManager<TrophyRoadManager>();
    const Currency* trophies = road ? road->Trophies() : nullptr;
    return road && trophies &&
           trophies->MaxCurrencyReached() >= road->GetTrophiesForFeatureUnlock(HOF);
}

// Runs again at each refill, so it switches the holder off as well as on.
void ARedirectionInfo::UpdatedHofButton() {
    engine::SceneObject* holder = hofRedirectionButton.Get();
    if (!holder) return;
    const bool shown = ShouldShowHofButton();
    holder->SetActive(shown);
    if (!shown) return;
    if (ui::UIStateMachine* states = hofRedirectionButtonStateMachine.Get())
        states->SetState(IsHofUnlocked() ? HOF_ENABLED_STATE : HOF_DISABLED_STATE);
    if (auto* button = holder->GetComponent<engine::ui::Button>()) {
        // Removing before adding keeps a single registration however often the panel is refilled.
        // With two, one press would run `OnHofClick` twice.
        button->onClick.Remove(this, &ARedirectionInfo::OnHofClick);
        button->onClick.Add(this, &ARedirectionInfo::OnHofClick);
    }
}

void ARedirectionInfo::OnHofClick() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    // The lock is read again at the press, apart from the look that `UpdatedHofButton` gave the
    // button earlier. A locked press is reported as unavailable and leaves the popup open.
    if (!IsHofUnlocked()) {
        SendClickAnalyticsEvent(false);
        auto* road = RunningManager<TrophyRoadManager>();
        if (_localizedHofFlyingText.empty()) {
            const int32_t at = road ? road->GetTrophiesForFeatureUnlock(HOF) : 0;
            _localizedHofFlyingText = uiflow::Localize::TranslateSingleXParam(
                UNLOCK_HALL_OF_FAME_AT_X_KEY, std::to_string(at));
        }
        if (bus) bus->GetEventBus().DispatchEvent(FlyingTextEvent(_localizedHofFlyingText, ""));
        return;
    }
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::backend::connectivity::OnlineCheckerService>(true);
    // An offline press ends here with the popup still open and without a click event; the locked
    // press and the completed one are those that are reported.
    if (!online || !online->TryIsOnline()) {
        if (bus)
            bus->GetEventBus().DispatchEvent(FlyingTextEvent(
                uiflow::Localize::Translate(HofManager::CHECK_CONNECTION_LOCA_KEY), ""));
        return;
    }
    UIFlowManager::CloseElement(UIIds::RedirectionPopup, {}, true);
    const HofManager* hof = HofManager::Instance();
    HofManager::FramePtr frame;
    // Needs both a true result and a frame, because the frame is dereferenced in this branch.
    if (hof && hof->TryGetFrameInventoryFromResourceId(resourceId(), frame) && frame) {
        // Added before the click event at the end of the method, so that event carries the frame's
        // id. The map is held by shared pointer, so whoever passed it to `Init` sees the new key
        // as well.
        if (_defaultAnalyticsParams)
            (*_defaultAnalyticsParams)["diorama_id"] = frame->ParsedData.Id;
        HofManager::GalleryPtr gallery;
        const bool inGallery = hof->TryGetGalleryForFrame(frame.get(), gallery) && gallery;
        const uiflow::AnalyticsParams open =
            HofAnalytics::OpenParameters(inGallery ? gallery->ParsedData.Id : std::string());
        // The page gets the whole gallery when the frame belongs to one, else the frame alone, so
        // it has to accept either type. In the second case the open event carries an empty gallery
        // id.
        UIFlowManager::OpenElement(
            UIIds::DioramaPage,
            inGallery ? uiflow::Payload::Share(gallery) : uiflow::Payload::Share(frame),
            uiflow::OpenType::DEFAULT, open);
    } else {
        // No frame holds the item, so there is nothing to point at: the gallery page opens with an
        // empty payload.
        UIFlowManager::OpenElement(UIIds::GalleryPage, {}, uiflow::OpenType::DEFAULT,
                                   HofAnalytics::OpenParameters(std::string()));
    }
    SendClickAnalyticsEvent(true);
}

void ARedirectionInfo::SendClickAnalyticsEvent(bool available) {
    // The function is shared with the rows of the popup, so presses on a panel and on a row are
    // reported in the same form.
    SendRedirectionClickAnalytics(available, IsInHof(), AnalyticsRedirectionTypeString(),
                                  _defaultAnalyticsParams);
}

void ARedirectionInfo::ShowRarity(const Rarity* rarity) {
    engine::ui::Text* label = rarityUIDisplayer.Get();
    if (!label) return;
    // The label's whole object is switched, not just its text, so a refill can hide a rarity shown
    // before and bring it back.
    label->GetSceneObject().SetActive(rarity != nullptr);
    if (!rarity) return;
    label->SetText(uiflow::Localize::Translate(rarity->LocalizedKey()));
    label->SetColor(rarity->RarityColor());
}

// ---- Gadget ----

float EquipmentRedirectionInfo::RedirectionInfoHeight() const {
    // Reads the content's rectangle because the panel's own height is not matched to it until
    // `SizeRoutine` has waited its two frames. The base's answer serves when no content is set.
    const engine::ui::RectTransform* content = contentRectTransform.Get();
    return content ? content->Size().y : ARedirectionInfo::RedirectionInfoHeight();
}

// Takes the first tag of the gadget whose prefixed name is in `knownThemes`, so the order of the
// tags decides, not that of the list. With the tags "fire" and "ice" and only
// "Redirection_Gadget_ice" known, it returns that name. The list must be filled before this is
// asked: an empty one always gives none.
std::optional<std::string> EquipmentRedirectionInfo::GetThemeToApply() const {
    if (!_payload) return std::nullopt;
    for (const std::string& tag : _payload->TagIds()) {
        const std::string name = gadgetThemePrefix + tag;
        for (const std::string& known : knownThemes)
            if (known == name) return name;
    }
    return std::nullopt;
}

std::optional<std::string> EquipmentRedirectionInfo::GetRarity() const {
    const Rarity* rarity = _payload ? _payload->RarityLink() : nullptr;
    if (!rarity) return std::nullopt;
    return rarity->RarityId();
}

std::string EquipmentRedirectionInfo::resourceId() const {
    return _payload ? _payload->UniqueStringId() : std::string();
}

// A gadget the player already has shows no button, even if the hall of fame holds it.
bool EquipmentRedirectionInfo::ShouldShowHofButton() const {
    return _payload && _payload->IsLocked() && ARedirectionInfo::ShouldShowHofButton();
}

// Looks at the open screens alone; `InitUI` adds the condition that the gadget is unlocked.
bool EquipmentRedirectionInfo::ShouldShowUpgradeButton() {
    for (UIIds id : {UIIds::EquipmentPage, UIIds::LobbyPage, UIIds::LobbyPageEvents,
                     UIIds::LobbyEquipmentPage, UIIds::LobbyPageChristmasEvent2023})
        if (UIFlowManager::IsOpened(id)) return true;
    return false;
}

void EquipmentRedirectionInfo::OnEnable() {
    // Paired with the removal in `OnDisable`; a listener left behind would refill a panel that is
    // no longer shown.
    if (EquipmentEvent* event = onUpgradeItemEvent.Get())
        event->AddListener(this, &EquipmentRedirectionInfo::OnUpgradeItem);
}

void EquipmentRedirectionInfo::OnDisable() {
    if (EquipmentEvent* event = onUpgradeItemEvent.Get())
        event->RemoveListener(this, &EquipmentRedirectionInfo::OnUpgradeItem);
    // A resize may still be waiting for its two frames, and must not resume on a disabled panel.
    _sizing.Stop();
    _champ.Release(champRawImage.Get());
}

void EquipmentRedirectionInfo::OnUpgradeItem(std::shared_ptr<Equipment> equipment) {
    // Ids are compared, not pointers, so another object for the same gadget matches too. The
    // event's object serves just to recognise the gadget: the refill reads the panel's own
    // `_payload`.
    if (equipment && _payload && equipment->UniqueStringId() == _payload->UniqueStringId())
        InitUI();
}

void EquipmentRedirectionInfo::InitUI() {
    const Equipment* gadget = _payload.get();
    if (!gadget) return;
    const SkinService* skins = SkinService::Instance();
    // The champ wears the gadget whether or not the player has unlocked it, as the lock is not
    // looked at until further down.
    _champ.Show(champRawImage.Get(), skins ? skins->CurrentSkin() : nullptr, _payload,
                IdleType::NONE, true);
    if (engine::ui::Text* name = itemNameText.Get()) name->SetText(gadget->LocalizedDisplayName());
    if (engine::ui::Text* text = descriptionText.Get())
        text->SetText(gadget->LocalizedDescription());
    if (EquipmentSlotUI* slot = equipmentSlotUI.Get()) slot->SetEquipment(_payload, false);
    ShowRarity(gadget->RarityLink());
    if (StatsLayoutUi* stats = statsLayoutUI.Get())
        stats->SetEquipment(UIFlowManager::GetOpenedConfigOnLayer(uiflow::UILayerIds::PopupsLayer),
                            _payload);

    // Exactly one of three views is on. Locked and not available shows `lockedText`, locked but
    // available shows `notFoundText`, and unlocked shows the holder with level and tokens,
    // whatever `available` says.
    const bool locked = gadget->IsLocked();
    const bool available = gadget->IsAvailable();
    SetActive(lockedText, locked && !available);
    SetActive(notFoundText, locked && available);
    SetActive(unlockedHolder, !locked);
    if (!locked) {
        if (engine::ui::Text* level = levelText.Get())
            level->SetText(
                fmt::format("{} {}", uiflow::Localize::Translate("LEVEL"), gadget->ItemLevel()));
        if (engine::ui::Text* tokens = tokenCounterUi.Get()) {
            // With 12 tokens and the next milestone at 50 this reads "12/50"; at the top level the
            // count stands alone as "12".
            tokens->SetText(gadget->IsMaxLevel() ? std::to_string(gadget->CurrentTokenCount())
                                                 : fmt::format("{}/{}", gadget->CurrentTokenCount(),
                                                               gadget->NextTokenMilestone()));
        }
    }
    const bool upgrade = !locked && ShouldShowUpgradeButton();
    // Runs for false as well, so the upgrade objects are hidden when the gadget is locked or no
    // upgrading screen is open.
    for (const auto& object : equipmentUpgradeButtonRefs) SetActive(object, upgrade);
    if (upgrade)
        if (EquipmentUpgradeButtonUI* button = equipmentUpgradeButtonUI.Get())
            button->SetEquipment(_payload);
    // Part of each refill because the button depends on the gadget being locked, which may have
    // changed since the last one.
    UpdatedHofButton();
    // Ends a resize still waiting from an earlier fill, so that two of them do not run side by
    // side.
    _sizing.Stop();
    _sizing = SizeRoutine();
}

engine::Routine EquipmentRedirectionInfo::SizeRoutine() {
    // The wait gives the layout time to take in the texts just set; the height read at once could
    // still be the one from before the fill.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    auto* own = GetSceneObject().GetComponent<engine::ui::RectTransform>();
    const engine::ui::RectTransform* content = contentRectTransform.Get();
    // Only the height follows the content; the width is left alone. Content 640 high makes the
    // panel 640 high.
    if (own && content)
        own->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical,
                                       content->Size().y);
}

// ---- Chest ----

float ChestRedirectionInfo::RedirectionInfoHeight() const {
    const engine::ui::RectTransform* info = infoRectTransform.Get();
    // With the default offset of 20, an info rectangle 300 high gives 340. Without a rectangle the
    // two offsets remain, 40.
    return (info ? info->Size().y : 0) + 2 * bgOffset;
}

std::optional<std::string> ChestRedirectionInfo::GetRarity() const {
    const RarityManager* rarities = RarityManager::Instance();
    // The chest's theme is what the manager maps to a rarity; a theme without one, or no manager,
    // gives none.
    const Rarity* rarity = rarities ? rarities->GetChestRarity(_payload.Theme()) : nullptr;
    if (!rarity) return std::nullopt;
    return rarity->RarityId();
}

void ChestRedirectionInfo::InitUI() {
    std::shared_ptr<ChestInventoryResource> chest;
    // The name lookup below needs a resource object, not just an id, so one is made with an amount
    // of 1. If that fails, the panel keeps the look of its template.
    if (!InventoryResourceFactory::TryGetResourceFromResourceId(_payload.ChestId(), 1, chest))
        return;
    if (engine::ui::Image* image = itemImg.Get()) {
        ResourceAssetCenter* center = resourceAssetCenter.Get();
        const auto* sprite = center ? center->GetSpriteByResourceId(_payload.ChestId()) : nullptr;
        // A chest without a sprite keeps the picture already on the image.
        if (sprite) image->SetSprite(sprite->name);
    }
    if (engine::ui::Text* name = itemNameText.Get()) {
        gamedata::ItemModelLocalizationCenter* names = itemModelLocalizationCenter.Get();
        // Without the localization center the raw chest id stands in for the name.
        name->SetText(names ? names->GetLocalizedItemModelName(*chest) : _payload.ChestId());
    }
    if (rewards::ChestInfoUI* info = chestInfoUI.Get()) {
        info->SetChestInfoFromId(_payload.ChestId());
        // The row of highlights is opened after the info has been given its chest; an info without
        // such a row skips this.
        if (rewards::MultipleHighlightChestInfoUI* row = info->MultipleHighlightChestInfoUi())
            row->Open();
    }
}

REGISTER_TYPE(ARedirectionInfo, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.ARedirectionInfo");
    // `itemNameText` is the one field of the base not marked optional, though both panels still
    // test it for null before they write.
    type.Field("itemImg", &ARedirectionInfo::itemImg, FieldFlags::Optional);
    type.Field("itemNameText", &ARedirectionInfo::itemNameText);
    type.Field("rarityUIDisplayer", &ARedirectionInfo::rarityUIDisplayer, FieldFlags::Optional);
    type.Field("descriptionText", &ARedirectionInfo::descriptionText, FieldFlags::Optional);
    type.Field("hofRedirectionButton", &ARedirectionInfo::hofRedirectionButton,
               FieldFlags::Optional);
    type.Field("hofRedirectionButtonStateMachine",
               &ARedirectionInfo::hofRedirectionButtonStateMachine, FieldFlags::Optional);
}

// `knownThemes` is left out of the registration because the popup fills it at run time.
REGISTER_TYPE(EquipmentRedirectionInfo, ARedirectionInfo) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.EquipmentRedirectionInfo");
    type.Field("champRawImage", &EquipmentRedirectionInfo::champRawImage, FieldFlags::Optional);
    type.Field("contentRectTransform", &EquipmentRedirectionInfo::contentRectTransform);
    type.Field("equipmentSlotUI", &EquipmentRedirectionInfo::equipmentSlotUI, FieldFlags::Optional);
    type.Field("statsLayoutUI", &EquipmentRedirectionInfo::statsLayoutUI, FieldFlags::Optional);
    type.Field("lockedText", &EquipmentRedirectionInfo::lockedText);
    type.Field("notFoundText", &EquipmentRedirectionInfo::notFoundText);
    type.Field("unlockedHolder", &EquipmentRedirectionInfo::unlockedHolder);
    type.Field("levelText", &EquipmentRedirectionInfo::levelText);
    type.Field("tokenCounterUi", &EquipmentRedirectionInfo::tokenCounterUi);
    type.Field("onUpgradeItemEvent", &EquipmentRedirectionInfo::onUpgradeItemEvent,
               FieldFlags::Optional);
    type.Field("equipmentUpgradeButtonRefs", &EquipmentRedirectionInfo::equipmentUpgradeButtonRefs,
               FieldFlags::Optional);
    type.Field("equipmentUpgradeButtonUI", &EquipmentRedirectionInfo::equipmentUpgradeButtonUI,
               FieldFlags::Optional);
    type.Field("gadgetThemePrefix", &EquipmentRedirectionInfo::gadgetThemePrefix,
               FieldFlags::Optional);
}

REGISTER_TYPE(ChestRedirectionInfo, ARedirectionInfo) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.ChestRedirectionInfo");
    type.Field("resourceAssetCenter", &ChestRedirectionInfo::resourceAssetCenter);
    type.Field("itemModelLocalizationCenter", &ChestRedirectionInfo::itemModelLocalizationCenter);
    type.Field("chestInfoUI", &ChestRedirectionInfo::chestInfoUI, FieldFlags::Optional);
    type.Field("infoRectTransform", &ChestRedirectionInfo::infoRectTransform);
    // Optional, with a default of 20 set in the class.
    type.Field("bgOffset", &ChestRedirectionInfo::bgOffset, FieldFlags::Optional);
}

}  // namespace game::shell
