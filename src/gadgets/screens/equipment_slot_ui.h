#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/visibility/visibility_checker.h"
#include "ui/widgets/scroll_view_helpers.h"

namespace engine {
class SceneObject;
}
namespace engine::render {
class ParticleSystem;
}
namespace engine::ui {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game::ui {
class BumpBehaviour;
}

namespace game {

class Equipment;
class RedDotUI;
class TokenCounterUi;

/// The base of the gadget, skin and emoji cards: the hall-of-fame marker.
class ACollectionSlotUI : public engine::Behaviour {
public:
    /// Shown when `display` and the card does not ignore the marker.
    void DisplayHallOfFameMarker(bool display);

    bool ignoreHofMarker = false;
    engine::Ref<engine::SceneObject> hallOfFameMarker;

private:
    REFLECT(ACollectionSlotUI);
};

/// The card of one gadget in the collection screens and the gadget popups: rarity background,
/// icon, level, token counter, tag, badge and the overlays of its state (owned, shown but not
/// owned, not available yet, not allowed in the coming race). Taps are told through the click
/// events by the gadget's state. A collection screen follows whether a new card has been wholly
/// on screen, and bumps the cards that scrolling brings into view. Main thread only.
class EquipmentSlotUI : public ACollectionSlotUI,
                        public uiflow::IVisibilityCheckerElement,
                        public ui::IScrollBounceElement {
public:
    using OnSlotClick = engine::Signal<EquipmentSlotUI*>;
    using OnEquipClick = engine::Signal<std::shared_ptr<Equipment>>;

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
    /// The state with the lock forced (allowed, and the gadget's own upgradability and marker).
    void ForceUnlocked(bool unlocked, bool available);
    void SetAllowedState(bool allowed);
    /// Shows a restriction or modifier icon in the next free place; one already shown is not
    /// shown twice.
    void AddModifier(const std::string& sprite);
    void ClearModifiers();
    /// The lobby's tags; with both, the recommended tag comes after the last-pick delay.
    void SetTags(bool recommended, bool lastPick);
    void StartFx() { SetFx(true); }
    void StopFx() { SetFx(false); }
    void SetFx(bool activate);
    static std::string GetLeagueName(const Equipment& equipment);
    void Select(bool selected);
    void SetIsUpgradable(bool upgradable);
    /// The badge; with `refreshNavbar`, the gadget badges are counted again too.
    void ToggleNotification(bool enable, bool refreshNavbar = true);
    void ToggleItemTag(bool enable);
    void ToggleTokenCounter(bool enable);
    void SetForceVisibility(bool force) { _forceVisibility = force; }

    /// The tap, told by the gadget's state: owned, locked, not available or not allowed.
    void OnClick();
    /// The taps of the state overlays, each raising its own event.
    void OnClickLocked();
    void OnClickNonAvailable();
    void OnClickNonAllowed();
    void OnClickEquip();
    /// Opens the gadget's detail over the screen when the card was set to; true when it did.
    bool TryRedirectOnClick();
    const std::vector<std::string>& ModifierSprites() const { return _modifiersImage; }

    const std::shared_ptr<Equipment>& CurrentEquipment() const { return currentEquipment; }
    bool IsLocked() const { return _isLocked; }
    bool IsAvailable() const { return _isAvailable; }
    bool IsSelected() const { return isSelected; }
    bool IsNotificationShown() const;
    bool IsAllowed = true;

    engine::ui::RectTransform* VisibilityRectTransform() override;
    bool HasBeenSeenOnScreen() const override { return _hasBeenSeenOnScreen; }
    void SetHasBeenSeenOnScreen(bool seen) override { _hasBeenSeenOnScreen = seen; }
    ui::BumpBehaviour* GetBumpBehaviour() override;
    engine::ui::RectTransform& GetRectTransform() override;

    OnSlotClick onClickEvent;
    OnSlotClick onClickLockedEvent;
    OnSlotClick onClickNonAvailableEvent;
    OnSlotClick onClickNonAllowedEvent;
    OnEquipClick onClickEquipEvent;

    engine::Ref<engine::ui::Text> _currentLevelTxt;
    engine::Ref<engine::ui::Text> _currentPrice;
    engine::Ref<TokenCounterUi> _tokenCounterUi;
    engine::Ref<engine::ui::Image> _itemIcon;
    std::vector<engine::Ref<engine::ui::Image>> _bgsImgs;
    engine::Ref<engine::ui::Text> _leagueNameTxt;
    /// Tinted grey while the gadget is not owned, or not available.
    std::vector<engine::Ref<engine::ui::Graphic>> _lockedGrayScales;
    std::vector<engine::Ref<engine::ui::Graphic>> _notAvailableGrayScales;
    engine::Ref<RedDotUI> _redDot;
    engine::Ref<engine::ui::Image> _unlockedItemTag;
    engine::Ref<engine::ui::Image> _lockedItemTag;
    engine::Ref<engine::ui::Image> _unavailableItemTag;
    engine::Ref<engine::ui::CanvasGroup> _unlockIn;
    engine::Ref<engine::ui::CanvasGroup> _locked;
    engine::Ref<engine::render::ParticleSystem> _tagFx;
    std::vector<engine::Ref<engine::ui::Image>> _minifiedModifierImages;
    engine::Ref<engine::SceneObject> _recommendedTag;
    engine::Ref<engine::SceneObject> _previousPickTag;
    engine::Ref<engine::SceneObject> locker;
    float recommandedDisplayDelayWhenLastPick = 2.8f;
    std::vector<engine::Ref<engine::SceneObject>> _selectionSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _notSelectedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isUnlockedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isLockedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isAvailableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isNotAvailableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isNotAllowedSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isUpgradableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _isNotUpgradableSceneObjects;
    /// Scales the card's face, so that a sorter's own scale of the card stays its own.
    engine::Ref<ui::BumpBehaviour> bumpBehaviour;

private:
    REFLECT(EquipmentSlotUI);

    static void Show(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool shown);
    void ShowItemTag();
    engine::Routine ShowRecommendedLater();
    static void Grey(const std::vector<engine::Ref<engine::ui::Graphic>>& graphics, bool grey);

    std::shared_ptr<Equipment> currentEquipment;
    bool isSelected = false;
    bool _isLocked = false;
    bool _isAvailable = false;
    bool _redirectOnClick = false;
    bool _forceVisibility = false;
    bool _itemTagEnabled = true;
    bool _hasBeenSeenOnScreen = false;
    std::vector<std::string> _modifiersImage;
    engine::Routine _recommendedRoutine;
};

}  // namespace game
