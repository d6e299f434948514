#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "gamedata/tables/xp_tables.h"
#include "ui/flow/ui_flow_addressable_loader.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::gamedata {
class ItemModelLocalizationCenter;
}
namespace game::ui {
class BumpBehaviour;
}  // namespace game::ui
namespace game::uiflow {
class Carousel;
class UIConfig;
}  // namespace game::uiflow

namespace game {

class EmojiAnimator;
class IInventoryResource;
class InventoryManager;
class MagneticGauge;
class Rarity;
class XpManager;
class XpRoadPage;

/// The state of a focused card: the current level, a collected one or one still ahead.
enum class XpItemDisplayerMode : int32_t { Default = 0, Unlocked = 1, Locked = 2 };
/// The state of a road item, numbered apart from the card's.
enum class RoadItemMode : int32_t { Default = 0, Locked = 1, Unlocked = 2 };

/// The focused card of one XP level: the level's reward with its name, kind and rarity colour,
/// the XP gauge toward the level, and whether it is collected, current or still locked.
class XpItemDisplayer : public engine::Behaviour {
public:
    using Mode = XpItemDisplayerMode;

    static constexpr const char* LOCALIZED_GADGET_KEY = "NEW_GADGET";
    static constexpr const char* LOCALIZED_SHAPE_KEY = "NEW_SKIN";
    static constexpr const char* LOCALIZED_EMOJI_KEY = "NEW_MOJI";
    static constexpr const char* LOCALIZED_COACH_ICON_KEY = "NEW_COACH_ICON";
    static constexpr const char* LOCALIZED_TRAINING_KEY = "NEW_TRAINING";
    static constexpr const char* ANIM_ON_UNLOCK = "OnUnlock";
    static constexpr const char* ANIM_AFTER_UNLOCK = "AfterUnlock";

    void Init(XpRoadPage& page);
    void Set(const gamedata::SerializedXpLevelsItem& level, Mode mode);
    /// `Set` without the reward.
    void Refresh(const gamedata::SerializedXpLevelsItem& level, Mode mode);
    void SetMode(Mode mode);
    void SetResource(const IInventoryResource& resource);
    /// Colours the card with the rarity's theme, or the default theme without one.
    virtual void ApplyRarityTheme(const Rarity* rarity);
    /// Plays the gauge's transition to `currentXp`; `callback` runs when it completes.
    void HandleXpGain(int32_t currentXp, std::function<void()> callback);
    void OnUnlock();
    void AfterUnlock();
    void OnUnlockEnd();
    void AfterUnlockEnd();
    void OnSnap();
    void OnClose();

    Mode CurrentMode() const { return _mode; }
    const std::string& Title() const;
    const std::string& TypeText() const;
    MagneticGauge* Gauge() const { return magneticGauge.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(XpItemDisplayer);

    void OnClipEnded(const std::string& clip);
    void SetTexts(const std::string& title, const std::string& type, const Rarity* rarity);
    void ShowReward(const IInventoryResource& resource);
    void HideReward();
    /// Puts the emoji's animated model in the reward's place; the picture shows until it has come.
    engine::Task<void> LoadEmojiModel(std::string emojiId);
    void ReleaseEmojiModel();

    engine::Ref<engine::animation::ClipPlayer> animation;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> type;
    engine::Ref<MagneticGauge> magneticGauge;
    engine::Ref<ui::BumpBehaviour> bumpBehaviour;
    engine::Ref<engine::SceneObject> rewardDisplayer;
    engine::Ref<engine::ui::Image> rewardIcon;
    /// The parent of an emoji reward's animated model, which a snap of the road plays.
    engine::Ref<engine::Transform> emojiHolder;
    engine::Ref<engine::ui::Text> rewardQuantity;
    engine::Ref<engine::ui::Image> rarityGraphicUIThemeApplier;
    engine::render::Color defaultRarityTheme{0.561f, 0.722f, 0.847f, 1};
    std::string rarityThemePrefix = "XpRoad_Rarity_";
    engine::Ref<engine::ui::CanvasGroup> defaultMode;
    engine::Ref<engine::ui::CanvasGroup> unlockedMode;
    engine::Ref<engine::ui::CanvasGroup> lockedMode;
    engine::Ref<engine::ui::CanvasGroup> checkMark;
    engine::Ref<gamedata::ItemModelLocalizationCenter> _itemNames;
    engine::Ref<XpRoadPage> _xpRoadPage;
    Mode _mode = Mode::Locked;
    bool _listening = false;
    engine::Ref<engine::SceneObject> _emojiInstance;
    engine::Ref<EmojiAnimator> _emojiAnimator;
    /// Counts the models asked for, so that a late one of an earlier reward is given back.
    int32_t _emojiLoad = 0;
};

/// The bubble over the current level's road item that points back to it once the player has
/// scrolled away.
class NextRewardBubble : public engine::Behaviour {
public:
    static constexpr const char* ANIM_BUBBLE_IDLE = "NextRewardIdle";
    static constexpr const char* ANIM_BUBBLE_SPAWN = "NextRewardSpawn";
    static constexpr const char* ANIM_BUBBLE_DISPAWN = "NextRewardDispawn";

    void SetDisplay(bool value);
    void OnSpawnEnd();
    bool IsShown() const { return state; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(NextRewardBubble);

    void OnClipEnded(const std::string& clip);

    engine::Ref<engine::animation::ClipPlayer> animation;
    engine::Ref<engine::ui::CanvasGroup> group;
    bool state = false;
};

/// The small item of one level on the road under the cards: the reward's picture with a lock
/// or a tick, scaled up as it nears the centre. Tapping it tells where its reward is found.
class RoadItem : public engine::Behaviour {
public:
    using Mode = RoadItemMode;

    static constexpr const char* ANIM_ON_UNLOCK = "OnUnlock";
    static constexpr const char* ANIM_AFTER_UNLOCK = "AfterUnlock";
    static constexpr const char* ANIM_ON_DEFAULT = "OnDefault";
    static constexpr float BUBBLE_TOLERANCE = 0.65f;

    void Set(const gamedata::SerializedXpLevelsItem& level, Mode mode);
    void Set(const std::string& rewardId, int32_t quantity, Mode mode);
    void SetMode(Mode mode);
    /// Uniform scale 1 + clamp(percentage, 0, 1) x (onFocusScale - 1).
    void SetScale(float percentage);
    void OnDrag(float positionRatio, float roadItemPosition, bool isCurrentItem);
    void SetNextReward(bool value);
    void OnClick();
    void OnUnlock();
    void AfterUnlock();
    void OnDefaultEnd();

    Mode CurrentMode() const { return _mode; }
    bool OnDefaultAnimation() const { return _onDefaultAnimation; }
    NextRewardBubble* Bubble() const { return nextRewardBubble.Get(); }
    /// What the redirection popup is opened for on a tap: a gadget or a chest, or nothing.
    const uiflow::Payload& RedirectionTarget() const { return _targetRedirectionObject; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(RoadItem);

    void OnClipEnded(const std::string& clip);

    engine::Ref<engine::ui::CanvasGroup> holder;
    engine::Ref<engine::ui::Image> resourceDisplayer;
    engine::Ref<engine::ui::Text> quantityText;
    engine::Ref<engine::SceneObject> lockCanvas;
    engine::Ref<engine::SceneObject> tick;
    engine::Ref<engine::animation::ClipPlayer> animation;
    engine::Ref<engine::ui::Button> button;
    float onFocusScale = 1.25f;
    engine::Ref<NextRewardBubble> nextRewardBubble;
    bool _onDefaultAnimation = false;
    std::optional<gamedata::SerializedXpLevelsItem> XpLevel;
    uiflow::Payload _targetRedirectionObject;
    Mode previousMode = Mode::Locked;
    Mode _mode = Mode::Locked;
    bool _listening = false;
};

/// One level of the road as the page holds it: its place, its row, its card and its road item.
struct LevelRoadComponent {
    int32_t index = 0;
    gamedata::SerializedXpLevelsItem level;
    XpItemDisplayer* xpItemDisplayer = nullptr;
    RoadItem* roadItem = nullptr;
};

/// The XP road page lays the XP levels out as cards side by side, one in focus, over a strip of
/// small items that keeps pace with them. Opened once a new level is reached, it unlocks
/// the waiting levels one after another, has the XP manager grant the level's reward, and moves on
/// until no level is left to collect; input is blocked meanwhile. The first opening shows the rules
/// once.
class XpRoadPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* ANIM_ON_OPEN = "XpRoad_Opening";
    static constexpr const char* XP_ROAD_TUTO = "xp_road_tuto";
    static constexpr float SCALE_FORMULA_X_MULTIPLIER = 5;
    static constexpr float SCALE_FORMULA_FACTOR = 4;
    static constexpr int32_t SLOW_REDIRECTION_INDEX_DIST = 4;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::XpRoadPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void UpdateUI();
    void SetupUI(const std::vector<gamedata::SerializedXpLevelsItem>& levels);
    void SetupItemUI(int32_t index, int32_t previousXp,
                     const gamedata::SerializedXpLevelsItem& level,
                     const std::optional<gamedata::SerializedXpLevelsItem>& currentLevel);
    void HandlePayload(const uiflow::Payload& payload);
    void LevelingUp(int32_t previousXp);
    /// False when the level awaiting its end has no card.
    bool PlayAfterUnlockOfCollectedLevel(const XpManager& xp);
    void GiveLevelUpXp(const LevelRoadComponent& component);
    void OnGiveLevelUpXpTransitionComplete();
    void LevelingUpOnUnlockCallback();
    void LevelingUpAfterUnlockCallback();
    void OnLevelUpMoveEnded(uiflow::Carousel* carousel);
    void BlockInputs(bool doBlock);
    void ConsumeTutoPopup(bool openPopup);
    void OnInfoButtonClick();
    uiflow::AnalyticsParams OnOpenAnalytics(const uiflow::Payload& payload);
    void FocusedItemOnCarouselMoveStart(uiflow::Carousel* carousel, int index);
    void FocusedItemsOnCarouselMoved(uiflow::Carousel* carousel);
    void FocusedItemOnCarouselMoveEnded(uiflow::Carousel* carousel);
    void UpdateNextRewardBubble();

    /// The level of that XP: its next level, or the last level.
    std::optional<LevelRoadComponent> GetLevel(int32_t xp) const;
    std::optional<LevelRoadComponent> GetLevelFromIndex(int32_t index) const;
    const std::vector<XpItemDisplayer*>& Cards() const { return allXpItemDisplayer; }
    const std::vector<RoadItem*>& RoadItems() const { return allXpRoadItem; }
    uiflow::Carousel* FocusedCarousel() const { return focusedItemsCarousel.Get(); }
    uiflow::Carousel* RoadCarousel() const { return roadCarousel.Get(); }
    bool InputsBlocked() const { return _inputsBlocked; }
    /// The speed the focused carousel was given by the last payload, for tests.
    float LastRedirectionSpeed() const { return _lastRedirectionSpeed; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(XpRoadPage);

    engine::Routine OpenInfoPopup();
    engine::Routine WaitForEndDefaultAnimation(RoadItem* roadItem);
    void OnRulesOrRedirectionOpened(const uiflow::Payload& payload);
    void OnRulesOrRedirectionClosed(const uiflow::Payload& payload);
    XpManager* Manager();
    InventoryManager* Inventory();

    engine::Ref<engine::ui::RectTransform> rewardHolder;
    engine::Ref<engine::ui::RectTransform> roadHolder;
    engine::Ref<engine::ui::RectTransform> focusedItemHolder;
    engine::Ref<XpItemDisplayer> focusedItemTemplate;
    engine::Ref<RoadItem> roadItemTemplate;
    engine::Ref<uiflow::Carousel> focusedItemsCarousel;
    engine::Ref<uiflow::Carousel> roadCarousel;
    engine::Ref<engine::ui::CanvasGroup> inputBlocker;
    engine::Ref<engine::ui::CanvasGroup> closeHolder;
    float carouselSpeed = 3000;
    engine::Ref<uiflow::UIConfig> xpRoadInfoPopup;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<engine::animation::ClipPlayer> animation;

    std::optional<LevelRoadComponent> _currentDragLevelRoadComponent;
    bool _isInit = false;
    engine::Ref<XpManager> _lazyXpManager;
    engine::Ref<InventoryManager> _lazyInventoryManager;
    std::vector<XpItemDisplayer*> allXpItemDisplayer;
    std::vector<RoadItem*> allXpRoadItem;
    std::vector<gamedata::SerializedXpLevelsItem> _levels;
    bool disableNextRewardBubble = false;
    bool _inputsBlocked = false;
    bool _listening = false;
    float _lastRedirectionSpeed = 0;
    engine::Routine _infoPopupRoutine;
    engine::Routine _waitDefaultRoutine;
};

/// The popup that explains the XP road, opened by the page's info button and once on the first
/// opening; closing it unblocks the page. It is the content that `XpRoadRulesLoader` makes when
/// the rules screen first opens, and its button closes that screen through `LinkedElement`.
class XpRoadRulesPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupXpRoadRules; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// The object of the screen's UI element, which the loader hands over.
    engine::Ref<engine::SceneObject> LinkedElement;

protected:
    void OnDestroy() override;

private:
    REFLECT(XpRoadRulesPopup);

    void OnButtonClick();

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::animation::ClipPlayer> animator;
};

/// The rules screen of the XP road: makes the rules popup from its address at the first
/// opening, hands it the screen's UI element, and passes every opening and closing on to it.
class XpRoadRulesLoader : public uiflow::UIFlowAddressableLoader<XpRoadRulesPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupXpRoadRules; }
    /// The popup's address: the loader's `defaultAsset`.
    std::string GetPrefabKey(const uiflow::Payload&) const override { return {}; }
    void OnInstantiated() override;

private:
    REFLECT(XpRoadRulesLoader);
};

/// The short information popup of the XP road: plays its opening clip each time it opens.
class XpRoadInfoPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::XpRoadInfoPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

private:
    REFLECT(XpRoadInfoPopup);

    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string openAnimationClip;
};

}  // namespace game
