#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RawImage;
class Text;
}  // namespace engine::ui
namespace game {
class Currency;
class Equipment;
class EmojiAnimator;
class ResourceAssetCenter;
class TokenCounterUi;
class DynamicCharacterRenderer;
namespace ui {
class UIStateMachine;
class PermaBoostInfoUi;
}  // namespace ui
namespace training {
class PlayerTrainingInformationsUi;
}
namespace uiflow {
class GraphicUIThemeApplier;
}
}  // namespace game

namespace game::rewards {

class RewardPage;
class RewardPageSound;
class ResourceDisplayer;
class DozevoraRazidController;
class ChestAssetsCenter;
class ChestAsset;
class CurrencyInfo;
class GadgetInfo;
class TrainingCardInfo;
class EventPowerInfo;
class SkinInfo;
class EmojiInfo;
class CoachIconInfo;
class PerkInfo;
class PermaBoostInfo;
class SkinInfoProcessor;
class EmojiInfoProcessor;
class CoachIconInfoProcessor;
class VanityChestInfoProcessor;
class ChoosableInfoProcessor;
struct ChoosableInfo;
struct ChoiceInfo;
struct VanityChestInfo;
class IDisplayableRewardInfo;

/// The sprite name for a resource id: the authored icon of its id, else of its kind.
std::string RewardSpriteName(const std::string& resourceId);
/// The rarity colours of the cards, by sort order (common, rare, epic, legendary).
std::string RarityColor(int rarityIndex);
/// The translated rarity word of a sort order; empty outside common to legendary.
std::string RarityText(int rarityIndex);

/// The counted card of the reward page: the reward's picture and amount, its name over a
/// subtitle, and a counter that climbs from what the player held to what they hold now (the
/// currency's amount, or a gadget's tokens out of its next level). One state of its UI state
/// machine per kind of gain.
class RewardItemDisplayer : public engine::Behaviour {
public:
    static constexpr const char* CURRENCY_UI_STATE_NAME = "Currency";
    static constexpr const char* TRAINING_UI_STATE_NAME = "InstantTraining";
    static constexpr const char* GADGET_UI_STATE_NAME = "Gadget";
    static constexpr const char* EVENT_POWER_UI_STATE_NAME = "EventPower";
    /// Below this many steps left the fill's loop sound gives way to single dots.
    static constexpr int32_t SIMPLE_DOT_THRESHOLD = 5;
    /// Share of the way back to its base scale an icon takes before a new bump.
    static constexpr float BUMP_RESET_FORCE = 0.4f;
    static constexpr float MIN_BUMP_DELAY = 0.06f;
    /// The info area's look for a currency without a theme of its own.
    static constexpr const char* DEFAULT_CURRENCY_THEME = "Currency_Default";

    void Display();
    void Hide();
    void ShowCurrency(const CurrencyInfo& info);
    void ShowInstantTraining(const TrainingCardInfo& info);
    void ShowEventPower(const EventPowerInfo& info);
    virtual void ShowGadget(const GadgetInfo& info);
    void ShowConversionBonusText(bool shown);

    void SetCurrencyCounterUi(int32_t value);
    /// "7 / 5" and a fill of 1.4 below the top level, the value alone and a full bar at it;
    /// values are truncated toward zero. Enough tokens below the top level mark the counter
    /// upgradable and say the level-up is ready.
    void SetTokenCounterUi(float value, float max, bool isMaxLevel);
    void GrowUpCounter();
    void GrowDownCounter();

    /// Counts the currency counter from the info's initial to its final value over `duration`
    /// after `delay` seconds, then calls `onComplete`. The caller may stop the routine.
    engine::Routine PlayCurrencyCounterFill(const CurrencyInfo& info, float duration, float delay,
                                            std::function<void()> onComplete);
    /// The same for a gadget's token counter, out of the info's next level.
    engine::Routine PlayEquipmentFill(const GadgetInfo& info, float duration, float delay,
                                      std::function<void()> onComplete);
    /// Pops the counter icons once; ignored within `MIN_BUMP_DELAY` of the last bump.
    void BumpCounterAnim();

    const std::string& Title() const;
    const std::string& Subtitle() const;
    const std::string& DynamicInfoTitle() const;
    float CurrentTokenBaseSize() const { return _currentTokenBaseSize; }

    std::string _levelUpReadySprite = "gadgets/level_up_ready";
    std::string _levelUpNotReadySprite = "gadgets/level_up_not_ready";
    engine::Ref<RewardPageSound> _rewardPageSound;
    engine::animation::AnimationCurve _fillAnimationCurve =
        engine::animation::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _subtitle;
    engine::Ref<engine::ui::Text> _dynamicInfoTitle;
    engine::Ref<engine::ui::Image> _dynamicInfoBackground;
    /// Colours the info area in the shown currency's theme.
    engine::Ref<uiflow::GraphicUIThemeApplier> _dynamicInfoUIThemeApplier;
    engine::Ref<engine::SceneObject> _conversionBonus;
    engine::Ref<TokenCounterUi> _tokenCounterUi;
    engine::Ref<engine::ui::Image> _tokenCounterIconUpgradable;
    engine::Ref<engine::ui::Image> _tokenCounterIconNotUpgradable;
    engine::Ref<engine::SceneObject> _tokenCounterHolder;
    engine::Ref<engine::ui::Image> _currencyCounterIcon;
    engine::Ref<engine::ui::Text> _currencyCounterText;
    engine::Ref<engine::SceneObject> _currencyCounterHolder;
    engine::Ref<engine::ui::CanvasGroup> _selfCanvasGroup;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;

protected:
    void Update() override;
    void OnDisable() override;

private:
    REFLECT(RewardItemDisplayer);

    struct FillTarget {
        int32_t initial = 0;
        int32_t final = 0;
        float max = 0;
        bool tokens = false;
        bool isMaxLevel = false;
    };
    engine::Routine CounterFill(FillTarget target, float duration, float delay,
                                std::function<void()> onComplete);
    void ShowFillValue(const FillTarget& target, int32_t shown);
    void ApplyCurrencyTheme(const Currency* currency);
    void SetState(const char* state);
    void Bump(const engine::Ref<engine::ui::Image>& icon, float baseSize, size_t slot);

    /// Ends the currency card's hold on the counters of its currency.
    void ReleaseCountedCurrency();

    std::array<engine::animation::Sequence, 3> _bumpTweens;
    double _lastBumpTime = -1;
    float _currentTokenBaseSize = 1;
    // While a currency's card shows, the currency's other counters (the bar at the top) show
    // the card's count, not the quantity already granted.
    engine::Ref<Currency> _countedCurrency;
    int32_t _countedValue = 0;
};

/// The big card of a new gadget, a skin, an emoji, a coach icon, a perk or a perma boost: its
/// picture, a "new" title over its name, its rarity and description, and the buttons that end
/// the cards of collectibles (continue, convert for a duplicate, equip for a new skin).
class HighlightedRewardDisplayer : public engine::Behaviour {
public:
    static constexpr const char* GADGET_UI_STATE_NAME = "Gadget";
    static constexpr const char* SKIN_UI_STATE_NAME = "Skin";
    static constexpr const char* EMOJI_UI_STATE_NAME = "Emoji";
    static constexpr const char* COACH_ICON_STATE_NAME = "CoachIcon";
    static constexpr const char* PERMA_BOOST_UNLOCK_UI_STATE_NAME = "PermaBoostUnlock";
    static constexpr const char* PERMA_BOOST_UI_UPGRADE_STATE_NAME = "PermaBoostUpgrade";
    static constexpr const char* PERK_UI_STATE_NAME = "Perk";
    static constexpr const char* SKIN_DUPLICATED_UI_STATE_NAME = "SkinDuplicated";
    static constexpr const char* EMOJI_DUPLICATED_UI_STATE_NAME = "EmojiDuplicated";
    static constexpr const char* COACH_ICON_DUPLICATED_UI_STATE_NAME = "CoachIconDuplicated";

    void Display();
    void Hide();
    void SetupGadgetData(const Equipment& gadget);
    virtual void SetupSkinData(const SkinInfo& info);
    void SetupPermaBoostData(const PermaBoostInfo& info);
    void HidePermaBoostData(const PermaBoostInfo& info);
    void SetupPerkData(const PerkInfo& info);
    void SetupEmojiData(const EmojiInfo& info);
    void SetupCoachIconData(const CoachIconInfo& info);
    /// Asks the page's champ view for the champ in that skin; the equip button shows for a skin
    /// the player did not have.
    virtual void DisplaySkin(const SkinInfo& info, bool isDuplicated);
    virtual void HideSkin();
    void HideEmoji();

    void SetSkinInfoProcessor(SkinInfoProcessor* processor);
    void SetEmojiInfoProcessor(EmojiInfoProcessor* processor);
    void SetCoachIconInfoProcessor(CoachIconInfoProcessor* processor);
    void SetVanityChestInfoProcessor(VanityChestInfoProcessor* processor);
    void EquipSkinAction();
    /// Ends the card of whichever registered processor waits: skin, emoji, coach icon, vanity.
    void TapToContinueAction();

    const std::string& CurrentState() const;
    const SkinInfo* CurrentSkinInfo() const { return _currentSkinInfo.get(); }
    EmojiAnimator* CurrentEmojiAnimator() const { return _emojiAnimator.Get(); }

    engine::Ref<engine::ui::Image> _cardBackImage;
    engine::Ref<engine::ui::Image> _rewardIcon;
    engine::Ref<engine::ui::Image> _perkIcon;
    engine::Ref<ui::PermaBoostInfoUi> permaBoostInfoUiOnUnlock;
    engine::Ref<ui::PermaBoostInfoUi> permaBoostInfoUiOnUpgrade;
    engine::Ref<engine::ui::Text> _perkInfoUi;
    engine::Ref<ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Image> _gadgetDescriptionBackground;
    engine::Ref<engine::ui::Text> _newThingTitleText;
    engine::Ref<engine::ui::Text> _rewardTitleText;
    engine::Ref<engine::ui::Text> _rarityText;
    engine::Ref<engine::ui::Text> _descriptionText;
    engine::Ref<engine::ui::Button> equipSkinButton;
    engine::Ref<engine::ui::Button> convertSkinButton;
    engine::Ref<engine::SceneObject> equippedLabel;
    engine::Ref<engine::ui::Button> tapToContinueButton;
    engine::Ref<engine::SceneObject> emojiHolder;
    engine::Ref<engine::ui::CanvasGroup> _selfCanvasGroup;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;

protected:
    void Awake() override;
    void OnDestroy() override;
    void SetState(const char* state);
    /// The picture's band, and the rarity word, in a rarity's colour (the page's blue for none).
    void SetBand(int rarityIndex);
    /// The "new" ribbon's text; the ribbon hides for an empty one.
    void SetNewThingTitle(const std::string& title);

private:
    REFLECT(HighlightedRewardDisplayer);
    engine::Task<void> InstantiateEmoji(std::string address);

    std::shared_ptr<const SkinInfo> _currentSkinInfo;
    engine::Ref<SkinInfoProcessor> _currentSkinInfoProcessor;
    engine::Ref<EmojiInfoProcessor> _currentEmojiInfoProcessor;
    engine::Ref<CoachIconInfoProcessor> _currentCoachIconInfoProcessor;
    engine::Ref<VanityChestInfoProcessor> _vanityChestInfoProcessor;
    engine::Ref<EmojiAnimator> _emojiAnimator;
    engine::Ref<engine::SceneObject> _emojiInstance;
    /// Counts emoji loads, so that a load overtaken by a later card or a hide is dropped.
    int _emojiLoad = 0;
};

/// The highlighted card inside one side of a choice: a skin is drawn as the champ in that skin
/// rather than asked of the page's champ view.
class HighlightedChoosableRewardDisplayer : public HighlightedRewardDisplayer {
public:
    void SetupSkinData(const SkinInfo& info) override;
    void DisplaySkin(const SkinInfo& info, bool isDuplicated) override;
    void HideSkin() override;

    int32_t width = 480;
    int32_t height = 480;
    engine::Ref<engine::ui::RawImage> rawImage;
    /// The champ view borrowed while a skin shows, or none.
    engine::Ref<DynamicCharacterRenderer> dynamicCharacterRenderer;

private:
    REFLECT(HighlightedChoosableRewardDisplayer);
};

/// One side of a choice: a counted card and a highlighted card of its own, of which the chosen
/// gain's info fills one.
class ChoosableItemDisplayer : public engine::Behaviour {
public:
    void Hide();
    void Show(IDisplayableRewardInfo& info);
    void ReleaseRenderTexture();

    void ShowGadget(const GadgetInfo& info);
    void ShowSkin(const SkinInfo& info);
    void ShowEmoji(const EmojiInfo& info);
    void ShowCoachIcon(const CoachIconInfo& info);
    void ShowPermaBoost(const PermaBoostInfo& info);
    void ShowCurrency(const CurrencyInfo& info);
    void ShowEventPower(const EventPowerInfo& info);
    void ShowInstantTraining(const TrainingCardInfo& info);

    engine::Routine PlayCurrencyCounterFill(const CurrencyInfo& info, float duration, float delay,
                                            std::function<void()> onComplete);
    void StopCurrencyCounterFill(const CurrencyInfo& info, engine::Routine fill,
                                 RewardPageSound* sound, DozevoraRazidController* flying);
    engine::Routine PlayGadgetCounterFill(const GadgetInfo& info, float duration, float delay,
                                          std::function<void()> onComplete);
    void StopGadgetCounterFill(const GadgetInfo& info, engine::Routine fill, RewardPageSound* sound,
                               DozevoraRazidController* flying);

    const std::function<void()>& OnTrainingDisplay() const { return onTrainingDisplay; }
    void SetOnTrainingDisplay(std::function<void()> action) {
        onTrainingDisplay = std::move(action);
    }
    EmojiAnimator* GetEmojiAnimator() const;

    engine::Ref<RewardItemDisplayer> rewardItemDisplayer;
    engine::Ref<HighlightedChoosableRewardDisplayer> highlightedChoosableRewardDisplayer;
    engine::Ref<engine::ui::Button> button;
    /// Set by the page that holds the choice.
    engine::Ref<RewardPage> page;
    std::function<void()> onTrainingDisplay = [] {};

private:
    REFLECT(ChoosableItemDisplayer);
};

/// The two sides of a choice (`itemsDisplayer`, left then right); a tap on a side tells the
/// processor once. While a side shows a training card, the champ's power panel shows beside
/// them.
class ChoosableRewardDisplayer : public engine::Behaviour {
public:
    void Display();
    void Hide();
    /// The choice panel's alpha, for the page's fades.
    void MakeVisible(float alpha);
    void SetChoosableRewards(ChoosableInfo& info, ChoosableInfoProcessor& processor);
    void Select(int index);
    ChoosableItemDisplayer* GetSelectedItemDisplayer(int index) const;
    void ReleaseRenderTexture();
    ChoosableInfoProcessor* GetChoosableInfoProcessor() const;

    std::vector<engine::Ref<ChoosableItemDisplayer>> itemsDisplayer;
    engine::Ref<engine::ui::CanvasGroup> champStatsCanvas;
    engine::Ref<training::PlayerTrainingInformationsUi> champStats;
    /// The choice panel's own canvas group; the panel is also switched on and off with it, so
    /// that a hidden choice takes no taps.
    engine::Ref<engine::ui::CanvasGroup> mainCanvas;

protected:
    void Awake() override;
    void Start() override;

private:
    REFLECT(ChoosableRewardDisplayer);
    void SelectLeft() { Select(0); }
    void SelectRight() { Select(1); }
    void OnTrainingDisplay() { showChampStats = true; }
    engine::Ref<ChoosableInfoProcessor> choosableInfoProcessor;
    bool showChampStats = false;
};

/// The chest that stays on screen while its cards go by, with the count of rewards left. The
/// chest objects all bear the name of the one shown first, so that the chest clips, which
/// address it by name, drive whichever is shown; a training bag shows its picture instead.
class ChestRewardDisplayer : public engine::Behaviour {
public:
    /// Shows the chest of a chest table row by its theme's asset.
    void SetChest(const std::string& chestId, const std::string& theme);
    void Hide();
    void SetRewardCount(int32_t count);
    void AddRewardCount(int32_t count) { SetRewardCount(_rewardCount + count); }
    /// Never below 0.
    void RemoveRewardCount(int32_t count) { SetRewardCount(_rewardCount - count); }
    int32_t RewardCount() const { return _rewardCount; }
    bool ChestDisplayed() const { return _chestDisplayed; }
    /// The clips the shown chest's theme plays in place of the page's own; empty for none.
    const std::string& CurrentAnimatorControllerForReward() const {
        return _currentAnimatorControllerForReward;
    }
    engine::SceneObject* CurrentChestTemplate() const { return _currentChestTemplate.Get(); }

    engine::Ref<ChestAssetsCenter> _chestAssetsCenter;
    engine::Ref<engine::ui::Text> _cardCountLeftText;
    engine::Ref<engine::SceneObject> _cardCountLeftBadge;
    engine::Ref<engine::ui::Text> _chestName;
    engine::Ref<engine::SceneObject> _trainingBagHolder;
    engine::Ref<engine::ui::Image> _bagImage;
    engine::Ref<engine::SceneObject> _chestHolder;
    engine::Ref<engine::SceneObject> _templateToReplace;
    std::vector<engine::Ref<engine::SceneObject>> _chestObjects;

protected:
    void Awake() override;
    void Start() override { Hide(); }

private:
    REFLECT(ChestRewardDisplayer);

    engine::Ref<ChestAsset> _currentChestAsset;
    std::string _currentAnimatorControllerForReward;
    engine::Ref<engine::SceneObject> _currentChestTemplate;
    int32_t _rewardCount = 0;
    bool _chestDisplayed = false;
};

/// The vanity chest shown beside its skin: the chest's picture over a background of its own
/// (by chest id, else the default one), and its effect when the opening clip asks for it.
class VanityChestRewardDisplayer : public engine::Behaviour {
public:
    /// One vanity chest's own background and effect.
    struct VanityContent {
        std::string chestId;
        engine::Ref<engine::SceneObject> background;
        engine::Ref<engine::SceneObject> fx;
    };

    void Display(const VanityChestInfo& info);
    void Hide();
    void SetBackgroundPerRarity(int rarityIndex);
    void ShowVanityChestFX();

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    /// By chest id; the first entry of an id counts.
    std::vector<VanityContent> vanityContentPerId;
    engine::Ref<engine::SceneObject> _defaultBackground;
    std::vector<engine::Ref<engine::SceneObject>> _backgroundPerRarity;
    engine::Ref<engine::ui::Image> chestImage;

private:
    REFLECT(VanityChestRewardDisplayer);
    const VanityContent* Find(const std::string& chestId) const;
    std::string _chestId;
};

/// The effects behind a card, one per rarity.
class CardParticleController : public engine::Behaviour {
public:
    /// Only that rarity's effect on; an index without one turns all off.
    void SetRewardFXPerRarity(int rarityIndex);
    void ClearRewardFXPerRarity();

    std::vector<engine::Ref<engine::SceneObject>> _rewardFxPerRarities;

private:
    REFLECT(CardParticleController);
};

/// The small card of one instant training: its picture, terrain and "+N" points.
class InstantTrainingCardUi : public engine::Behaviour {
public:
    void InitializeTrainingCard(const std::string& sprite, const std::string& terrainId,
                                int32_t quantity);

    engine::Ref<engine::ui::Image> trainingImage;
    engine::Ref<engine::ui::Text> trainingText;
    engine::Ref<engine::ui::Text> trainingValue;

private:
    REFLECT(InstantTrainingCardUi);
};

}  // namespace game::rewards
