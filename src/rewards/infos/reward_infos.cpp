/*
 * Implements the records of the counted gains (currency, gadget tokens, training cards, event
 * power), the choice and recap records, and the Info that wraps one record per card. Counted gains
 * share the page's snapshot: a card counts from the snapshot's quantity, and its delta is added
 * afterwards so that the next card with the same key continues from there. Choices run their two
 * sides through the page's normal card building and fall back to a single card when a side cannot
 * be shown. Info uses its gain tag to give callers the right record through a common base.
 */
#include "rewards/infos/reward_infos.h"

#include "core/managers/running_manager.h"
#include "progression/training/training_manager.h"

#include "core/managers/game_manager.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/user_data_snapshots.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"

namespace game::rewards {

// ---- Base records ----

engine::Routine IDisplayableRewardInfo::StartCounterFill(ChoosableItemDisplayer&, RewardPage&) {
    // An empty routine means that no fill is running, which suits gains without a counter.
    return {};
}

void IDisplayableRewardInfo::StopCurrencyCounterFill(ChoosableItemDisplayer&, engine::Routine) {}

ASnapshotRewardInfo::ASnapshotRewardInfo(std::string snapshotKey, int32_t delta,
                                         std::shared_ptr<UserDataSnapshot> snapshot, bool isVip)
    : _deltaValue(delta),
      _snapshotKey(std::move(snapshotKey)),
      _snapshot(std::move(snapshot)),
      _isVip(isVip) {}

// Read from the snapshot on each call, not cached, so the result changes as soon as a delta is
// added. Without a snapshot the count starts at 0.
int32_t ASnapshotRewardInfo::InitialValue() const {
    return _snapshot ? _snapshot->GetQuantity(_snapshotKey) : 0;
}

// Call this once the card has finished reading its values. With 100 held and a delta of 20,
// FinalValue is 120 before the call; afterwards InitialValue is 120 and FinalValue would give 140.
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

void CurrencyInfo::ShowReward(ChoosableItemDisplayer& displayer) { displayer.ShowCurrency(*this); }

engine::Routine CurrencyInfo::StartCounterFill(ChoosableItemDisplayer& displayer,
                                               RewardPage& page) {
    // The flying icons are optional: without their controller the counter still fills.
    if (DozevoraRazidController* flying = page._dozevoraRazidController.Get()) {
        Currency* currency = _currency.Get();
        flying->LaunchItems(currency ? currency->currencyIcon : "", DeltaValue());
    }
    // The callback runs when the fill is over, possibly much later, so it captures a reference it
    // can test instead of using the page directly.
    engine::Ref<RewardPage> owner(&page);
    return displayer.PlayCurrencyCounterFill(*this, page.GetFillAnimDuration(float(DeltaValue())),
                                             page.CurrencyFillDelay(), [owner] {
                                                 if (owner) owner->EndAnim();
                                             });
}

void CurrencyInfo::StopCurrencyCounterFill(ChoosableItemDisplayer& displayer,
                                           engine::Routine fill) {
    // A displayer without a page is accepted; the sound and the flying items are then passed as
    // null.
    RewardPage* page = displayer.page.Get();
    displayer.StopCurrencyCounterFill(*this, std::move(fill),
                                      page ? page->_rewardPageSound.Get() : nullptr,
                                      page ? page->_dozevoraRazidController.Get() : nullptr);
    // Added after the displayer has stopped, because the counter's start and end values are both
    // derived from the snapshot.
    AddDeltaToSnapshot();
}

// ---- Gadget tokens ----

GadgetInfo::GadgetInfo(std::shared_ptr<Equipment> gadget, int32_t delta,
                       std::shared_ptr<UserDataSnapshot> snapshot, bool isVip)
    : ASnapshotRewardInfo(gadget->EquipmentTokenKey(), delta, std::move(snapshot), isVip),
      _equipment(std::move(gadget)),
      _gadgetId(_equipment->UniqueStringId()),
      _maxToken(_equipment->NextTokenMilestone()) {}

// The answer depends on the shared snapshot, so it can change once tokens from this or an earlier
// card have been added to it.
bool GadgetInfo::IsNew() const {
    // Never upgraded and never held a token, as the snapshot from before the gain tells.
    const int32_t tokens = Snapshot() ? _equipment->GetCurrentTokenCount(*Snapshot()) : 0;
    // Both conditions are needed: a gadget at its starting level that already holds one token is
    // not new.
    return _equipment->ItemLevel() <= _equipment->StartingLevel() && tokens < 1;
}

// Falls back to the gadget's id when there is no localized name, so the card always has something
// to print.
std::string GadgetInfo::DisplayName() const {
    std::string name = _equipment->LocalizedDisplayName();
    return name.empty() ? _gadgetId : name;
}

int GadgetInfo::GetBackgroundPerRarity() const {
    const auto* rarities = RunningManager<RarityManager>();
    const EquipmentRaritySpecs* rarity = _equipment->ItemRarity();
    // Without a rarity manager or a rarity on the gadget, -1 selects the default background.
    if (!rarities || !rarity) return -1;
    return rarities->GetEquipmentRarityIndex(rarity->Id());
}

void GadgetInfo::ShowReward(ChoosableItemDisplayer& displayer) { displayer.ShowGadget(*this); }

engine::Routine GadgetInfo::StartCounterFill(ChoosableItemDisplayer& displayer, RewardPage& page) {
    if (IsNew()) {
        AddDeltaToSnapshot();
        return {};
    }
    engine::Ref<RewardPage> owner(&page);
    // Unlike a currency, a gadget launches no flying items here, and it uses the page's separate
    // equipment delay.
    return displayer.PlayGadgetCounterFill(*this, page.GetFillAnimDuration(float(DeltaValue())),
                                           page.EquipmentFillDelay(), [owner] {
                                               if (owner) owner->EndAnim();
                                           });
}

// Stops through the gadget's own displayer call and, as with a currency, tolerates a displayer
// that has no page.
void GadgetInfo::StopCurrencyCounterFill(ChoosableItemDisplayer& displayer, engine::Routine fill) {
    RewardPage* page = displayer.page.Get();
    displayer.StopGadgetCounterFill(*this, std::move(fill),
                                    page ? page->_rewardPageSound.Get() : nullptr,
                                    page ? page->_dozevoraRazidController.Get() : nullptr);
    AddDeltaToSnapshot();
}

// ---- Training cards ----

namespace {
// The order matters: when an id contains several of these words, the earlier entry decides.
constexpr const char* TERRAINS[] = {"run", "swim", "climb", "fly"};
}

// The match is a substring search in table order, not by position in the id: "card_climb_swim"
// gives "training_swim". An id that names no terrain gives an empty string.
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
        // If no entry matches, the terrain and training ids are left as they were
        // default-initialised, and the record is still usable for its count.
        if (_id.find(terrain) == std::string::npos) continue;
        _terrainId = terrain;
        _trainingId = std::string("training_") + terrain;
        break;
    }
}

void TrainingCardInfo::ShowReward(ChoosableItemDisplayer& displayer) {
    displayer.ShowInstantTraining(*this);
}

// Without a training manager nothing is collected, but the page is still told about the level-up.
// The page passed to the constructor must still exist at this point.
void TrainingCardInfo::OnReceive() {
    // Queues the card's training for the level-up popups that follow the page.
    if (auto* trainings = training::TrainingManager::Instance())
        trainings->CollectTrainingCard(_id);
    _rewardPage->LevelUpShown();
}

// ---- Event power ----

EventPowerInfo::EventPowerInfo(std::string id, std::string snapshotKey, int32_t delta,
                               std::shared_ptr<UserDataSnapshot> snapshot, bool isVip)
    : ASnapshotRewardInfo(std::move(snapshotKey), delta, std::move(snapshot), isVip),
      _id(std::move(id)) {}

void EventPowerInfo::ShowReward(ChoosableItemDisplayer& displayer) {
    displayer.ShowEventPower(*this);
}

// ---- Choices and recaps ----

ChoiceInfo ChoosableInfo::ProcessChoiceInfo(const gamedata::SerializedLootPoolItem& row,
                                            RewardPage& page) {
    // The side is filled in stages: no resource leaves both fields empty, and a resource that
    // yields no suitable card leaves the item set but the info null. Callers must therefore test
    // the info, not the item.
    ChoiceInfo side;
    side.item = InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
    if (!side.item) return side;
    std::vector<std::shared_ptr<Info>> infos;
    // Uses the page's own card building, so a choice side gets the same record as a normal reward.
    // Only the first resulting card is used.
    page.FillInfos(infos, {side.item}, nullptr, gamedata::AvailabilitySource::Default);
    if (!infos.empty() && infos.front()->GetDisplayableRewardInfo()) side.info = infos.front();
    return side;
}

// Returns true only when both sides can be shown. False has two meanings: either nothing was
// generated, or a single reward was inserted into the page in place of the choice. The choice may
// be left partly filled in the second case, so rely on the return value.
bool ChoosableInfo::TryGenerateChoiceInfos(RewardPage& page) {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return false;
    std::vector<gamedata::SerializedLootPoolItem> rows;
    if (!inventory->TryGenerateChoosableRewards(lootpoolId, rows, availabilitySource) ||
        rows.empty()) {
        return false;
    }
    // Rows after the second are ignored. With a skin in the first row and an emoji in the second,
    // the emoji has no displayable record, so the skin is given alone as the next card.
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
    // The bonus is generated at most once per chest, so calling this again keeps the reward
    // already drawn.
    if (chest.bonusReward) return;
    InventoryManager* inventory = InventoryManager::Instance();
    gamedata::SerializedLootPoolItem row;
    // If generation fails, the bonus stays unset and a later call tries again.
    if (inventory && inventory->TryGenerateBonusReward(chest.chestResult, row))
        chest.SetBonusReward(row);
}

// ---- Info ----

bool Info::CanShow() { return infoProcessor && infoProcessor->CanShow(*this); }

namespace {

// The card of a counted gain (currency, tokens, training, event power) seen as one of the bases
// all four share; null for any other gain.
template <class Base>
Base* CountedInfo(const Info& info) {
    // The returned pointers convert implicitly, so each of these four records must derive from the
    // requested base. A tag whose record was never filled in gives null as well.
    switch (info.gain) {
        case Gain::CURRENCY:
            return info.currencyInfo.get();
        case Gain::TOKEN:
            return info.gadgetInfo.get();
        case Gain::TRAINING_CARD:
            return info.trainingCardInfo.get();
        case Gain::EVENT_POWER:
            return info.eventPowerInfo.get();
        default:
            return nullptr;
    }
}

}  // namespace

// A skin can be shown as a choice side but has no count in the snapshot, so it is handled apart
// from the four counted gains. Emojis, perks, coach icons, perma boosts and chests give null.
IDisplayableRewardInfo* Info::GetDisplayableRewardInfo() const {
    if (gain == Gain::SKIN) return skinInfo.get();
    return CountedInfo<IDisplayableRewardInfo>(*this);
}

ASnapshotRewardInfo* Info::SnapshotInfo() const { return CountedInfo<ASnapshotRewardInfo>(*this); }

// Counted gains answer with their snapshot key, the others with the id of the first record that is
// set. The result is empty when no record is set.
std::string Info::ResourceId() const {
    if (const ASnapshotRewardInfo* counted = SnapshotInfo()) return counted->SnapshotKey();
    if (skinInfo) return skinInfo->SkinId();
    if (emojiInfo) return emojiInfo->ItemId();
    if (coachIconInfo) return coachIconInfo->ItemId();
    if (perkInfo) return perkInfo->PerkId();
    // A perma boost record without its item is passed over, not dereferenced.
    if (permaBoostInfo && permaBoostInfo->PermaBoostItem())
        return permaBoostInfo->PermaBoostItem()->ItemID();
    if (chestInfo) return chestInfo->chest.chestResult.ChestId();
    if (vanityChestInfo) return vanityChestInfo->chest.chestResult.ChestId();
    // The prefix marks the id as a choice: a pool called "pool_a" gives "choosable_pool_a".
    if (choosableInfo) return "choosable_" + choosableInfo->lootpoolId;
    return {};
}

// Only skins, emojis and coach icons carry the duplicate flag, so any other gain gives false.
bool Info::IsDuplicatedCollectible() const {
    return (skinInfo && skinInfo->isDuplicated) || (emojiInfo && emojiInfo->isDuplicated) ||
           (coachIconInfo && coachIconInfo->isDuplicated);
}

}  // namespace game::rewards
