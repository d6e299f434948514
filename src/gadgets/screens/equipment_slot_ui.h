#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class Equipment;
class TokenCounterUi;

/// The card of one gadget in the collection screens and the gadget popups: rarity background,
/// icon, level, token counter, tag, badge and the overlays of its state (owned, shown but not
/// owned, not available yet, not allowed in the coming race). Taps are told through the click
/// events by the gadget's state. Main thread only.
class EquipmentSlotUI : public engine::Behaviour {
public:
    using OnSlotClick = engine::Signal<EquipmentSlotUI*>;

    static constexpr const char* EVENT_TITLE_KEY = "EVENTS";
    static constexpr const char* RestrictionSpriteResourceId = "restriction";

    /// Shows the gadget and its state; nothing for none.
    void SetEquipment(std::shared_ptr<Equipment> equipment, bool redirectOnClick = false);
    /// The plain card: not selected, allowed, without modifiers.
    void Init(std::shared_ptr<Equipment> equipment);
    /// Reads the gadget's state afresh.
    void UpdateEquipmentInfos();
    void SetEquipmentInfos(bool canBeUpgraded, bool available, bool locked, bool hofMarker,
                           bool allowed);
    void SetAllowedState(bool allowed);
    void Select(bool selected);
    void SetIsUpgradable(bool upgradable);
    void ToggleNotification(bool enable);
    void ToggleItemTag(bool enable);
    void ToggleTokenCounter(bool enable);
    void SetForceVisibility(bool force) { _forceVisibility = force; }

    /// The tap, told by the gadget's state: owned, locked, not available or not allowed.
    void OnClick();

    const std::shared_ptr<Equipment>& CurrentEquipment() const { return currentEquipment; }
    bool IsLocked() const { return _isLocked; }
    bool IsAvailable() const { return _isAvailable; }
    bool IsSelected() const { return isSelected; }
    bool IsNotificationShown() const;
    bool HasBeenSeenOnScreen = false;
    bool IsAllowed = true;

    OnSlotClick onClickEvent;
    OnSlotClick onClickLockedEvent;
    OnSlotClick onClickNonAvailableEvent;
    OnSlotClick onClickNonAllowedEvent;

    engine::Ref<engine::ui::Text> _currentLevelTxt;
    engine::Ref<engine::ui::Text> _currentPrice;
    engine::Ref<TokenCounterUi> _tokenCounterUi;
    engine::Ref<engine::ui::Image> _itemIcon;
    std::vector<engine::Ref<engine::ui::Image>> _bgsImgs;
    engine::Ref<engine::ui::Text> _leagueNameTxt;
    /// Tinted grey while the gadget is not owned, or not available.
    std::vector<engine::Ref<engine::ui::Graphic>> _lockedGrayScales;
    std::vector<engine::Ref<engine::ui::Graphic>> _notAvailableGrayScales;
    engine::Ref<engine::SceneObject> _redDot;
    engine::Ref<engine::ui::Image> _unlockedItemTag;
    std::vector<engine::Ref<engine::SceneObject>> _selectionSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _notSelectedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isUnlockedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isLockedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isAvailableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isNotAvailableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isNotAllowedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isUpgradableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isNotUpgradableSceneObjects;

private:
    REFLECT(EquipmentSlotUI);

    static void Show(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool shown);
    static void Grey(const std::vector<engine::Ref<engine::ui::Graphic>>& graphics, bool grey);

    std::shared_ptr<Equipment> currentEquipment;
    bool isSelected = false;
    bool _isLocked = false;
    bool _isAvailable = false;
    bool _redirectOnClick = false;
    bool _forceVisibility = false;
    bool _itemTagEnabled = true;
};

}  // namespace game
