#include "rewards/infos/reward_infos.h"

#include "progression/training/training_manager.h"

#include "content/migrations/user_data_snapshots.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"

namespace game::rewards {
namespace {

std::string Amount(int32_t quantity) { return "x" + std::to_string(quantity); }

}  // namespace

// ---- Base records ----

engine::Routine IDisplayableRewardInfo::StartCounterFill(ChoosableItemDisplayer&, RewardPage&) {
    return {};
}

void IDisplayableRewardInfo::StopCurrencyCounterFill(ChoosableItemDisplayer&, engine::Routine) {}

ASnapshotRewardInfo::ASnapshotRewardInfo(std::string snapshotKey, int32_t delta,
                                         std::shared_ptr<UserDataSnapshot> snapshot, bool isVip)
    : _deltaValue(delta),
      _snapshotKey(std::move(snapshotKey)),
      _snapshot(std::move(snapshot)),
      _isVip(isVip) {}

int32_t ASnapshotRewardInfo::InitialValue() const {
    return _snapshot ? _snapshot->GetQuantity(_snapshotKey) : 0;
}

void ASnapshotRewardInfo::AddDeltaToSnapshot() {
    if (_snapshot) _snapshot->AddQuantity(_snapshotKey, _deltaValue);
}

// ---- Currency ----

CurrencyInfo::CurrencyInfo(Currency& currency, int32_t delta,
                           std::shared_ptr<UserDataSnapshot> snapshot, bool isVip,
                           std::string fromDuplicatedResourceId)
    : ASnapshotRewardInfo(currency.UserInventoryKey(), delta, std::move(snapshot), isVip),
      _currency(&currency),
      _fromDuplicatedResourceId(std::move(fromDuplicatedResourceId)) {}

void CurrencyInfo::ShowReward(ChoosableItemDisplayer& displayer) {
    Currency* currency = _currency.Get();
    displayer.Show(SnapshotKey(), currency ? currency->CurrencyLocalizedName() : "",
                   Amount(DeltaValue()), -1);
    displayer.SetCounter(InitialValue(), 0);
}

engine::Routine CurrencyInfo::StartCounterFill(ChoosableItemDisplayer& displayer,
                                               RewardPage& page) {
    return displayer.PlayCounterFill(InitialValue(), FinalValue(), 0,
                                     page.GetFillAnimDuration(float(DeltaValue())),
                                     page.CurrencyFillDelay());
}

void CurrencyInfo::StopCurrencyCounterFill(ChoosableItemDisplayer& displayer,
                                           engine::Routine fill) {
    fill.Stop();
    displayer.StopCounterFill(FinalValue(), 0);
    AddDeltaToSnapshot();
}

// ---- Gadget tokens ----

GadgetInfo::GadgetInfo(std::string gadgetId, int32_t delta,
                       std::shared_ptr<UserDataSnapshot> snapshot, bool isVip)
    : ASnapshotRewardInfo(gadgetId, delta, std::move(snapshot), isVip),
      _gadgetId(std::move(gadgetId)) {
    // TODO(gadgets): the gadget's next token milestone (`NextTokenMilestone` of its Equipment)
    // as the counter's top; until the gadget model serves it the counter shows the tokens alone.
}

bool GadgetInfo::IsNew() const {
    // Never upgraded and never held a token, as the snapshot from before the gain tells.
    const std::string level = std::string(EquipmentLevelInventoryResource::PREFIX) + _gadgetId;
    return InitialValue() < 1 && (!Snapshot() || Snapshot()->GetQuantity(level) < 1);
}

std::string GadgetInfo::DisplayName() const {
    const ResourcePtr tokens = InventoryResourceFactory::ResourceFromResourceId(_gadgetId, 1);
    const auto name = tokens ? tokens->GetLocalizedName() : std::nullopt;
    return name && !name->empty() ? *name : _gadgetId;
}

int GadgetInfo::GetBackgroundPerRarity() const {
    // TODO(gadgets): the gadget's rarity index from its Equipment.
    return -1;
}

void GadgetInfo::ShowReward(ChoosableItemDisplayer& displayer) {
    displayer.Show(_gadgetId, DisplayName(), Amount(DeltaValue()), GetBackgroundPerRarity());
    displayer.SetCounter(InitialValue(), _maxToken);
}

engine::Routine GadgetInfo::StartCounterFill(ChoosableItemDisplayer& displayer, RewardPage& page) {
    if (IsNew()) {
        AddDeltaToSnapshot();
        return {};
    }
    return displayer.PlayCounterFill(InitialValue(), FinalValue(), _maxToken,
                                     page.GetFillAnimDuration(float(DeltaValue())),
                                     page.EquipmentFillDelay());
}

void GadgetInfo::StopCurrencyCounterFill(ChoosableItemDisplayer& displayer, engine::Routine fill) {
    fill.Stop();
    displayer.StopCounterFill(FinalValue(), _maxToken);
    AddDeltaToSnapshot();
}

// ---- Training cards ----

namespace {
constexpr const char* TERRAINS[] = {"run", "swim", "climb", "fly"};
}

std::string TrainingCardInfo::TrainingIdOf(const std::string& id) {
    for (const char* terrain : TERRAINS)
        if (id.find(terrain) != std::string::npos) return std::string("training_") + terrain;
    return {};
}

TrainingCardInfo::TrainingCardInfo(std::string id, std::string snapshotKey,
                                   std::string trainingCardId, int32_t delta,
                                   std::shared_ptr<UserDataSnapshot> snapshot, RewardPage& page,
                                   bool isVip)
    : ASnapshotRewardInfo(std::move(snapshotKey), delta, std::move(snapshot), isVip),
      _id(std::move(id)),
      _trainingCardId(std::move(trainingCardId)),
      _rewardPage(&page) {
    // The first terrain named in the id wins, in this order.
    for (const char* terrain : TERRAINS) {
        if (_id.find(terrain) == std::string::npos) continue;
        _terrainId = terrain;
        _trainingId = std::string("training_") + terrain;
        break;
    }
}

void TrainingCardInfo::ShowReward(ChoosableItemDisplayer& displayer) {
    displayer.Show(_id, "", "+" + std::to_string(DeltaValue()), _rarityIndex);
}

void TrainingCardInfo::OnReceive() {
    // Queues the card's training for the level-up popups that follow the page.
    if (auto* trainings = training::TrainingManager::Instance()) trainings->CollectTrainingCard(_id);
    _rewardPage->LevelUpShown();
}

// ---- Event power ----

EventPowerInfo::EventPowerInfo(std::string id, std::string snapshotKey, int32_t delta,
                               std::shared_ptr<UserDataSnapshot> snapshot, bool isVip)
    : ASnapshotRewardInfo(std::move(snapshotKey), delta, std::move(snapshot), isVip),
      _id(std::move(id)) {}

void EventPowerInfo::ShowReward(ChoosableItemDisplayer& displayer) {
    displayer.Show(_id, "", "+" + std::to_string(DeltaValue()), -1);
}

// ---- Choices and recaps ----

ChoiceInfo ChoosableInfo::ProcessChoiceInfo(const gamedata::SerializedLootPoolItem& row,
                                            RewardPage& page) {
    ChoiceInfo side;
    side.item = InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
    if (!side.item) return side;
    std::vector<std::shared_ptr<Info>> infos;
    page.FillInfos(infos, {side.item}, nullptr, gamedata::AvailabilitySource::Default);
    if (!infos.empty() && infos.front()->GetDisplayableRewardInfo()) side.info = infos.front();
    return side;
}

bool ChoosableInfo::TryGenerateChoiceInfos(RewardPage& page) {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return false;
    std::vector<gamedata::SerializedLootPoolItem> rows;
    if (!inventory->TryGenerateChoosableRewards(lootpoolId, rows, availabilitySource) ||
        rows.empty()) {
        return false;
    }
    if (rows.size() >= 2) {
        choice = {ProcessChoiceInfo(rows[0], page), ProcessChoiceInfo(rows[1], page)};
        if (choice[0].info && choice[1].info) return true;
    }
    // One row, or a side that no card can show: the first row is given as the next card.
    page.InsertItemModel(
        InventoryResourceFactory::ResourceFromResourceId(rows[0].RewardId(), rows[0].Quantity()));
    return false;
}

void RecapInfo::GenerateBonusReward() {
    if (chest.bonusReward) return;
    InventoryManager* inventory = InventoryManager::Instance();
    gamedata::SerializedLootPoolItem row;
    if (inventory && inventory->TryGenerateBonusReward(chest.chestResult, row))
        chest.SetBonusReward(row);
}

// ---- Info ----

bool Info::CanShow() { return infoProcessor && infoProcessor->CanShow(*this); }

IDisplayableRewardInfo* Info::GetDisplayableRewardInfo() const {
    switch (gain) {
        case Gain::CURRENCY:
            return currencyInfo.get();
        case Gain::TOKEN:
            return gadgetInfo.get();
        case Gain::TRAINING_CARD:
            return trainingCardInfo.get();
        case Gain::EVENT_POWER:
            return eventPowerInfo.get();
        default:
            return nullptr;
    }
}

ASnapshotRewardInfo* Info::SnapshotInfo() const {
    switch (gain) {
        case Gain::CURRENCY:
            return currencyInfo.get();
        case Gain::TOKEN:
            return gadgetInfo.get();
        case Gain::TRAINING_CARD:
            return trainingCardInfo.get();
        case Gain::EVENT_POWER:
            return eventPowerInfo.get();
        default:
            return nullptr;
    }
}

std::string Info::ResourceId() const {
    if (const ASnapshotRewardInfo* counted = SnapshotInfo()) return counted->SnapshotKey();
    if (highlightedInfo) return highlightedInfo->itemId;
    if (chestInfo) return chestInfo->chest.chestResult.chestId;
    if (vanityChestInfo) return vanityChestInfo->chest.chestResult.chestId;
    if (choosableInfo) return "choosable_" + choosableInfo->lootpoolId;
    return {};
}

}  // namespace game::rewards
