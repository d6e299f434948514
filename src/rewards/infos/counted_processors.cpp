/*
 * Builds and plays the cards of rewards that come in amounts: currencies, gadget tokens, training
 * cards and event power. PreProcess, where present, merges or splits the raw resources; Process
 * turns one resource into an Info, or null for no card; Show plays it as a coroutine. Process
 * hands each card the page's user data snapshot, and the shared ending in EndCountedCard adds the
 * card's amount to it, so a Show that skipped that ending would leave the snapshot behind.
 * Currency and token counters are filled by a separate routine that either runs to its end or is
 * cut short by a tap, after which the final value is written directly.
 */
#include <map>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "missions/mission_manager.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

constexpr const char* LOG_EMITTER = "RewardPage";

std::string TapToContinue() {
    return uiflow::Localize::Translate(RewardPageLocalizeKey::TAP_TO_CONTINUE);
}

/// A reward paid from the VIP track of the last mission claim or vault hand-out.
bool IsVipReward(const ResourcePtr& resource) {
    // False when the resource is null or there is no mission manager, so the card then shows
    // without the VIP mark.
    const missions::MissionManager* missions = missions::MissionManager::Instance();
    return resource && missions && missions->IsInVipPendingRewards(*resource);
}

/// The page's end of the current wait, for a fill to call when it has counted to its end.
std::function<void()> EndAnimOf(RewardPage& page) {
    // The callback holds a Ref and not a plain pointer because a fill may call it later; it tests
    // that the page is still there before ending the wait.
    engine::Ref<RewardPage> owner(&page);
    return [owner] {
        if (owner) owner->EndAnim();
    };
}

/// The end of every counted card: the tap hint, then the snapshot moves on.
engine::Routine EndCountedCard(RewardPage* page, std::shared_ptr<Info> info) {
    // The Info is taken by value, so the coroutine shares its ownership and the data stays alive
    // across the wait below.
    page->TapToLabel().Show(TapToContinue());
    co_await page->WaitForEndAnimOrClick();
    page->Play(RewardPageAnimName::WAITING_REWARD);
    page->TapToLabel().Hide();
    // Runs after the wait, once the player has seen the card. An Info without snapshot data is
    // passed over.
    if (ASnapshotRewardInfo* counted = info->SnapshotInfo()) counted->AddDeltaToSnapshot();
}

}  // namespace

// ---- Currency ----

std::vector<ResourcePtr> CurrencyInfoProcessor::PreProcess(
    const std::vector<ResourcePtr>& resources) {
    std::vector<ResourcePtr> kept;
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (!currencies) return kept;
    // Walking the currencies on the outside makes the cards follow the currency manager's order,
    // not the order of the rewards. Resources that match no currency are dropped from the result.
    for (const engine::Ref<Currency>& currency : currencies->AllCurrencies()) {
        if (!currency) continue;
        std::vector<ResourcePtr> ofCurrency;
        for (const ResourcePtr& resource : resources) {
            if (resource && currencies->IsCurrencyType(*resource) &&
                resource->ResourceId() == currency->UserInventoryKey())
                ofCurrency.push_back(resource);
        }
        if (ofCurrency.empty()) continue;
        // A currency that appears once, or any currency when packing is off, keeps its original
        // resource objects. Only a real merge builds a new one.
        if (!Page().GetRewardsVisibilityParams().packResources || ofCurrency.size() == 1) {
            kept.insert(kept.end(), ofCurrency.begin(), ofCurrency.end());
            continue;
        }
        // Rewards of 50 and 30 in the same currency become one resource of 80, and so one card
        // with a single counter fill.
        int32_t sum = 0;
        for (const ResourcePtr& resource : ofCurrency) sum += resource->Quantity();
        kept.push_back(
            InventoryResourceFactory::ResourceFromResourceId(ofCurrency[0]->ResourceId(), sum));
    }
    return kept;
}

std::shared_ptr<Info> CurrencyInfoProcessor::Process(const ResourcePtr& resource) {
    CurrencyManager* currencies = CurrencyManager::Instance();
    // A zero amount gets no card, as there would be nothing to count.
    if (!resource || !currencies || resource->Quantity() == 0) return nullptr;
    // Squad currency resources are all looked up under one currency id, whatever their own
    // resource id is.
    const std::string id = As<SquadCurrencyInventoryResource>(resource) ? "currency_squadpower"
                                                                        : resource->ResourceId();
    Currency* currency = currencies->GetCurrencyFromId(id);
    if (!currency) {
        engine::Log::Error("[Process] No currency for the reward " + id + ": it gets no card",
                           LOG_EMITTER);
        return nullptr;
    }
    // Stays empty unless the resource is gems that the inventory traces to a duplicate.
    // CurrencyInfo receives it either way.
    std::string fromDuplicate;
    if (As<GemsInventoryResource>(resource)) {
        if (InventoryManager* inventory = InventoryManager::Instance())
            fromDuplicate = inventory->IsFromDuplicatedResourceId(resource).value_or("");
    }
    auto info = std::make_shared<Info>();
    info->gain = Gain::CURRENCY;
    info->currencyInfo = std::make_shared<CurrencyInfo>(
        *currency, resource->Quantity(), Page().GetUserDataSnapshot(), IsVipReward(resource),
        std::move(fromDuplicate));
    info->infoProcessor = this;
    return info;
}

engine::Routine CurrencyInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    CurrencyInfo& currency = *info->currencyInfo;
    RewardItemDisplayer* item = page._rewardItemDisplayer.Get();
    if (page._rewardBackgroundController) page._rewardBackgroundController->SetDefaultBackground();
    page.Play(RewardPageAnimName::CARD_SHOWING);
    page.ShowVip(currency.IsVip());
    page.PlaySound(RewardPageSoundCue::CurrencyReveal);
    if (item) {
        item->ShowCurrency(currency);
        // The counter starts from the value before the reward, so the fill further down has the
        // whole gain to count.
        item->SetCurrencyCounterUi(currency.InitialValue());
    }
    if (DozevoraRazidController* flying = page._dozevoraRazidController.Get()) {
        // The icon name falls back to an empty string when the info has no currency asset.
        Currency* asset = currency.GetCurrency();
        flying->LaunchItems(asset ? asset->currencyIcon : "", currency.DeltaValue());
    }
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::CARD_SHOWN);
    // Declared outside the block so that it can be stopped after the wait. Without an item
    // displayer no fill is started and it stays empty.
    engine::Routine fill;
    if (item) {
        item->GrowUpCounter();
        // The fill lasts 70% of the page's duration for this amount: a duration of 2 seconds gives
        // 1.4. Its callback ends the wait below when the count is complete.
        fill = item->PlayCurrencyCounterFill(
            currency, 0.7f * page.GetFillAnimDuration(float(currency.DeltaValue())),
            page.CurrencyFillDelay(), EndAnimOf(page));
    }
    co_await page.WaitForEndAnimOrClick();
    // The wait may have ended by a tap in the middle of the count. The fill has to stop before the
    // final value is written, or its next step could overwrite that value; the flying items are
    // brought to their end for the same reason.
    fill.Stop();
    if (DozevoraRazidController* flying = page._dozevoraRazidController.Get())
        flying->InstantCompleteMovingItems();
    if (item) {
        item->SetCurrencyCounterUi(currency.FinalValue());
        item->GrowDownCounter();
    }
    page.PlaySound(RewardPageSoundCue::StopGaugeFill);
    co_await EndCountedCard(&page, info);
    page.ShowVip(false);
}

// ---- Gadget tokens ----

std::shared_ptr<Info> GadgetInfoProcessor::Process(const ResourcePtr& resource) {
    const auto tokens = As<EquipmentTokenInventoryResource>(resource);
    if (!tokens) return nullptr;
    EquipmentManager* gadgets = EquipmentManager::Instance();
    // A missing equipment manager and an unknown gadget id both leave this null and take the same
    // path: an error in the log and no card.
    auto gadget = gadgets ? gadgets->GetEquipmentByStringId(tokens->GadgetUniqueId()) : nullptr;
    if (!gadget) {
        engine::Log::Error("[Process] The gadget " + tokens->ResourceId() +
                               " is not in the gadget table: it gets no card",
                           LOG_EMITTER);
        return nullptr;
    }
    auto info = std::make_shared<Info>();
    info->gain = Gain::TOKEN;
    info->gadgetInfo = std::make_shared<GadgetInfo>(
        std::move(gadget), tokens->Quantity(), Page().GetUserDataSnapshot(), IsVipReward(resource));
    info->infoProcessor = this;
    return info;
}

engine::Routine GadgetInfoProcessor::Show(std::shared_ptr<Info> info) {
    GadgetInfo& gadget = *info->gadgetInfo;
    // Whether the gadget is new is recorded once, before anything is shown, and the choice of card
    // below reads that record.
    gadget.SetWasNew(gadget.IsNew());
    Page().ShowVip(gadget.IsVip());
    if (gadget.WasNew())
        co_await ShowNewCard(info);
    else
        co_await ShowCard(info);
    Page().ShowVip(false);
}

engine::Routine GadgetInfoProcessor::ShowCard(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    GadgetInfo& gadget = *info->gadgetInfo;
    RewardItemDisplayer* item = page._rewardItemDisplayer.Get();
    const int rarity = gadget.GetBackgroundPerRarity();
    // Read once and used for both the starting and the final counter, so the two are drawn under
    // the same rule.
    const bool isMaxLevel = gadget.GetEquipment()->IsMaxLevel();
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetBackgroundPerRarity(rarity);
    // Set before CardReveal is played below, so the sound component already holds this gadget's
    // rarity at that point.
    if (page._rewardPageSound)
        page._rewardPageSound->currentEquipmentRarity = gadget.GetEquipment()->RarityLink();
    if (page._cardParticleController) page._cardParticleController->SetRewardFXPerRarity(rarity);
    page.Play(RewardPageAnimName::CARD_SHOWING);
    if (item) {
        item->ShowGadget(gadget);
        item->SetTokenCounterUi(float(gadget.InitialValue()), float(gadget.MaxToken()), isMaxLevel);
    }
    page.PlaySound(RewardPageSoundCue::CardReveal);
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::CARD_SHOWN);
    engine::Routine fill;
    if (item) {
        item->GrowUpCounter();
        // Unlike the currency fill, this one uses the page's full duration for the amount. It ends
        // the wait below in the same way.
        fill = item->PlayEquipmentFill(gadget, page.GetFillAnimDuration(float(gadget.DeltaValue())),
                                       page.EquipmentFillDelay(), EndAnimOf(page));
    }
    co_await page.WaitForEndAnimOrClick();
    fill.Stop();
    // Undoes the rarity effect set at the start of the card, so that it does not carry over to the
    // next one.
    if (page._cardParticleController) page._cardParticleController->ClearRewardFXPerRarity();
    if (item) {
        item->SetTokenCounterUi(float(gadget.FinalValue()), float(gadget.MaxToken()), isMaxLevel);
        item->GrowDownCounter();
    }
    page.PlaySound(RewardPageSoundCue::StopGaugeFill);
    co_await EndCountedCard(&page, info);
}

engine::Routine GadgetInfoProcessor::ShowNewCard(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    GadgetInfo& gadget = *info->gadgetInfo;
    const int rarity = gadget.GetBackgroundPerRarity();
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetBackgroundPerRarity(rarity);
    if (page._rewardPageSound)
        page._rewardPageSound->currentEquipmentRarity = gadget.GetEquipment()->RarityLink();
    // The highlighted displayer takes the place of the regular item card, which may still be
    // visible from an earlier reward.
    if (page._rewardItemDisplayer) page._rewardItemDisplayer->Hide();
    page.Play(RewardPageAnimName::HIGHLIGHTED_CARD_SHOWING);
    page.PlaySound(RewardPageSoundCue::NewCardReveal);
    if (HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get()) {
        highlighted->Display();
        highlighted->SetupGadgetData(*gadget.GetEquipment());
    }
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::HIGHLIGHTED_CARD_SHOWN);
    // No counter is filled on this card, but the tokens still have to reach the snapshot, so it
    // ends like the others. The highlighted displayer is hidden only after that.
    co_await EndCountedCard(&page, info);
    if (page._highlightedRewardDisplayer) page._highlightedRewardDisplayer->Hide();
}

// ---- Training cards ----

std::vector<ResourcePtr> TrainingInfoProcessor::PreProcess(
    const std::vector<ResourcePtr>& resources) {
    std::vector<ResourcePtr> units;
    for (const ResourcePtr& resource : resources) {
        if (!As<TrainingCardInventoryResource>(resource)) continue;
        // A single card passes through as the same object. Larger stacks are split, so a quantity
        // of 3 gives three new resources of quantity 1 and three cards; a quantity of zero gives
        // none.
        if (resource->Quantity() == 1) {
            units.push_back(resource);
            continue;
        }
        for (int32_t unit = 0; unit < resource->Quantity(); ++unit)
            units.push_back(
                InventoryResourceFactory::ResourceFromResourceId(resource->ResourceId(), 1));
    }
    return units;
}

std::shared_ptr<Info> TrainingInfoProcessor::Process(const ResourcePtr& resource) {
    if (!As<TrainingCardInventoryResource>(resource)) return nullptr;
    const std::string& id = resource->ResourceId();
    const auto data = training::TrainingManager::GetTrainingDataFromId(id);
    // A card id missing from the training table is logged and skipped, and the other rewards still
    // get their cards.
    if (!data) {
        engine::Log::Error(
            "[Process] The training card " + id + " is not in the training table: it gets no card",
            LOG_EMITTER);
        return nullptr;
    }
    // The counter shows the points the player holds on the card's terrain.
    const std::string key = TrainingInventoryResource(0, data->TrainingType).ResourceId();
    auto info = std::make_shared<Info>();
    info->gain = Gain::TRAINING_CARD;
    info->trainingCardInfo = std::make_shared<TrainingCardInfo>(id, key, id, data->TrainingPoints,
                                                                Page().GetUserDataSnapshot(),
                                                                Page(), IsVipReward(resource));
    info->trainingCardInfo->SetDisplayName(uiflow::Localize::Translate(data->DisplayName));
    // Without a running rarity manager the index is left as the info was constructed.
    if (auto* rarities = RunningManager<RarityManager>())
        info->trainingCardInfo->SetRarityIndex(
            rarities->GetTrainingRarityIndex(data->TrainingRarity));
    info->infoProcessor = this;
    return info;
}

engine::Routine TrainingInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    TrainingCardInfo& card = *info->trainingCardInfo;
    // Called before anything is drawn, and the card has no counter fill of its own to start or
    // stop: only the counter's growth is played.
    card.OnReceive();
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetBackgroundPerRarity(card.RarityIndex());
    page.ShowVip(card.IsVip());
    page.Play(RewardPageAnimName::CARD_SHOWING);
    if (page._rewardItemDisplayer) page._rewardItemDisplayer->ShowInstantTraining(card);
    page.PlaySound(RewardPageSoundCue::InstantTrainingReveal);
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::CARD_SHOWN);
    if (page._rewardItemDisplayer) page._rewardItemDisplayer->GrowUpCounter();
    co_await EndCountedCard(&page, info);
    page.ShowVip(false);
}

// ---- Event power ----

std::shared_ptr<Info> EventPowerInfoProcessor::Process(const ResourcePtr& resource) {
    // This method has a side effect: each successful call also collects the power below. Calling
    // it twice for one resource would collect it twice.
    const auto power = As<EventPowerInventoryResource>(resource);
    if (!power) return nullptr;
    // The card is keyed by the event power its one-level container stands for.
    const auto container =
        upgrader::UnifiedPowerTrainingContainer::GetUnifiedPowerTrainingContainer(
            power->ResourceId(), InventoryManager::Instance(), power->IconId());
    auto info = std::make_shared<Info>();
    info->gain = Gain::EVENT_POWER;
    info->eventPowerInfo = std::make_shared<EventPowerInfo>(
        power->ResourceId(), "event_power_" + container->EventPowerId, power->Quantity(),
        Page().GetUserDataSnapshot(), IsVipReward(resource));
    // Collected as the page lists its cards, before any shows: the training's level-up popup
    // follows the page.
    if (auto* trainings = training::TrainingManager::Instance())
        trainings->CollectEventPower(power);
    info->infoProcessor = this;
    return info;
}

engine::Routine EventPowerInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    EventPowerInfo& power = *info->eventPowerInfo;
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetBackgroundPerRarity(EventPowerRarityIndex);
    page.Play(RewardPageAnimName::CARD_SHOWING);
    page.ShowVip(power.IsVip());
    if (page._rewardItemDisplayer) page._rewardItemDisplayer->ShowEventPower(power);
    page.PlaySound(RewardPageSoundCue::InstantTrainingReveal);
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::CARD_SHOWN);
    if (page._rewardItemDisplayer) page._rewardItemDisplayer->GrowUpCounter();
    co_await EndCountedCard(&page, info);
    // Reported only after the shared ending, when the card has been dismissed and its amount added
    // to the snapshot.
    page.LevelUpShown();
    page.ShowVip(false);
}

}  // namespace game::rewards
