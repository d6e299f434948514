#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collection/skins/skin_service.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "gadgets/screens/equipment_slot_ui.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
class UIGradient;
}  // namespace engine::ui

namespace game {

class CollectionItemUI;
class RedDotUI;

/// The card of one skin in the skin collection: its picture (plain and darkened), its rarity's
/// colours and outline, the objects shown by ownership, how a skin not owned is found (a lock,
/// the league that unlocks it, or a hint that it is still to be found), the new-skin badge, the
/// hall-of-fame marker and the equipped look. A tap raises the owned or the not-owned event with
/// the card; the collection decides what follows. Main thread only.
class SkinShopSlotBehaviour : public ACollectionSlotUI,
                              public uiflow::IVisibilityCheckerElement,
                              public ui::IScrollBounceElement {
public:
    using OnSlotClick = engine::Signal<SkinShopSlotBehaviour*>;

    static constexpr const char* ANIM_ON_SKIN_SELECT = "OnSkinSelect";
    static constexpr const char* ANIM_ON_SKIN_EQUIP = "OnSkinEquip";
    static constexpr const char* ANIM_ON_SKIN_UNEQUIP = "OnSkinUnequip";
    /// A league at or below this many trophies is no hint worth naming.
    static constexpr int32_t LEAGUE_HINT_MIN_TROPHIES = 100;

    /// Shows the skin at once and fills its picture when it has loaded.
    void SetSkin(SkinPtr skin);
    /// Shows or hides the objects of ownership, the lock texts and the hall-of-fame marker.
    void UpdateState();
    void UpdateLockTexts();
    /// Raises `onClickOwned` or `onClickNotOwned` with the card; nothing without a skin.
    void OnClick();
    void Equip(bool equipped);
    void ToggleNotification(bool enable);
    bool IsOwned() const;

    engine::ui::RectTransform* VisibilityRectTransform() override;
    bool HasBeenSeenOnScreen() const override { return _hasBeenSeenOnScreen; }
    void SetHasBeenSeenOnScreen(bool seen) override { _hasBeenSeenOnScreen = seen; }
    ui::BumpBehaviour* GetBumpBehaviour() override { return bumpBehaviour.Get(); }
    engine::ui::RectTransform& GetRectTransform() override;

    const SkinPtr& CurrentSkin() const { return _currentSkin; }
    void SetCurrentSkin(SkinPtr skin) { _currentSkin = std::move(skin); }
    bool IsEquipped() const { return _equipped; }
    bool IsNotificationShown() const { return _notified; }
    CollectionItemUI* ItemUI() const { return collectionItemUI.Get(); }

    engine::Ref<engine::ui::Image> _skinIcon;
    engine::Ref<engine::ui::Image> _darkSkinIcon;
    engine::Ref<RedDotUI> redDot;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> _showOnEquip;
    std::vector<engine::Ref<engine::SceneObject>> _enabledOnOwned;
    std::vector<engine::Ref<engine::SceneObject>> _disabledOnOwned;
    std::vector<engine::Ref<engine::SceneObject>> _enabledOnNotOwned;
    std::vector<engine::Ref<engine::SceneObject>> _disabledOnNotOwned;
    engine::Ref<engine::ui::UIGradient> uiGradient;
    engine::Ref<engine::ui::Image> outlineImage;
    engine::Ref<CollectionItemUI> collectionItemUI;
    engine::Ref<engine::animation::ClipPlayer> animation;
    /// Where the three clips lie: each is this folder's asset of the clip's name.
    std::string clipFolder = "collection/clips/";
    engine::Ref<engine::SceneObject> lockImg;
    engine::Ref<engine::SceneObject> leagueUnlockHolder;
    engine::Ref<engine::ui::Text> leagueUnlockText;
    engine::Ref<engine::SceneObject> notFoundHolder;
    engine::Ref<ui::BumpBehaviour> bumpBehaviour;
    /// The rectangle the visibility checker looks at; the card's own when left empty.
    engine::Ref<engine::ui::RectTransform> _visibilityRectTransform;

    OnSlotClick onClickOwned;
    OnSlotClick onClickNotOwned;

protected:
    void Awake() override;

private:
    REFLECT(SkinShopSlotBehaviour);

    engine::Task<void> FillPicture(SkinPtr skin);
    void Play(const char* clip);

    SkinPtr _currentSkin;
    bool _hasBeenSeenOnScreen = false;
    bool _equipped = false;
    bool _notified = false;
};

}  // namespace game
