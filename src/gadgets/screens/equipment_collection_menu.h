#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/screens/collection_navbar.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/tables/collection_tables.h"
#include "services/threading/sequence.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/visibility/visibility_checker.h"
#include "gadgets/screens/gadget_sorters.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine::ui

namespace game::ui {
class IScrollBounceElement;
class ScrollViewElementBouncer;
}  // namespace game::ui

namespace game {

class EquipmentEvent;
class EquipmentSlotUI;
class ItemUnlockCategoryUI;

/// The gadget collection (`EquipmentPage`): every gadget as a slot in the block of its
/// collection category, with the owned count over the shown count, and a sort button that
/// cycles all, owned and not owned. Gadgets unlocked while the screen exists are new until
/// their slot is tapped, or until the screen closes after their slot has been wholly on screen.
/// Cards bump as scrolling brings them into view. Tapping a slot shows that gadget's detail
/// popup. The screen object is
/// made once by the UI flow; it builds its slots, lists and sorters then. Main thread only.
class EquipmentCollectionMenu : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* ANALYTICS_TAB = "Gadget";
    static constexpr const char* SORTING_INDEX_KEY = "GadgetSortingIndex";

    struct EquipmentCollectionCategoryData {
        gamedata::SerializedCollectionCategoryItem category;
        engine::Ref<ItemUnlockCategoryUI> categoryUI;
        std::vector<std::shared_ptr<Equipment>> equipments;
    };
    using SortMode = std::vector<std::shared_ptr<ui::ItemUISorter<Equipment>>>;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::EquipmentPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// The collection bar's sort button: the next mode's name, or nothing while a sort runs.
    virtual std::string OnSortClick();
    /// Owned gadgets with the tokens for their next level.
    int32_t CountUpgradableEquipment() const;
    int32_t NewEquipmentCount() const {
        return static_cast<int32_t>(_allNotifiedEquipments.size());
    }
    int32_t SortersIndex() const { return sortersIndex; }
    const std::string& SortingIndexKey();
    void OnClickSlot(EquipmentSlotUI* slot);
    void OnClickSlotInfo(EquipmentSlotUI* slot);
    void SetTargetClose(uiflow::UIIds id) { _targetUIId = id; }
    void OpenTargetUIId();

    // The rules of the sorters: a split rule groups the gadgets it holds for, a filter rule
    // leaves them out.
    static bool SplitUnlockedItems(const std::shared_ptr<Equipment>& gadget);
    static bool SplitByAvailabilityStatus(const std::shared_ptr<Equipment>& gadget);
    static bool FilterNotOwnedOut(const std::shared_ptr<Equipment>& gadget);
    static bool FilterOwnedOut(const std::shared_ptr<Equipment>& gadget);

    /// The comparison of the gadgets not owned: league, then rarity, then level.
    static int SortLockedEquipments(const std::shared_ptr<Equipment>& a,
                                    const std::shared_ptr<Equipment>& b);

    engine::Ref<EquipmentEvent> OnUnlockItemEvent;
    engine::Ref<EquipmentEvent> OnUpgradeItemEvent;
    engine::Ref<EquipmentEvent> OnNewUpgradableItemEvent;
    engine::Ref<EquipmentEvent> OnNewAvailableItemEvent;
    engine::Ref<engine::SceneObject> _equipmentSlotUITemplate;
    engine::Ref<engine::ui::ScrollView> _scrollInventory;
    engine::Ref<engine::SceneObject> closeButton;
    engine::Ref<engine::SceneObject> hofButton;
    engine::Ref<engine::SceneObject> collectionCategoryHolder;
    engine::Ref<engine::SceneObject> collectionCategoryUITemplate;
    engine::Ref<ui::ScrollViewElementBouncer> scrollViewElementBouncer;
    engine::Ref<engine::ui::Text> noGadgetText;

    /// The gadgets shown new, for the visibility checker; the slots of those being followed.
    const std::vector<engine::Ref<EquipmentSlotUI>>& NotifiedSlots() const {
        return _allNotifiedSlots;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

    // The steps that the lobby's gadget page does its own way.
    /// The screen's opening and closing listeners of the UI flow.
    virtual void SubscribeToEvents();
    /// Those, and the gadget event listeners added at creation.
    virtual void UnsubscribeToEvents();
    virtual void CreateAllSlots();
    virtual void FillLists();
    virtual void FillAllSlots();
    virtual void RefreshCategoryBlocks();
    virtual void UpdateAllUnlockCategoryUIText();
    virtual void UpdateTitleStates() {}
    virtual void InitSorters();
    virtual std::string InitSort();
    virtual void OnUnlockItem(std::shared_ptr<Equipment> equipment);

    /// Fills the slots the first time, refreshes them afterwards, then the category blocks.
    void FillOrUpdateSlots();
    /// Connects a new slot's taps to the screen.
    void ConnectSlot(EquipmentSlotUI& slot);
    /// Shows a gadget on a slot, as a fill does, and records both in the maps.
    void AttachSlot(EquipmentSlotUI& slot, const std::shared_ptr<Equipment>& gadget);
    bool IsNew(const std::shared_ptr<Equipment>& gadget) const;
    /// Follows the slot of a new gadget until the screen closes; once each.
    void TrackNotifiedSlot(EquipmentSlotUI* slot);
    std::string SortEquipment();

    EquipmentManager::EquipmentList _allEquipments;
    EquipmentManager::EquipmentList _allLockedEquipments;
    std::vector<engine::Ref<EquipmentSlotUI>> _allSlots;
    EquipmentManager::EquipmentList _allNotifiedEquipments;
    std::vector<engine::Ref<EquipmentSlotUI>> _allNotifiedSlots;
    std::map<std::shared_ptr<Equipment>, engine::Ref<EquipmentSlotUI>> _gadgetsToSlotUis;
    std::shared_ptr<ui::ItemUISorter<Equipment>::CardMap> _gadgetsToRectTransforms =
        std::make_shared<ui::ItemUISorter<Equipment>::CardMap>();
    std::vector<SortMode> gadgetSorter;
    int32_t sortersIndex = 0;
    bool _slotsAlreadyFilled = false;

private:
    REFLECT(EquipmentCollectionMenu);

    void DoAwake();
    void UpdateAllSlots();
    engine::Routine SortRoutine();
    void StopSorters();
    void HandleEquipmentShowRequirements();
    bool IsHidden(const Equipment& equipment) const;
    int32_t HiddenCount(const std::vector<std::shared_ptr<Equipment>>& list) const;
    EquipmentCollectionCategoryData* CategoryOf(const Equipment& equipment);
    void InitNavbar(const std::string& sortName);
    bool IsLobbyOpenType(const uiflow::Payload& payload);

    void OnNewNotifEquipment(std::shared_ptr<Equipment> equipment);
    void OnNewAvailable(std::shared_ptr<Equipment> equipment);
    void OnNewUpgradable(std::shared_ptr<Equipment> equipment);
    void OnUpgradeItem(std::shared_ptr<Equipment> equipment);
    void OnGoldChanged(int32_t value, int32_t change);
    void ListenWhileOpen(bool listen);
    /// The slots of the current mode's sorters, in sorter order.
    std::vector<ui::IScrollBounceElement*> BounceElements() const;
    void StartVisibilityTracking();
    void CheckVisibility();
    /// Forgets the new gadgets whose slot has been wholly on screen during this opening.
    void ForgetSeenEquipments();

    /// In category order (by priority).
    std::vector<EquipmentCollectionCategoryData> _collectionCategoriesMap;
    bool isSorting = false;
    bool _isOpen = false;
    bool _listsAlreadyFilled = false;
    bool _subscribedToAssets = false;
    uiflow::UIIds _targetUIId = uiflow::UIIds::MainPage;
    bool _navigation = true;
    CollectionPageAnalytics<Equipment> _collectionPageAnalytics{ANALYTICS_TAB};
    std::string _sortingIndexKey;
    engine::Routine _sortRoutine;
    std::unique_ptr<uiflow::ScrollViewVisibilityChecker> _scrollViewVisibilityChecker;
    /// The first look at the new cards after an opening; none before the first opening.
    std::optional<pellwick::legacy::Sequence> _visibilityCheck;
    /// The running animations of the current mode's sorters.
    std::vector<engine::Routine> _sorterRoutines;
};

}  // namespace game
