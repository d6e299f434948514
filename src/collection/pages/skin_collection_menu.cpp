/*
 * Builds a card for each skin meant for players once, when the screen object awakes, and reuses
 * those cards at later openings, refreshing their state from SkinService. _slots finds the card of
 * a skin, and _rectangles, shared with the sorters, gives them the transform to place. An opening
 * runs in a fixed order: lists and new marks, stored sort mode, instant sort, then navbar,
 * visibility watch and bouncer. A tap on an owned card lifts it through SelectedItemUI, whose
 * callbacks lead to OnClickInfo and OnClickEquip; any other card opens the popup RedirectPopupOf
 * chooses. Handlers added in DoAwake are removed in OnDestroy, so the two must be changed
 * together.
 */
#include "collection/pages/skin_collection_menu.h"

#include <fmt/format.h>

#include <algorithm>

#include "collection/pages/skin_shop_slot_behaviour.h"
#include "collection/screens/selected_item_ui.h"
#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gadgets/screens/item_unlock_category_ui.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "services/core/services_manager.h"
#include "shop/shop_manager.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/scroll_view_helpers.h"

namespace game {
namespace {

constexpr const char* LOG_EMITTER = "SkinCollectionMenu";
/// Just beyond the top, so that the list settles back into place as the screen opens.
constexpr float OPENING_SCROLL_POSITION = 1.2f;
// Sizes the rule table in InitSorters and is handed to ShowStored at opening. A new mode needs
// both this number and a rule: too many rules do not compile, while too few leave an empty one at
// the end.
constexpr int32_t SORT_MODES = 3;

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

// Equal by pointer or by value, since the same skin may be held in two objects. A null on either
// side gives false, so two nulls do not count as the same skin.
bool Same(const SkinPtr& a, const SkinPtr& b) { return a && b && (a == b || *a == *b); }

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void SkinCollectionMenu::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    // The lifted card is clipped to the list's visible area, and the overlay rests where the
    // page placed it.
    if (SelectedItemUI* selected = selectedItemUI.Get()) {
        // Filled in only when the page left it unset, so a mask placed by hand wins over the
        // list's viewport.
        if (!selected->maskRectTransform && scrollRect && scrollRect->viewport)
            selected->maskRectTransform = scrollRect->viewport;
        if (!selected->bufferTransform)
            selected->bufferTransform = selected->GetSceneObject().GetTransform().Parent();
    }
    DoAwake();
}

// The steps depend on each other: CreateList fills the categories that InitSorters hands to the
// sorters, and InstantSortSkin needs a mode to show. The current skin is marked as worn within
// CreateList, before any sort.
void SkinCollectionMenu::DoAwake() {
    SkinService* skins = SkinService::Instance();
    if (skins) skins->onSkinUnlocked.Add(this, &SkinCollectionMenu::OnNewSkinUnlockEvent);
    CreateList();
    InitSorters();
    // Nothing shows yet: the cards take their places at once, with no tween left running that
    // an opening would have to undo.
    InstantSortSkin();
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Add(this, &SkinCollectionMenu::OnManagersInitialized);
    uiflow::UIFlowManager::openEvent().Add(this, &SkinCollectionMenu::OnAnyScreenOpen);
    if (engine::SceneObject* close = closeButton.Get()) {
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.Add(this, &SkinCollectionMenu::Close);
    }
    // Each new screen object starts with every skin shown.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(SORTING_INDEX_KEY, 0, true);
}

// Undoes the subscriptions of DoAwake while this object still exists; the events belong to
// longer-lived owners and would otherwise keep calling a destroyed menu. The running sort and the
// card watch are ended before the base class tears down.
void SkinCollectionMenu::OnDestroy() {
    if (SkinService* skins = SkinService::Instance())
        skins->onSkinUnlocked.Remove(this, &SkinCollectionMenu::OnNewSkinUnlockEvent);
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Remove(this, &SkinCollectionMenu::OnManagersInitialized);
    uiflow::UIFlowManager::openEvent().Remove(this, &SkinCollectionMenu::OnAnyScreenOpen);
    if (engine::SceneObject* close = closeButton.Get()) {
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.Remove(this, &SkinCollectionMenu::Close);
    }
    _sortRoutine.Stop();
    _sorts.StopSorting();
    _newCardsWatch.Forget();
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void SkinCollectionMenu::Close() { uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MainPage); }

// Requirements and ownership may read differently once the managers are up, so the cards are
// sorted again. An open screen gets the sort that runs over several frames; a closed one is put in
// place at once.
void SkinCollectionMenu::OnManagersInitialized() {
    if (_isOpen)
        SortSkin();
    else
        InstantSortSkin();
}

// Places the cards of the shown mode without a routine and returns the mode's name, which OnOpen
// passes on to the navbar. With no mode to show it does nothing and returns an empty name.
std::string SkinCollectionMenu::InstantSortSkin() {
    if (!_sorts.Shown()) return {};
    _sorts.InstantSort();
    HandleSkinShowRequirements();
    return _sorts.ShownName();
}

void SkinCollectionMenu::OnAnyScreenOpen(uiflow::UIConfig& config, const uiflow::Payload&,
                                         const uiflow::AnalyticsParams&,
                                         uiflow::UIConfig::CloseStrategy) {
    // The event fires for any screen, so the others are filtered out here.
    if (config.Id() == uiflow::UIIds::LobbyPage) OnOpenLobbyPage();
}

// Releases the card sprites when the lobby opens, by skin id and whether or not this screen was
// ever shown. The cards themselves stay; OnOpen gives them their skins again.
void SkinCollectionMenu::OnOpenLobbyPage() {
    SkinService* skins = SkinService::Instance();
    if (!skins) return;
    for (const auto& [skin, slot] : _slots) skins->UnloadSprite(skin->SkinId());
}

// Looks for the exact id first and falls back to the default category only after the whole list
// has failed. A skin whose category has no row thus lands in the "special" block, and null comes
// back only when that row is absent too. The pointer leads into _categories, so it must not be
// kept across a push_back.
SkinCollectionMenu::SkinCollectionCategoryData* SkinCollectionMenu::GetCollectionCategoryData(
    const std::string& id) {
    for (auto& category : _categories)
        if (category.category.Id() == id) return &category;
    for (auto& category : _categories)
        if (category.category.Id() == DEFAULT_COLLECTION_ID) return &category;
    return nullptr;
}

void SkinCollectionMenu::CreateList() {
    _categories.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    engine::SceneObject* blockTemplate = collectionCategoryUIPrefab.Get();
    engine::SceneObject* blockParent = collectionCategoryHolder.Get();
    SkinService* skins = SkinService::Instance();
    if (!data || !blockTemplate || !blockParent || !skins) return;
    for (const auto& row : data->CollectionCategoryConfig().Categories()) {
        // A row without an id could not be told apart from a skin that names no category.
        if (row.Id().empty()) continue;
        // A repeated id would show its skins twice: the first row holds them.
        if (std::ranges::any_of(_categories,
                                [&](const auto& held) { return held.category.Id() == row.Id(); }))
            continue;
        engine::SceneObject& block =
            engine::SceneObject::Instantiate(*blockTemplate, &blockParent->GetTransform());
        block.SetName(row.Id());
        block.SetActive(true);
        // The component may be null if the prefab lacks it. The row is kept all the same, and the
        // loop over the skins then logs and leaves out those that belong to it.
        _categories.push_back({row, block.GetComponent<ItemUnlockCategoryUI>(), {}});
    }
    for (const SkinPtr& skin : skins->AllSkins()) {
        if (!skin->AvailableForPlayers()) continue;
        // Taken only now that all the rows are in: a push_back to _categories could move its
        // elements and leave this pointer dangling.
        SkinCollectionCategoryData* category =
            GetCollectionCategoryData(skin->CollectionCategory());
        if (!category || !category->categoryUI || !category->categoryUI->Holder()) {
            engine::Log::Error(
                "[SkinCollectionMenu.CreateList] No collection category found for equipment " +
                    skin->SkinId() + "... Item will not be displayed!",
                LOG_EMITTER);
            continue;
        }
        InitSkinSlotBehavior(skin, *category->categoryUI->Holder());
        category->skins.push_back(skin);
    }
    HandleCategoriesVisibility();
    // InitSkinSlotBehavior made every card unworn, so the current skin's card is marked here.
    // Remembering it in _lastSelected lets the first equip take the mark off again.
    if (SkinShopSlotBehaviour* current =
            skins->CurrentSkin() ? SlotOf(*skins->CurrentSkin()) : nullptr) {
        _lastSelected = current;
        current->Equip(true);
    }
}

// Makes the card under the block's holder and enters it in both maps: _slots for this class and
// _rectangles for the sorters. A template without the slot component leaves an object in the block
// that is in neither map, so no sort or click reaches it.
void SkinCollectionMenu::InitSkinSlotBehavior(const SkinPtr& skin, engine::Transform& parent) {
    engine::SceneObject* templateObject = slotTemplate.Get();
    if (!templateObject) return;
    engine::SceneObject& made = engine::SceneObject::Instantiate(*templateObject, &parent);
    made.SetName(skin->SkinId());
    made.SetActive(true);
    SkinShopSlotBehaviour* slot = made.GetComponent<SkinShopSlotBehaviour>();
    if (!slot) return;
    slot->SetSkin(skin);
    slot->Equip(false);
    slot->ToggleNotification(false);
    slot->onClickOwned.Add(this, &SkinCollectionMenu::OnClickOwned);
    slot->onClickNotOwned.Add(this, &SkinCollectionMenu::OnClickNotOwned);
    _slots[skin] = slot;
    (*_rectangles)[skin] = &slot->GetRectTransform();
}

// Compares the skins themselves, not the map's pointer keys, so an equal skin held in another
// object still finds its card. That makes it a walk over all cards; null means the skin has none.
SkinShopSlotBehaviour* SkinCollectionMenu::SlotOf(const SkinDto& skin) const {
    for (const auto& [held, slot] : _slots)
        if (*held == skin) return slot.Get();
    return nullptr;
}

// ---- Lists and counts --------------------------------------------------------------------------

bool SkinCollectionMenu::IsOwned(const SkinDto& skin) { return SkinService::IsOwned(skin); }

// Hides a skin only when its requirement can be checked and fails. A skin with no requirement is
// shown, and so is one that asks for something while no requirements are loaded yet.
bool SkinCollectionMenu::IsShown(const SkinDto& skin) const {
    const std::string& requirement = skin.ShowRequirementId();
    if (requirement.empty()) return true;
    const auto requirements = gamedata::RequirementsFactory::Current();
    return !requirements || requirements->IsValid(requirement);
}

SkinCollectionMenu::CategoryCounts SkinCollectionMenu::CountsOf(
    const SkinCollectionCategoryData& category) const {
    CategoryCounts counts;
    for (const SkinPtr& skin : category.skins) {
        // A true adds 1 and a false 0: three skins of which two are shown raise this count to 2.
        counts.shown += IsShown(*skin);
        counts.owned += IsOwned(*skin);
    }
    return counts;
}

// Sets up each block again with its row and fresh counts. UpdateUnlockCategoryUIText is the
// lighter path, which touches the count text alone.
void SkinCollectionMenu::HandleCategoriesVisibility() {
    for (auto& category : _categories) {
        if (!category.categoryUI) continue;
        const CategoryCounts counts = CountsOf(category);
        category.categoryUI->Init(category.category, counts.shown, counts.owned);
    }
}

void SkinCollectionMenu::UpdateUnlockCategoryUIText(SkinCollectionCategoryData& category) {
    if (!category.categoryUI) return;
    const CategoryCounts counts = CountsOf(category);
    category.categoryUI->UpdateCountText(counts.shown, counts.owned);
}

void SkinCollectionMenu::UpdateAllUnlockCategoryUIText() {
    for (auto& category : _categories) UpdateUnlockCategoryUIText(category);
}

void SkinCollectionMenu::FillListsAndSlots() {
    _notifiedSlots.clear();
    SkinService* skins = SkinService::Instance();
    // Cleared before the service is tested, so that without a service both lists are empty rather
    // than left over from the last opening.
    allOwnedSkin.clear();
    allNotOwnedSkin.clear();
    if (!skins) return;
    for (const SkinPtr& skin : skins->AllSkins())
        if (skin->AvailableForPlayers() && IsShown(*skin) && IsOwned(*skin))
            allOwnedSkin.push_back(skin);
    HandleCategoriesVisibility();
    for (const SkinPtr& skin : allOwnedSkin) {
        // A skin left out for its category has no card.
        SkinShopSlotBehaviour* slot = SlotOf(*skin);
        if (!slot) continue;
        // The service remembers which skins are new between openings; the card's mark is set from
        // it each time.
        const bool notified = skins->IsNotified(*skin);
        slot->ToggleNotification(notified);
        slot->UpdateState();
        const bool equipped = Same(skins->CurrentSkin(), skin);
        // Equip is called on a change alone, so a card already in the right state is left in
        // peace.
        if (equipped != slot->IsEquipped()) slot->Equip(equipped);
        // The mark counts for one opening: a card seen last time must be seen again before OnClose
        // forgets that it is new.
        slot->SetHasBeenSeenOnScreen(false);
        if (notified) _notifiedSlots.emplace_back(slot);
    }
    // The cards not owned lose any new mark and any worn look left from before. Skins that fail
    // IsShown enter neither list, which keeps them out of the navbar's total as well.
    for (const SkinPtr& skin : skins->AllSkins()) {
        if (!skin->AvailableForPlayers() || !IsShown(*skin) || IsOwned(*skin)) continue;
        allNotOwnedSkin.push_back(skin);
        SkinShopSlotBehaviour* slot = SlotOf(*skin);
        if (!slot) continue;
        slot->ToggleNotification(false);
        slot->UpdateState();
        if (slot->IsEquipped()) slot->Equip(false);
    }
}

// Works one way: it hides cards whose requirement fails and leaves the rest as the sort put them.
// It therefore has to run after a sort, which is why both sort paths end with it.
void SkinCollectionMenu::HandleSkinShowRequirements() {
    for (const auto& [skin, slot] : _slots)
        if (slot && !IsShown(*skin)) slot->GetSceneObject().SetActive(false);
}

// Counts the service's list and not _notifiedSlots, so the answer does not depend on the screen
// having been opened.
int32_t SkinCollectionMenu::CountNotifiedSkins() const {
    const SkinService* skins = SkinService::Instance();
    return skins ? static_cast<int32_t>(skins->NotifiedSkins().size()) : 0;
}

// ---- Sorting -----------------------------------------------------------------------------------

void SkinCollectionMenu::InitSorters() {
    const Sorts::Rule rules[SORT_MODES] = {
        {"COLLECTION_ALL", true, std::nullopt},
        {"COLLECTION_OWNED", true, std::vector<Sorter::Predicate>{[](const SkinPtr& skin) {
             // True marks a skin to leave out, not one to keep: this mode drops whatever is not
             // owned, and the next one drops whatever is.
             return !skin->AvailableForPlayers() || !IsOwned(*skin);
         }}},
        {"COLLECTION_NOT_OWNED", false, std::vector<Sorter::Predicate>{[](const SkinPtr& skin) {
             return !skin->AvailableForPlayers() || IsOwned(*skin);
         }}},
    };
    isSorting = false;
    // The sorters share the card map by pointer and read the skins of each category through the
    // member pointer.
    _sorts.Build(rules, _categories, &SkinCollectionCategoryData::skins, _rectangles);
}

// Starts the sort over several frames and returns the mode's name at once, before the cards have
// settled. A sort still under way is stopped first, so that two routines do not move the same
// cards.
std::string SkinCollectionMenu::SortSkin() {
    if (!_sorts.Shown()) return {};
    _sortRoutine.Stop();
    _sortRoutine = SortSkinRoutine();
    return _sorts.ShownName();
}

// Starts the sorters, waits frame by frame until none is busy, then brings the rest of the page in
// line. The empty text appears when no category block is left active, so it can be judged only
// after the sort has ended.
engine::Routine SkinCollectionMenu::SortSkinRoutine() {
    isSorting = true;
    // Held by value in the routine, since the wait below spans frames in which the shown mode
    // could change.
    const Sorts::Mode mode = _sorts.StartSorting();
    co_await engine::NextFrame{};
    while (Sorts::AnySorting(mode)) co_await engine::NextFrame{};
    if (engine::ui::Text* none = noSkinText.Get()) {
        const bool anyBlock = std::ranges::any_of(_categories, [](const auto& category) {
            return category.categoryUI && category.categoryUI->GetSceneObject().ActiveSelf();
        });
        none->GetSceneObject().SetActive(!anyBlock);
    }
    HandleSkinShowRequirements();
    isSorting = false;
}

std::string SkinCollectionMenu::OnSortClick() {
    _collectionPageAnalytics.OnSort();
    // Both tests are needed: a routine stopped halfway leaves isSorting set, and the flag alone
    // would then refuse the button. An empty name tells the navbar that nothing changed.
    if ((isSorting && _sortRoutine.IsRunning()) || _sorts.Empty()) return {};
    _sorts.ShowNext(SORTING_INDEX_KEY);
    std::string name = SortSkin();
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get()) {
        bouncer->UpdateElements(GetAllBounceElements());
        bouncer->ResetElementsBounce();
    }
    return name;
}

// Follows the order of the shown mode, category by category, so the bounce runs over the cards as
// they are listed. Call it after a sort has filled the current lists.
std::vector<ui::IScrollBounceElement*> SkinCollectionMenu::GetAllBounceElements() const {
    std::vector<ui::IScrollBounceElement*> elements;
    const Sorts::Mode* mode = _sorts.Shown();
    if (!mode) return elements;
    for (const auto& sorter : *mode) {
        for (const SkinPtr& skin : sorter->CurrentList()) {
            if (SkinShopSlotBehaviour* slot = SlotOf(*skin)) elements.push_back(slot);
        }
    }
    return elements;
}

// ---- Opening and closing -----------------------------------------------------------------------

void SkinCollectionMenu::OnOpen(const uiflow::Payload&) {
    _isOpen = true;
    // A sort cut off by the last closing may still be running. It is ended and its flag cleared
    // before the instant sort, or it would go on moving cards already in place.
    _sortRoutine.Stop();
    _sorts.StopSorting();
    isSorting = false;
    _collectionPageAnalytics.OnOpen();
    FillListsAndSlots();
    UpdateAllUnlockCategoryUIText();
    // The lobby may have unloaded the sprites since the last opening, so each card is given its
    // skin afresh.
    for (const auto& [skin, slot] : _slots)
        if (slot) slot->SetSkin(skin);
    // Must come before InstantSortSkin, which sorts by the shown mode and returns the name for the
    // navbar.
    _sorts.ShowStored(SORTING_INDEX_KEY, SORT_MODES);
    InitNavbar(InstantSortSkin());
    HandleSkinShowRequirements();
    StartVisibilityTracking();
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get())
        bouncer->OnOpen(GetAllBounceElements());
    if (engine::ui::ScrollView* scroll = scrollRect.Get())
        scroll->SetVerticalNormalizedPosition(OPENING_SCROLL_POSITION);
    SkinService* skins = SkinService::Instance();
    // Read again because the skin may have been changed elsewhere while the screen was closed. A
    // current skin without a card gives null, and OnClickEquip then has nothing to take off.
    _lastSelected = skins && skins->CurrentSkin() ? SlotOf(*skins->CurrentSkin()) : nullptr;
}

void SkinCollectionMenu::InitNavbar(const std::string& sortName) {
    CollectionNavbarManager* navbar = FindCollectionNavbarManager();
    if (!navbar) return;
    if (auto* own = GetSceneObject().GetComponentInChildren<CollectionNavbar>(true))
        navbar->SetNavbar(own);
    // Both lists come from FillListsAndSlots, which must have run: 12 owned and 30 not owned read
    // as "12/42".
    const auto owned = static_cast<int32_t>(allOwnedSkin.size());
    const auto total = owned + static_cast<int32_t>(allNotOwnedSkin.size());
    navbar->InitNavbar(
        uiflow::Localize::Translate(TITLE_LOCA_KEY), fmt::format("{0}/{1}", owned, total), sortName,
        [menu = engine::Ref<SkinCollectionMenu>(this)] {
            return menu ? menu->OnSortClick() : std::string();
        },
        CollectionNavbar::CollectionPage::Skins, true);
}

// Watches the cards that FillListsAndSlots found to be new, so that list has to be filled first.
void SkinCollectionMenu::StartVisibilityTracking() {
    _newCardsWatch.Start(*this, _notifiedSlots, scrollRect.Get());
}

void SkinCollectionMenu::OnClose(const uiflow::Payload&) {
    _isOpen = false;
    if (SkinService* skins = SkinService::Instance()) {
        // Cards seen on screen stop being new; those not scrolled to stay so for the next opening.
        // With five new cards and two seen, three remain.
        for (const auto& slot : _notifiedSlots)
            if (slot && slot->HasBeenSeenOnScreen() && slot->CurrentSkin())
                skins->RemoveNotified(*slot->CurrentSkin());
    }
    _newCardsWatch.Stop();
    _collectionPageAnalytics.OnClose(_sorts.ShownSorter());
    if (ui::ScrollViewElementBouncer* bouncer = scrollViewElementBouncer.Get()) bouncer->OnClose();
    if (SelectedItemUI* selected = selectedItemUI.Get()) selected->UnsnapItem();
}

// ---- Reactions ---------------------------------------------------------------------------------

void SkinCollectionMenu::OnNewSkinUnlockEvent(const SkinPtr& skin) {
    if (!skin) return;
    if (SkinCollectionCategoryData* category =
            GetCollectionCategoryData(skin->CollectionCategory()))
        UpdateUnlockCategoryUIText(*category);
    SkinService* skins = SkinService::Instance();
    // The badge bar is refreshed only when the service reports that the skin was added.
    if (skins && skins->AddNotified(skin)) RedDotBadges::RefreshBar();
}

void SkinCollectionMenu::ForgetNotified(const SkinDto& skin) {
    if (SkinService* skins = SkinService::Instance()) skins->RemoveNotified(skin);
}

// Lifts the card with an info action and, unless the skin is already worn, an equip action. The
// tap itself also ends the card's time as new. The callbacks hold references instead of raw
// pointers, because menu or card may be gone by the time they run.
void SkinCollectionMenu::OnClickOwned(SkinShopSlotBehaviour* slot) {
    if (!slot || !slot->CurrentSkin()) return;
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIActionSound();
    SkinService* skins = SkinService::Instance();
    const bool current = skins && Same(skins->CurrentSkin(), slot->CurrentSkin());
    const engine::Ref<SkinCollectionMenu> menu(this);
    const engine::Ref<SkinShopSlotBehaviour> slotRef(slot);
    if (SelectedItemUI* selected = selectedItemUI.Get()) {
        std::function<void()> info = [menu, slotRef] {
            if (menu && slotRef) menu->OnClickInfo(slotRef.Get());
        };
        // Left empty for the skin already worn, so the overlay gets no equip action for it.
        std::function<void()> equip;
        if (!current) {
            equip = [menu, slotRef] {
                if (menu && slotRef) menu->OnClickEquip(slotRef.Get());
            };
        }
        selected->SnapToItem(slot->ItemUI(), std::move(info), std::move(equip));
    }
    ForgetNotified(*slot->CurrentSkin());
    // Dropped from the list as well, so OnClose does not handle the card a second time.
    std::erase_if(_notifiedSlots, [slot](const auto& held) { return held.Get() == slot; });
    slot->ToggleNotification(false);
}

void SkinCollectionMenu::OnClickInfo(SkinShopSlotBehaviour* slot) {
    if (!slot || !slot->CurrentSkin()) return;
    if (SelectedItemUI* selected = selectedItemUI.Get()) selected->UnsnapItem();
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                       uiflow::Payload::Of(slot->CurrentSkin()));
}

// Moves the worn look from the last card to this one, then tells the service. Equipping the card
// already worn skips the first step, as it would otherwise be taken off and put on again.
// SelectSkin comes through here too, so the overlay may have nothing lifted.
void SkinCollectionMenu::OnClickEquip(SkinShopSlotBehaviour* slot) {
    if (!slot || !slot->CurrentSkin()) return;
    if (SkinShopSlotBehaviour* last = _lastSelected.Get(); last && last != slot) last->Equip(false);
    slot->Equip(true);
    slot->ToggleNotification(false);
    if (SkinService* skins = SkinService::Instance()) skins->SetSkin(slot->CurrentSkin());
    ForgetNotified(*slot->CurrentSkin());
    RedDotBadges::RefreshBar();
    _lastSelected = slot;
    // The card goes back into the list, worn.
    if (SelectedItemUI* selected = selectedItemUI.Get()) selected->UnsnapItem();
}

// The first match wins: the trophy road, then the black market, then the special offers. A skin on
// sale in both shop places thus gets the black market popup. With no shop running, the two shop
// checks are passed over.
uiflow::UIIds SkinCollectionMenu::RedirectPopupOf(const SkinDto& skin) {
    const ShopManager* shop = RunningManager<ShopManager>();
    SkinService* skins = SkinService::Instance();
    if (skins && skins->IsUnlockedOnTrophyRoad(skin.SkinId()))
        return uiflow::UIIds::UnlockInTrophyRoadPopup;
    if (shop && shop->IsSkinAvailableInBlackMarket(skin.SkinId()))
        return uiflow::UIIds::UnlockInBlackMarketPopup;
    if (shop && shop->IsSkinAvailableInSpecialOffer(skin.SkinId()))
        return uiflow::UIIds::UnlockInSpecialOffersPopup;
    return uiflow::UIIds::RedirectionPopup;
}

void SkinCollectionMenu::OnClickNotOwned(SkinShopSlotBehaviour* slot) {
    if (!slot || !slot->CurrentSkin()) return;
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIAppearSound();
    // A skin found in one place gets the popup of that place; any other the item's
    // redirection, which says it is still to be found.
    uiflow::UIFlowManager::OpenElement(RedirectPopupOf(*slot->CurrentSkin()),
                                       uiflow::Payload::Of(slot->CurrentSkin()));
}

void SkinCollectionMenu::SelectSkin(const SkinPtr& skin) {
    if (!skin) return;
    if (SkinShopSlotBehaviour* slot = SlotOf(*skin)) OnClickEquip(slot);
}

// Most optional references are tested at each use, so a page may leave out the overlay, the
// bouncer, the empty text or the close button. The names are plain strings and do not follow when
// a member is renamed.
REGISTER_TYPE(SkinCollectionMenu, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    using M = SkinCollectionMenu;
    type.FullName("Game.Skins.SkinCollectionMenu");
    type.Field("slotTemplate", &M::slotTemplate);
    type.Field("selectedItemUI", &M::selectedItemUI, FieldFlags::Optional);
    type.Field("scrollRect", &M::scrollRect);
    type.Field("scrollViewElementBouncer", &M::scrollViewElementBouncer, FieldFlags::Optional);
    type.Field("collectionCategoryHolder", &M::collectionCategoryHolder);
    type.Field("collectionCategoryUIPrefab", &M::collectionCategoryUIPrefab);
    type.Field("hofButton", &M::hofButton, FieldFlags::Optional);
    type.Field("noSkinText", &M::noSkinText, FieldFlags::Optional);
    type.Field("closeButton", &M::closeButton, FieldFlags::Optional);
}

}  // namespace game
