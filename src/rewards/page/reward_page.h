#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/inventory_events.h"
#include "rewards/infos/reward_infos.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/page/reward_page_sound.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game {
class InventoryManager;
class CurrencyManager;
class UserDataSnapshot;
}  // namespace game

namespace game::rewards {

class RewardItemDisplayer;
class HighlightedRewardDisplayer;
class ChestRewardDisplayer;
class ChoosableRewardDisplayer;
class RecapManager;
class ChestAssetsCenter;
class CurrencyInfoProcessor;
class GadgetInfoProcessor;
class TrainingInfoProcessor;
class EventPowerInfoProcessor;
class SkinInfoProcessor;
class EmojiInfoProcessor;
class CoachIconInfoProcessor;
class PerkInfoProcessor;
class PermaBoostInfoProcessor;
class VanityChestRewardDisplayer;
class CardParticleController;
class ChestInfoProcessor;
class VanityChestInfoProcessor;
class ChoosableInfoProcessor;
class RecapInfoProcessor;

/// What the reward page may be opened with.
struct RewardPageOpenParams {
    RewardsVisibilityParams rewardsVisibilityParams;
};

/// The tap hint at the bottom of the page, animated on its own layer.
class TapToLabelAnimator {
public:
    TapToLabelAnimator(engine::animation::Animator* animator, int layer, engine::ui::Text* label);
    void SetLabel(const std::string& text);
    void Show(const std::string& text);
    void Hide();

private:
    engine::Ref<engine::animation::Animator> _animator;
    int _animatorLayer = 0;
    engine::Ref<engine::ui::Text> _label;
};

/// The page's background: a default one, or the glow of a rarity, with confetti for the best.
class RewardBackgroundController : public engine::Behaviour {
public:
    void SetDefaultBackground();
    void SetBackgroundPerRarity(int rarityIndex);
    void ShowLegendaryConfettis(bool shown);

    engine::Ref<engine::SceneObject> _defaultBackground;
    std::vector<engine::Ref<engine::SceneObject>> _backgroundPerRarity;
    std::vector<engine::Ref<engine::SceneObject>> _legendaryConfettis;

protected:
    void Awake() override { SetDefaultBackground(); }

private:
    REFLECT(RewardBackgroundController);
};

/// The full-screen page on which the player sees what a grant gave: the queued losses, gains
/// and chests become one card each, in a fixed order of kinds, played one after the other by
/// the processor of their kind; chests open first and are followed by their cards and a recap.
/// Counters start from the inventory snapshot taken before the first queued grant. When the
/// last card ends the page closes and the screens registered with the reward queue reopen.
///
/// Everything it shows was granted before it opened, so closing the game at any card loses
/// nothing. Main thread only.
class RewardPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr int BASE_LAYER = 0;
    static constexpr int REWARD_LAYER = 1;
    static constexpr int CHEST_LAYER = 2;
    static constexpr int TAP_TO_LAYER = 3;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::RewardPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    // Waits the processors use.
    engine::Routine WaitForEndAnimOrClick();
    engine::Routine WaitForEndAnim();
    /// Waits until the primary pointer goes down.
    engine::Routine WaitForClick();
    void EndAnim() { _playingAnim = false; }
    float GetFillAnimDuration(float value) const;
    float CurrencyFillDelay() const { return _currencyFillDelay; }
    float EquipmentFillDelay() const { return _equipmentFillDelay; }
    void LevelUpShown() { _hadLevelUp = true; }
    bool HadLevelUp() const { return _hadLevelUp; }
    void ShowLegendaryConfettis();
    void ShowVanityChestFX();
    /// Plays a card state by name on a layer; a state the controller lacks is skipped.
    void Play(const char* state, int layer = REWARD_LAYER);
    void PlaySound(RewardPageSoundCue cue);
    void ShowVip(bool shown);
    /// The chest clips of a theme in place of the page's own; empty for the page's own.
    void UseChestTheme(const std::string& theme);

    // Cards built and inserted while the page shows.
    void FillInfos(std::vector<std::shared_ptr<Info>>& target,
                   const std::vector<ResourcePtr>& resources, RecapInfo* recap,
                   gamedata::AvailabilitySource availabilitySource);
    void InsertItemModel(ResourcePtr resource);
    void InsertChosenItemModel(ResourcePtr chosen, ResourcePtr rejected, int32_t choosableId,
                               int32_t choiceIndex);
    void InsertItemModelToAddInCurrentRewardList();
    void FillInfoToInsert(std::vector<std::shared_ptr<Info>>& target);
    void ClaimBonusOrGems(ResourcePtr resource);
    void TakeAccountLossOnSnapshot();
    void SetBonusRewardFinish(bool finished) { _isBonusRewardFinished = finished; }
    bool IsBonusRewardFinished() const { return _isBonusRewardFinished; }
    bool HasUserClaimedBonusOrGem() const { return _hasUserClaimedBonusOrGem; }
    void SetHasUserClaimedBonusOrGem(bool claimed) { _hasUserClaimedBonusOrGem = claimed; }
    void SetResourceToAddInRewardList(ResourcePtr resource) {
        _resourceToAddInRewardList = std::move(resource);
        _resourceIsBoughtGems = false;
    }

    const RewardsVisibilityParams& GetRewardsVisibilityParams() const {
        return _rewardsVisibilityParams;
    }
    const std::shared_ptr<UserDataSnapshot>& GetUserDataSnapshot() const {
        return _userDataSnapshot;
    }
    const std::vector<std::shared_ptr<Info>>& CurrentRewardList() const {
        return _currentRewardList;
    }
    int CurrentRewardIndex() const { return _currentRewardIndex; }
    bool IsShowing() const { return _openingRoutine.IsRunning(); }
    TapToLabelAnimator& TapToLabel() { return *_tapToLabelAnimator; }
    SkinInfoProcessor& SkinProcessor() const { return *_skinInfoProcessor; }

    void OnCloseClicked();
    void OnTapLabelClicked();
    /// Ends a showing once the screens saved for after it are on their way: the page closes
    /// when it still shows, and leaves the page history once a page has opened over it.
    static void EndShowing();

    // Scene data.
    engine::Ref<engine::animation::Animator> _animator;
    engine::Ref<engine::ui::Text> _tapToLabel;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<RewardItemDisplayer> _rewardItemDisplayer;
    engine::Ref<HighlightedRewardDisplayer> _highlightedRewardDisplayer;
    engine::Ref<ChestRewardDisplayer> _chestRewardDisplayer;
    engine::Ref<VanityChestRewardDisplayer> _vanityChestRewardDisplayer;
    engine::Ref<CardParticleController> _cardParticleController;
    engine::Ref<ChoosableRewardDisplayer> _choosableRewardDisplayer;
    engine::Ref<RewardBackgroundController> _rewardBackgroundController;
    engine::Ref<RecapManager> _recapManager;
    engine::Ref<RewardPageSound> _rewardPageSound;
    engine::Ref<DozevoraRazidController> _dozevoraRazidController;
    engine::Ref<VipRewardDisplayer> vipRewardDisplayer;
    engine::Ref<ChestAssetsCenter> _chestAssetsCenter;
    float _currencyFillDelay = 0.43f;
    float _equipmentFillDelay = 0.43f;
    float _fillAnimDuration = 1.7f;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(RewardPage);

    engine::Routine OpenAllRoutine();
    engine::Routine ShowInfo(std::vector<std::shared_ptr<Info>> infos);
    void GetRewardInfo(std::vector<std::shared_ptr<Info>>& infos);
    void GetChestInfo(std::vector<std::shared_ptr<Info>>& infos);
    void InitSnapshot();
    void InsertRewardToList(ResourcePtr resource, size_t index);
    void OnRecapClosed(const uiflow::Payload& payload);
    void OnBoughtGems(DisplayBoughtGemsEvent event);
    void CreateProcessors();

    std::unique_ptr<TapToLabelAnimator> _tapToLabelAnimator;
    bool _isOpen = false;
    engine::Routine _openingRoutine;
    bool _clickToEnd = false;
    int64_t _clickCount = 0;
    bool _playingAnim = false;
    ResourcePtr _resourceToAddInRewardList;
    bool _resourceIsBoughtGems = false;
    bool _isBonusRewardFinished = false;
    bool _hasUserClaimedBonusOrGem = false;
    bool _hadLevelUp = false;
    std::vector<std::shared_ptr<Info>> _currentRewardList;
    int _currentRewardIndex = 0;
    std::shared_ptr<UserDataSnapshot> _userDataSnapshot;
    RewardsVisibilityParams _rewardsVisibilityParams;
    std::vector<ResourcePtr> _itemsToInsert;

    engine::Ref<CurrencyInfoProcessor> _currencyInfoProcessor;
    engine::Ref<GadgetInfoProcessor> _gadgetInfoProcessor;
    engine::Ref<TrainingInfoProcessor> _trainingInfoProcessor;
    engine::Ref<EventPowerInfoProcessor> _eventPowerInfoProcessor;
    engine::Ref<SkinInfoProcessor> _skinInfoProcessor;
    engine::Ref<EmojiInfoProcessor> _emojiInfoProcessor;
    engine::Ref<CoachIconInfoProcessor> _coachIconInfoProcessor;
    engine::Ref<PerkInfoProcessor> _perkInfoProcessor;
    engine::Ref<PermaBoostInfoProcessor> _permaBoostInfoProcessor;
    engine::Ref<ChestInfoProcessor> _chestInfoProcessor;
    engine::Ref<VanityChestInfoProcessor> _vanityChestInfoProcessor;
    engine::Ref<ChoosableInfoProcessor> _choosableInfoProcessor;
    engine::Ref<RecapInfoProcessor> _recapInfoProcessor;
};

}  // namespace game::rewards
