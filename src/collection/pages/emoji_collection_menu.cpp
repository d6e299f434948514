/*
 * Runs the emoji collection page: a grid of cards grouped by category, a bar of favourites, a sort
 * button and the replacing of a favourite by a picked card. Awake builds the cards once and then
 * the sorters, which work on those cards; OnOpen refreshes ownership, sorting, headers and the
 * navbar each time. A tap on a card snaps it to the overlay, whose equip action lifts it, and a
 * tap on a favourite then swaps the two. The card in _picked marks that state, and taps, routines
 * and closing all depend on it. The lifted part of a card changes parent on the way, so each path
 * that ends a pick has to bring it home.
 */
#include "collection/pages/emoji_collection_menu.h"

#include <fmt/format.h>

#include <algorithm>

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/pages/emoji_collection_slot.h"
#include "collection/screens/selected_item_ui.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gadgets/screens/item_unlock_category_ui.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/service/input/game_input.h"
#include "ui/widgets/scroll_view_helpers.h"

namespace game {
namespace {

using emoji::EmojiInventoryManager;
using emoji::EmojiPtr;

constexpr const char* LOG_EMITTER = "EmojiCollectionMenu";
// A normalized position normally runs from 0 to 1, so 1.2 opens the page scrolled beyond that
// range.
constexpr float OPENING_SCROLL_POSITION = 1.2f;
// Sizes the rule table in InitSorters and is handed to ShowStored with the stored index. A fourth
// rule doesn't compile until this is raised, and raising it alone leaves an empty rule at the end
// of the table.
constexpr int32_t SORT_MODES = 3;
// ReplaceRoutine waits four of these steps and one flight, so a replacement takes about 4 * 0.1 +
// 0.2 = 0.6 seconds.
constexpr double REPLACE_STEP = 0.1;
constexpr float REPLACE_FLIGHT = 0.2f;

// Without a requirements factory nothing can be checked, and the emoji counts as shown.
bool IsShown(const emoji::EmojiItemData& emoji) {
    const auto requirements = gamedata::RequirementsFactory::Current();
    return !requirements || requirements->IsValid(emoji.ShowRequirements());
}

bool Contains(const std::vector<EmojiPtr>& list, const EmojiPtr& emoji) {
    return std::ranges::find(list, emoji) != list.end();
}

// The three settings change together because alpha alone would leave an invisible area that still
// catches taps. A missing group is skipped, which lets callers pass optional references straight
// in.
void SetGroup(engine::ui::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
}

engine::Routine Wait(double seconds) {
    co_await engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void EmojiCollectionMenu::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    // Fills in only what the scene left unset: the grid's viewport as the mask and the overlay's
    // own parent as the buffer. The mask is then remembered in _scrollMask, because Snap swaps the
    // overlay's mask for cards of the bar and needs the grid's one again later.
    if (SelectedItemUI* selected = selectedItemUI.Get()) {
        if (!selected->maskRectTransform && scrollRect && scrollRect->viewport)
            selected->maskRectTransform = scrollRect->viewport;
        if (!selected->bufferTransform)
            selected->bufferTransform = selected->GetSceneObject().GetTransform().Parent();
        _scrollMask = selected->maskRectTransform;
    }
    DoAwake();
}

// The order matters: the sorters are built from the categories and rectangles that CreateAllCards
// fills, and SortEmojis needs the sorters.
void EmojiCollectionMenu::DoAwake() {
    CreateAllCards();
    InitSorters();
    SortEmojis(false);
    if (SelectedItemUI* selected = selectedItemUI.Get()) {
        selected->OnSnapItemEvent.Add(this, &EmojiCollectionMenu::OnSnap);
        selected->OnUnSnapItemEvent.Add(this, &EmojiCollectionMenu::OnUnSnap);
    }
    // The overlay is drawn one step above the canvas that the card came from: a canvas at order 5
    // gives 6, and a missing canvas counts as 0 and gives 1.
    _scrollSortOrder = (scrollCanvas ? scrollCanvas->SortingOrder() : 0) + 1;
    _favoritesSortOrder = (favoritesCanvas ? favoritesCanvas->SortingOrder() : 0) + 1;
    if (engine::SceneObject* close = closeButton.Get()) {
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.Add(this, &EmojiCollectionMenu::Close);
    }
    // Each new page starts with every emoji shown.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(SORTING_INDEX_KEY, 0, true);
}

// Undoes the subscriptions made in DoAwake and stops the routines, which use this menu's members
// whenever they resume. The base class comes last, after the page has let go of everything.
void EmojiCollectionMenu::OnDestroy() {
    if (SelectedItemUI* selected = selectedItemUI.Get()) {
        selected->OnSnapItemEvent.Remove(this, &EmojiCollectionMenu::OnSnap);
        selected->OnUnSnapItemEvent.Remove(this, &EmojiCollectionMenu::OnUnSnap);
    }
    if (engine::SceneObject* close = closeButton.Get()) {
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.Remove(this, &EmojiCollectionMenu::Close);
    }
    _sortRoutine.Stop();
    _sorts.StopSorting();
    _unpickRoutine.Stop();
    _transitionRoutine.Stop();
    _replaceRoutine.Stop();
    _newCardsWatch.Forget();
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void EmojiCollectionMenu::Close() { uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MainPage); }

// Reads ownership anew from the inventory. The lists are cleared first, so they end up empty, not
// outdated, when there is no inventory. _allOwned includes the favourites, which is why a
// favourite has a card in the grid as well as one in the bar.
void EmojiCollectionMenu::FillLists() {
    _allOwnedWithoutFavorites.clear();
    _allOwned.clear();
    _allNotOwned.clear();
    EmojiInventoryManager* inventory = EmojiInventoryManager::Instance();
    if (!inventory) return;
    for (const auto& owned : inventory->GetAllOwned(true))
        if (owned.emoji) _allOwnedWithoutFavorites.push_back(owned.emoji);
    for (const auto& owned : inventory->GetAllOwned(false))
        if (owned.emoji) _allOwned.push_back(owned.emoji);
    _allNotOwned = inventory->GetAllNotOwnedAndVisible();
}

EmojiCollectionSlot* EmojiCollectionMenu::MakeCard(engine::SceneObject& cardTemplate,
                                                   engine::Transform& parent,
                                                   const std::string& name, bool favorite) {
    engine::SceneObject& made = engine::SceneObject::Instantiate(cardTemplate, &parent);
    made.SetName(name);
    made.SetActive(true);
    auto* card = made.GetComponent<EmojiCollectionSlot>();
    if (!card) return nullptr;
    // The callbacks hold a Ref and not this, so a tap that arrives after the menu is gone does
    // nothing.
    const engine::Ref<EmojiCollectionMenu> menu(this);
    card->SetEmoji(
        [menu](EmojiCollectionSlot* slot) {
            if (menu) menu->OnClickOwned(slot);
        },
        [menu](EmojiCollectionSlot* slot) {
            if (menu) menu->OnClickNotOwned(slot);
        },
        favorite);
    return card;
}

// Makes one block for each category, then one card for each emoji in the block of its category,
// then the bar. If the data, a template or the block parent is missing, it stops before making
// anything, and the page has neither grid nor favourites.
void EmojiCollectionMenu::CreateAllCards() {
    FillLists();
    _categories.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    engine::SceneObject* blockTemplate = collectionCategoryUIPrefab.Get();
    engine::SceneObject* blockParent = collectionCategoryHolder.Get();
    engine::SceneObject* cardTemplate = slotTemplate.Get();
    if (!data || !blockTemplate || !blockParent || !cardTemplate) return;
    for (const auto& row : data->CollectionCategoryConfig().Categories()) {
        // Rows without an id are skipped, and of several rows with the same id the first wins, so
        // an emoji's category matches at most one block.
        if (row.Id().empty()) continue;
        if (std::ranges::any_of(_categories,
                                [&](const auto& held) { return held.category.Id() == row.Id(); }))
            continue;
        engine::SceneObject& block =
            engine::SceneObject::Instantiate(*blockTemplate, &blockParent->GetTransform());
        block.SetName(row.Id());
        block.SetActive(true);
        _categories.push_back({row, block.GetComponent<ItemUnlockCategoryUI>(), {}});
    }
    // Owned emojis go in first, so until a sort moves them they stand before the locked ones in
    // each block.
    std::vector<EmojiPtr> all = _allOwned;
    all.insert(all.end(), _allNotOwned.begin(), _allNotOwned.end());
    for (const EmojiPtr& emojiData : all) {
        // Only logs, without skipping. No block has an empty id, so such an emoji also fails the
        // lookup below, is logged a second time and gets no card.
        if (emojiData->CollectionCategory().empty())
            engine::Log::Error("Collection category id is null", LOG_EMITTER);
        // Points into _categories, which is sound because the blocks are all in place by now:
        // growing the vector inside this loop would leave the pointer dangling.
        EmojiCollectionCategoryData* category = nullptr;
        for (auto& held : _categories)
            if (held.category.Id() == emojiData->CollectionCategory()) category = &held;
        if (!category || !category->categoryUI || !category->categoryUI->Holder()) {
            engine::Log::Error("[EmojiCollectionMenu] No collection category found for emoji " +
                                   emojiData->ItemID() + "... Item will not be displayed!",
                               LOG_EMITTER);
            continue;
        }
        EmojiCollectionSlot* card =
            MakeCard(*cardTemplate, *category->categoryUI->Holder(), emojiData->ItemID(), false);
        if (!card) continue;
        SetGridCard(*card, emojiData, Contains(_allNotOwned, emojiData));
        _gridCards.emplace_back(card);
        category->emojis.push_back(emojiData);
    }
    // Comes after the card loop because the counts are taken from each category's emojis, which
    // that loop fills.
    RefreshCategoryHeaders();
    EmojiInventoryManager* inventory = EmojiInventoryManager::Instance();
    engine::SceneObject* bar = favoritesHolder.Get();
    if (!inventory || !bar) return;
    // Cards are added in the order of the favourite ids, and OnFavoriteClicked uses a card's place
    // in _favoriteCards as the index to replace. Keep both orders the same.
    for (const std::string& id : inventory->FavoriteEmojiIds()) {
        EmojiCollectionSlot* card =
            MakeCard(*cardTemplate, bar->GetTransform(), "Favorite_" + id, true);
        if (!card) continue;
        // A favourite that names no emoji leaves its card empty.
        EmojiPtr favorite;
        if (inventory->TryGetEmojiById(id, favorite)) card->SetEmoji(favorite, false);
        _favoriteCards.emplace_back(card);
    }
}

void EmojiCollectionMenu::SetGridCard(EmojiCollectionSlot& card, const EmojiPtr& emojiData,
                                      bool lockable) {
    // A pick moves the holder out of its card, so it is put back here with no offset and normal
    // scale before the card is set again. OnOpen relies on this as well as the first creation.
    if (CollectionItemUI* item = card.ItemUI(); item && item->Holder()) {
        item->Holder()->SetParent(&card.GetTransform(), false);
        item->Holder()->SetLocalPosition({0, 0, 0});
        item->Holder()->SetLocalScale({1, 1, 1});
    }
    card.SetEmoji(emojiData, lockable);
    // Registers the card for CardOf and its rectangle for the sorters. Setting the same emoji
    // again overwrites its entries and adds no second one.
    _cards[emojiData] = &card;
    (*_rectangles)[emojiData] = &card.GetRectTransform();
}

// Compares addresses, since callers have a plain reference and not the pointer used as key. It
// walks through the cards one by one and finds only grid cards, as those of the bar are never put
// into _cards.
EmojiCollectionSlot* EmojiCollectionMenu::CardOf(const emoji::EmojiItemData& emojiData) const {
    for (const auto& [held, card] : _cards)
        if (held.get() == &emojiData) return card.Get();
    return nullptr;
}

void EmojiCollectionMenu::RefreshCategoryHeaders() {
    for (auto& category : _categories) {
        if (!category.categoryUI) continue;
        // A bool adds 0 or 1, so with ten emojis of which eight are shown and four are owned, the
        // header receives 8 and 4.
        int32_t shown = 0;
        int32_t owned = 0;
        for (const EmojiPtr& emojiData : category.emojis) {
            shown += IsShown(*emojiData);
            owned += emojiData->IsOwned();
        }
        category.categoryUI->Init(category.category, shown, owned);
    }
}

void EmojiCollectionMenu::UpdateUnlockCategoryUIText(ItemUnlockCategoryUI& header,
                                                     const std::vector<EmojiPtr>& emojis) {
    const auto owned = static_cast<int32_t>(
        std::ranges::count_if(emojis, [](const EmojiPtr& e) { return e->IsOwned(); }));
    header.UpdateCountText(static_cast<int32_t>(emojis.size()), owned);
}

void EmojiCollectionMenu::UpdateAllUnlockCategoryUIText() {
    for (auto& category : _categories)
        if (category.categoryUI) UpdateUnlockCategoryUIText(*category.categoryUI, category.emojis);
}

// ---- Sorting -----------------------------------------------------------------------------------

void EmojiCollectionMenu::InitSorters() {
    // The place of a rule is the index kept under SORTING_INDEX_KEY, and DoAwake stores 0 for the
    // first one, so moving rules changes what a stored index means. The predicate under
    // COLLECTION_OWNED is true for emojis that are not owned, and the other one for those that
    // are: both describe what the mode leaves out.
    const Sorts::Rule rules[SORT_MODES] = {
        {"COLLECTION_ALL", true, std::nullopt},
        {"COLLECTION_OWNED", true,
         std::vector<Sorter::Predicate>{[](const EmojiPtr& e) { return !e->IsOwned(); }}},
        {"COLLECTION_NOT_OWNED", false,
         std::vector<Sorter::Predicate>{[](const EmojiPtr& e) { return e->IsOwned(); }}},
    };
    isSorting = false;
    _sorts.Build(rules, _categories, &EmojiCollectionCategoryData::emojis, _rectangles,
                 [](const EmojiCollectionCategoryData& category) {
                     engine::Log::Error(
                         "[GenerateSorterArrayForAllCollectionCategories] No collection category "
                         "found for category " +
                             category.category.Id() + "... Item will not be displayed!",
                         LOG_EMITTER);
                 });
}

std::string EmojiCollectionMenu::SortEmojis(bool animated) {
    // With no mode to show, nothing moves and the name is empty. Otherwise the name belongs to the
    // mode now shown, even while the cards are still on their way to their places.
    if (!_sorts.Shown()) return {};
    if (animated) {
        _sortRoutine.Stop();
        _sortRoutine = SortRoutine();
    } else {
        _sorts.InstantSort();
    }
    return _sorts.ShownName();
}

engine::Routine EmojiCollectionMenu::SortRoutine() {
    // The flag is cleared only when the routine reaches its end, so stopping it early leaves the
    // flag up. That is why OnSortClick also asks whether the routine runs, and why OnOpen clears
    // the flag by hand.
    isSorting = true;
    const Sorts::Mode mode = _sorts.StartSorting();
    co_await engine::NextFrame{};
    while (Sorts::AnySorting(mode)) co_await engine::NextFrame{};
    isSorting = false;
}

std::string EmojiCollectionMenu::OnSortClick() {
    _collectionPageAnalytics.OnSort();
    // A tap during a running sort gives back an empty name and leaves the mode as it is.
    if ((isSorting && _sortRoutine.IsRunning()) || _sorts.Empty()) return {};
    _sorts.ShowNext(SORTING_INDEX_KEY);
    std::string name = SortEmojis(true);
    for (const auto& card : _gridCards)
        if (card) card->StopEmojiAnimation();
    // The bouncer gets its list after the mode has changed, because BounceElements follows the
    // order of the mode now shown.
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get()) {
        bouncer->UpdateElements(BounceElements());
        bouncer->ResetElementsBounce();
    }
    return name;
}

std::vector<ui::IScrollBounceElement*> EmojiCollectionMenu::BounceElements() const {
    std::vector<ui::IScrollBounceElement*> elements;
    const Sorts::Mode* mode = _sorts.Shown();
    if (!mode) return elements;
    // Goes through the sorters in turn and through each one's current list, so the cards come out
    // in the order of the sort. Emojis without a card are left out.
    for (const auto& sorter : *mode)
        for (const EmojiPtr& emojiData : sorter->CurrentList())
            if (EmojiCollectionSlot* card = CardOf(*emojiData)) elements.push_back(card);
    return elements;
}

// ---- Opening and closing -----------------------------------------------------------------------

void EmojiCollectionMenu::OnOpen(const uiflow::Payload&) {
    // A sort left over from the last visit is ended before the lists change, so that it can't go
    // on moving cards while they are being set up.
    _sortRoutine.Stop();
    _sorts.StopSorting();
    isSorting = false;
    _newCards.clear();
    FillLists();
    RefreshCategoryHeaders();
    EmojiInventoryManager* inventory = EmojiInventoryManager::Instance();
    // Emojis may have been unlocked since the cards were made, so owned ones are set again as not
    // lockable. Those with a pending notification are collected in _newCards, and their seen mark
    // starts from false for this visit.
    for (const EmojiPtr& emojiData : _allOwnedWithoutFavorites) {
        EmojiCollectionSlot* card = CardOf(*emojiData);
        if (!card) continue;
        SetGridCard(*card, emojiData, false);
        card->SetHasBeenSeenOnScreen(false);
        if (inventory && std::ranges::find(inventory->AllNotifiedEmojis(), emojiData) !=
                             inventory->AllNotifiedEmojis().end())
            _newCards.emplace_back(card);
    }
    for (const auto& card : _gridCards)
        if (card) card->UpdateLockTexts();
    UpdateAllUnlockCategoryUIText();
    _collectionPageAnalytics.OnOpen();
    // The stored mode has to be chosen before SortEmojis, which arranges the cards by it and
    // returns the name that the navbar displays.
    _sorts.ShowStored(SORTING_INDEX_KEY, SORT_MODES);
    InitNavbar(SortEmojis(false));
    ShowAreas(true);
    for (const auto& [emojiData, card] : _cards) {
        if (!card) continue;
        card->StopEmojiAnimation();
        // This can only switch a card off, never on: a card that the sort has just hidden stays
        // hidden even if its requirements are met. It therefore has to come after the sort.
        card->GetSceneObject().SetActive(IsShown(*emojiData) &&
                                         card->GetSceneObject().ActiveSelf());
    }
    StartVisibilityTracking();
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get())
        bouncer->OnOpen(BounceElements());
    if (engine::ui::ScrollView* scroll = scrollRect.Get())
        scroll->SetVerticalNormalizedPosition(OPENING_SCROLL_POSITION);
}

void EmojiCollectionMenu::InitNavbar(const std::string& sortName) {
    CollectionNavbarManager* navbar = FindCollectionNavbarManager();
    if (!navbar) return;
    if (auto* own = GetSceneObject().GetComponentInChildren<CollectionNavbar>(true))
        navbar->SetNavbar(own);
    const auto owned = static_cast<int32_t>(_allOwned.size());
    const auto hidden = static_cast<int32_t>(
        std::ranges::count_if(_allNotOwned, [](const EmojiPtr& e) { return !IsShown(*e); }));
    // Locked emojis whose requirements aren't met don't count towards the total: with 12 owned and
    // 8 not owned, of which 3 are hidden, the total is 17 and the navbar shows "12/17".
    const auto total = owned + static_cast<int32_t>(_allNotOwned.size()) - hidden;
    navbar->InitNavbar(
        uiflow::Localize::Translate(TITLE_LOCA_KEY), fmt::format("{0}/{1}", owned, total), sortName,
        [menu = engine::Ref<EmojiCollectionMenu>(this)] {
            return menu ? menu->OnSortClick() : std::string();
        },
        CollectionNavbar::CollectionPage::Emojis, true);
}

void EmojiCollectionMenu::ShowAreas(bool shown) {
    SetGroup(favoritesCanvasGroup.Get(), shown);
    SetGroup(scrollCanvasGroup.Get(), shown);
}

void EmojiCollectionMenu::StartVisibilityTracking() {
    _newCardsWatch.Start(*this, _newCards, scrollRect.Get());
}

void EmojiCollectionMenu::OnClose(const uiflow::Payload&) {
    ShowAreas(false);
    // Only cards that were really seen on screen lose their notification. The others keep it and
    // are collected again by the next OnOpen.
    if (EmojiInventoryManager* inventory = EmojiInventoryManager::Instance()) {
        for (const auto& card : _newCards)
            if (card && card->HasBeenSeenOnScreen() && card->Emoji())
                inventory->RemoveNotifiedEmoji(*card->Emoji());
    }
    _newCardsWatch.Stop();
    // A card still lifted goes back at once.
    if (EmojiCollectionSlot* picked = _picked.Get()) SetEmojiPickable(picked, false, false);
    if (SelectedItemUI* selected = selectedItemUI.Get()) selected->UnsnapItem();
    _collectionPageAnalytics.OnClose(_sorts.ShownSorter());
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get()) bouncer->OnClose();
}

// ---- Selection ---------------------------------------------------------------------------------

bool EmojiCollectionMenu::IsFavoriteCard(const EmojiCollectionSlot* card) const {
    // Asks whether this very card stands in the bar, not whether its emoji is a favourite: the
    // grid card of a favourite emoji gives false.
    return std::ranges::any_of(_favoriteCards,
                               [card](const auto& held) { return held.Get() == card; });
}

EmojiCollectionSlot* EmojiCollectionMenu::CardOfItem(CollectionItemUI* item) const {
    if (!item) return nullptr;
    return item->GetSceneObject().GetComponent<EmojiCollectionSlot>();
}

void EmojiCollectionMenu::OnSnap(CollectionItemUI* item) {
    if (EmojiCollectionSlot* card = CardOfItem(item)) card->Snap();
}

void EmojiCollectionMenu::OnUnSnap(CollectionItemUI* item) {
    if (EmojiCollectionSlot* card = CardOfItem(item)) card->UnSnap();
}

void EmojiCollectionMenu::Snap(EmojiCollectionSlot& card, bool withEquip) {
    SelectedItemUI* selected = selectedItemUI.Get();
    if (!selected) return;
    const engine::Ref<EmojiCollectionMenu> menu(this);
    // The info action keeps its own pointer to the emoji, so it opens the popup for the emoji that
    // was tapped even if the card has been given another one by then.
    const EmojiPtr emojiData = card.Emoji();
    std::function<void()> info = [emojiData] {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                           uiflow::Payload::Share(emojiData));
    };
    // Stays empty when withEquip is false, so the overlay is handed no equip action for emojis
    // that are locked or already favourites.
    std::function<void()> equip;
    if (withEquip) {
        const engine::Ref<EmojiCollectionSlot> cardRef(&card);
        equip = [menu, cardRef] {
            if (!menu || !cardRef) return;
            // The overlay lets go of the card before the pick starts, because SetEmojiPickable
            // moves the same item's holder itself.
            if (SelectedItemUI* overlay = menu->selectedItemUI.Get()) overlay->UnsnapItem();
            menu->SetEmojiPickable(cardRef.Get(), true, true);
        };
    }
    // A card of the bar lies outside the grid's viewport: the bar's own area clips it there.
    engine::ui::RectTransform* barArea =
        favoritesCanvasGroup
            ? favoritesCanvasGroup->GetSceneObject().GetComponent<engine::ui::RectTransform>()
            : nullptr;
    selected->maskRectTransform = IsFavoriteCard(&card) && barArea
                                      ? engine::Ref<engine::ui::RectTransform>(barArea)
                                      : _scrollMask;
    // Has to follow the choice of mask above, so that the clipping is set up for the area this
    // card lies in and not for that of the card before it.
    selected->SetTargetClippingRect(selected->canvasRendererToClip);
    selected->SnapToItem(card.ItemUI(), std::move(info), std::move(equip),
                         IsFavoriteCard(&card) ? _favoritesSortOrder : _scrollSortOrder);
}

void EmojiCollectionMenu::OnClickOwned(EmojiCollectionSlot* card) {
    if (!card || !card->Emoji()) return;
    // While a card is lifted, a tap counts only on a favourite, as the one to replace. Taps on
    // owned cards of the grid are dropped.
    if (_picked) {
        if (IsFavoriteCard(card)) OnFavoriteClicked(card);
        return;
    }
    card->PlayEmojiAnimation();
    EmojiInventoryManager* inventory = EmojiInventoryManager::Instance();
    const bool favorite = inventory && inventory->IsEmojiFavorite(*card->Emoji());
    // Equipping is offered only for an emoji that isn't a favourite yet. The test looks at the
    // emoji, so the grid card of a favourite opens without that action too.
    Snap(*card, !favorite);
}

void EmojiCollectionMenu::OnClickNotOwned(EmojiCollectionSlot* card) {
    if (!card || !card->Emoji() || _picked) return;
    card->PlayEmojiAnimation();
    if (!IsFavoriteCard(card)) Snap(*card, false);
}

// ---- Picking and replacing ---------------------------------------------------------------------

glm::vec3 EmojiCollectionMenu::PickTarget() const {
    const auto* page =
        dynamic_cast<const engine::ui::RectTransform*>(&GetSceneObject().GetTransform());
    const engine::ui::RectTransform* highlight = highlightRect.Get();
    if (!page || !highlight) return {0, 0, 0};
    const auto corners = page->WorldCorners();
    // The point lies halfway across the page and 35% of the way from corner 0 to corner 2: with
    // corners at (0, 0) and (1000, 2000) it is (500, 700). It is then turned into the highlight's
    // own space, so the highlight must already sit on the card when this is called.
    const glm::vec2 point{corners[0].x + (corners[2].x - corners[0].x) * 0.5f,
                          corners[0].y + (corners[2].y - corners[0].y) * 0.35f};
    const glm::vec2 local = highlight->WorldToLocal(point);
    return {local.x, local.y, 0};
}

void EmojiCollectionMenu::SetEmojiPickable(EmojiCollectionSlot* card, bool pickable,
                                           bool transition) {
    if (!card) return;
    CollectionItemUI* item = card->ItemUI();
    engine::ui::RectTransform* holder = item ? item->Holder() : nullptr;
    if (pickable) {
        for (const auto& favorite : _favoriteCards)
            if (favorite) favorite->SetPickable(true);
        _picked = card;
        // The highlight goes onto the card first, and the holder then moves under it keeping its
        // place on screen, so nothing jumps. PickTarget comes after that, since its result is
        // relative to where the highlight is now.
        if (engine::ui::RectTransform* highlight = highlightRect.Get()) {
            highlight->SetParent(&card->GetTransform(), false);
            highlight->SetLocalPosition({0, 0, 0});
            if (holder) holder->SetParent(highlight, true);
        }
        const glm::vec3 target = PickTarget();
        SetGroup(scrollCanvasGroup.Get(), false);
        if (engine::ui::CanvasGroup* prompt = replacePrompt.Get()) prompt->SetAlpha(1);
        if (engine::ui::ScrollView* scroll = scrollRect.Get()) scroll->vertical = false;
        _transitionRoutine.Stop();
        _unpickRoutine.Stop();
        if (!holder) return;
        if (transition) {
            // The card glides to the target while a second routine waits for the next release to
            // end the pick. Without a transition it is placed there at once and no release is
            // awaited.
            _transitionRoutine =
                MoveHolder(engine::Ref<engine::ui::RectTransform>(holder), target, {});
            _unpickRoutine = UnpickOnRelease();
        } else {
            holder->SetLocalPosition(target);
        }
        return;
    }
    for (const auto& favorite : _favoriteCards)
        if (favorite) favorite->SetPickable(false);
    // Cleared before the way back begins, so taps are handled normally again while the card is
    // still gliding home.
    _picked = {};
    _unpickRoutine.Stop();
    _transitionRoutine.Stop();
    _replaceRoutine.Stop();
    if (engine::ui::CanvasGroup* prompt = replacePrompt.Get()) prompt->SetAlpha(0);
    // With a transition, MoveHolder puts the holder back and calls Restore on landing, so the grid
    // stays hidden until then. Without one, both happen right here.
    if (transition && holder) {
        _transitionRoutine = MoveHolder(engine::Ref<engine::ui::RectTransform>(holder), {0, 0, 0},
                                        engine::Ref<EmojiCollectionSlot>(card));
    } else {
        Restore();
        if (holder) {
            holder->SetParent(&card->GetTransform(), false);
            holder->SetLocalPosition({0, 0, 0});
        }
    }
    if (engine::ui::ScrollView* scroll = scrollRect.Get()) scroll->vertical = true;
}

// Shows the grid and takes the highlight off the card. The prompt, the scrolling and _picked are
// left to the caller.
void EmojiCollectionMenu::Restore() {
    SetGroup(scrollCanvasGroup.Get(), true);
    if (engine::ui::RectTransform* highlight = highlightRect.Get())
        highlight->SetParent(highlightParking.Get(), false);
}

engine::Routine EmojiCollectionMenu::MoveHolder(engine::Ref<engine::ui::RectTransform> holder,
                                                glm::vec3 to,
                                                engine::Ref<EmojiCollectionSlot> backTo) {
    // The start is read once, in the space of the holder's present parent, so the holder has to be
    // under its new parent before this runs.
    const glm::vec3 from = holder ? holder->LocalPosition() : glm::vec3(0);
    const double begin = engine::Clock::Time();
    const float length = emojiSelectTransitionCurve.Duration();
    while (holder) {
        const auto elapsed = static_cast<float>(engine::Clock::Time() - begin);
        // A curve of zero length ends the loop at once, and the holder goes straight to its
        // target.
        if (elapsed >= length) break;
        // Clamping keeps a curve that swings beyond its ends from overshooting: 1.1 counts as 1.
        // With a way of 200 units, a value of 0.25 puts the holder at 50.
        const float t = std::clamp(emojiSelectTransitionCurve.Evaluate(elapsed), 0.0f, 1.0f);
        holder->SetLocalPosition(from + (to - from) * t);
        co_await engine::NextFrame{};
    }
    if (!holder) co_return;
    holder->SetLocalPosition(to);
    // Without a card to return to, this was the lift, and the holder stays at the target under the
    // highlight.
    if (!backTo) co_return;
    // Back in place: the card takes its part back and the grid returns.
    holder->SetParent(&backTo->GetTransform(), false);
    holder->SetLocalPosition({0, 0, 0});
    Restore();
}

engine::Routine EmojiCollectionMenu::UnpickOnRelease() {
    // The release of the tap that picked the card reads as the next frame's release.
    const auto pickingRelease = engine::ui::EventSystem::PointerUpFrame();
    co_await engine::NextFrame{};
    while (!pellwick::input_system::GameInput::GetMouseButtonUp(0) ||
           engine::ui::EventSystem::PointerUpFrame() == pickingRelease)
        co_await engine::NextFrame{};
    // Waiting for the end of the frame gives a tap on a favourite its turn first: an accepted
    // replacement stops this routine before it can put the card back.
    co_await engine::EndOfFrame{};
    // SetEmojiPickable stops this very routine, so the call has to remain its last step.
    if (EmojiCollectionSlot* picked = _picked.Get()) SetEmojiPickable(picked, false, true);
}

void EmojiCollectionMenu::OnFavoriteClicked(EmojiCollectionSlot* favorite) {
    EmojiCollectionSlot* picked = _picked.Get();
    EmojiInventoryManager* inventory = EmojiInventoryManager::Instance();
    if (!picked || !picked->Emoji() || !inventory) return;
    const auto found = std::ranges::find_if(
        _favoriteCards, [favorite](const auto& held) { return held.Get() == favorite; });
    const auto index = static_cast<int32_t>(found - _favoriteCards.begin());
    // A refused replacement changes nothing: the tap's release puts the card back.
    if (!inventory->TryReplaceFavorite(index, picked->Emoji()->ItemID())) return;
    // The release of this same tap would otherwise send the picked card home in the middle of the
    // swap. _picked stays set until ReplaceRoutine ends, which keeps grid taps blocked meanwhile.
    _unpickRoutine.Stop();
    _transitionRoutine.Stop();
    _replaceRoutine.Stop();
    _replaceRoutine = ReplaceRoutine(engine::Ref<EmojiCollectionSlot>(favorite),
                                     engine::Ref<EmojiCollectionSlot>(picked));
}

// Takes its references by value and tests them again after the waits, because either card may be
// gone by the time the routine resumes.
engine::Routine EmojiCollectionMenu::ReplaceRoutine(engine::Ref<EmojiCollectionSlot> favorite,
                                                    engine::Ref<EmojiCollectionSlot> picked) {
    for (const auto& card : _favoriteCards)
        if (card) card->SetPickable(false);
    if (engine::ui::CanvasGroup* prompt = replacePrompt.Get()) prompt->SetAlpha(0);
    co_await Wait(REPLACE_STEP);
    if (favorite) favorite->Hide();
    co_await Wait(REPLACE_STEP);
    CollectionItemUI* item = picked ? picked->ItemUI() : nullptr;
    engine::ui::RectTransform* holder = item ? item->Holder() : nullptr;
    if (holder && favorite) {
        // Moves the holder out of the grid but keeps its place on screen, so it starts flying from
        // where the player sees it. Without a parent meant for the flight, the menu itself serves.
        holder->SetParent(flyingCardParent ? flyingCardParent.Get() : &GetTransform(), true);
        auto flight = engine::animation::Tweens::Move(*holder, favorite->GetTransform().Position(),
                                                      REPLACE_FLIGHT);
        // The easing works on its own copy of the curve, so the tween doesn't reach into the menu
        // while it plays.
        const engine::animation::AnimationCurve curve = replaceCurve;
        flight.SetEase([curve](float t) { return curve.Evaluate(t); });
        engine::animation::Sequence::Create(*holder).Append(std::move(flight));
    }
    // The tween runs beside this routine, which isn't told when it lands. Waiting for the same
    // constant keeps the two in step.
    co_await Wait(REPLACE_FLIGHT);
    // Read before ReplaceEmoji overwrites it, since the emoji that leaves the bar is needed below
    // to refresh its grid card.
    EmojiPtr previous = favorite ? favorite->Emoji() : nullptr;
    if (favorite && picked) favorite->ReplaceEmoji(picked->Emoji(), false);
    co_await Wait(REPLACE_STEP);
    if (favorite) favorite->PlayEmojiAnimation();
    // The bar's card now shows the emoji itself, so the part that flew returns to its own card in
    // the grid.
    if (picked && item && item->Holder()) {
        item->Holder()->SetParent(&picked->GetTransform(), false);
        item->Holder()->SetLocalPosition({0, 0, 0});
    }
    co_await Wait(REPLACE_STEP);
    // Two grid cards have changed standing: the picked one has become a favourite and the previous
    // one no longer is.
    if (picked) picked->RefreshSelected();
    if (previous) {
        if (EmojiCollectionSlot* old = CardOf(*previous)) old->RefreshSelected();
    }
    // The pick ends only here, after the holder is home. Restore then shows the grid and parks the
    // highlight, and scrolling is allowed again.
    _picked = {};
    Restore();
    if (engine::ui::ScrollView* scroll = scrollRect.Get()) scroll->vertical = true;
}

REGISTER_TYPE(EmojiCollectionMenu, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    using M = EmojiCollectionMenu;
    type.FullName("Game.Emoji.EmojiCollectionMenu");
    // The fields without the Optional flag are what the page is built from: the holder and
    // template of the categories, the holder of the favourites, the card template and the scroll
    // view.
    type.Field("collectionCategoryHolder", &M::collectionCategoryHolder);
    type.Field("collectionCategoryUIPrefab", &M::collectionCategoryUIPrefab);
    type.Field("favoritesHolder", &M::favoritesHolder);
    type.Field("favoritesCanvas", &M::favoritesCanvas, FieldFlags::Optional);
    type.Field("scrollCanvas", &M::scrollCanvas, FieldFlags::Optional);
    type.Field("hofButton", &M::hofButton, FieldFlags::Optional);
    type.Field("slotTemplate", &M::slotTemplate);
    type.Field("selectedItemUI", &M::selectedItemUI, FieldFlags::Optional);
    type.Field("scrollRect", &M::scrollRect);
    type.Field("scrollCanvasGroup", &M::scrollCanvasGroup, FieldFlags::Optional);
    type.Field("highlightRect", &M::highlightRect, FieldFlags::Optional);
    type.Field("highlightParking", &M::highlightParking, FieldFlags::Optional);
    type.Field("replacePrompt", &M::replacePrompt, FieldFlags::Optional);
    type.Field("favoritesCanvasGroup", &M::favoritesCanvasGroup, FieldFlags::Optional);
    type.Field("flyingCardParent", &M::flyingCardParent, FieldFlags::Optional);
    type.Field("emojiSelectTransitionCurve", &M::emojiSelectTransitionCurve, FieldFlags::Optional);
    type.Field("replaceCurve", &M::replaceCurve, FieldFlags::Optional);
    type.Field("scrollViewElementBouncer", &M::scrollViewElementBouncer, FieldFlags::Optional);
    type.Field("closeButton", &M::closeButton, FieldFlags::Optional);
}

}  // namespace game
