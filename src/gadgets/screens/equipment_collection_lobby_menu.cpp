/*
 * Splits the gadgets into the owned ones and the rest, and shows each group as cards under its own
 * holder. The base class drives the flow and calls the overrides here: the lists are rebuilt, one
 * shared pool of cards is dealt out over them, and a pair of sorters reorders the two holders. The
 * lists must be filled before the cards are dealt or the sorters set up, and an opening goes
 * through these steps again, because ownership may have changed since the last one.
 */
#include "gadgets/screens/equipment_collection_lobby_menu.h"

#include "collection/screens/selected_item_ui.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/equipment.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gadgets/screens/gadget_sorters.h"

namespace game {
// Makes one card per gadget, all under the owned holder at first; `FillAllSlots` later moves each
// to the holder it belongs in. Without the template or the holder no card is made, and the later
// steps have nothing to place.
void EquipmentCollectionLobbyMenu::CreateAllSlots() {
    engine::SceneObject* slotTemplate = _equipmentSlotUITemplate.Get();
    engine::SceneObject* holder = unlockedCollectionHolder.Get();
    if (!slotTemplate || !holder) return;
    for (const auto& gadget : _allEquipments) {
        engine::SceneObject& made =
            engine::SceneObject::Instantiate(*slotTemplate, &holder->GetTransform());
        made.SetActive(true);
        made.SetName(gadget->UniqueStringId());
        EquipmentSlotUI* slot = made.GetComponent<EquipmentSlotUI>();
        if (!slot) continue;
        ConnectSlot(*slot);
        _allSlots.emplace_back(slot);
        _gadgetsToSlotUis[gadget] = slot;
    }
}

// The order of the tests puts each gadget in exactly one list: one that is not available goes to
// the first even if it is locked too. The lists are rebuilt from scratch, so a gadget unlocked
// since the last call changes list.
void EquipmentCollectionLobbyMenu::FillLists() {
    _allNonAvailableEquipments.clear();
    _allNonUpgradableEquipments.clear();
    _allUpgradableEquipments.clear();
    for (const auto& gadget : _allEquipments) {
        if (!gadget->IsAvailable()) {
            _allNonAvailableEquipments.push_back(gadget);
        } else if (gadget->IsLocked()) {
            _allNonUpgradableEquipments.push_back(gadget);
        } else {
            _allUpgradableEquipments.push_back(gadget);
        }
    }
    EquipmentManager::SortByRarity(_allUpgradableEquipments);
    EquipmentManager::SortByRarity(_allNonUpgradableEquipments);
    EquipmentManager::SortByRarityAndLeague(_allNonAvailableEquipments);
    // Joining after the sorts keeps each part in its own order: with 4 locked and 3 unavailable
    // gadgets, indexes 0 to 3 hold the former and 4 to 6 the latter.
    _allLockedEquipments = _allNonUpgradableEquipments;
    _allLockedEquipments.insert(_allLockedEquipments.end(), _allNonAvailableEquipments.begin(),
                                _allNonAvailableEquipments.end());
    UpdateTitleStates();
}

void EquipmentCollectionLobbyMenu::UpdateTitleStates() {
    if (CollectionTitle* title = lockedTitle.Get()) title->UpdateVisibility(_allLockedEquipments);
}

// Cards are dealt by position: with 3 owned gadgets and 5 others, cards 0 to 2 go to the owned
// holder and 3 to 7 to the other, with sibling indexes starting at 0 in both. A card may therefore
// show another gadget after a call. `_slotsAlreadyFilled` is not set here, so this override does
// not move `FillOrUpdateSlots` on to its refresh-only branch.
void EquipmentCollectionLobbyMenu::FillAllSlots() {
    engine::SceneObject* owned = unlockedCollectionHolder.Get();
    engine::SceneObject* locked = lockedCollectionHolder.Get();
    if (!owned || !locked) return;
    const auto place = [this](const EquipmentManager::EquipmentList& gadgets, size_t first,
                              engine::SceneObject& holder, bool trackNew) {
        for (size_t i = 0; i < gadgets.size() && first + i < _allSlots.size(); ++i) {
            EquipmentSlotUI* slot = _allSlots[first + i].Get();
            if (!slot) continue;
            engine::Transform& transform = slot->GetSceneObject().GetTransform();
            transform.SetParent(&holder.GetTransform(), false);
            transform.SetSiblingIndex(static_cast<int>(i));
            AttachSlot(*slot, gadgets[i]);
            if (trackNew && IsNew(gadgets[i])) TrackNotifiedSlot(slot);
        }
    };
    place(_allUpgradableEquipments, 0, *owned, true);
    place(_allLockedEquipments, _allUpgradableEquipments.size(), *locked, false);
}

// Builds four modes in the order of the clicks: rarity up, rarity down, level up, level down. Each
// holds the owned sorter at index 0 and the other at index 1, the positions `InitModeLists` relies
// on.
void EquipmentCollectionLobbyMenu::InitSorters() {
    using Sorter = ui::ItemUISorter<Equipment>;
    engine::SceneObject* owned = unlockedCollectionHolder.Get();
    engine::SceneObject* locked = lockedCollectionHolder.Get();
    gadgetSorter.clear();
    if (!owned || !locked) return;
    const std::vector<Sorter::Predicate> split = {&SplitByAvailabilityStatus};
    const std::vector<Sorter::Comparison> subSorting = {
        &EquipmentCollectionMenu::SortLockedEquipments};
    for (const ui::SortOrder order : {ui::SortOrder::ASC, ui::SortOrder::DESC}) {
        gadgetSorter.push_back(
            {std::make_shared<ui::RarityItemSorter<Equipment>>(owned->GetTransform(), order),
             std::make_shared<ui::RarityItemSorter<Equipment>>(locked->GetTransform(), order, split,
                                                               subSorting)});
    }
    for (const ui::SortOrder order : {ui::SortOrder::ASC, ui::SortOrder::DESC}) {
        gadgetSorter.push_back(
            {std::make_shared<ui::GadgetLevelUISorter>(owned->GetTransform(), order),
             std::make_shared<ui::GadgetLevelUISorter>(locked->GetTransform(), order, split,
                                                       subSorting)});
    }
    InitModeLists();
}

void EquipmentCollectionLobbyMenu::InitModeLists() {
    for (SortMode& mode : gadgetSorter) {
        if (mode.size() < 2) continue;
        mode[0]->Init(_allUpgradableEquipments, _gadgetsToRectTransforms);
        mode[1]->Init(_allLockedEquipments, _gadgetsToRectTransforms);
    }
}

void EquipmentCollectionLobbyMenu::OnOpen(const uiflow::Payload& payload) {
    EquipmentCollectionMenu::OnOpen(payload);
    // The base opening has just rebuilt the lists, so the sorters are given them again.
    InitModeLists();
    FillAllSlots();
}

std::string EquipmentCollectionLobbyMenu::OnSortClick() {
    std::string name = EquipmentCollectionMenu::OnSortClick();
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        // Kept for the saved data; the screen's own sort key decides the mode at the next opening.
        cache->SetInt(SORTING_INDEX_KEY, sortersIndex, true);
    return name;
}

// Replaces the base reaction, which recounts a category. Here the gadget changes holder, so the
// lists are rebuilt first and the cards then dealt from them.
void EquipmentCollectionLobbyMenu::OnUnlockItem(std::shared_ptr<Equipment>) {
    FillLists();
    FillOrUpdateSlots();
}

REGISTER_TYPE(EquipmentCollectionLobbyMenu, EquipmentCollectionMenu) {
    type.FullName("Game.EquipmentCollectionLobbyMenu");
    type.Field("unlockedCollectionHolder", &EquipmentCollectionLobbyMenu::unlockedCollectionHolder);
    type.Field("lockedCollectionHolder", &EquipmentCollectionLobbyMenu::lockedCollectionHolder);
    type.Field("lockedTitle", &EquipmentCollectionLobbyMenu::lockedTitle, engine::Optional);
}

}  // namespace game
