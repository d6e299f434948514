/*
 * Builds and plays two cards that depend on the player: a choice between two rewards, and the
 * closing recap. Choosable resources are split into single units, numbered as they are processed,
 * and given their two sides in CanShow before Show runs. Show then shares canChooseItem and
 * choosedIndex with TryChooseItem: the first opens and closes the choice, the second carries the
 * answer back to the waiting coroutine. The recap edits its shared list of infos, shows it only if
 * more than one remains, and waits for the page to report that the bonus is finished.
 */
#include "engine/async/scheduler.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/recap.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {

// ---- Choosable ----

std::vector<ResourcePtr> ChoosableInfoProcessor::PreProcess(
    const std::vector<ResourcePtr>& resources) {
    // Restarts the numbering for each batch, so PreProcess has to run before the Process calls
    // whose ids it covers.
    choosableCount = 0;
    std::vector<ResourcePtr> units;
    for (const ResourcePtr& resource : resources) {
        if (!resource || !resource->ResourceId().starts_with("choosable")) continue;
        // Each unit becomes its own card: a quantity of 3 gives three resources of quantity 1,
        // which Process then numbers 0, 1 and 2. A quantity of zero gives none.
        for (int32_t unit = 0; unit < resource->Quantity(); ++unit)
            units.push_back(
                std::make_shared<ChoosableInventoryResource>(resource->ResourceId(), 1, nullptr));
    }
    return units;
}

std::shared_ptr<Info> ChoosableInfoProcessor::Process(const ResourcePtr& resource) {
    const auto choosable = As<ChoosableInventoryResource>(resource);
    if (!choosable) return nullptr;
    auto info = std::make_shared<Info>();
    info->gain = Gain::CHOOSABLE;
    info->choosableInfo = std::make_shared<ChoosableInfo>();
    info->choosableInfo->lootpoolId = choosable->LootpoolId();
    info->choosableInfo->choosableId = choosableCount++;
    info->choosableInfo->availabilitySource = availabilitySource;
    info->infoProcessor = this;
    return info;
}

bool ChoosableInfoProcessor::CanShow(Info& info) {
    // Besides answering, this asks for the two choices to be generated. Show reads both sides
    // straight away, so it relies on this having returned true.
    return info.choosableInfo && info.choosableInfo->TryGenerateChoiceInfos(Page());
}

bool ChoosableInfoProcessor::TryChooseItem(int index) {
    // Only 0 (left) and 1 (right) are accepted, and only while Show has the choice open. Closing
    // it on the first valid pick means a second tap cannot change the answer.
    if ((index != 0 && index != 1) || !canChooseItem) return false;
    choosedIndex = index;
    canChooseItem = false;
    return true;
}

engine::Routine ChoosableInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    ChoosableInfo& choosable = *info->choosableInfo;
    // The background follows the rarer side: rarities 2 and 4 give 4. It stays at -1 when neither
    // side has displayable info, which selects the default background.
    int rarity = -1;
    for (const ChoiceInfo& side : choosable.choice) {
        if (IDisplayableRewardInfo* shown = side.info->GetDisplayableRewardInfo())
            rarity = std::max(rarity, shown->GetBackgroundPerRarity());
    }
    if (page._rewardBackgroundController) {
        if (rarity < 0)
            page._rewardBackgroundController->SetDefaultBackground();
        else
            page._rewardBackgroundController->SetBackgroundPerRarity(rarity);
    }
    ChoosableRewardDisplayer* displayer = page._choosableRewardDisplayer.Get();
    // Closed before the displayer receives this processor, so taps during the showing animation
    // are refused by TryChooseItem.
    canChooseItem = false;
    if (displayer) {
        displayer->Display();
        displayer->SetChoosableRewards(choosable, *this);
    }
    page.Play(RewardPageAnimName::CHOOSABLE_SHOWING);
    co_await page.WaitForEndAnim();
    page.Play(RewardPageAnimName::CHOOSABLE_SHOWN);
    co_await page.WaitForEndAnimOrClick();
    // The old answer is cleared before the choice opens. Left over from an earlier card, it would
    // end the loop below without a pick.
    choosedIndex = -1;
    canChooseItem = true;
    while (choosedIndex < 0) co_await engine::NextFrame{};
    const int chosen = choosedIndex;
    page.Play(chosen == 1 ? RewardPageAnimName::CHOOSABLE_RIGHT
                          : RewardPageAnimName::CHOOSABLE_LEFT);
    const ChoiceInfo& kept = choosable.choice[size_t(chosen)];
    // The other side of the pair: 1 - 0 is 1 and 1 - 1 is 0.
    const ChoiceInfo& rejected = choosable.choice[size_t(1 - chosen)];
    page.InsertChosenItemModel(kept.item, rejected.item, choosable.choosableId, chosen);
    IDisplayableRewardInfo* keptInfo = kept.info->GetDisplayableRewardInfo();
    keptInfo->OnReceive();
    co_await page.WaitForEndAnimOrClick();
    ChoosableItemDisplayer* card =
        displayer ? displayer->GetSelectedItemDisplayer(chosen) : nullptr;
    if (keptInfo->HasCounter() && card) {
        engine::Routine fill = keptInfo->StartCounterFill(*card, page);
        // A fill that is no longer running leaves nothing to wait for. Otherwise a tap may cut it
        // short, so it is stopped explicitly afterwards.
        if (fill.IsRunning()) {
            co_await page.WaitForEndAnimOrClick();
            keptInfo->StopCurrencyCounterFill(*card, fill);
        }
    }
    page.TapToLabel().Show(uiflow::Localize::Translate(RewardPageLocalizeKey::TAP_TO_CONTINUE));
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::WAITING_REWARD);
    page.TapToLabel().Hide();
    if (displayer) displayer->Hide();
}

// ---- Recap ----

std::shared_ptr<Info> RecapInfoProcessor::Process(const std::shared_ptr<RecapInfo>& recap) {
    if (!recap) return nullptr;
    auto info = std::make_shared<Info>();
    info->gain = Gain::RECAP;
    info->recapInfo = recap;
    info->infoProcessor = this;
    return info;
}

engine::Routine RecapInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    RecapInfo& recap = *info->recapInfo;
    recap.GenerateBonusReward();
    if (page._chestRewardDisplayer) page._chestRewardDisplayer->Hide();
    page.UseChestTheme({});
    // Reset before the recap is shown, since a finish flag left set by an earlier recap would end
    // the wait below at once.
    page.SetBonusRewardFinish(false);
    page.FillInfoToInsert(recap.infos);
    // The chest's own card is not listed in the recap. The size check comes after this removal: a
    // chest with one reward leaves 1 entry and shows no recap, while a chest with two rewards
    // leaves 2 and does.
    if (!recap.infos.empty() && recap.infos.front()->chestInfo)
        recap.infos.erase(recap.infos.begin());
    if (recap.infos.size() <= 1) co_return;
    RecapManager* recaps = page._recapManager.Get();
    if (!recaps) co_return;
    recaps->ShowRecap(recap.infos, info->recapInfo, page.GetUserDataSnapshot());
    co_await engine::WaitUntil{[&page] { return page.IsBonusRewardFinished(); }};
    // The reward list and the snapshot are touched only when the player claimed the bonus or gem;
    // otherwise the recap ends without changing either.
    if (page.HasUserClaimedBonusOrGem()) {
        page.InsertItemModelToAddInCurrentRewardList();
        page.TakeAccountLossOnSnapshot();
    }
}

}  // namespace game::rewards
