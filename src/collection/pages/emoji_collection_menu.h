#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "collection/pages/category_sorts.h"
#include "collection/pages/emoji_sorters.h"
#include "collection/pages/new_cards_watch.h"
#include "collection/screens/collection_navbar.h"
#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/collection_tables.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
class ScrollView;
}  // namespace engine::ui
namespace game::ui {
class IScrollBounceElement;
class ScrollViewElementBouncer;
}  // namespace game::ui

namespace game {

class CollectionItemUI;
class EmojiCollectionSlot;
class ItemUnlockCategoryUI;
class SelectedItemUI;

/// The emoji collection (`EmojiCollection`): the favourite emojis in a bar above every emoji as
/// a card in the block of its collection category, owned ones unlocked. A tap selects a card; an
/// owned emoji that is not a favourite can be equipped: its card is lifted out of the grid and a
/// tap on a card of the bar puts it in that favourite's place, a tap anywhere else puts it back.
/// The grid sorts three ways, the mode kept between visits. Emojis obtained this run are new
/// until their card is tapped or the page closes after the card was wholly on screen. The page
/// object is made once by the UI flow and builds its cards then. Main thread only.
class EmojiCollectionMenu : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* ANALYTICS_TAB = "Emoji";
    static constexpr const char* SORTING_INDEX_KEY = "EmojiSortingIndex";
    static constexpr const char* TITLE_LOCA_KEY = "COLLECTION_EMOJIS";

    struct EmojiCollectionCategoryData {
        gamedata::SerializedCollectionCategoryItem category;
        engine::Ref<ItemUnlockCategoryUI> categoryUI;
        std::vector<emoji::EmojiPtr> emojis;
    };
    using Sorter = ui::EmojiCollectionCategoryUISorter;
    using Sorts = CategorySorts<Sorter>;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::EmojiCollection; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    std::string OnSortClick();
    void UpdateAllUnlockCategoryUIText();
    void UpdateUnlockCategoryUIText(ItemUnlockCategoryUI& header,
                                    const std::vector<emoji::EmojiPtr>& emojis);
    void OnClickOwned(EmojiCollectionSlot* card);
    void OnClickNotOwned(EmojiCollectionSlot* card);
    /// Lifts the card out of the grid for a favourite to be replaced, or puts it back.
    void SetEmojiPickable(EmojiCollectionSlot* card, bool pickable, bool transition);

    EmojiCollectionSlot* CardOf(const emoji::EmojiItemData& emoji) const;
    const std::vector<engine::Ref<EmojiCollectionSlot>>& FavoriteCards() const {
        return _favoriteCards;
    }
    EmojiCollectionSlot* PickedCard() const { return _picked.Get(); }
    bool IsReplacing() const { return _replaceRoutine.IsRunning(); }
    int32_t SortersIndex() const { return _sorts.Index(); }
    int32_t OwnedCount() const { return static_cast<int32_t>(_allOwned.size()); }

    engine::Ref<engine::SceneObject> collectionCategoryHolder;
    engine::Ref<engine::SceneObject> collectionCategoryUIPrefab;
    engine::Ref<engine::SceneObject> favoritesHolder;
    engine::Ref<engine::ui::Canvas> favoritesCanvas;
    engine::Ref<engine::ui::Canvas> scrollCanvas;
    engine::Ref<engine::SceneObject> hofButton;
    engine::Ref<engine::SceneObject> slotTemplate;
    engine::Ref<SelectedItemUI> selectedItemUI;
    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<engine::ui::CanvasGroup> scrollCanvasGroup;
    engine::Ref<engine::ui::RectTransform> highlightRect;
    engine::Ref<engine::Transform> highlightParking;
    engine::Ref<engine::ui::CanvasGroup> replacePrompt;
    engine::Ref<engine::ui::CanvasGroup> favoritesCanvasGroup;
    engine::Ref<engine::Transform> flyingCardParent;
    engine::animation::AnimationCurve emojiSelectTransitionCurve =
        engine::animation::AnimationCurve::EaseInOut(0, 0, 0.3f, 1);
    engine::animation::AnimationCurve replaceCurve =
        engine::animation::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::Ref<ui::ScrollViewElementBouncer> scrollViewElementBouncer;
    engine::Ref<engine::SceneObject> closeButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(EmojiCollectionMenu);

    void DoAwake();
    void FillLists();
    void CreateAllCards();
    /// A card of `cardTemplate` under `parent`, named `name`, whose taps come to this menu;
    /// null when the template holds no slot.
    EmojiCollectionSlot* MakeCard(engine::SceneObject& cardTemplate, engine::Transform& parent,
                                  const std::string& name, bool favorite);
    void SetGridCard(EmojiCollectionSlot& card, const emoji::EmojiPtr& emoji, bool lockable);
    void RefreshCategoryHeaders();
    void InitSorters();
    std::string SortEmojis(bool animated);
    engine::Routine SortRoutine();
    std::vector<ui::IScrollBounceElement*> BounceElements() const;
    void InitNavbar(const std::string& sortName);
    void StartVisibilityTracking();
    void ShowAreas(bool shown);
    void Close();
    bool IsFavoriteCard(const EmojiCollectionSlot* card) const;
    void Snap(EmojiCollectionSlot& card, bool withEquip);
    void OnSnap(CollectionItemUI* item);
    void OnUnSnap(CollectionItemUI* item);
    EmojiCollectionSlot* CardOfItem(CollectionItemUI* item) const;
    void OnFavoriteClicked(EmojiCollectionSlot* favorite);
    void Restore();
    glm::vec3 PickTarget() const;
    /// Moves the lifted part along the transition curve; with `backTo`, hands it back to that
    /// card at the end and shows the grid again.
    engine::Routine MoveHolder(engine::Ref<engine::ui::RectTransform> holder, glm::vec3 to,
                               engine::Ref<EmojiCollectionSlot> backTo);
    engine::Routine UnpickOnRelease();
    engine::Routine ReplaceRoutine(engine::Ref<EmojiCollectionSlot> favorite,
                                   engine::Ref<EmojiCollectionSlot> picked);

    std::vector<emoji::EmojiPtr> _allOwnedWithoutFavorites;
    std::vector<emoji::EmojiPtr> _allOwned;
    std::vector<emoji::EmojiPtr> _allNotOwned;
    std::vector<engine::Ref<EmojiCollectionSlot>> _gridCards;
    std::vector<engine::Ref<EmojiCollectionSlot>> _favoriteCards;
    std::vector<engine::Ref<EmojiCollectionSlot>> _newCards;
    engine::Ref<EmojiCollectionSlot> _picked;
    std::vector<EmojiCollectionCategoryData> _categories;
    std::map<emoji::EmojiPtr, engine::Ref<EmojiCollectionSlot>> _cards;
    std::shared_ptr<Sorter::CardMap> _rectangles = std::make_shared<Sorter::CardMap>();
    Sorts _sorts;
    bool isSorting = false;
    int32_t _scrollSortOrder = 1;
    int32_t _favoritesSortOrder = 1;
    engine::Routine _sortRoutine;
    engine::Routine _unpickRoutine;
    engine::Routine _transitionRoutine;
    engine::Routine _replaceRoutine;
    engine::Ref<engine::ui::RectTransform> _scrollMask;
    CollectionPageAnalytics<emoji::EmojiItemData> _collectionPageAnalytics{ANALYTICS_TAB};
    NewCardsWatch _newCardsWatch;
};

}  // namespace game
