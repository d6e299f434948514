#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class ResourceAssetCenter;
}

namespace game::rewards {

class RewardPage;
class CurrencyInfo;
class GadgetInfo;
class TrainingCardInfo;
class EventPowerInfo;
struct HighlightedInfo;
class HighlightedInfoProcessor;
class VanityChestInfoProcessor;
class ChoosableInfoProcessor;
struct ChoosableInfo;

/// The sprite name for a resource id: the authored icon of its id, else of its kind.
std::string RewardSpriteName(const std::string& resourceId);
/// The rarity colours of the cards, by sort order (common, rare, epic, legendary).
std::string RarityColor(int rarityIndex);

/// The counted card of the reward page: an icon, a name, the amount won and a counter that
/// climbs from what the player held to what they hold now.
class RewardItemDisplayer : public engine::Behaviour {
public:
    void ShowCurrency(const CurrencyInfo& info);
    void ShowGadget(const GadgetInfo& info);
    void ShowInstantTraining(const TrainingCardInfo& info);
    void ShowEventPower(const EventPowerInfo& info);
    void Hide();

    void SetCurrencyCounterUi(int32_t value);
    /// "12 / 20"; at the gadget's last level the counter is full and reads "MAX".
    void SetTokenCounterUi(int32_t value, int32_t max, bool isMaxLevel);
    void GrowUpCounter();
    void GrowDownCounter();
    /// Counts from `from` to `to` over `duration` after `delay` seconds, then calls `EndAnim` of
    /// the page. A counter shown as tokens counts out of `max`.
    engine::Routine PlayCounterFill(int32_t from, int32_t to, int32_t max, float duration,
                                    float delay);
    void StopCounterFill();

    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Image> band;
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Text> quantityLabel;
    engine::Ref<engine::SceneObject> counter;
    engine::Ref<engine::ui::Image> counterIcon;
    engine::Ref<engine::ui::Text> counterLabel;
    engine::Ref<engine::ui::Image> counterFill;
    engine::Ref<RewardPage> page;

private:
    REFLECT(RewardItemDisplayer);
    void Show(const std::string& resourceId, const std::string& name, const std::string& quantity,
              int rarityIndex);

    engine::Routine _fill;
    bool _tokens = false;
};

/// The big card of a new gadget, a skin, an emoji, a coach icon, a perk or a perma boost, with
/// its rarity, a "NEW!" ribbon and the continue button of the cards that wait for it.
class HighlightedRewardDisplayer : public engine::Behaviour {
public:
    void Display();
    void Hide();
    void SetupGadgetData(const GadgetInfo& info);
    void SetupHighlightedData(const HighlightedInfo& info);
    /// The card's continue button is shown while a card waits for it.
    void ShowContinueButton(bool shown);
    void RegisterProcessor(HighlightedInfoProcessor& processor);
    void RegisterVanityChestProcessor(VanityChestInfoProcessor& processor);
    void TapToContinueAction();

    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Image> band;
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Text> rarityLabel;
    engine::Ref<engine::ui::Text> descriptionLabel;
    engine::Ref<engine::SceneObject> newRibbon;
    engine::Ref<engine::ui::Button> continueButton;

protected:
    void Awake() override;

private:
    REFLECT(HighlightedRewardDisplayer);
    std::vector<engine::Ref<HighlightedInfoProcessor>> _processors;
    engine::Ref<VanityChestInfoProcessor> _vanityChestProcessor;
};

/// The chest that stays on screen while its cards go by, with the count of rewards left.
class ChestRewardDisplayer : public engine::Behaviour {
public:
    void SetChest(const std::string& chestId, const std::string& chestName);
    void SetRewardCount(int32_t count);
    void AddRewardCount(int32_t count) { SetRewardCount(_rewardCount + count); }
    void RemoveRewardCount(int32_t count) { SetRewardCount(_rewardCount - count); }
    int32_t RewardCount() const { return _rewardCount; }
    bool ChestDisplayed() const { return _displayed; }
    void Hide();

    engine::Ref<engine::SceneObject> chest;
    engine::Ref<engine::ui::Image> chestImage;
    engine::Ref<engine::ui::Text> chestName;
    engine::Ref<engine::ui::Text> countLabel;
    engine::Ref<engine::SceneObject> countBadge;

private:
    REFLECT(ChestRewardDisplayer);
    int32_t _rewardCount = 0;
    bool _displayed = false;
};

/// One side of a choice: an icon, a name, the amount and a counter once chosen.
class ChoosableItemDisplayer : public engine::Behaviour {
public:
    void Show(const std::string& resourceId, const std::string& name, const std::string& quantity,
              int rarityIndex);
    void SetCounter(int32_t value, int32_t max);
    engine::Routine PlayCounterFill(int32_t from, int32_t to, int32_t max, float duration,
                                    float delay);
    void StopCounterFill(int32_t finalValue, int32_t max);

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Image> band;
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Text> quantityLabel;
    engine::Ref<engine::ui::Text> counterLabel;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<RewardPage> page;

private:
    REFLECT(ChoosableItemDisplayer);
    engine::Routine _fill;
};

/// The two sides of a choice; a tap on a side tells the processor once.
class ChoosableRewardDisplayer : public engine::Behaviour {
public:
    void Display();
    void Hide();
    void SetChoosableRewards(ChoosableInfo& info, ChoosableInfoProcessor& processor);
    void Select(int index);
    ChoosableItemDisplayer* GetSelectedItemDisplayer(int index) const;

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<ChoosableItemDisplayer> left;
    engine::Ref<ChoosableItemDisplayer> right;

protected:
    void Awake() override;

private:
    REFLECT(ChoosableRewardDisplayer);
    void SelectLeft() { Select(0); }
    void SelectRight() { Select(1); }
    engine::Ref<ChoosableInfoProcessor> _processor;
};

}  // namespace game::rewards
