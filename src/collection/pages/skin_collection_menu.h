#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/pages/category_sorts.h"
#include "collection/pages/new_cards_watch.h"
#include "collection/pages/skin_sorters.h"
#include "collection/screens/collection_navbar.h"
#include "collection/skins/skin_service.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/collection_tables.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui
namespace game::ui {
class IScrollBounceElement;
class ScrollViewElementBouncer;
}  // namespace game::ui

namespace game {

class ItemUnlockCategoryUI;
class SelectedItemUI;
class SkinShopSlotBehaviour;

/// The skin collection (`SkinCollection`): every skin meant for players as a card in the block
/// of its collection category, with the owned count over the shown count and a sort button that
/// cycles all, owned and not owned. A tap on an owned skin offers to equip it; a tap on another
/// tells where it is found. Skins announced by the reward page are new until their card is
/// tapped, the skin equipped, or the screen closed after the card was wholly on screen. The
/// screen object is made once by the UI flow and builds its cards then. Main thread only.
class SkinCollectionMenu : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* ANALYTICS_TAB = "SkinDto";
    static constexpr const char* SORTING_INDEX_KEY = "SkinSortingIndex";
    static constexpr const char* DEFAULT_COLLECTION_ID = "special";
    /// The title's term ("Skins" is another term's key, told apart from it by case only).
    static constexpr const char* TITLE_LOCA_KEY = "COLLECTION_SKINS";

    struct SkinCollectionCategoryData {
        gamedata::SerializedCollectionCategoryItem category;
        engine::Ref<ItemUnlockCategoryUI> categoryUI;
        std::vector<SkinPtr> skins;
    };
    using Sorter = ui::SkinCollectionCategoryUISorter;
    using Sorts = CategorySorts<Sorter>;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::SkinCollection; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    int32_t CountNotifiedSkins() const;
    /// Equips the skin as its card's equip button would; nothing for a skin without a card.
    void SelectSkin(const SkinPtr& skin);
    /// The collection bar's sort button: the next mode's name, or nothing while a sort runs.
    std::string OnSortClick();
    void UpdateAllUnlockCategoryUIText();
    void UpdateUnlockCategoryUIText(SkinCollectionCategoryData& category);

    void OnClickOwned(SkinShopSlotBehaviour* slot);
    void OnClickNotOwned(SkinShopSlotBehaviour* slot);
    /// The popup that tells where a skin not owned is found: the trophy road, the black market
    /// or a special offer when it is there, else the item's redirection popup.
    static uiflow::UIIds RedirectPopupOf(const SkinDto& skin);
    void OnClickInfo(SkinShopSlotBehaviour* slot);
    void OnClickEquip(SkinShopSlotBehaviour* slot);

    SkinShopSlotBehaviour* SlotOf(const SkinDto& skin) const;
    int32_t SortersIndex() const { return _sorts.Index(); }
    bool IsSorting() const { return isSorting; }
    const std::vector<SkinPtr>& AllOwnedSkin() const { return allOwnedSkin; }
    const std::vector<SkinPtr>& AllNotOwnedSkin() const { return allNotOwnedSkin; }
    const std::vector<SkinCollectionCategoryData>& Categories() const { return _categories; }
    SkinShopSlotBehaviour* LastSelected() const { return _lastSelected.Get(); }

    engine::Ref<engine::SceneObject> slotTemplate;
    engine::Ref<SelectedItemUI> selectedItemUI;
    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<ui::ScrollViewElementBouncer> scrollViewElementBouncer;
    engine::Ref<engine::SceneObject> collectionCategoryHolder;
    engine::Ref<engine::SceneObject> collectionCategoryUIPrefab;
    engine::Ref<engine::SceneObject> hofButton;
    engine::Ref<engine::ui::Text> noSkinText;
    engine::Ref<engine::SceneObject> closeButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SkinCollectionMenu);

    void DoAwake();
    void CreateList();
    void InitSkinSlotBehavior(const SkinPtr& skin, engine::Transform& parent);
    void InitSorters();
    std::string SortSkin();
    std::string InstantSortSkin();
    engine::Routine SortSkinRoutine();
    void HandleSkinShowRequirements();
    void HandleCategoriesVisibility();
    void FillListsAndSlots();
    SkinCollectionCategoryData* GetCollectionCategoryData(const std::string& id);
    std::vector<ui::IScrollBounceElement*> GetAllBounceElements() const;
    void OnNewSkinUnlockEvent(const SkinPtr& skin);
    void OnManagersInitialized();
    void OnAnyScreenOpen(uiflow::UIConfig& config, const uiflow::Payload&,
                         const uiflow::AnalyticsParams&, uiflow::UIConfig::CloseStrategy);
    void OnOpenLobbyPage();
    void InitNavbar(const std::string& sortName);
    void StartVisibilityTracking();
    void ForgetNotified(const SkinDto& skin);
    void Close();
    bool IsShown(const SkinDto& skin) const;
    static bool IsOwned(const SkinDto& skin);
    /// How many of a category's skins are shown, and how many the player owns.
    struct CategoryCounts {
        int32_t shown = 0;
        int32_t owned = 0;
    };
    CategoryCounts CountsOf(const SkinCollectionCategoryData& category) const;

    std::vector<engine::Ref<SkinShopSlotBehaviour>> _notifiedSlots;
    std::vector<SkinPtr> allOwnedSkin;
    std::vector<SkinPtr> allNotOwnedSkin;
    engine::Ref<SkinShopSlotBehaviour> _lastSelected;
    Sorts _sorts;
    bool isSorting = false;
    bool _isOpen = false;
    CollectionPageAnalytics<const SkinDto> _collectionPageAnalytics{ANALYTICS_TAB};
    NewCardsWatch _newCardsWatch;
    /// In category order (by priority).
    std::vector<SkinCollectionCategoryData> _categories;
    std::map<SkinPtr, engine::Ref<SkinShopSlotBehaviour>> _slots;
    std::shared_ptr<Sorter::CardMap> _rectangles = std::make_shared<Sorter::CardMap>();
    engine::Routine _sortRoutine;
};

}  // namespace game
