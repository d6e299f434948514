#include "gadgets/screens/equipment_slot_ui.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/screens/token_counter_ui.h"
#include "ui/flow/localization/localize.h"

namespace game {
namespace {

constexpr engine::render::Color kGrey{0.55f, 0.58f, 0.66f, 1};
constexpr engine::render::Color kWhite{1, 1, 1, 1};

std::string LevelText(int32_t level) {
    return uiflow::Localize::Translate("LEVEL") + " " + std::to_string(level);
}

}  // namespace

void EquipmentSlotUI::Show(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                           bool shown) {
    for (const auto& object : objects) {
        if (object) object->SetActive(shown);
    }
}

void EquipmentSlotUI::Grey(const std::vector<engine::Ref<engine::ui::Graphic>>& graphics,
                           bool grey) {
    for (const auto& graphic : graphics) {
        if (graphic) graphic->SetColor(grey ? kGrey : kWhite);
    }
}

void EquipmentSlotUI::SetEquipment(std::shared_ptr<Equipment> equipment, bool redirectOnClick) {
    _redirectOnClick = false;
    if (!equipment) return;
    currentEquipment = std::move(equipment);
    if (const EquipmentRaritySpecs* rarity = currentEquipment->equipmentRarity()) {
        if (!_bgsImgs.empty() && _bgsImgs[0]) _bgsImgs[0]->SetSprite(rarity->unlockedBg);
        if (_bgsImgs.size() > 1 && _bgsImgs[1]) _bgsImgs[1]->SetSprite(rarity->lockedBg);
    }
    if (engine::ui::Image* icon = _itemIcon.Get()) icon->SetSprite(currentEquipment->Icon());
    GetSceneObject().SetName(currentEquipment->UniqueStringId());
    UpdateEquipmentInfos();
    _redirectOnClick = redirectOnClick;
}

void EquipmentSlotUI::Init(std::shared_ptr<Equipment> equipment) {
    SetEquipment(std::move(equipment));
    SetAllowedState(true);
    Select(false);
}

void EquipmentSlotUI::UpdateEquipmentInfos() {
    if (!currentEquipment) return;
    const Equipment& gadget = *currentEquipment;
    SetEquipmentInfos(
        gadget.CanBeUpgrade() && !gadget.IsMaxLevel(), gadget.IsAvailable() || _forceVisibility,
        gadget.IsLocked() && !_forceVisibility, gadget.ShouldDisplayHofMarker(), IsAllowed);
}

void EquipmentSlotUI::SetEquipmentInfos(bool canBeUpgraded, bool available, bool locked,
                                        bool /*hofMarker*/, bool allowed) {
    if (!currentEquipment) return;
    const Equipment& gadget = *currentEquipment;
    _isLocked = locked;
    _isAvailable = available;
    Show(_isLockedSceneObjects, available && gadget.IsLocked());
    Show(_isUnlockedSceneObjects, available && !gadget.IsLocked());
    Show(_isAvailableSceneObjects, available);
    Show(_isNotAvailableSceneObjects, !available);
    Show(_isNotAllowedSceneObjects, !allowed);
    // TODO(collection): the hall-of-fame marker once the hall of fame tells which to show.
    Grey(_lockedGrayScales, locked || !allowed);
    Grey(_notAvailableGrayScales, !available);
    TokenCounterUi* counter = _tokenCounterUi.Get();
    if (locked) {
        if (engine::ui::Text* level = _currentLevelTxt.Get())
            level->SetText(LevelText(gadget.StartingLevel()));
        if (available && counter) {
            counter->SetFillAmount(0);
            counter->SetCurrentCount(gadget.CountToString());
            counter->SetIsUpgradable(false);
        }
        if (!available) {
            // TODO(progression): the name of the trophy-road league that makes the gadget
            // available; until the road tells it, a gadget outside it comes with events.
            if (engine::ui::Text* league = _leagueNameTxt.Get())
                league->SetText(uiflow::Localize::Translate(EVENT_TITLE_KEY));
        }
        SetIsUpgradable(false);
    } else {
        if (engine::ui::Text* level = _currentLevelTxt.Get())
            level->SetText(LevelText(gadget.ItemLevel()));
        if (gadget.IsMaxLevel()) {
            if (counter) counter->SetEquipment(gadget);
            SetIsUpgradable(false);
        } else {
            if (counter) {
                counter->SetCurrentCount(gadget.CountToString());
                counter->SetFillAmount(gadget.GetCurrentRatio());
            }
            if (engine::ui::Text* price = _currentPrice.Get())
                price->SetText(std::to_string(gadget.GetCost()));
            SetIsUpgradable(canBeUpgraded);
        }
    }
    ToggleItemTag(_itemTagEnabled);
}

void EquipmentSlotUI::SetAllowedState(bool allowed) {
    IsAllowed = allowed;
    Show(_isNotAllowedSceneObjects, !allowed);
    Grey(_lockedGrayScales, _isLocked || !allowed);
}

void EquipmentSlotUI::Select(bool selected) {
    isSelected = selected;
    Show(_selectionSceneObjects, selected);
    Show(_notSelectedSceneObjects, !selected);
}

void EquipmentSlotUI::SetIsUpgradable(bool upgradable) {
    if (TokenCounterUi* counter = _tokenCounterUi.Get()) counter->SetIsUpgradable(upgradable);
    Show(_isUpgradableSceneObjects, upgradable);
    Show(_isNotUpgradableSceneObjects, !upgradable);
}

void EquipmentSlotUI::ToggleNotification(bool enable) {
    if (engine::SceneObject* dot = _redDot.Get()) dot->SetActive(enable);
}

bool EquipmentSlotUI::IsNotificationShown() const {
    const engine::SceneObject* dot = _redDot.Get();
    return dot && dot->ActiveSelf();
}

void EquipmentSlotUI::ToggleItemTag(bool enable) {
    _itemTagEnabled = enable;
    engine::ui::Image* tag = _unlockedItemTag.Get();
    if (!tag) return;
    tag->GetSceneObject().SetActive(enable && currentEquipment &&
                                    !currentEquipment->TagIds().empty());
    if (currentEquipment && !currentEquipment->TagIds().empty()) {
        const std::string& id = currentEquipment->TagIds().front();
        std::string name = engine::ToLower(id);
        tag->SetSprite("gadgets/icon_tag_" + name);
    }
}

void EquipmentSlotUI::ToggleTokenCounter(bool enable) {
    if (TokenCounterUi* counter = _tokenCounterUi.Get())
        counter->GetSceneObject().SetActive(enable);
}

void EquipmentSlotUI::OnClick() {
    if (!currentEquipment) return;
    if (!IsAllowed) {
        onClickNonAllowedEvent.Invoke(this);
    } else if (!_isAvailable) {
        onClickNonAvailableEvent.Invoke(this);
    } else if (_isLocked) {
        onClickLockedEvent.Invoke(this);
    } else {
        onClickEvent.Invoke(this);
    }
}

REGISTER_TYPE(EquipmentSlotUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.EquipmentSlotUI");
    type.Field("_currentLevelTxt", &EquipmentSlotUI::_currentLevelTxt, FieldFlags::Optional);
    type.Field("_currentPrice", &EquipmentSlotUI::_currentPrice, FieldFlags::Optional);
    type.Field("_tokenCounterUi", &EquipmentSlotUI::_tokenCounterUi, FieldFlags::Optional);
    type.Field("_itemIcon", &EquipmentSlotUI::_itemIcon);
    type.Field("_bgsImgs", &EquipmentSlotUI::_bgsImgs, FieldFlags::Optional);
    type.Field("_leagueNameTxt", &EquipmentSlotUI::_leagueNameTxt, FieldFlags::Optional);
    type.Field("_lockedGrayScales", &EquipmentSlotUI::_lockedGrayScales, FieldFlags::Optional);
    type.Field("_notAvailableGrayScales", &EquipmentSlotUI::_notAvailableGrayScales,
               FieldFlags::Optional);
    type.Field("_redDot", &EquipmentSlotUI::_redDot, FieldFlags::Optional);
    type.Field("_unlockedItemTag", &EquipmentSlotUI::_unlockedItemTag, FieldFlags::Optional);
    type.Field("_selectionSceneObjects", &EquipmentSlotUI::_selectionSceneObjects,
               FieldFlags::Optional);
    type.Field("_notSelectedSceneObjects", &EquipmentSlotUI::_notSelectedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isUnlockedSceneObjects", &EquipmentSlotUI::_isUnlockedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isLockedSceneObjects", &EquipmentSlotUI::_isLockedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isAvailableSceneObjects", &EquipmentSlotUI::_isAvailableSceneObjects,
               FieldFlags::Optional);
    type.Field("_isNotAvailableSceneObjects", &EquipmentSlotUI::_isNotAvailableSceneObjects,
               FieldFlags::Optional);
    type.Field("_isNotAllowedSceneObjects", &EquipmentSlotUI::_isNotAllowedSceneObjects,
               FieldFlags::Optional);
    type.Field("_isUpgradableSceneObjects", &EquipmentSlotUI::_isUpgradableSceneObjects,
               FieldFlags::Optional);
    type.Field("_isNotUpgradableSceneObjects", &EquipmentSlotUI::_isNotUpgradableSceneObjects,
               FieldFlags::Optional);
    type.Method("OnClick", &EquipmentSlotUI::OnClick);
}

}  // namespace game
