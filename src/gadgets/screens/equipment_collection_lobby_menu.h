#pragma once

#include "gadgets/screens/equipment_collection_menu.h"

namespace game {

class CollectionTitle;

/// The lobby's gadget page (`LobbyEquipmentPage`): the owned gadgets in one grid and the others
/// in a second, under a title that shows while any is left to win, with a sort button that cycles
/// rarity and level, each up and down. It is opened from the race lobby with the lobby's open
/// type, and its close button goes back to that lobby. Main thread only.
class EquipmentCollectionLobbyMenu : public EquipmentCollectionMenu {
public:
    static constexpr const char* SORTING_INDEX_KEY = "CollectionSortingIndex";

    uiflow::UIIds Id() const override { return uiflow::UIIds::LobbyEquipmentPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    std::string OnSortClick() override;

    /// The owned gadgets, by rarity.
    const EquipmentManager::EquipmentList& UpgradableEquipments() const {
        return _allUpgradableEquipments;
    }
    /// The gadgets not owned: those that can be won first, then those not on offer yet.
    const EquipmentManager::EquipmentList& LockedEquipments() const { return _allLockedEquipments; }

    engine::Ref<engine::SceneObject> unlockedCollectionHolder;
    engine::Ref<engine::SceneObject> lockedCollectionHolder;
    engine::Ref<CollectionTitle> lockedTitle;

protected:
    void CreateAllSlots() override;
    void FillLists() override;
    void FillAllSlots() override;
    void RefreshCategoryBlocks() override {}
    void UpdateAllUnlockCategoryUIText() override {}
    void UpdateTitleStates() override;
    void InitSorters() override;
    void OnUnlockItem(std::shared_ptr<Equipment> equipment) override;

private:
    REFLECT(EquipmentCollectionLobbyMenu);

    void InitModeLists();

    EquipmentManager::EquipmentList _allUpgradableEquipments;
    EquipmentManager::EquipmentList _allNonUpgradableEquipments;
    EquipmentManager::EquipmentList _allNonAvailableEquipments;
};

}  // namespace game
