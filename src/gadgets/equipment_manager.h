#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gadgets/gadget_catalogue.h"

namespace game {

class Currency;
class EquipmentEvent;
class EquipmentRaritySpecs;
struct BeforeInventoryAddEvent;
struct InventoryItemAddedEvent;

namespace gamedata {
class RequirementsFactory;
}

/// All gadgets of the game and the one the player has in use. It finishes the gadgets at start
/// (inventory keys, stored levels, texts), answers look-ups and filtered lists, keeps the
/// gadget in use ("CURRENT_IN_USE_ITEM_ID") and the favourite ("FAVORITE_GADGET_ID") in the
/// saved data, and turns incoming gadget tokens into the gadget events. A manager of the main
/// scene; the event assets outlive it. Main thread only.
class EquipmentManager : public AMonoManager {
public:
    using EquipmentList = GadgetCatalogue::EquipmentList;

    static constexpr const char* DEFAULT_PROFILE_EQUIPMENT_ID = "gadget_shoes";
    static constexpr const char* FAVORITE_ITEM_ID_KEY = "FAVORITE_GADGET_ID";
    static constexpr const char* CURRENT_IN_USE_ITEM_ID_KEY = "CURRENT_IN_USE_ITEM_ID";
    static constexpr const char* LOG_EMITTER = "EquipmentManager";

    /// The manager of the running main scene once it has started; null otherwise.
    static EquipmentManager* Instance();

    // ---- Look-ups (the first match in row order; null when none)
    std::shared_ptr<Equipment> GetEquipmentById(int32_t id) const;
    std::shared_ptr<Equipment> GetEquipmentByStringId(std::string_view id) const;
    bool TryGetEquipmentByStringId(std::string_view id, std::shared_ptr<Equipment>& found) const;
    /// The first gadget when none has the id.
    std::shared_ptr<Equipment> GetEquipmentByStringIdWithFallback(std::string_view id) const;
    bool IsAvailable(std::string_view id) const;
    bool IsSpecificAvailable(std::string_view id) const;
    const EquipmentList& GetAll() const { return _catalogue.GetAll(); }
    const EquipmentList& GetAllList() const { return _catalogue.GetAll(); }
    int32_t TotalEquipment() const { return static_cast<int32_t>(GetAll().size()); }
    int32_t TotalOwnedEquipment() const { return static_cast<int32_t>(GetAllUnlocked().size()); }
    const char* GetDefaultProfileEquipment() const { return DEFAULT_PROFILE_EQUIPMENT_ID; }
    const GadgetCatalogue& Catalogue() const { return _catalogue; }

    // ---- Filtered lists, in row order; "owned" is available and not locked
    EquipmentList GetAllAvailable() const { return _catalogue.GetAllAvailable(); }
    EquipmentList GetAllAvailableByRarity(const EquipmentRaritySpecs* rarity) const {
        return _catalogue.GetAllAvailableByRarity(rarity);
    }
    EquipmentList GetAllUnavailableByRarity(const EquipmentRaritySpecs* rarity) const {
        return _catalogue.GetAllUnavailableByRarity(rarity);
    }
    EquipmentList GetAllUnlocked() const { return _catalogue.GetAllUnlocked(); }
    EquipmentList GetAllUnlockedByRarity(const EquipmentRaritySpecs* rarity) const {
        return _catalogue.GetAllAvailableByRarity(rarity);
    }
    EquipmentList GetAllLocked() const { return _catalogue.GetAllLocked(); }
    EquipmentList GetAllLockedByRarity(const EquipmentRaritySpecs* rarity) const {
        return _catalogue.GetAllLockedByRarity(rarity);
    }
    EquipmentList GetAllUnlockedWithLevel(gamedata::ComparisonOperation operation,
                                          int32_t level) const {
        return _catalogue.GetAllUnlockedWithLevel(operation, level);
    }
    /// Every gadget, owned or not, whose AI requirement holds at that trophy count; an empty or
    /// unknown requirement passes.
    EquipmentList GetAllAiGadgetsFromRequirement(int32_t trophies) const;
    EquipmentList GetEquipmentsWithTag(std::string_view tag) const {
        return _catalogue.GetEquipmentsWithTag(tag);
    }
    static EquipmentList TrimEquipmentListWithTag(std::string_view tag, const EquipmentList& list) {
        return GadgetCatalogue::TrimEquipmentListWithTag(tag, list);
    }
    EquipmentList GetEquipmentsWithRarity(gamedata::ComparisonOperation operation,
                                          const EquipmentRaritySpecs* rarity) const {
        return _catalogue.GetEquipmentsWithRarity(operation, rarity);
    }

    // ---- Rarities
    /// The rarity whose general rarity is named so in lower case; throws
    /// UnknownImportedValueException with the lower-cased name when none is.
    EquipmentRaritySpecs* GetEquipmentRaritiesFromString(std::string_view name) const;
    /// Every rarity, in asset order, for which "rarity op named" holds.
    std::vector<EquipmentRaritySpecs*> GetEquipmentRaritiesFromOperation(
        gamedata::ComparisonOperation operation, std::string_view name) const;
    const std::vector<engine::Ref<EquipmentRaritySpecs>>& Rarities() const {
        return _equipmentRarities;
    }
    /// One inventory resource of quantity 0 per gadget, in order.
    static std::vector<std::shared_ptr<class IInventoryResource>> GetItemModelsFromEquipments(
        const EquipmentList& equipments);

    // ---- Sorting, in place
    static void SortByRarity(EquipmentList& equipments);
    /// Every gadget of the list must have a trophy-road league.
    static void SortByLeague(EquipmentList& equipments);
    /// By league, then rarity; gadgets without a league last, equal among themselves.
    static void SortByRarityAndLeague(EquipmentList& equipments);
    /// The comparison of `SortByRarityAndLeague`: negative, zero or positive.
    static int CompareByRarityAndLeague(const Equipment& a, const Equipment& b);

    // ---- The gadget in use
    /// The saved id, -1 for none. A saved id above the gadget count reads as 0 unless a gadget
    /// has that id.
    int32_t CurrentInUseItemId() const;
    void SetCurrentInUseItemId(int32_t id);
    /// Null for no gadget in use or an id that no gadget has; owned or not.
    std::shared_ptr<Equipment> CurrentEquipment() const;
    /// Saves the id only, without event.
    void SetCurrentInUse(const Equipment& equipment) {
        SetCurrentInUseItemId(equipment.UniqueId());
    }
    void SetCurrentInUse(int32_t id) { SetCurrentInUseItemId(id); }
    /// False for none (which unequips quietly) or the gadget already in use.
    bool PickEquipment(std::shared_ptr<Equipment> equipment);
    bool PickEquipment(std::string_view id);
    void UnEquip();
    void UnEquipNoListeners();
    std::string FavoriteItemId() const;
    void SetFavoriteItemId(std::string_view id);

    // ---- Tokens, availability and upgrades
    /// The reaction to a gadget's tokens before they are counted: unlock, availability, the
    /// new-upgradable event and the first pick.
    void AddTokenToEquipment(std::string_view id);
    void MakeEquipmentAvailable(std::string_view id);
    bool IsUpgradable(const Equipment& equipment) const { return equipment.CanBeUpgrade(); }
    /// Enough gold for the next level.
    bool CanBuyEquipment(const Equipment& equipment) const;
    bool IsBuyable(const Equipment& equipment) const { return CanBuyEquipment(equipment); }
    bool IsBuyableAndUpgradable(const Equipment& equipment) const {
        return IsUpgradable(equipment) && CanBuyEquipment(equipment);
    }
    void UpgradeEquipment(std::string_view id);
    void DispatchUpgradeEquipmentEvent(std::shared_ptr<Equipment> equipment);
    Currency* GoldCurrency() const { return _currency.Get(); }

    // ---- Events
    EquipmentEvent* OnEquipmentAvailableEvent() const { return OnNewAvailableItemEvent.Get(); }
    EquipmentEvent* OnEquipmentUnlockedEvent() const { return OnUnlockItemEvent.Get(); }
    EquipmentEvent* OnEquipmentUpgradedEvent() const { return OnUpgradeItemEvent.Get(); }

    /// The gadget selected in the race lobby; the lobby sets and clears it.
    std::shared_ptr<Equipment> selectedEquipment;

    // ---- Developer operations on `DEBUGEquipmentId`
    void DEBUGMakeAvailable() { MakeEquipmentAvailable(DEBUGEquipmentId); }
    void DEBUGAddToken() { AddTokenToEquipment(DEBUGEquipmentId); }
    void DEBUGUpgradeItem() { UpgradeEquipment(DEBUGEquipmentId); }
    void DEBUGPickItem() { PickEquipment(DEBUGEquipmentId); }
    void DEBUGMakeAllAvailable();
    void DEBUGUnlockAll();
    std::string DEBUGEquipmentId;

    /// Authored on the scene object.
    std::vector<engine::Ref<EquipmentRaritySpecs>> _equipmentRarities;
    engine::Ref<EquipmentEvent> OnNewAvailableItemEvent;
    engine::Ref<EquipmentEvent> OnUnlockItemEvent;
    engine::Ref<EquipmentEvent> OnUpgradeItemEvent;
    engine::Ref<EquipmentEvent> OnNewUpgradableItemEvent;
    engine::Ref<EquipmentEvent> OnPickItemEvent;
    engine::Ref<Currency> _currency;

    /// Takes the gadgets of `catalogue` in place of the gadget data generator's (tests).
    void SetCatalogue(GadgetCatalogue catalogue) { _catalogue = std::move(catalogue); }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(EquipmentManager);

    void OnBeforeInventoryAdd(BeforeInventoryAddEvent event);
    void OnInventoryItemAdded(InventoryItemAddedEvent event);
    void SetPickedGadget(std::shared_ptr<Equipment> equipment);
    void Raise(const engine::Ref<EquipmentEvent>& event, std::shared_ptr<Equipment> equipment);

    GadgetCatalogue _catalogue;
    bool _listening = false;
    /// Inside a grant's reaction to its tokens: the grant's own commit carries the gadget in use.
    bool _inGrant = false;
};

}  // namespace game
