/*
 * Builds the gadget collection screen once, when its object wakes, and brings it up to date at
 * each opening. Waking makes the category blocks and cards, sorts the gadgets into lists, binds
 * cards to gadgets and creates the sort modes, in that order, since each step reads what the one
 * before left. From then on the map from gadget to card links events, sorting, hiding and badges
 * to what is on screen. Newly unlocked gadgets are remembered even while the screen is closed; a
 * later opening marks their cards, and closing forgets those whose cards were seen. Subclasses
 * override single steps and keep the sequence.
 */
#include "gadgets/screens/equipment_collection_menu.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/data/game_services.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/behaviour_locator.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/gadget_badge_calls.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gadgets/screens/item_unlock_category_ui.h"
#include "gadgets/screens/lobby_open_type.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "progression/trophyroad/league.h"
#include "services/logging/zem_log.h"
#include "services/threading/sequence.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/scroll_view_helpers.h"

namespace game {
namespace {

using pellwick::logging::ZemLog;
using Item = std::shared_ptr<Equipment>;

constexpr const char* LOG_EMITTER = "EquipmentCollectionMenu";
/// Content units scrolled between two looks at the new cards.
constexpr float VISIBILITY_SCROLL_STEP = 250;
constexpr double FIRST_VISIBILITY_CHECK_DELAY = 0.3;
/// Just beyond the top, so that the list settles back into place as the screen opens.
constexpr float OPENING_SCROLL_POSITION = 1.2f;

// The test behind the owned totals in the bar and the category texts: a gadget that is unlocked
// but not available does not count.
bool Owned(const Equipment& gadget) { return gadget.IsAvailable() && !gadget.IsLocked(); }

// Removes each "(Clone)", 7 characters long, so that "Menu(Clone)(Clone)" becomes "Menu" and a
// copied object gives the same sorting key as its source.
std::string WithoutClone(std::string name) {
    for (size_t at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)"))
        name.erase(at, 7);
    return name;
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void EquipmentCollectionMenu::Awake() {
    // The badges count new and upgradable gadgets through the menu.
    BehaviourLocator::Register(*this);
    DoAwake();
}

// This class's `Awake` does not run the base one directly; it happens here, as nearly the last
// step of `DoAwake`, when lists, cards and sorters already exist.
void EquipmentCollectionMenu::SubscribeToEvents() { uiflow::AUIFlowBehaviour::Awake(); }

void EquipmentCollectionMenu::UnsubscribeToEvents() {
    uiflow::AUIFlowBehaviour::OnDestroy();
    // The asset listeners are removed only if `DoAwake` got as far as adding them, and only once.
    if (!_subscribedToAssets) return;
    if (EquipmentEvent* unlock = OnUnlockItemEvent.Get())
        unlock->RemoveListener(this, &EquipmentCollectionMenu::OnNewNotifEquipment);
    if (EquipmentEvent* available = OnNewAvailableItemEvent.Get())
        available->RemoveListener(this, &EquipmentCollectionMenu::OnNewAvailable);
    if (EquipmentEvent* upgradable = OnNewUpgradableItemEvent.Get())
        upgradable->RemoveListener(this, &EquipmentCollectionMenu::OnNewUpgradable);
    _subscribedToAssets = false;
}

void EquipmentCollectionMenu::DoAwake() {
    if (EquipmentManager* manager = EquipmentManager::Instance())
        _allEquipments = manager->GetAll();
    // These three stay connected for the life of the object, open or not, so a gadget won while
    // the screen is closed is still noted as new. The listeners needed only on screen are handled
    // by `ListenWhileOpen`.
    if (EquipmentEvent* unlock = OnUnlockItemEvent.Get())
        unlock->AddListener(this, &EquipmentCollectionMenu::OnNewNotifEquipment);
    if (EquipmentEvent* available = OnNewAvailableItemEvent.Get())
        available->AddListener(this, &EquipmentCollectionMenu::OnNewAvailable);
    if (EquipmentEvent* upgradable = OnNewUpgradableItemEvent.Get())
        upgradable->AddListener(this, &EquipmentCollectionMenu::OnNewUpgradable);
    _subscribedToAssets = true;
    // The order matters: `FillLists` needs the categories made by `CreateAllSlots`, the sorters
    // need the transforms recorded while the cards are bound, and `SortEquipment` returns at once
    // if there are no sorters yet.
    CreateAllSlots();
    FillLists();
    FillOrUpdateSlots();
    InitSorters();
    SortEquipment();
    if (engine::SceneObject* close = closeButton.Get()) {
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.Add(this, &EquipmentCollectionMenu::OpenTargetUIId);
    }
    SubscribeToEvents();
    // Every new screen object starts at the first mode.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(SortingIndexKey(), 0, true);
}

void EquipmentCollectionMenu::OnDestroy() {
    if (engine::SceneObject* close = closeButton.Get()) {
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.Remove(this, &EquipmentCollectionMenu::OpenTargetUIId);
    }
    UnsubscribeToEvents();
    // The object can be destroyed while the screen is open, before `OnClose` has removed these
    // listeners.
    ListenWhileOpen(false);
    // The sorters' animations walk this screen's lists: they end with it.
    _sortRoutine.Stop();
    StopSorters();
    if (_visibilityCheck) _visibilityCheck->StopNow();
    // The checker's element provider captures a raw `this`, so the checker must not outlive the
    // menu.
    _scrollViewVisibilityChecker.reset();
}

// Builds the key at the first call and keeps it, so a later rename of the object does not lose the
// stored mode. An object named "Gadgets(Clone)" is renamed "Gadgets" on the way and gets
// "Gadgets_GadgetSortingIndex". Screens with different names keep separate modes.
const std::string& EquipmentCollectionMenu::SortingIndexKey() {
    if (_sortingIndexKey.empty()) {
        const std::string name = WithoutClone(GetSceneObject().Name());
        GetSceneObject().SetName(name);
        _sortingIndexKey = name + "_GadgetSortingIndex";
    }
    return _sortingIndexKey;
}

// Makes one block per configured category, then one card per gadget inside the block of its
// category. The cards are made in the order of `_allEquipments`, the order in which `FillAllSlots`
// hands them out again.
void EquipmentCollectionMenu::CreateAllSlots() {
    _collectionCategoriesMap.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    engine::SceneObject* blockTemplate = collectionCategoryUITemplate.Get();
    engine::SceneObject* blockParent = collectionCategoryHolder.Get();
    if (!data || !blockTemplate || !blockParent) return;
    for (const auto& row : data->CollectionCategoryConfig().Categories()) {
        if (row.Id().empty()) {
            ZemLog::Error(LOG_EMITTER, "Collection category id is null");
            continue;
        }
        engine::SceneObject& block =
            engine::SceneObject::Instantiate(*blockTemplate, &blockParent->GetTransform());
        block.SetName(row.Id());
        block.SetActive(true);
        // Growing the vector can move its elements, so pointers from `CategoryOf` are taken only
        // after this loop has added every category. The gadget list starts empty and is filled by
        // `FillLists`.
        _collectionCategoriesMap.push_back({row, block.GetComponent<ItemUnlockCategoryUI>(), {}});
    }
    // Without a category there is nowhere to put a slot: none is made. A gadget whose category
    // is missing gets none either, instead of a blank card.
    engine::SceneObject* slotTemplate = _equipmentSlotUITemplate.Get();
    if (_collectionCategoriesMap.empty() || !slotTemplate) return;
    for (const auto& gadget : _allEquipments) {
        EquipmentCollectionCategoryData* category = CategoryOf(*gadget);
        if (!category || !category->categoryUI) continue;
        engine::SceneObject& made =
            engine::SceneObject::Instantiate(*slotTemplate, category->categoryUI->Holder());
        made.SetActive(true);
        EquipmentSlotUI* slot = made.GetComponent<EquipmentSlotUI>();
        if (!slot) continue;
        ConnectSlot(*slot);
        _allSlots.emplace_back(slot);
    }
}

// A click on a locked or unavailable card goes straight to the popup, while one on an ordinary
// card first clears its "new" mark.
void EquipmentCollectionMenu::ConnectSlot(EquipmentSlotUI& slot) {
    slot.onClickEvent.Add(this, &EquipmentCollectionMenu::OnClickSlot);
    slot.onClickLockedEvent.Add(this, &EquipmentCollectionMenu::OnClickSlotInfo);
    slot.onClickNonAvailableEvent.Add(this, &EquipmentCollectionMenu::OnClickSlotInfo);
}

// Binds a card to a gadget and records the pair in both maps; every lookup from a gadget to its
// card depends on this. The sorters received the transform map itself in their `Init`, so a card
// must be bound here for its gadget to have an entry. The entry is null if the card's transform is
// not a `RectTransform`.
void EquipmentCollectionMenu::AttachSlot(EquipmentSlotUI& slot,
                                         const std::shared_ptr<Equipment>& gadget) {
    slot.GetSceneObject().GetTransform().SetLocalScale({1, 1, 1});
    slot.SetEquipment(gadget, false);
    slot.ToggleItemTag(true);
    // A card may be reused for another gadget. If the seen flag carried over,
    // `ForgetSeenEquipments` would drop a new gadget the player has not looked at.
    slot.SetHasBeenSeenOnScreen(false);
    _gadgetsToSlotUis[gadget] = &slot;
    (*_gadgetsToRectTransforms)[gadget] =
        dynamic_cast<engine::ui::RectTransform*>(&slot.GetSceneObject().GetTransform());
}

// Adds a card at most once per opening. The lobby needs this: filling its grids and the loop in
// `OnOpen` can both report the same card.
void EquipmentCollectionMenu::TrackNotifiedSlot(EquipmentSlotUI* slot) {
    if (!slot) return;
    const auto same = [slot](const engine::Ref<EquipmentSlotUI>& held) {
        return held.Get() == slot;
    };
    if (std::none_of(_allNotifiedSlots.begin(), _allNotifiedSlots.end(), same))
        _allNotifiedSlots.emplace_back(slot);
}

// Compares pointers, so it finds the same `Equipment` object, not another one with equal data.
bool EquipmentCollectionMenu::IsNew(const std::shared_ptr<Equipment>& gadget) const {
    return std::find(_allNotifiedEquipments.begin(), _allNotifiedEquipments.end(), gadget) !=
           _allNotifiedEquipments.end();
}

// Binding cards to gadgets is needed once; after that the pairs stay and only the card contents
// are refreshed. A subclass that deals its cards anew leaves the flag unset.
void EquipmentCollectionMenu::FillOrUpdateSlots() {
    if (!_slotsAlreadyFilled)
        FillAllSlots();
    else
        UpdateAllSlots();
    RefreshCategoryBlocks();
}

// Returns the first category whose id matches, or null if there is none. The pointer leads into
// `_collectionCategoriesMap` and is valid only until that vector changes. On the lobby page, which
// makes no categories, callers get null and skip their category work.
EquipmentCollectionMenu::EquipmentCollectionCategoryData* EquipmentCollectionMenu::CategoryOf(
    const Equipment& equipment) {
    for (EquipmentCollectionCategoryData& category : _collectionCategoriesMap) {
        if (category.category.Id() == equipment.CollectionCategory()) return &category;
    }
    return nullptr;
}

// The locked list is rebuilt at every call because ownership changes. The grouping by category
// does not depend on ownership, so it is done once.
void EquipmentCollectionMenu::FillLists() {
    _allLockedEquipments.clear();
    for (const auto& gadget : _allEquipments) {
        if (!Owned(*gadget)) _allLockedEquipments.push_back(gadget);
    }
    if (_listsAlreadyFilled) return;
    for (auto& category : _collectionCategoriesMap) category.equipments.clear();
    for (const auto& gadget : _allEquipments) {
        if (EquipmentCollectionCategoryData* category = CategoryOf(*gadget)) {
            category->equipments.push_back(gadget);
        } else {
            ZemLog::Error(LOG_EMITTER,
                          "[EquipmentCollectionMenu.FillLists] No collection category found for "
                          "equipment " +
                              gadget->UniqueStringId() + "... Item will not be displayed!");
        }
    }
    for (auto& category : _collectionCategoriesMap) {
        if (category.categoryUI) {
            const auto count = static_cast<int32_t>(category.equipments.size());
            // The total leaves out hidden gadgets: 12 in the category with 2 hidden gives 10. The
            // owned count starts at 0 and is set by `RefreshCategoryBlocks`, which
            // `FillOrUpdateSlots` runs after this in both waking and opening.
            category.categoryUI->Init(category.category, count - HiddenCount(category.equipments),
                                      0);
        }
    }
    UpdateTitleStates();
    _listsAlreadyFilled = true;
}

// Pairs gadgets with cards in list order. A gadget without a category block uses up no card: if
// the second of three has none, cards 0 and 1 go to the first and third gadget.
void EquipmentCollectionMenu::FillAllSlots() {
    size_t next = 0;
    for (const auto& gadget : _allEquipments) {
        EquipmentCollectionCategoryData* category = CategoryOf(*gadget);
        if (!category || !category->categoryUI) {
            ZemLog::Error(LOG_EMITTER,
                          "[EquipmentCollectionMenu.FillAllSlots] No collection category found "
                          "for equipment " +
                              gadget->UniqueStringId() + "... Item will not be displayed!");
            continue;
        }
        // Fewer cards than gadgets, or a card that no longer exists, ends the filling; the
        // remaining gadgets stay unbound, and lookups for them find no card.
        if (next >= _allSlots.size() || !_allSlots[next]) break;
        EquipmentSlotUI* slot = _allSlots[next++].Get();
        if (engine::Transform* holder = category->categoryUI->Holder())
            slot->GetSceneObject().GetTransform().SetParent(holder, false);
        AttachSlot(*slot, gadget);
    }
    _slotsAlreadyFilled = true;
}

void EquipmentCollectionMenu::UpdateAllSlots() {
    for (const auto& [gadget, slot] : _gadgetsToSlotUis) {
        if (slot) slot->UpdateEquipmentInfos();
    }
}

// Sets up each block again with current totals. `OnOpen` later calls
// `UpdateAllUnlockCategoryUIText`, whose owned count also requires availability, so that is the
// last count given to the blocks at an opening.
void EquipmentCollectionMenu::RefreshCategoryBlocks() {
    for (auto& category : _collectionCategoriesMap) {
        if (!category.categoryUI) continue;
        int32_t owned = 0;
        for (const auto& gadget : category.equipments) owned += !gadget->IsLocked();
        const auto count = static_cast<int32_t>(category.equipments.size());
        category.categoryUI->Init(category.category, count - HiddenCount(category.equipments),
                                  owned);
    }
}

void EquipmentCollectionMenu::UpdateAllUnlockCategoryUIText() {
    for (auto& category : _collectionCategoriesMap) {
        if (!category.categoryUI) continue;
        int32_t owned = 0;
        for (const auto& gadget : category.equipments) owned += Owned(*gadget);
        const auto count = static_cast<int32_t>(category.equipments.size());
        category.categoryUI->UpdateCountText(count - HiddenCount(category.equipments), owned);
    }
}

// A gadget is hidden only when it has a requirement and that requirement is known not to hold.
// With an empty requirement, or no requirements to ask, it stays visible.
bool EquipmentCollectionMenu::IsHidden(const Equipment& equipment) const {
    const std::string& requirement = equipment.ShowRequirement();
    if (requirement.empty()) return false;
    const auto requirements = gamedata::RequirementsFactory::Current();
    return requirements && !requirements->IsValid(requirement);
}

int32_t EquipmentCollectionMenu::HiddenCount(
    const std::vector<std::shared_ptr<Equipment>>& list) const {
    int32_t hidden = 0;
    // Each true result adds 1.
    for (const auto& gadget : list) hidden += IsHidden(*gadget);
    return hidden;
}

// Switches off the cards of hidden gadgets and leaves the others as they are. It runs after each
// instant or animated sort, so that hidden cards end up off whatever the sort did to them.
void EquipmentCollectionMenu::HandleEquipmentShowRequirements() {
    for (const auto& gadget : _allEquipments) {
        if (!IsHidden(*gadget)) continue;
        const auto found = _gadgetsToSlotUis.find(gadget);
        if (found == _gadgetsToSlotUis.end() || !found->second) {
            ZemLog::Error(LOG_EMITTER, "Could not find slot behaviour for equipment: " +
                                           std::to_string(gadget->UniqueId()));
            continue;
        }
        found->second->GetSceneObject().SetActive(false);
    }
}

// ---- Sorting -----------------------------------------------------------------------------------

int EquipmentCollectionMenu::SortLockedEquipments(const Item& a, const Item& b) {
    // Up to three keys decide, each used only if the one before ties. League counts only when both
    // gadgets come from the trophy road and are not yet available; any other pair goes straight to
    // rarity. If either rarity is missing, the level decides.
    if (a->IsUnlockedInTrophyRoad() && b->IsUnlockedInTrophyRoad() && !a->IsAvailable() &&
        !b->IsAvailable()) {
        const std::shared_ptr<League> leagueA = a->EquipmentLeague();
        if (const int byLeague = leagueA->CompareTo(b->EquipmentLeague().get())) return byLeague;
    }
    const Rarity* rarityA = a->RarityLink();
    const Rarity* rarityB = b->RarityLink();
    if (rarityA && rarityB && rarityA->SortOrder() != rarityB->SortOrder())
        return rarityA->SortOrder() < rarityB->SortOrder() ? -1 : 1;
    const int32_t levelA = a->ItemLevel();
    const int32_t levelB = b->ItemLevel();
    // Gives -1, 0 or 1 without subtracting the levels themselves, so it cannot overflow: levels 5
    // and 3 give 1 - 0 = 1, levels 3 and 5 give 0 - 1 = -1, equal levels give 0.
    return (levelA > levelB) - (levelA < levelB);
}

bool EquipmentCollectionMenu::SplitUnlockedItems(const Item& gadget) { return !gadget->IsLocked(); }

// False only for trophy road gadgets that are not available yet. A gadget from elsewhere gives
// true even when it is not available.
bool EquipmentCollectionMenu::SplitByAvailabilityStatus(const Item& gadget) {
    return !gadget->IsUnlockedInTrophyRoad() || gadget->IsAvailable();
}

// True for the gadgets to leave out, which is why the owned mode is given this one and the
// not-owned mode the one below.
bool EquipmentCollectionMenu::FilterNotOwnedOut(const Item& gadget) { return !Owned(*gadget); }

bool EquipmentCollectionMenu::FilterOwnedOut(const Item& gadget) { return Owned(*gadget); }

// Builds three modes, each with one sorter per category, so a click changes all the blocks
// together. It must run after the cards are bound and the categories filled, since `Init` receives
// both.
void EquipmentCollectionMenu::InitSorters() {
    using Sorter = ui::GadgetCollectionCategoryUISorter;
    const std::vector<Sorter::Predicate> split = {&SplitUnlockedItems, &SplitByAvailabilityStatus};
    const std::vector<Sorter::Comparison> subSorting = {
        &EquipmentCollectionMenu::SortLockedEquipments};
    const struct {
        const char* term;
        bool ownedFilter;
        std::optional<std::vector<Sorter::Predicate>> filter;
    } modes[] = {
        {"COLLECTION_ALL", true, std::nullopt},
        {"COLLECTION_OWNED", true, std::vector<Sorter::Predicate>{&FilterNotOwnedOut}},
        {"COLLECTION_NOT_OWNED", false, std::vector<Sorter::Predicate>{&FilterOwnedOut}},
    };
    gadgetSorter.clear();
    for (const auto& mode : modes) {
        SortMode sorters;
        for (auto& category : _collectionCategoriesMap) {
            ItemUnlockCategoryUI* block = category.categoryUI.Get();
            if (!block || !block->Holder()) {
                ZemLog::Error(LOG_EMITTER,
                              "[GenerateSorterArrayForAllCollectionCategories] No collection "
                              "category found for category " +
                                  category.category.Id() + "... Item will not be displayed!");
                // A category without a usable block gets no sorter, so a mode can hold fewer
                // sorters than there are categories, or none at all. This is why other methods
                // test for an empty mode before taking its first sorter.
                continue;
            }
            auto sorter = std::make_shared<Sorter>(
                mode.ownedFilter, mode.term, block->SorterHeader(), split, subSorting, mode.filter);
            sorter->Init(category.equipments, _gadgetsToRectTransforms);
            sorters.push_back(std::move(sorter));
        }
        // Even an empty mode is kept, so the indexes 0, 1 and 2 keep their meaning.
        gadgetSorter.push_back(std::move(sorters));
    }
}

// Restores the stored mode and places the cards at once, without the animation of `SortEquipment`.
// The first sorter can name the whole mode because all sorters of a mode are of the same kind.
std::string EquipmentCollectionMenu::InitSort() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    sortersIndex = cache ? cache->GetInt(SortingIndexKey(), 0) : 0;
    // The stored number may not fit the current modes: with three modes, 3 or -1 falls back to 0.
    // An empty mode list is caught on its own below, since index 0 would not exist either.
    if (sortersIndex < 0 || sortersIndex >= static_cast<int32_t>(gadgetSorter.size()))
        sortersIndex = 0;
    if (gadgetSorter.empty()) return {};
    for (const auto& sorter : gadgetSorter[sortersIndex]) sorter->InstantSort();
    HandleEquipmentShowRequirements();
    return gadgetSorter[sortersIndex].empty()
               ? std::string()
               : gadgetSorter[sortersIndex].front()->LocalizedSortName();
}

void EquipmentCollectionMenu::StopSorters() {
    for (engine::Routine& routine : _sorterRoutines) routine.Stop();
    _sorterRoutines.clear();
}

// Replaces a running sort with one for the current mode. It returns the name of the mode without
// waiting for the cards to reach their places, so the label can change at once.
std::string EquipmentCollectionMenu::SortEquipment() {
    if (gadgetSorter.empty()) return {};
    _sortRoutine.Stop();
    _sortRoutine = SortRoutine();
    const SortMode& mode = gadgetSorter[sortersIndex];
    return mode.empty() ? std::string() : mode.front()->LocalizedSortName();
}

engine::Routine EquipmentCollectionMenu::SortRoutine() {
    // A routine stopped midway never reaches the line that clears this flag. Hence `OnOpen` clears
    // it itself, and `OnSortClick` also asks whether the routine is still running.
    isSorting = true;
    // The routine is suspended between frames, so it holds its own copy of the mode, which keeps
    // the sorters alive until it ends.
    const SortMode mode = gadgetSorter[sortersIndex];
    StopSorters();
    // All the category sorters run side by side; their routines are kept so that `StopSorters` can
    // end them together.
    for (const auto& sorter : mode) _sorterRoutines.push_back(sorter->Sort());
    const auto anySorting = [&mode] {
        for (const auto& sorter : mode) {
            if (sorter->IsSorting()) return true;
        }
        return false;
    };
    while (anySorting()) co_await engine::NextFrame{};
    // The blocks are looked at only after every sorter has finished. The text appears when no
    // block is left active, as may happen in a mode whose filter leaves nothing to show.
    if (engine::ui::Text* none = noGadgetText.Get()) {
        bool anyBlock = false;
        for (const auto& category : _collectionCategoriesMap)
            anyBlock |= category.categoryUI && category.categoryUI->GetSceneObject().ActiveSelf();
        none->GetSceneObject().SetActive(!anyBlock);
    }
    HandleEquipmentShowRequirements();
    isSorting = false;
}

// Moves on to the next mode, stores it and returns its name. An empty string means the click was
// ignored, because a sort is still running or there are no modes.
std::string EquipmentCollectionMenu::OnSortClick() {
    _collectionPageAnalytics.OnSort();
    // A sort stopped with the screen (closed mid-way) is no longer running.
    if ((isSorting && _sortRoutine.IsRunning()) || gadgetSorter.empty()) return {};
    // Wraps round: with three modes the index goes 0, 1, 2, 0. The check above has ruled out an
    // empty list, so this does not divide by zero.
    sortersIndex = (sortersIndex + 1) % static_cast<int32_t>(gadgetSorter.size());
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(SortingIndexKey(), sortersIndex, true);
    std::string name = SortEquipment();
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get()) {
        // The bouncer takes its cards from the sorters of the mode just chosen, so it is updated
        // after the index has moved and the sort has started.
        bouncer->UpdateElements(BounceElements());
        bouncer->ResetElementsBounce();
    }
    return name;
}

// Lists the cards sorter by sorter, in the order each sorter holds its gadgets. Gadgets without a
// living card are left out, so the result can be shorter than the lists. The pointers are not
// owned.
std::vector<ui::IScrollBounceElement*> EquipmentCollectionMenu::BounceElements() const {
    std::vector<ui::IScrollBounceElement*> elements;
    if (sortersIndex < 0 || sortersIndex >= static_cast<int32_t>(gadgetSorter.size()))
        return elements;
    for (const auto& sorter : gadgetSorter[sortersIndex]) {
        for (const auto& gadget : sorter->CurrentList()) {
            const auto found = _gadgetsToSlotUis.find(gadget);
            if (found != _gadgetsToSlotUis.end() && found->second)
                elements.push_back(found->second.Get());
        }
    }
    return elements;
}

// Asks the manager instead of this screen's lists, which are refreshed mainly at openings, so the
// count is also current while the screen is closed.
int32_t EquipmentCollectionMenu::CountUpgradableEquipment() const {
    EquipmentManager* manager = EquipmentManager::Instance();
    if (!manager) return 0;
    int32_t count = 0;
    for (const auto& gadget : manager->GetAllUnlocked())
        count += gadget->CanBeUpgrade() && !gadget->IsMaxLevel();
    return count;
}

// ---- Opening and closing -----------------------------------------------------------------------

void EquipmentCollectionMenu::ListenWhileOpen(bool listen) {
    // Adding and removing go through the same list of events, so a listener added in one branch
    // needs its counterpart in the other. Upgrades and gold changes missed while closed are made
    // up for by `OnOpen`, which refreshes the cards.
    EquipmentEvent* unlock = OnUnlockItemEvent.Get();
    EquipmentEvent* upgrade = OnUpgradeItemEvent.Get();
    EquipmentManager* manager = EquipmentManager::Instance();
    Currency* gold = manager ? manager->GoldCurrency() : nullptr;
    if (listen) {
        if (unlock) unlock->AddListener(this, &EquipmentCollectionMenu::OnUnlockItem);
        if (upgrade) upgrade->AddListener(this, &EquipmentCollectionMenu::OnUpgradeItem);
        if (gold) gold->OnCurrencyValueChanged().Add(this, &EquipmentCollectionMenu::OnGoldChanged);
    } else {
        if (unlock) unlock->RemoveListener(this, &EquipmentCollectionMenu::OnUnlockItem);
        if (upgrade) upgrade->RemoveListener(this, &EquipmentCollectionMenu::OnUpgradeItem);
        if (gold)
            gold->OnCurrencyValueChanged().Remove(this, &EquipmentCollectionMenu::OnGoldChanged);
    }
}

// Besides answering, this picks the screen the close button leads to. An event opening goes to
// `LobbyPageChristmasEvent2023` if the current event has perk choice progress, and to
// `LobbyPageEvents` otherwise, also when there is no current event. A payload of another type
// leaves the target as it was.
bool EquipmentCollectionMenu::IsLobbyOpenType(const uiflow::Payload& payload) {
    const auto* openType = payload.TryAs<LobbyOpenType>();
    if (!openType) return false;
    if (*openType == LobbyOpenType::EVENT) {
        const auto current = events::CurrentGameEvent::Get();
        const bool perkChoice =
            current && current->ProgressType() == events::GameEventProgressType::PerkChoice;
        _targetUIId = perkChoice ? uiflow::UIIds::LobbyPageChristmasEvent2023
                                 : uiflow::UIIds::LobbyPageEvents;
    } else {
        _targetUIId = uiflow::UIIds::LobbyPage;
    }
    return true;
}

void EquipmentCollectionMenu::OnOpen(const uiflow::Payload& payload) {
    _isOpen = true;
    // A sort left over from the last time would go on moving cards after `InitSort` has placed
    // them.
    _sortRoutine.Stop();
    isSorting = false;
    _collectionPageAnalytics.OnOpen();
    // The hall-of-fame button sits on the collection bar, which `InitNavbar` sets up with it.
    // From a lobby the bar cannot lead to the other collections.
    _navigation = !IsLobbyOpenType(payload);
    // Cleared before the cards are filled, because the lobby's `FillAllSlots` already adds the
    // cards of new gadgets to this list.
    _allNotifiedSlots.clear();
    ListenWhileOpen(true);
    FillLists();
    FillOrUpdateSlots();
    UpdateAllUnlockCategoryUIText();
    // `InitSort` supplies the label of the sort button, and the bar's count needs the locked list,
    // so both follow `FillLists`.
    InitNavbar(InitSort());
    HandleEquipmentShowRequirements();
    // All marks go off first, since a card marked last time may belong to a gadget that is no
    // longer new; the loop below turns the right ones on.
    for (const auto& slot : _allSlots) {
        if (slot) slot->ToggleNotification(false, false);
    }
    // Every opening follows the cards of the gadgets still new, so that those seen this time
    // are no longer new after it.
    for (const auto& gadget : _allNotifiedEquipments) {
        const auto found = _gadgetsToSlotUis.find(gadget);
        if (found == _gadgetsToSlotUis.end() || !found->second) continue;
        found->second->ToggleNotification(true, false);
        found->second->SetHasBeenSeenOnScreen(false);
        TrackNotifiedSlot(found->second.Get());
    }
    StartVisibilityTracking();
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get())
        bouncer->OnOpen(BounceElements());
    if (engine::ui::ScrollView* scroll = _scrollInventory.Get())
        scroll->SetVerticalNormalizedPosition(OPENING_SCROLL_POSITION);
}

void EquipmentCollectionMenu::StartVisibilityTracking() {
    // The checker is made at the first opening and reused after that.
    if (!_scrollViewVisibilityChecker) {
        // The provider reads the list at each check: the lobby adds to it after this.
        _scrollViewVisibilityChecker = std::make_unique<uiflow::ScrollViewVisibilityChecker>(
            [this] {
                std::vector<uiflow::IVisibilityCheckerElement*> elements;
                for (const auto& slot : _allNotifiedSlots) {
                    if (slot) elements.push_back(slot.Get());
                }
                return elements;
            },
            _scrollInventory.Get(), VISIBILITY_SCROLL_STEP);
    }
    // The cards are placed by the next layout, and the opening moves the list past its top: the
    // checker follows the scrolling from its first look on. That look is not one of the
    // screen's routines, since the screen may open before its objects are active again.
    if (_visibilityCheck) _visibilityCheck->StopNow();
    // Holds a `Ref` instead of `this`, because the menu may be destroyed before the delay is over.
    // A look still pending from an earlier opening was stopped just above, so only one is waiting.
    _visibilityCheck = pellwick::legacy::Sequence::Run(
        [menu = engine::Ref<EquipmentCollectionMenu>(this)] {
            if (menu) menu->CheckVisibility();
        },
        FIRST_VISIBILITY_CHECK_DELAY);
}

void EquipmentCollectionMenu::CheckVisibility() {
    // The screen may have closed during the delay; registering then would leave the checker
    // following the scroll of a closed screen.
    if (!_isOpen || !_scrollViewVisibilityChecker) return;
    _scrollViewVisibilityChecker->RegisterScrollEvent();
    _scrollViewVisibilityChecker->CheckVisibilityAndUpdateScrollPos();
}

// Runs at closing and drops the gadgets whose cards were seen. With 3 new gadgets and 2 of their
// cards seen, 1 stays new for the next opening. The badges are refreshed only if the list became
// shorter.
void EquipmentCollectionMenu::ForgetSeenEquipments() {
    const size_t before = _allNotifiedEquipments.size();
    for (const auto& slot : _allNotifiedSlots) {
        if (slot && slot->HasBeenSeenOnScreen())
            std::erase(_allNotifiedEquipments, slot->CurrentEquipment());
    }
    if (_allNotifiedEquipments.size() == before) return;
    GadgetBadgeCalls::RefreshBar();
}

void EquipmentCollectionMenu::InitNavbar(const std::string& sortName) {
    CollectionNavbarManager* navbar = FindCollectionNavbarManager();
    if (!navbar) return;
    // The page fills its own bar: the last bar enabled may be another collection page's, when
    // this page opens before its objects are enabled again.
    if (auto* own = GetSceneObject().GetComponentInChildren<CollectionNavbar>(true))
        navbar->SetNavbar(own);
    const auto total = static_cast<int32_t>(_allEquipments.size());
    // With 40 gadgets, 15 of them locked and 3 hidden, the bar shows "25/37": hidden gadgets are
    // taken off the total, not off the owned count. The locked list must be up to date here.
    const auto owned = total - static_cast<int32_t>(_allLockedEquipments.size());
    // The sort callback also holds a `Ref`, so a bar that outlives this menu gets an empty name
    // instead of calling a destroyed object.
    navbar->InitNavbar(
        uiflow::Localize::Translate("GADGETS"),
        fmt::format("{0}/{1}", owned, total - HiddenCount(_allEquipments)), sortName,
        [menu = engine::Ref<EquipmentCollectionMenu>(this)] {
            return menu ? menu->OnSortClick() : std::string();
        },
        CollectionNavbar::CollectionPage::Gadgets, _navigation);
}

void EquipmentCollectionMenu::OnClose(const uiflow::Payload&) {
    _isOpen = false;
    ListenWhileOpen(false);
    // The pending look is cancelled before the seen cards are evaluated, so it cannot register the
    // scroll listener again after it is removed below.
    if (_visibilityCheck) _visibilityCheck->StopNow();
    ForgetSeenEquipments();
    if (_scrollViewVisibilityChecker) _scrollViewVisibilityChecker->UnregisterScrollEvent();
    // There may be no modes, or a mode without sorters; analytics then gets null instead of a
    // sorter.
    const bool anyMode = sortersIndex < static_cast<int32_t>(gadgetSorter.size());
    _collectionPageAnalytics.OnClose(anyMode && !gadgetSorter[sortersIndex].empty()
                                         ? gadgetSorter[sortersIndex].front().get()
                                         : nullptr);
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get()) bouncer->OnClose();
}

// ---- Reactions ---------------------------------------------------------------------------------

void EquipmentCollectionMenu::OnNewNotifEquipment(std::shared_ptr<Equipment> equipment) {
    // The list outlives openings and closings, so a gadget reported twice must not be added twice.
    // It leaves the list when its card is clicked, or at closing once the card was seen.
    if (!equipment) return;
    if (std::find(_allNotifiedEquipments.begin(), _allNotifiedEquipments.end(), equipment) ==
        _allNotifiedEquipments.end())
        _allNotifiedEquipments.push_back(std::move(equipment));
}

void EquipmentCollectionMenu::OnNewAvailable(std::shared_ptr<Equipment> equipment) {
    const auto found = _gadgetsToSlotUis.find(equipment);
    if (found != _gadgetsToSlotUis.end() && found->second) found->second->UpdateEquipmentInfos();
}

// Leaves the cards alone; they are refreshed by `OnGoldChanged` while the screen is open and by
// `OnOpen` at each opening.
void EquipmentCollectionMenu::OnNewUpgradable(std::shared_ptr<Equipment>) {}

// Recounts only the category of this gadget, then refreshes its card. The count is read from the
// gadgets themselves, so the unlock must already show in their state when the event is raised.
void EquipmentCollectionMenu::OnUnlockItem(std::shared_ptr<Equipment> equipment) {
    if (!equipment) return;
    if (EquipmentCollectionCategoryData* category = CategoryOf(*equipment)) {
        if (category->categoryUI) {
            int32_t owned = 0;
            for (const auto& gadget : category->equipments) owned += Owned(*gadget);
            const auto count = static_cast<int32_t>(category->equipments.size());
            category->categoryUI->UpdateCountText(count - HiddenCount(category->equipments), owned);
        }
    }
    OnNewAvailable(equipment);
}

void EquipmentCollectionMenu::OnUpgradeItem(std::shared_ptr<Equipment> equipment) {
    const auto found = _gadgetsToSlotUis.find(equipment);
    if (found == _gadgetsToSlotUis.end() || !found->second) return;
    found->second->UpdateEquipmentInfos();
    // An upgrade changes the level, which the sorting compares, so the card may belong in another
    // place now.
    SortEquipment();
}

// The same gold serves all gadgets, so every bound card is refreshed, not just one.
void EquipmentCollectionMenu::OnGoldChanged(int32_t, int32_t) { UpdateAllSlots(); }

void EquipmentCollectionMenu::OnClickSlot(EquipmentSlotUI* slot) {
    if (!slot) return;
    // A click counts as having seen the gadget, so it stops being new at once, without waiting for
    // the check at closing.
    std::erase(_allNotifiedEquipments, slot->CurrentEquipment());
    slot->ToggleNotification(false, true);
    OnClickSlotInfo(slot);
}

// The popup receives the gadget itself as its payload, so a card not bound to one opens nothing.
void EquipmentCollectionMenu::OnClickSlotInfo(EquipmentSlotUI* slot) {
    if (!slot || !slot->CurrentEquipment()) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                       uiflow::Payload::Of(slot->CurrentEquipment()));
}

void EquipmentCollectionMenu::OpenTargetUIId() {
    // Recovers the open type from the target chosen in `IsLobbyOpenType`: both event pages get
    // `EVENT`, any other target gets `LOBBY`. A new event page added there must be added here too.
    const bool event = _targetUIId == uiflow::UIIds::LobbyPageChristmasEvent2023 ||
                       _targetUIId == uiflow::UIIds::LobbyPageEvents;
    uiflow::UIFlowManager::OpenElement(
        _targetUIId, uiflow::Payload::Of(event ? LobbyOpenType::EVENT : LobbyOpenType::LOBBY));
}

// The quoted names tie these members to the data that fills them, so renaming a member in code
// should leave its string alone. Members marked optional can stay unset: the lobby page, for one,
// builds its cards without the category holder and template.
REGISTER_TYPE(EquipmentCollectionMenu, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    type.FullName("Game.EquipmentCollectionMenu");
    type.Field("OnUnlockItemEvent", &EquipmentCollectionMenu::OnUnlockItemEvent);
    type.Field("OnUpgradeItemEvent", &EquipmentCollectionMenu::OnUpgradeItemEvent);
    type.Field("OnNewUpgradableItemEvent", &EquipmentCollectionMenu::OnNewUpgradableItemEvent);
    type.Field("OnNewAvailableItemEvent", &EquipmentCollectionMenu::OnNewAvailableItemEvent);
    type.Field("_equipmentSlotUITemplate", &EquipmentCollectionMenu::_equipmentSlotUITemplate);
    type.Field("_scrollInventory", &EquipmentCollectionMenu::_scrollInventory);
    type.Field("closeButton", &EquipmentCollectionMenu::closeButton, FieldFlags::Optional);
    type.Field("hofButton", &EquipmentCollectionMenu::hofButton, FieldFlags::Optional);
    type.Field("collectionCategoryHolder", &EquipmentCollectionMenu::collectionCategoryHolder,
               FieldFlags::Optional);
    type.Field("collectionCategoryUITemplate",
               &EquipmentCollectionMenu::collectionCategoryUITemplate, FieldFlags::Optional);
    type.Field("scrollViewElementBouncer", &EquipmentCollectionMenu::scrollViewElementBouncer,
               FieldFlags::Optional);
    type.Field("noGadgetText", &EquipmentCollectionMenu::noGadgetText, FieldFlags::Optional);
    type.Method("OpenTargetUIId", &EquipmentCollectionMenu::OpenTargetUIId);
}

}  // namespace game
