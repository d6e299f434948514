/*
 * Works out which collectibles may be granted, from pool tables, requirements and ownership.
 * `Initialize` fetches the game data and the current requirements factory, then builds four lists,
 * leaving out rows whose collectible is not known. Each item keeps pointers to its requirement
 * lists and a reference to the factory, so the generator holds the factory for as long as it holds
 * the items. The rule for a valid item sits in the base class; the derived classes supply only the
 * ownership test, which is asked at each check and not stored.
 */
#include "gamedata/loot/availability_data_generator.h"

#include "gamedata/game_data_loader.h"
#include "gamedata/loot/collectible_kinds.h"
#include "gamedata/loot/loot_leagues.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game::gamedata {

REGISTER_DATA_GENERATOR(AvailabilityDataGenerator, "AvailabilityDataGenerator");

// Every source used by `IsValid` must get its entry here, because the look-up there uses `at`,
// which throws for a missing key. The addresses of the factory's lists are kept, not copies, so
// those lists must stay in place while the item lives.
AvailabilityItem::AvailabilityItem(RequirementsFactory& factory,
                                   const SerializedAvailabilityPoolItem& row)
    : ItemId(row.ItemId()), _requirementsFactory(factory) {
    _requirementDict[AvailabilitySource::Default] =
        &factory.GetRequirement(row.DefaultPoolRequirementId());
    _requirementDict[AvailabilitySource::Event] =
        &factory.GetRequirement(row.EventPoolRequirementId());
    _requirementDict[AvailabilitySource::Offer] =
        &factory.GetRequirement(row.OfferPoolRequirementId());
}

// Take an unowned item whose requirement is met. Looking for new items, it is valid without a
// batch and invalid once the batch holds it; looking for owned ones, it is the reverse. An item
// already owned is settled before the batch is looked at.
bool AvailabilityItem::IsValid(AvailabilitySource source, bool lookForNewItem,
                               const std::vector<std::string>* currentBatch,
                               const std::string& rarity) {
    // An empty filter lets every rarity through, while a filter with a name rejects items whose
    // own rarity is empty.
    if (!rarity.empty() && Rarity != rarity) return false;
    if (lookForNewItem && !_requirementsFactory.IsValid(*_requirementDict.at(source))) return false;
    // From here on the item is not owned, so the batch alone can make it count as owned.
    if (!IsNotOwned()) return !lookForNewItem;
    if (!currentBatch) return lookForNewItem;
    // A substring test: an item counts as in the batch when a granted id contains its id.
    bool inBatch = false;
    // An empty batch leaves `inBatch` false, so it gives the same answer as no batch at all.
    for (const auto& held : *currentBatch)
        inBatch = inBatch || held.find(ItemId) != std::string::npos;
    return lookForNewItem ? !inBatch : inBatch;
}

// Keeps the lowest trophy value among the default source's requirements. Values 500, 0, 300 give
// 500, then still 500, then 300. A requirement without trophies counts as -1, and a leading -1 is
// replaced by whatever follows. A leading 0 stays, since no positive value is below it, and the
// result is then null.
std::shared_ptr<game::League> AvailabilityItem::GetLowestAvailableLeague() const {
    int32_t trophies = -1;
    for (const auto& requirement : *_requirementDict.at(AvailabilitySource::Default)) {
        int32_t value = -1;
        if (const auto* reached = dynamic_cast<const TrophyReachedRequirement*>(requirement.get()))
            value = reached->Value;
        else if (const auto* held = dynamic_cast<const TrophyRequirement*>(requirement.get()))
            value = held->Value;
        else if (const auto leagueTrophiesOf = LootLeagues::Installed().leagueTrophiesOf)
            value = leagueTrophiesOf(*requirement).value_or(-1);
        // The first value stands whatever it is; later ones only lower it, and never to 0.
        if (trophies == -1 || (value > 0 && value < trophies)) trophies = value;
    }
    // Covers both -1, where no trophy value was found, and 0. Null is also returned when no
    // function for finding the league is installed.
    if (trophies < 1) return nullptr;
    const auto leagueOfTrophies = LootLeagues::Installed().leagueOfTrophies;
    return leagueOfTrophies ? leagueOfTrophies(trophies) : nullptr;
}

// `Rarity` is a member of the base class, so it can't stand in this initialiser list and is set in
// the body, after the base has been built.
AvailabilityGadget::AvailabilityGadget(RequirementsFactory& factory,
                                       const SerializedAvailabilityPoolItem& row,
                                       std::string rarity)
    : AvailabilityItem(factory, row) {
    Rarity = std::move(rarity);
}

// Asks the collectible kind on each call, so the lists need no rebuild when ownership changes. A
// gadget that the kind can't find counts as not owned.
bool AvailabilityGadget::IsNotOwned() const {
    const auto gadget = CollectibleKinds::Find("gadget", ItemId);
    return !gadget || !gadget->owned;
}

AvailabilityCoachIcon::AvailabilityCoachIcon(RequirementsFactory& factory,
                                             const SerializedAvailabilityPoolItem& row,
                                             CoachIconData icon)
    : AvailabilityItem(factory, row), CoachIconItemData(std::move(icon)) {}

// The collectible kind's answer wins whenever it has one, and the inventory is then not consulted.
// Otherwise a quantity of 1 or more means owned, and without a factory the icon counts as not
// owned.
bool AvailabilityCoachIcon::IsNotOwned() const {
    if (const auto icon = CollectibleKinds::Find("coachicon", ItemId)) return !icon->owned;
    // Tools without the main scene read the inventory itself.
    const auto factory = RequirementsFactory::Current();
    return !factory || factory->GetQuantity(ItemId) < 1;
}

AvailabilityCollectible::AvailabilityCollectible(RequirementsFactory& factory,
                                                 const SerializedAvailabilityPoolItem& row,
                                                 std::string kind, std::string rarity)
    : AvailabilityItem(factory, row), _kind(std::move(kind)) {
    Rarity = std::move(rarity);
}

bool AvailabilityCollectible::IsNotOwned() const {
    const auto item = CollectibleKinds::Find(_kind, ItemId);
    return !item || !item->owned;
}

// `item` is written only when true is returned. The factory pointer is used unchecked, so
// `Initialize` must have found a factory before this is called.
bool AvailabilityDataGenerator::TryGenerateAvailabilityGadget(
    const SerializedAvailabilityPoolItem& row, std::shared_ptr<AvailabilityGadget>& item) {
    const auto gadget = CollectibleKinds::Find("gadget", row.ITEM_ID);
    if (!gadget) return false;
    item = std::make_shared<AvailabilityGadget>(*_requirementsFactory, row, gadget->rarity);
    return true;
}

// The pool row supplies the requirements, the matching COACH_ICON row the icon's data. The first
// row with the same id is used, and `data` keeps the table alive during the loop.
bool AvailabilityDataGenerator::TryGenerateAvailabilityCoachIcon(
    const SerializedAvailabilityPoolItem& row, std::shared_ptr<AvailabilityCoachIcon>& item) {
    const auto data = GameDataLoader::GetGameData();
    if (!data) return false;
    for (const auto& icon : *data->CoachIconConfig().SerializedCoachIconItems) {
        if (icon.ITEM_ID != row.ITEM_ID) continue;
        item = std::make_shared<AvailabilityCoachIcon>(
            *_requirementsFactory, row,
            CoachIconData{icon.ITEM_ID, icon.WEIGHT, icon.REQUIREMENTS, icon.SHOW_REQUIREMENTS,
                          icon.ADDRESSABLE});
        return true;
    }
    return false;
}

// The lists are emptied before anything else for two reasons: an early return then leaves no items
// of an earlier run, and the old items refer to the old factory, which may go away when the
// pointer is replaced.
void AvailabilityDataGenerator::Initialize() {
    _gadgets.items.clear();
    _coachIcons.items.clear();
    _skins.items.clear();
    _emojis.items.clear();
    const auto data = GameDataLoader::GetGameData();
    _requirementsFactory = RequirementsFactory::Current();
    if (!data || !_requirementsFactory) return;
    _availabilityConfig = data->AvailabilityConfig();
    _gadgets.Build(*_availabilityConfig.GadgetItems, [this](const auto& row, auto& item) {
        return TryGenerateAvailabilityGadget(row, item);
    });
    _coachIcons.Build(*_availabilityConfig.CoachIconItems, [this](const auto& row, auto& item) {
        return TryGenerateAvailabilityCoachIcon(row, item);
    });
    // Makes a row generator for one kind, so skins and emojis share the code. The lambda keeps the
    // bare `kind` pointer, which is fine for the string literals passed below. The rarity is fixed
    // at this point, while ownership is looked up later by the same kind name.
    const auto collectibles = [this](const char* kind) {
        return [this, kind](const SerializedAvailabilityPoolItem& row,
                            std::shared_ptr<AvailabilityCollectible>& item) {
            const auto known = CollectibleKinds::Find(kind, row.ITEM_ID);
            if (!known) return false;
            item = std::make_shared<AvailabilityCollectible>(*_requirementsFactory, row, kind,
                                                             known->rarity);
            return true;
        };
    };
    _skins.Build(*_availabilityConfig.SkinItems, collectibles("skin"));
    _emojis.Build(*_availabilityConfig.EmojiItems, collectibles("emoji"));
}

}  // namespace game::gamedata
