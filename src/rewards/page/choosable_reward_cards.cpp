/*
 * Shows a choice between rewards as sides, each drawn on a plain item card or on a highlighted
 * one. SetChoosableRewards gives each side its reward through Show, which passes the side to the
 * reward's ShowReward, so the reward and not a switch here picks the method to call. The buttons
 * wired in Awake lead to the processor kept by SetChoosableRewards, which is dropped once a choice
 * is accepted or the display hides. Start has to run before a training reward is shown, since it
 * installs the callback that ShowInstantTraining calls.
 */
#include "rewards/page/reward_cards.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "progression/training/player_training_informations_ui.h"
#include "progression/training/training_data.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/characters/emoji_display.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/infos/highlighted_infos.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/page/reward_page.h"
#include "rewards/page/reward_page_sound.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/reward_cards.h"

namespace game::rewards {

// ---- One side of a choice ----

void ChoosableItemDisplayer::Hide() {
    if (rewardItemDisplayer) rewardItemDisplayer->Hide();
    if (highlightedChoosableRewardDisplayer) highlightedChoosableRewardDisplayer->Hide();
}

// Both cards are hidden first because the reward may fill only one of them, and the other would
// keep the previous reward on view.
void ChoosableItemDisplayer::Show(IDisplayableRewardInfo& info) {
    Hide();
    info.ShowReward(*this);
}

// Goes through the highlighted card's whole Hide, so that card disappears too, while the plain
// item card stays as it is.
void ChoosableItemDisplayer::ReleaseRenderTexture() {
    if (highlightedChoosableRewardDisplayer) highlightedChoosableRewardDisplayer->Hide();
}

// A gadget takes the highlighted card only if it is new, its equipment is known and that card is
// bound. In any other case the item card shows it, with the token counter at InitialValue so that
// a later fill starts from there. With no equipment the max level flag is simply false.
void ChoosableItemDisplayer::ShowGadget(const GadgetInfo& info) {
    const Equipment* gadget = info.GetEquipment();
    if (info.IsNew() && gadget && highlightedChoosableRewardDisplayer) {
        highlightedChoosableRewardDisplayer->Display();
        highlightedChoosableRewardDisplayer->SetupGadgetData(*gadget);
        return;
    }
    if (!rewardItemDisplayer) return;
    rewardItemDisplayer->ShowGadget(info);
    rewardItemDisplayer->SetTokenCounterUi(float(info.InitialValue()), float(info.MaxToken()),
                                           gadget && gadget->IsMaxLevel());
}

void ChoosableItemDisplayer::ShowSkin(const SkinInfo& info) {
    if (!highlightedChoosableRewardDisplayer) return;
    highlightedChoosableRewardDisplayer->Display();
    highlightedChoosableRewardDisplayer->SetupSkinData(info);
}

void ChoosableItemDisplayer::ShowEmoji(const EmojiInfo& info) {
    if (!highlightedChoosableRewardDisplayer) return;
    highlightedChoosableRewardDisplayer->Display();
    highlightedChoosableRewardDisplayer->SetupEmojiData(info);
}

void ChoosableItemDisplayer::ShowCoachIcon(const CoachIconInfo& info) {
    if (!highlightedChoosableRewardDisplayer) return;
    highlightedChoosableRewardDisplayer->Display();
    highlightedChoosableRewardDisplayer->SetupCoachIconData(info);
}

void ChoosableItemDisplayer::ShowPermaBoost(const PermaBoostInfo& info) {
    if (!highlightedChoosableRewardDisplayer) return;
    highlightedChoosableRewardDisplayer->Display();
    highlightedChoosableRewardDisplayer->SetupPermaBoostData(info);
}

// The counter starts at InitialValue; FinalValue is written by StopCurrencyCounterFill when the
// fill is cut short.
void ChoosableItemDisplayer::ShowCurrency(const CurrencyInfo& info) {
    if (!rewardItemDisplayer) return;
    rewardItemDisplayer->ShowCurrency(info);
    rewardItemDisplayer->SetCurrencyCounterUi(info.InitialValue());
}

void ChoosableItemDisplayer::ShowEventPower(const EventPowerInfo& info) {
    if (rewardItemDisplayer) rewardItemDisplayer->ShowEventPower(info);
}

void ChoosableItemDisplayer::ShowInstantTraining(const TrainingCardInfo& info) {
    if (rewardItemDisplayer) rewardItemDisplayer->ShowInstantTraining(info);
    // Runs even without an item card, because the listener set in ChoosableRewardDisplayer::Start
    // belongs to the whole choice and not to this side.
    if (onTrainingDisplay) onTrainingDisplay();
}

// Puts the counter back to InitialValue before the fill, so playing it again does not start from
// an earlier result. Without an item card the routine returned is empty and onComplete is not
// called, so a caller must not count on it to move on.
engine::Routine ChoosableItemDisplayer::PlayCurrencyCounterFill(const CurrencyInfo& info,
                                                                float duration, float delay,
                                                                std::function<void()> onComplete) {
    if (!rewardItemDisplayer) return {};
    rewardItemDisplayer->SetCurrencyCounterUi(info.InitialValue());
    rewardItemDisplayer->GrowUpCounter();
    return rewardItemDisplayer->PlayCurrencyCounterFill(info, duration, delay,
                                                        std::move(onComplete));
}

void ChoosableItemDisplayer::StopCurrencyCounterFill(const CurrencyInfo& info, engine::Routine fill,
                                                     RewardPageSound* sound,
                                                     DozevoraRazidController* flying) {
    // The fill stops before the final value is written, otherwise its next step could overwrite
    // that value. Icons still in flight are completed at once, and the sound is stopped even when
    // no item card is bound.
    fill.Stop();
    if (flying) flying->InstantCompleteMovingItems();
    if (rewardItemDisplayer) {
        rewardItemDisplayer->SetCurrencyCounterUi(info.FinalValue());
        rewardItemDisplayer->GrowDownCounter();
    }
    if (sound) sound->StopContinueGaugeFill();
}

// Unlike the currency fill, this does not write the starting value: ShowGadget did so when it used
// the item card. A missing item card again gives an empty routine and no onComplete.
engine::Routine ChoosableItemDisplayer::PlayGadgetCounterFill(const GadgetInfo& info,
                                                              float duration, float delay,
                                                              std::function<void()> onComplete) {
    if (!rewardItemDisplayer) return {};
    rewardItemDisplayer->GrowUpCounter();
    return rewardItemDisplayer->PlayEquipmentFill(info, duration, delay, std::move(onComplete));
}

void ChoosableItemDisplayer::StopGadgetCounterFill(const GadgetInfo& info, engine::Routine fill,
                                                   RewardPageSound* sound,
                                                   DozevoraRazidController* flying) {
    // Same order as for currency: end the fill, land the icons, then write the end state. The max
    // level flag is worked out again from the equipment, exactly as in ShowGadget, so the counter
    // keeps the same form.
    fill.Stop();
    if (flying) flying->InstantCompleteMovingItems();
    if (rewardItemDisplayer) {
        const Equipment* gadget = info.GetEquipment();
        rewardItemDisplayer->SetTokenCounterUi(float(info.FinalValue()), float(info.MaxToken()),
                                               gadget && gadget->IsMaxLevel());
        rewardItemDisplayer->GrowDownCounter();
    }
    if (sound) sound->StopContinueGaugeFill();
}

// Null when no highlighted card is bound, and also while an emoji is still loading, since the
// animator is known only after its instance arrives.
EmojiAnimator* ChoosableItemDisplayer::GetEmojiAnimator() const {
    return highlightedChoosableRewardDisplayer
               ? highlightedChoosableRewardDisplayer->CurrentEmojiAnimator()
               : nullptr;
}

// ---- The two sides of a choice ----

void ChoosableRewardDisplayer::Awake() {
    engine::Behaviour::Awake();
    using Select = void (ChoosableRewardDisplayer::*)();
    // The position in this table matches the position in itemsDisplayer: side 0 gets SelectLeft
    // and side 1 gets SelectRight. A third side would be shown but its button would stay unwired.
    const Select selects[] = {&ChoosableRewardDisplayer::SelectLeft,
                              &ChoosableRewardDisplayer::SelectRight};
    for (size_t i = 0; i < itemsDisplayer.size() && i < std::size(selects); ++i) {
        if (itemsDisplayer[i] && itemsDisplayer[i]->button)
            itemsDisplayer[i]->button->onClick.Add(this, selects[i]);
    }
}

void ChoosableRewardDisplayer::Start() {
    for (const auto& side : itemsDisplayer) {
        if (!side) continue;
        // The callback holds a Ref that it tests on each call, not a bare pointer, because it is
        // stored in another object.
        side->SetOnTrainingDisplay([self = engine::Ref<ChoosableRewardDisplayer>(this)] {
            if (self) self->OnTrainingDisplay();
        });
    }
}

void ChoosableRewardDisplayer::Display() {
    if (!mainCanvas) return;
    mainCanvas->GetSceneObject().SetActive(true);
    mainCanvas->SetAlpha(1);
}

// The processor is dropped first, so a tap that still arrives finds nothing to choose. The canvas
// check comes last on purpose: the textures and the champ stats are released even when no main
// canvas is bound.
void ChoosableRewardDisplayer::Hide() {
    choosableInfoProcessor = nullptr;
    ReleaseRenderTexture();
    if (champStatsCanvas) champStatsCanvas->SetAlpha(0);
    if (!mainCanvas) return;
    mainCanvas->SetAlpha(0);
    mainCanvas->GetSceneObject().SetActive(false);
}

// Changes the alpha only. After Hide the canvas object is inactive, so Display has to come before
// this for anything to be seen.
void ChoosableRewardDisplayer::MakeVisible(float alpha) {
    if (mainCanvas) mainCanvas->SetAlpha(alpha);
}

void ChoosableRewardDisplayer::ReleaseRenderTexture() {
    for (const auto& side : itemsDisplayer)
        if (side) side->ReleaseRenderTexture();
}

void ChoosableRewardDisplayer::SetChoosableRewards(ChoosableInfo& info,
                                                   ChoosableInfoProcessor& processor) {
    choosableInfoProcessor = &processor;
    // Cleared before the sides are filled and read after them, so the stats panel reflects this
    // choice and not the last one.
    showChampStats = false;
    for (size_t i = 0; i < itemsDisplayer.size() && i < info.choice.size(); ++i) {
        // A choice without info, or one whose info has nothing displayable, is skipped; its side
        // is then not touched.
        IDisplayableRewardInfo* shown =
            info.choice[i].info ? info.choice[i].info->GetDisplayableRewardInfo() : nullptr;
        if (itemsDisplayer[i] && shown) itemsDisplayer[i]->Show(*shown);
    }
    if (!showChampStats) return;
    // The panel is raised here and lowered again in Hide. Its figures are refreshed each time, as
    // they may have changed since it was last shown.
    if (champStatsCanvas) champStatsCanvas->SetAlpha(1);
    if (champStats) {
        champStats->UpdateInformations();
        champStats->UpdatePlayerPower();
    }
}

// Works on a local copy of the pointer, so the member may be cleared while TryChooseItem runs. A
// refused choice keeps the processor, and the player can tap again.
void ChoosableRewardDisplayer::Select(int index) {
    ChoosableInfoProcessor* processor = choosableInfoProcessor.Get();
    // A side is taken once: later taps on either side do nothing.
    if (processor && processor->TryChooseItem(index)) choosableInfoProcessor = nullptr;
}

// Accepts 0 and 1 and only as far as sides are bound: with one side in the list, index 1 gives
// null. The entry itself can be null too, so callers test the result.
ChoosableItemDisplayer* ChoosableRewardDisplayer::GetSelectedItemDisplayer(int index) const {
    if (index < 0 || index > 1 || size_t(index) >= itemsDisplayer.size()) return nullptr;
    return itemsDisplayer[size_t(index)].Get();
}

ChoosableInfoProcessor* ChoosableRewardDisplayer::GetChoosableInfoProcessor() const {
    return choosableInfoProcessor.Get();
}

REGISTER_TYPE(ChoosableItemDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ChoosableItemDisplayer");
    type.Field("rewardItemDisplayer", &ChoosableItemDisplayer::rewardItemDisplayer);
    type.Field("highlightedChoosableRewardDisplayer",
               &ChoosableItemDisplayer::highlightedChoosableRewardDisplayer);
    type.Field("button", &ChoosableItemDisplayer::button);
}

REGISTER_TYPE(ChoosableRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ChoosableRewardDisplayer");
    type.Field("itemsDisplayer", &ChoosableRewardDisplayer::itemsDisplayer);
    type.Field("champStatsCanvas", &ChoosableRewardDisplayer::champStatsCanvas);
    type.Field("champStats", &ChoosableRewardDisplayer::champStats);
    type.Field("mainCanvas", &ChoosableRewardDisplayer::mainCanvas);
}

}  // namespace game::rewards
