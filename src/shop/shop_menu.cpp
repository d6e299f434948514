/*
 * Builds the shop page's cards from the shop catalogue, the black market deals and the rolling
 * special offers, and routes a purchase either straight to the shop manager or through a
 * confirmation popup first. Awake subscribes to the managers and builds the cards; after that,
 * events refresh them and a routine rewrites the countdown texts. Opening or updating the page
 * brings a payload that picks the category or offer to scroll to. An activated offer can also
 * queue its id, from which the home page hook picks one popup when the spacing timer allows. The
 * pending confirmation and the chosen popup offer are single members, so a newer one replaces the
 * older. A small button component opens the page at its own category.
 */
#include "shop/shop_menu.h"

#include <chrono>

#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/behaviour_locator.h"
#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/unicode.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/offers/rolling_offers.h"
#include "events/rolling/rolling_item.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "services/logging/zem_log.h"
#include "shop/popup_purchase.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_card.h"
#include "shop/shop_events.h"
#include "shop/shop_manager.h"
#include "shop/special_offer_card.h"
#include "shop/special_offer_popup.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/components/ui_flow_scrollable_element.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/navbar/feature_unlock_trophies.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using PriceType = PurchasePrice::PriceType;
using State = UIFlowManager::State;
using pellwick::logging::ZemLog;

namespace {

// The id is appended to a fixed prefix, so an offer gets a card of its own as soon as an asset
// exists at that address. InstantiateOfferCard uses the shared template when there is none.
std::string SpecialOfferPopupAddress(const std::string& offerId) {
    return std::string(SpecialOfferPopup::OFFER_CARD_ADDRESS_PREFIX) + offerId;
}

// Puts a freshly made card at its parent's origin with no rotation and unit scale, so the
// placement saved in its asset does not shift it inside the section.
void ResetPlacement(engine::SceneObject& object) {
    engine::Transform& transform = object.GetTransform();
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalRotation({1, 0, 0, 0});
    transform.SetLocalScale({1, 1, 1});
}

// Yields 1 or 0, not a number of cards: three free cards still give 1. Without a page the result
// is 0.
int32_t CountFreeOffers() {
    const ShopMenu* page = BehaviourLocator::Get<ShopMenu>();
    return page && page->HasFreeOffer() ? 1 : 0;
}

int32_t CountNewOffers() {
    const ShopMenu* page = BehaviourLocator::Get<ShopMenu>();
    return page && page->HasNewOffer() ? 1 : 0;
}

/// A special offer that pops up by itself as the player comes back to the home page, stacked
/// over it; the shop page chooses which and when.
bool OfferSpecialOffer() {
    ShopMenu* page = BehaviourLocator::Get<ShopMenu>();
    if (!page || !page->OnEnterMainMenu(int(uiflow::OpenType::STACK))) return false;
    // The stamp is set only after the page has taken an offer; a refusal returns earlier and
    // leaves the popup chain as it was.
    uiflow::PopupChain::StampPopup();
    return true;
}

/// Opens the purchase popup `id` on `open`, whose confirmation goes to the page's
/// `ConfirmPurchase` while the page lives.
void AskToConfirm(ShopMenu& page, UIIds id, PopupPurchase::OpenParam open) {
    // The popup keeps the callback and may outlast the page, so the page is held by a reference
    // that is tested at the moment of confirmation.
    const engine::Ref<ShopMenu> self(&page);
    open.confirmPurchase = [self] {
        if (self) self->ConfirmPurchase();
    };
    UIFlowManager::OpenElement(id, Payload::Of(std::move(open)));
}

}  // namespace

// These hooks are registered at namespace scope, independently of any page instance, so they are
// free functions that look the page up on every call.
QUORVANE_BADGE_COUNT(FreeOffers, &CountFreeOffers);
QUORVANE_BADGE_COUNT(NewOffers, &CountNewOffers);
QUORVANE_HOME_POPUP(Last, 100, "special offer", &OfferSpecialOffer);

// ---- creation -----------------------------------------------------------------------------

void ShopMenu::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    // The offer rows must be in place before any offer card is made: ParamsFor copies them into
    // the card's parameters and OnActivateSpecialOffer reads from them whether an offer may pop
    // up. An offer without a row never enters the popup queue.
    if (const auto data = gamedata::GameDataLoader::GetGameData())
        _specialOfferConfig = data->SpecialOfferConfig().SpecialOffers();
    BehaviourLocator::Register(*this);
    // _listening keeps the handlers from being added twice and tells OnDestroy whether there is
    // anything to remove.
    if (ShopManager* shop = Shop(); shop && !_listening) {
        shop->onShopRefresh.Add(this, &ShopMenu::OnShopRefresh);
        // One event has two handlers because the two kinds of card refresh differently: catalogue
        // cards are updated in place, while black market cards are released and built again from
        // the current deals.
        shop->onShopRefresh.Add(this, &ShopMenu::OnBlackMarketRefresh);
        shop->onActivation.Add(this, &ShopMenu::ShowActivation);
        _listening = true;
    }
    if (events::RollingOffersItemsManager* rolling = RollingOffers()) {
        rolling->onRollingOfferActivated.Add(this, &ShopMenu::OnActivateSpecialOffer);
        rolling->onRollingOfferDeactivated.Add(this, &ShopMenu::OnDeactivateSpecialOffer);
    }
    if (_onsuccessfulPurchaseEvent)
        _onsuccessfulPurchaseEvent->AddListener(
            BuyEvent::Handler(this, &ShopMenu::OnSuccessfulTransaction));
    BuildShopCards();
    HideEmptyCategories();
    BuildBlackMarketCards();
    // Making the offer cards awaits asset loading and can go on after Awake returns, so the task
    // is kept in a member. Code that looks up an offer card must therefore cope with one that is
    // not there yet.
    _creatingCards = CreateSpecialOfferCards();
    if (Timer* spacing = _timeBetweenPopupDisplay.Get()) {
        // From the epoch: the first offer popup needs no spacing.
        spacing->SetStartTime(0);
        spacing->StartTimer(false);
    }
    // The shop may already be active by now, so the locked state is set once here instead of
    // waiting for an activation event.
    ShowActivation();
    if (!_updateRoutine.IsRunning()) _updateRoutine = TimerRoutine();
    UIFlowManager::AddListener(State::Update, UIIds::ShopPage,
                               uiflow::CallbackDelegate(this, &ShopMenu::OnUIFlowUpdate));
}

// Undoes the subscriptions of Awake. It reads the cached managers directly instead of calling
// Shop() or RollingOffers(), so that teardown does not look up a manager that was never used.
void ShopMenu::OnDestroy() {
    if (ShopManager* shop = _lazyShopManager.Get(); shop && _listening) {
        shop->onShopRefresh.Remove(this, &ShopMenu::OnShopRefresh);
        shop->onShopRefresh.Remove(this, &ShopMenu::OnBlackMarketRefresh);
        shop->onActivation.Remove(this, &ShopMenu::ShowActivation);
    }
    _listening = false;
    if (events::RollingOffersItemsManager* rolling = _rollingOffers.Get()) {
        rolling->onRollingOfferActivated.Remove(this, &ShopMenu::OnActivateSpecialOffer);
        rolling->onRollingOfferDeactivated.Remove(this, &ShopMenu::OnDeactivateSpecialOffer);
    }
    if (_onsuccessfulPurchaseEvent)
        _onsuccessfulPurchaseEvent->RemoveListener(
            BuyEvent::Handler(this, &ShopMenu::OnSuccessfulTransaction));
    // The listener is removed only while the UI flow still has its configurations.
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveListener(State::Update, UIIds::ShopPage,
                                      uiflow::CallbackDelegate(this, &ShopMenu::OnUIFlowUpdate));
    uiflow::AUIFlowBehaviour::OnDestroy();
}

// Looks the manager up on first use and caches it. While there is no game manager the result is
// null and the next call tries again, so callers test the result.
ShopManager* ShopMenu::Shop() {
    if (!_lazyShopManager) {
        if (GameManager* game = GameManager::Instance())
            _lazyShopManager = game->GetManager<ShopManager>();
    }
    return _lazyShopManager.Get();
}

// The match is exact and case-sensitive: "Gems" gives Categories::Gems, while "gems" gives no
// value. Callers treat a missing value as an unknown category and not as Top.
std::optional<ShopMenu::Categories> ShopMenu::ParseCategory(const std::string& name) {
    static constexpr std::pair<const char*, Categories> names[] = {
        {"Top", Categories::Top},
        {"Gems", Categories::Gems},
        {"Gold", Categories::Gold},
        {"Tickets", Categories::Tickets},
        {"Chests", Categories::Chests},
        {"BoostPacks", Categories::BoostPacks},
        {"BlackMarket", Categories::BlackMarket}};
    for (const auto& [text, category] : names) {
        if (name == text) return category;
    }
    return std::nullopt;
}

// Tells two cases apart. An unknown name gives null, and BuildShopCards then skips the category
// with a warning; a known category without an entry of its own falls back to the default parent.
// The first matching entry decides.
engine::Transform* ShopMenu::GetParentByCategory(const std::string& name) const {
    const auto category = ParseCategory(name);
    if (!category) return nullptr;
    for (const ShopCategoryByName& entry : _shopCategoryByNames) {
        if (entry.shopCategory == *category) return entry.categoryParent.Get();
    }
    return _defaultParent.Get();
}

// Makes a card for each catalogue row, under the container of its category. It appends to
// _allShopCards without clearing it, so a second call would double the cards; later changes go
// through OnShopRefresh instead.
void ShopMenu::BuildShopCards() {
    ShopManager* shop = Shop();
    if (!shop || _shopCardTemplate.empty()) return;
    for (const auto& [category, items] : shop->ShopItemsByCategory()) {
        engine::Transform* parent = GetParentByCategory(category);
        if (!parent) {
            pellwick::logging::ZemLog::Warning(LOG_EMITTER,
                                               "No section for the category " + category);
            continue;
        }
        for (const gamedata::SerializedShopItem& item : items) {
            engine::SceneObject& object =
                engine::Addressables::Instantiate(_shopCardTemplate, parent);
            auto* card = object.GetComponent<ShopCard>();
            if (!card) continue;
            _allShopCards.emplace_back(card);
            ResetPlacement(object);
            // Worked out once per row and captured by the callback, so a tap needs no second
            // lookup. Chests take another route because TryPurchaseChest asks for confirmation on
            // more price types and opens a different popup.
            const bool chest = engine::ContainsIgnoreCase(item.CATEGORY, "Chests");
            const engine::Ref<ShopMenu> self(this);
            card->Init(
                item,
                [self, chest](const gamedata::SerializedShopItem& row,
                              InventoryAnalyticsParams params,
                              pellwick::iap::IAPPurchaseDataPtr data) {
                    // The card can call back after the page is gone; the purchase is then dropped.
                    if (!self) return;
                    if (chest) {
                        self->TryPurchaseChest(row, std::move(params), std::move(data));
                    } else {
                        self->TryPurchase(row, std::move(params), std::move(data));
                    }
                },
                LOCATION_ANALYTICS_SHOP);
        }
    }
}

// Hides the section around a category's container, header included, when the catalogue has no
// items for it. Only entries that ask for it are touched. Without a shop manager these all count
// as empty. Nothing here shows a section again, so it relies on the catalogue as it stands during
// Awake.
void ShopMenu::HideEmptyCategories() {
    ShopManager* shop = Shop();
    for (const ShopCategoryByName& entry : _shopCategoryByNames) {
        if (!entry.deactivateOnEmptyCategory || !entry.categoryParent) continue;
        bool empty = true;
        if (shop) {
            for (const auto& [category, items] : shop->ShopItemsByCategory()) {
                // A catalogue name that does not parse gives an empty optional, which equals no
                // category, so unknown names never keep a section visible.
                if (ParseCategory(category) == entry.shopCategory && !items.empty()) empty = false;
            }
        }
        if (!empty) continue;
        if (engine::Transform* section = entry.categoryParent->Parent())
            section->GetSceneObject().SetActive(false);
    }
}

// Makes a card for each current deal. The caller must have emptied the old list first, as
// OnBlackMarketRefresh does, because new cards are appended.
void ShopMenu::BuildBlackMarketCards() {
    ShopManager* shop = Shop();
    if (!shop || _shopCardTemplate.empty() || !_blackmarketParent) return;
    const std::string& id = shop->BlackMarketId();
    // A market is special when its id is not empty and contains neither of the two standard ids.
    // The test is for a substring, so an id that merely extends a standard one still counts as
    // standard and gets no theme.
    const bool special = !id.empty() && id.find(EARLY_BLACK_MARKET_ID) == std::string::npos &&
                         id.find(DEFINITIVE_BLACK_MARKET_ID) == std::string::npos;
    uiflow::GraphicUITheme* theme = nullptr;
    if (special) {
        // The first entry listing this exact id supplies the theme. With no match it stays null
        // and the cards are initialised without one.
        for (const BlackMarketShopCardTheme& entry : blackMarketShopCardThemes) {
            if (std::find(entry.blackMarketIds.begin(), entry.blackMarketIds.end(), id) !=
                entry.blackMarketIds.end()) {
                theme = entry.shopCardUITheme.Get();
                break;
            }
        }
    }
    int index = 0;
    for (const BlackMarketOffer& offer : shop->BlackMarketOffers().Offers()) {
        engine::SceneObject& object =
            engine::Addressables::Instantiate(_shopCardTemplate, _blackmarketParent.Get());
        auto* card = object.GetComponent<ShopCard>();
        if (!card) continue;
        _allBlackmarketCards.emplace_back(card);
        ResetPlacement(object);
        const engine::Ref<ShopMenu> self(this);
        // Only the first three deals wear a special market's theme.
        card->Init(
            offer,
            [self](const BlackMarketOffer& deal, InventoryAnalyticsParams params) {
                if (self) self->TryPurchaseBlackMarket(deal, std::move(params));
            },
            LOCATION_ANALYTICS_SHOP, index < 3 ? theme : nullptr);
        // Reached only for objects that really hold a ShopCard, so the index counts cards and not
        // deals. With five cards, indexes 0, 1 and 2 receive the theme and 3 and 4 receive null.
        ++index;
    }
}

// The cards came from Addressables::Instantiate, so they are handed back through Addressables
// rather than destroyed directly. Clearing the list afterwards keeps HasFreeOffer and the update
// loops from walking over released cards.
void ShopMenu::ClearBlackMarketCards() {
    for (const auto& card : _allBlackmarketCards) {
        if (card) engine::Addressables::ReleaseInstance(card->GetSceneObject());
    }
    _allBlackmarketCards.clear();
}

// ---- refreshes ----------------------------------------------------------------------------

void ShopMenu::OnShopRefresh() {
    for (const auto& card : _allShopCards) {
        if (card) card->UpdateInfo();
    }
}

// The old cards must go before the new ones are built, since both use the same list and the same
// container.
void ShopMenu::OnBlackMarketRefresh() {
    ClearBlackMarketCards();
    BuildBlackMarketCards();
    ShowActivation();
}

// Refreshes both kinds of card after a purchase, whichever one was bought. The frame comparison
// ties the kept scroll position to this purchase: if OnClose recorded frame 1200 and the handler
// also runs in frame 1200, the place is kept; in frame 1201 it is not.
void ShopMenu::OnSuccessfulTransaction() {
    // The grant has just opened the reward page over the page: coming back, the list stays
    // where the player bought.
    if (_closedOnFrame == engine::Clock::FrameCount() &&
        !UIFlowManager::IsOpened(UIIds::ShopPage) && _scrollableElement) {
        _scrollableElement->KeepPlaceAtNextOpen();
        // Tells the next OnOpen to ignore its payload, which would otherwise scroll the list away
        // from the place just kept.
        _backFromPurchase = true;
    }
    for (const auto& card : _allBlackmarketCards) {
        if (card) card->UpdateInfo();
    }
    for (const auto& card : _allShopCards) {
        if (card) card->UpdateInfo();
    }
}

void ShopMenu::OnOpen(const Payload& payload) {
    ShowActivation();
    for (const auto& card : _allShopCards) {
        if (card) card->Open();
    }
    // Black market cards are opened like the catalogue ones, but offer cards also receive the
    // payload that opened the page.
    for (const auto& card : _allBlackmarketCards) {
        if (card) card->Open();
    }
    for (const auto& [id, card] : _allSpecialOfferCards) {
        if (card) card->ForceOnOpen(payload);
    }
    if (!_backFromPurchase) HandlePayload(payload);
    // Cleared whether or not it was used, so the flag affects one opening only and the following
    // one scrolls by its payload again.
    _backFromPurchase = false;
    ReorganizeOffers();
    // Fills the countdowns at once; otherwise they could show old values until the routine's next
    // turn.
    UpdateTimers();
}

// Records the frame for OnSuccessfulTransaction and drops the notification marks that
// OnOfferInstantiated put on the offer cards, so they do not outlast a visit to the page.
void ShopMenu::OnClose(const Payload&) {
    _closedOnFrame = engine::Clock::FrameCount();
    for (const auto& [id, card] : _allSpecialOfferCards) {
        if (card) card->ShowNotif(false);
    }
}

// An update only moves the scroll position. The cards are not opened again and the offers keep
// their order, unlike in OnOpen.
void ShopMenu::OnUIFlowUpdate(const Payload& payload) { HandlePayload(payload); }

// Accepts a category, a rolling offer or a category name, tried in that order, and the first type
// that fits ends the search. Any other payload, or a name that does not parse, leaves the scroll
// position alone. UIShopButton sends a name and so arrives at the last branch.
void ShopMenu::HandlePayload(const Payload& payload) {
    if (const auto* category = payload.TryAs<Categories>()) {
        HandleCategory(*category);
        return;
    }
    if (const auto* offer = payload.TryAs<std::shared_ptr<events::RollingOfferItem>>()) {
        if (*offer) SnapToOffer(**offer);
        return;
    }
    // Covers a payload that shares the offer itself, where the branch above covers one that holds
    // a shared pointer as its value.
    if (const auto offer = payload.TryShare<events::RollingOfferItem>()) {
        SnapToOffer(*offer);
        return;
    }
    if (const auto* text = payload.TryAs<std::string>()) {
        if (const auto category = ParseCategory(*text)) HandleCategory(*category);
    }
}

// Top stands for the start of the list and not for a section, so it goes to the scroll element's
// reset value instead of searching for a container.
void ShopMenu::HandleCategory(Categories category) {
    if (category == Categories::Top) {
        if (_scrollableElement) _scrollableElement->ResetToResetValue();
        return;
    }
    SnapToCategory(category);
}

// The target is chosen from the weakest source to the strongest: the default parent, then the
// black market container, then an explicit entry for the category. So a BlackMarket entry with a
// container wins over _blackmarketParent, and a category without an entry ends at the default
// parent.
void ShopMenu::SnapToCategory(Categories category) {
    if (!_scrollableElement) return;
    engine::Transform* parent = _defaultParent.Get();
    if (category == Categories::BlackMarket && _blackmarketParent)
        parent = _blackmarketParent.Get();
    for (const ShopCategoryByName& entry : _shopCategoryByNames) {
        if (entry.shopCategory == category && entry.categoryParent) {
            parent = entry.categoryParent.Get();
            break;
        }
    }
    if (!parent) return;
    // The section holding the container, so that its header shows too.
    engine::Transform* section = parent->Parent() ? parent->Parent() : parent;
    if (auto* rect = section->GetSceneObject().GetComponent<engine::ui::RectTransform>())
        _scrollableElement->SnapToElement(rect, true);
}

// Shows either the locked notice or the shop's content, never both. A missing shop manager counts
// as locked. The notice text is rebuilt only while locked, as nobody sees it otherwise.
void ShopMenu::ShowActivation() {
    ShopManager* shop = Shop();
    const bool activated = shop && shop->IsActivated();
    if (_lockedInfo) {
        _lockedInfo->SetActive(!activated);
        // The trophies at which the trophy road opens the shop.
        if (auto* line = _lockedInfo->GetComponent<engine::ui::Text>(); line && !activated)
            line->SetText(uiflow::Localize::TranslateSingleXParam(
                LOCKED_TERM, std::to_string(uiflow::FeatureUnlockTrophies::Of(UNLOCK_FEATURE))));
    }
    if (_shopRoot) _shopRoot->SetActive(activated);
}

// Rewrites every countdown of the page. It is called by the routine and by OnOpen, and does
// nothing while the shop manager reports that timers need no update.
void ShopMenu::UpdateTimers() {
    ShopManager* shop = Shop();
    if (!shop || !shop->ShouldUpdateTimers()) return;
    Timer* timer = shop->TimerToMidnight();
    // Clamped so that a timer already past its end shows zero: a remainder of -3 becomes 0. A
    // missing timer also counts as 0 here.
    const int32_t left = timer ? std::max(0, timer->TimeLeft()) : 0;
    const std::string full = TimeManager::FormatTimeFull(left, false, false);
    if (_blackMarketTimeLeftText && UIFlowManager::IsOpened(UIIds::ShopPage))
        _blackMarketTimeLeftText->SetText(
            uiflow::Localize::TranslateSingleXParam("NEXT_DEALS_IN", full));
    if (events::RollingOffersItemsManager* rolling = RollingOffers()) {
        for (const auto& offer : rolling->AllOffers()) {
            // An offer may have no card, either because its asset is still loading or because it
            // was not in progress when the cards were made. Offers that have not started are left
            // out too.
            const auto card = _allSpecialOfferCards.find(offer->Id());
            if (card != _allSpecialOfferCards.end() && card->second && offer->IsStarted())
                card->second->UpdateTime();
        }
    }
    for (const auto& label : _allTimersToMidnightText) {
        // Without a timer these labels are blanked instead of showing a zero countdown.
        if (label) label->SetText(timer ? full : std::string());
    }
}

engine::Routine ShopMenu::TimerRoutine() {
    while (true) {
        // Updating comes before waiting, so the first texts do not take a whole period to appear.
        UpdateTimers();
        // Real time: the countdown goes on while a popup holds the game clock.
        co_await engine::WaitRealtime(std::chrono::duration<double>(UPDATE_PERIOD));
    }
}

// ---- queries ------------------------------------------------------------------------------

bool ShopMenu::HasFreeOffer() const {
    for (const auto& card : _allShopCards) {
        if (card && card->IsFree()) return true;
    }
    // Black market cards count as free offers as well; special offers do not take part in this
    // badge.
    for (const auto& card : _allBlackmarketCards) {
        if (card && card->IsFree()) return true;
    }
    return false;
}

bool ShopMenu::HasNewOffer() const {
    for (const auto& [id, card] : _allSpecialOfferCards) {
        if (card && card->IsNew()) return true;
    }
    return false;
}

// Reads each card's own active flag, not its state in the hierarchy. A card inside a hidden page
// or section therefore still counts, which OnDeactivateSpecialOffer needs when it decides whether
// the section can be hidden.
bool ShopMenu::HasActiveSpecialOffer() const {
    for (const auto& [id, card] : _allSpecialOfferCards) {
        if (card && card->GetSceneObject().ActiveSelf()) return true;
    }
    return false;
}

bool ShopMenu::OnEnterMainMenu(int openType) {
    if (!_rollingItemsManagerController) {
        if (GameManager* game = GameManager::Instance())
            _rollingItemsManagerController =
                game->GetManager<events::RollingItemsManagerController>();
    }
    // The rolling items are brought up to date before the queue is read, so an offer activated by
    // this update can still be considered in the same call.
    if (auto* controller = _rollingItemsManagerController.Get()) controller->ForceParserUpdate();
    if (auto* bus = events::GameBus()) bus->DispatchEvent(OnShopMenuRefreshed{});
    if (_newSpecialOfferToPopup.empty()) return false;
    events::RollingOffersItemsManager* rolling = RollingOffers();
    if (!rolling) return false;
    std::vector<std::shared_ptr<events::RollingOfferItem>> queued;
    // Ids whose offer can no longer be found are left out of this local list only. The member
    // queue keeps them until their offer is deactivated.
    for (const std::string& id : _newSpecialOfferToPopup) {
        if (auto offer = rolling->Get(id)) queued.push_back(std::move(offer));
    }
    if (queued.empty()) return false;
    // The front of the sorted list is the one offer to show. The sort is stable, so offers that
    // compare as equal keep the order in which they were queued.
    engine::StableSort(queued, [](const auto& a, const auto& b) { return a->CompareTo(*b); });
    bool neverShown = false;
    for (const auto& offer : queued) {
        // One offer with a count of 0 anywhere in the queue is enough: with counts of 2 and 0 the
        // spacing is skipped, with 2 and 1 it applies.
        if (offer->CurrentPopupShownCount() == 0) neverShown = true;
    }
    _popUpToShowOfferItem = queued.front();
    // With the tournament page open the call gives up before touching the spacing timer, so the
    // wait is not restarted for a popup that was not shown.
    if (UIFlowManager::IsOpened(UIIds::TournamentDivisionsPage)) return false;
    // An offer never shown as a popup in its occurrence skips the spacing.
    Timer* spacing = _timeBetweenPopupDisplay.Get();
    if (!neverShown && spacing && !spacing->IsFinished()) return false;
    if (spacing) {
        // The wait starts again from this popup, including when a never shown offer was let
        // through early.
        spacing->SetTimer();
        spacing->StartTimer(true);
    }
    const std::shared_ptr<events::RollingOfferItem> shown = _popUpToShowOfferItem;
    shown->PopupShown();
    OpenSpecialOfferParams params;
    if (TryGetSpecialOfferParams(params) && params.rollingOfferItem &&
        params.rollingOfferItem->IsValid())
        UIFlowManager::OpenElement(UIIds::SpecialOfferPopup, Payload::Of(std::move(params)),
                                   uiflow::OpenType(openType));
    return true;
}

// ---- special offers -----------------------------------------------------------------------

events::RollingOffersItemsManager* ShopMenu::RollingOffers() {
    // Cached on first success, like the shop manager. A null result is not remembered, so a
    // manager created later is still found.
    if (!_rollingOffers) {
        if (auto* rolling = events::RollingOffersItemsManager::Instance()) _rollingOffers = rolling;
    }
    return _rollingOffers.Get();
}

// Bundles what a card or popup needs to show an offer and buy it. The location string separates
// purchases from the shop page, the automatic popup and the widget in analytics.
ShopMenu::OpenSpecialOfferParams ShopMenu::ParamsFor(
    std::shared_ptr<events::RollingOfferItem> offer, const std::string& location) {
    OpenSpecialOfferParams params;
    // The row is looked up before the offer is moved into the parameters; after the move, offer is
    // null and its id could not be read. Without a row, params.data keeps its default.
    if (const auto row = _specialOfferConfig.find(offer->Id()); row != _specialOfferConfig.end())
        params.data = row->second;
    params.rollingOfferItem = std::move(offer);
    const engine::Ref<ShopMenu> self(this);
    params.tryPurchaseAction = [self](std::shared_ptr<events::RollingOfferItem> item,
                                      InventoryAnalyticsParams analytics,
                                      pellwick::iap::IAPPurchaseDataPtr data) {
        if (self)
            self->TryPurchaseSpecialOffer(std::move(item), std::move(analytics), std::move(data));
    };
    params.locationString = location;
    return params;
}

// The task belongs to the page (its first argument) and ends with it.
engine::Task<void> ShopMenu::CreateSpecialOfferCards() {
    events::RollingOffersItemsManager* rolling = RollingOffers();
    if (!rolling) co_return;
    // A copy of the list, because the loop below suspends while assets load and the manager's own
    // list may change in the meantime.
    const events::RollingOffersItemsManager::OfferList offers = rolling->AllOffers();
    // Awaiting each card in turn makes them one after another in the manager's order. The last
    // argument leaves out offers that are not in progress.
    for (const auto& offer : offers) co_await CreateSpecialOfferCard(offer, nullptr, true);
}

// Makes, registers and initialises the card of one offer. Awake passes checkAvailability as true
// to skip idle offers; an activation passes false because the event itself is the reason for the
// card. The callback runs only if this call's card was kept.
engine::Task<void> ShopMenu::CreateSpecialOfferCard(
    std::shared_ptr<events::RollingOfferItem> offer,
    std::function<void(std::shared_ptr<events::RollingOfferItem>)> onInstantiated,
    bool checkAvailability) {
    if (!offer) co_return;
    if (checkAvailability && !offer->IsInProgress()) co_return;
    const engine::Ref<SpecialOfferCard> card = co_await InstantiateOfferCard(offer->Id());
    if (!card) co_return;
    // While the asset was loading, another call may have registered a card for the same offer. For
    // instance, Awake's loop and an activation event can both start on one id: the first to finish
    // stays in the map and the second card is destroyed here.
    if (!_allSpecialOfferCards.emplace(offer->Id(), card).second) {
        engine::Object::Destroy(&card->GetSceneObject());
        co_return;
    }
    engine::SceneObject& object = card->GetSceneObject();
    object.SetName(offer->Id());
    ResetPlacement(object);
    OpenSpecialOfferParams params = ParamsFor(offer, LOCATION_ANALYTICS_SHOP);
    params.specialOfferCard = card;
    card->Init(params);
    // Cards start hidden. OnOfferInstantiated is the one place that shows them, after checking
    // that the offer is valid and available.
    object.SetActive(false);
    // The card is already in the map at this point, so the call goes on to show it instead of
    // starting another creation.
    if (offer->IsAvailable() && (offer->Active() || IsDisplayed(*offer)))
        OnActivateSpecialOffer(*offer);
    if (onInstantiated) onInstantiated(offer);
    // OnOpen has already gone through its cards if the page is open, so a card that arrives late
    // is opened here.
    if (UIFlowManager::IsOpened(UIIds::ShopPage)) card->ForceOnOpen({});
}

// The id is taken by value because the coroutine can outlive the caller's string across the wait.
// An asset at the offer's own address is tried first, then the shared template; without a template
// the result is an empty reference, which the caller tests.
engine::Task<engine::Ref<SpecialOfferCard>> ShopMenu::InstantiateOfferCard(std::string offerId) {
    engine::Transform* parent = _specialOfferParent.Get();
    const std::string address = SpecialOfferPopupAddress(offerId);
    if (engine::AssetDatabase::FileOf(address)) {
        const engine::Ref<engine::SceneObject> made =
            co_await engine::Addressables::InstantiateAsync(address, engine::Ref(parent));
        if (made) {
            if (auto* card = made->GetComponent<SpecialOfferCard>()) co_return engine::Ref(card);
            // The asset loaded but holds no offer card, so the object is discarded before falling
            // back to the template.
            engine::Object::Destroy(made.Get());
        }
    }
    if (_specialOfferCardTemplate.empty()) co_return engine::Ref<SpecialOfferCard>();
    engine::SceneObject& made =
        engine::Addressables::Instantiate(_specialOfferCardTemplate, parent);
    co_return engine::Ref<SpecialOfferCard>(made.GetComponent<SpecialOfferCard>());
}

bool ShopMenu::IsDisplayed(const events::RollingOfferItem& offer) {
    // The rolling offers announce an offer resumed from an earlier session as activated without
    // raising its active flag; a page made after that announcement finds it among the shown.
    events::RollingOffersItemsManager* rolling = RollingOffers();
    if (!rolling) return false;
    for (const auto& shown : rolling->DisplayedRollingItems()) {
        // Compares the objects themselves and not their ids, so only this very offer instance
        // counts as displayed.
        if (shown.get() == &offer) return true;
    }
    return false;
}

// The event brings a plain reference, while the card and its callbacks need shared ownership, so
// the offer is fetched again from the manager by id. It is queued for a popup if its row asks for
// one, it is available and its id is not queued yet; its card is then shown or created.
void ShopMenu::OnActivateSpecialOffer(events::RollingOfferItem& activated) {
    events::RollingOffersItemsManager* rolling = RollingOffers();
    std::shared_ptr<events::RollingOfferItem> offer =
        rolling ? rolling->Get(activated.Id()) : nullptr;
    if (!offer) return;
    const auto row = _specialOfferConfig.find(offer->Id());
    if (row != _specialOfferConfig.end() && row->second.ShouldShowPopup() && offer->IsAvailable() &&
        std::find(_newSpecialOfferToPopup.begin(), _newSpecialOfferToPopup.end(), offer->Id()) ==
            _newSpecialOfferToPopup.end())
        _newSpecialOfferToPopup.push_back(offer->Id());
    // An entry in the map means the card exists, so it is shown at once. Otherwise showing it
    // waits for the callback of the creation below.
    if (_allSpecialOfferCards.count(offer->Id())) {
        OnOfferInstantiated(offer);
        return;
    }
    const engine::Ref<ShopMenu> self(this);
    CreateSpecialOfferCard(
        offer,
        [self](std::shared_ptr<events::RollingOfferItem> made) {
            if (self) self->OnOfferInstantiated(made);
        },
        false);
}

void ShopMenu::OnOfferInstantiated(const std::shared_ptr<events::RollingOfferItem>& offer) {
    // The rolling offers announce a running occurrence again even once the player has left its
    // requirements behind (a starter pack past the first league): such an offer is not shown.
    if (!offer || !offer->IsValid() || !offer->IsAvailable()) return;
    const auto card = _allSpecialOfferCards.find(offer->Id());
    if (card == _allSpecialOfferCards.end() || !card->second) return;
    card->second->GetSceneObject().SetActive(true);
    card->second->ShowNotif(true);
    if (_specialOfferParent) {
        // OnDeactivateSpecialOffer hides the whole section with its last active card, so it has to
        // be shown again along with the first new one.
        if (engine::Transform* section = _specialOfferParent->Parent())
            section->GetSceneObject().SetActive(true);
    }
}

void ShopMenu::OnDeactivateSpecialOffer(events::RollingOfferItem& offer) {
    const auto card = _allSpecialOfferCards.find(offer.Id());
    // The card is hidden but stays in the map, so a later activation of the same offer reuses it
    // without loading anything.
    if (card != _allSpecialOfferCards.end() && card->second)
        card->second->GetSceneObject().SetActive(false);
    // An offer that has ended must not pop up later, so its id leaves the queue here.
    std::erase(_newSpecialOfferToPopup, offer.Id());
    // This check has to follow the hiding of the card above; before it, the ending offer would
    // still count as active and the section would stay visible.
    if (_specialOfferParent && !HasActiveSpecialOffer()) {
        if (engine::Transform* section = _specialOfferParent->Parent())
            section->GetSceneObject().SetActive(false);
    }
}

// Puts the cards in the order of the manager's list, whatever order they finished loading in. The
// index advances only for existing cards: with offers A, B and C and no card for B, A gets 0 and C
// gets 1.
void ShopMenu::ReorganizeOffers() {
    events::RollingOffersItemsManager* rolling = RollingOffers();
    if (!rolling) return;
    int index = 0;
    for (const auto& offer : rolling->AllOffers()) {
        const auto card = _allSpecialOfferCards.find(offer->Id());
        if (card == _allSpecialOfferCards.end() || !card->second) continue;
        card->second->GetSceneObject().GetTransform().SetSiblingIndex(index++);
    }
}

// Scrolls to the offer's card and plays its animation afterwards. A missing or hidden card offers
// nothing to scroll to, so the list goes to the top instead.
void ShopMenu::SnapToOffer(const events::RollingOfferItem& offer) {
    const auto card = _allSpecialOfferCards.find(offer.Id());
    if (card == _allSpecialOfferCards.end() || !card->second ||
        !card->second->GetSceneObject().ActiveSelf() || !_scrollableElement) {
        HandleCategory(Categories::Top);
        return;
    }
    // The card and the handler are both in place before the scroll starts, so that even a scroll
    // that completes at once finds them.
    _snappingCard = card->second;
    _scrollableElement->onSnapToComplete.Add(this, &ShopMenu::OnScrollToEnd);
    _scrollableElement->SnapToElement(
        card->second->GetSceneObject().GetComponent<engine::ui::RectTransform>(), true);
}

void ShopMenu::OnScrollToEnd(engine::ui::RectTransform*) { OnScrollToOfferEnded(); }

void ShopMenu::OnScrollToOfferEnded() {
    // The handler serves a single scroll. If it stayed, later scrolls to a category would end here
    // as well.
    if (_scrollableElement)
        _scrollableElement->onSnapToComplete.Remove(this, &ShopMenu::OnScrollToEnd);
    // The reference is read and then cleared, so the animation plays once. The card may have been
    // destroyed during the scroll, which ends the method quietly.
    SpecialOfferCard* card = _snappingCard.Get();
    _snappingCard = {};
    if (!card) return;
    engine::animation::ClipPlayer* player =
        card->GetSceneObject().GetComponentInChildren<engine::animation::ClipPlayer>();
    if (!player) return;
    PlayOfferAnimation(engine::Ref<engine::animation::ClipPlayer>(player));
}

engine::Task<void> ShopMenu::PlayOfferAnimation(engine::Ref<engine::animation::ClipPlayer> player) {
    co_await engine::WaitSeconds(std::chrono::duration<double>(0.7));
    // The player is tested again because its card may have been destroyed during the 0.7 second
    // wait.
    if (player) player->Play();
}

// Fills the parameters of the popup to open. An offer asked for through the widget comes before
// the one chosen by OnEnterMainMenu. Either choice needs a configuration row, and on false the
// parameters are left at their defaults.
bool ShopMenu::TryGetSpecialOfferParams(OpenSpecialOfferParams& params) {
    params = OpenSpecialOfferParams();
    events::RollingOffersItemsManager* rolling = RollingOffers();
    if (!_forcedWidgetOfferId.empty()) {
        const std::string id = _forcedWidgetOfferId;
        // Copied and cleared before the checks, so a request that cannot be met is used up and
        // does not take precedence again on the next call.
        _forcedWidgetOfferId.clear();
        auto offer = rolling ? rolling->Get(id) : nullptr;
        if (!offer || !_specialOfferConfig.count(id)) return false;
        params = ParamsFor(std::move(offer), LOCATION_ANALYTICS_OFFER_POP_UP_FROM_WIDGET);
        return true;
    }
    if (_newSpecialOfferToPopup.empty() || !_popUpToShowOfferItem ||
        !_specialOfferConfig.count(_popUpToShowOfferItem->Id()))
        return false;
    params = ParamsFor(_popUpToShowOfferItem, LOCATION_ANALYTICS_OFFER_POP_UP);
    // The choice is consumed, so a second call cannot open the same popup until OnEnterMainMenu
    // chooses again.
    _popUpToShowOfferItem = nullptr;
    return true;
}

void ShopMenu::OpenSpecialOfferPopup(const std::string& offerId, bool) {
    // The id is handed over through the member, which makes TryGetSpecialOfferParams prefer it to
    // a waiting automatic popup and tag it with the widget's analytics location.
    _forcedWidgetOfferId = offerId;
    events::RollingOffersItemsManager* rolling = RollingOffers();
    if (!rolling || !rolling->Get(offerId)) return;
    OpenSpecialOfferParams params;
    if (TryGetSpecialOfferParams(params))
        UIFlowManager::OpenElement(UIIds::SpecialOfferPopup, Payload::Of(std::move(params)));
}

void ShopMenu::TryPurchaseSpecialOffer(std::shared_ptr<events::RollingOfferItem>,
                                       InventoryAnalyticsParams params,
                                       pellwick::iap::IAPPurchaseDataPtr purchaseData) {
    // An offer purchase goes straight to the shop manager, with neither the confirmation popup nor
    // the store price check used for the other cards.
    if (ShopManager* shop = Shop())
        shop->TryPurchaseFromSpecialOffer(std::move(purchaseData), std::move(params));
}

// ---- purchase routing ---------------------------------------------------------------------

void ShopMenu::ConfirmPurchase() {
    // Runs the action stored by the latest purchase attempt that needed confirmation. With none
    // stored, nothing happens.
    if (_onConfirmPurchaseAction) _onConfirmPurchaseAction();
}

// Stops a store purchase whose localised price is not there and tells the player with a flying
// text. Prices of any other type pass.
bool ShopMenu::StorePriceIsKnown(const PurchasePrice& price) {
    if (price.priceType != PriceType::IAP) return true;
    // The cast relies on the type test above: only a price tagged IAP may be read as an
    // IapPurchasePrice, so the two lines cannot change places.
    if (!static_cast<const IapPurchasePrice&>(price).PriceWithCurrencyCode.empty()) return true;
    ShopManager* shop = Shop();
    if (auto* bus = events::GameBus())
        bus->DispatchEvent(FlyingTextEvent(shop ? shop->LocalizedSomethingWentWrong() : "", ""));
    return false;
}

// Gems and gold prices are confirmed in a popup first; other types go directly to the shop
// manager, after the store price check. The routing depends on the price worked out from the row
// and not on its category.
void ShopMenu::TryPurchase(const gamedata::SerializedShopItem& item,
                           InventoryAnalyticsParams params,
                           pellwick::iap::IAPPurchaseDataPtr purchaseData) {
    ShopManager* shop = Shop();
    if (!shop) return;
    const auto price = PurchasePrice::GetPriceBy(item, "");
    const engine::Ref<ShopManager> manager(shop);
    if (price->priceType == PriceType::GEMS || price->priceType == PriceType::GOLD) {
        // The action runs later, when the popup is confirmed, so it holds copies of the row,
        // parameters and purchase data. The manager is held by a reference tested at that moment.
        _onConfirmPurchaseAction = [manager, item, params, purchaseData] {
            if (manager) manager->TryPurchaseFromShop(item, params, purchaseData);
        };
        PopupPurchase::OpenParam open;
        open.shopItem = item;
        AskToConfirm(*this, UIIds::PopupPurchase, std::move(open));
        return;
    }
    if (!StorePriceIsKnown(*price)) return;
    shop->TryPurchaseFromShop(item, std::move(params), std::move(purchaseData));
}

// Works like TryPurchase, but only free and store prices skip the confirmation. A price in some
// third currency would be bought directly there and is confirmed here.
void ShopMenu::TryPurchaseChest(const gamedata::SerializedShopItem& item,
                                InventoryAnalyticsParams params,
                                pellwick::iap::IAPPurchaseDataPtr purchaseData) {
    ShopManager* shop = Shop();
    if (!shop) return;
    const auto price = PurchasePrice::GetPriceBy(item, "");
    const engine::Ref<ShopManager> manager(shop);
    if (price->priceType != PriceType::FREE && price->priceType != PriceType::IAP) {
        _onConfirmPurchaseAction = [manager, item, params, purchaseData] {
            if (manager) manager->TryPurchaseFromShop(item, params, purchaseData);
        };
        PopupPurchase::OpenParam open;
        open.shopItem = item;
        // The chest popup also gets the reward id, which the ordinary purchase popup is opened
        // without.
        open.chestId = item.REWARD_ID;
        AskToConfirm(*this, UIIds::PopupPurchaseChest, std::move(open));
        return;
    }
    if (!StorePriceIsKnown(*price)) return;
    shop->TryPurchaseFromShop(item, std::move(params), std::move(purchaseData));
}

// Follows the rule of TryPurchase, with the price taken from the deal's loot pool item and the
// purchase made through the manager's black market call.
void ShopMenu::TryPurchaseBlackMarket(const BlackMarketOffer& offer,
                                      InventoryAnalyticsParams params) {
    ShopManager* shop = Shop();
    if (!shop) return;
    const auto price = PurchasePrice::GetPriceBy(offer.SerializedLootPoolItem(), "");
    const engine::Ref<ShopManager> manager(shop);
    if (price->priceType == PriceType::GEMS || price->priceType == PriceType::GOLD) {
        _onConfirmPurchaseAction = [manager, offer, params] {
            if (manager) manager->TryPurchaseFromBlackMarket(offer, params);
        };
        PopupPurchase::OpenParam open;
        open.blackMarketOffer = offer;
        AskToConfirm(*this, UIIds::PopupPurchase, std::move(open));
        return;
    }
    if (!StorePriceIsKnown(*price)) return;
    shop->TryPurchaseFromBlackMarket(offer, std::move(params));
}

// ---- the shop button ----------------------------------------------------------------------

void UIShopButton::Awake() {
    // A button set in the scene data wins; otherwise the one on the same object is used. With
    // neither, the component stays idle.
    if (!_button) _button = GetSceneObject().GetComponent<engine::ui::Button>();
    if (_button) _button->onClick.Add(this, &UIShopButton::OnClick);
}

void UIShopButton::OnDestroy() {
    if (_button) _button->onClick.Remove(this, &UIShopButton::OnClick);
    engine::Behaviour::OnDestroy();
}

void UIShopButton::OnClick() {
    // Popups are closed before the page opens, so that it does not come up beneath them. The shown
    // element is fetched first, because it is closed after the layer has been emptied.
    if (uiflow::UIConfig* shown =
            UIFlowManager::GetOpenedConfigOnLayer(uiflow::UILayerIds::PopupsLayer)) {
        UIFlowManager::RemoveAllElementsOnLayer(uiflow::UILayerIds::PopupsLayer);
        UIFlowManager::CloseElement(*shown);
    }
    // The category's numeric value indexes this table, so its order must follow the enumeration:
    // index 4 gives "Chests". An index of 7 or more gives "Top". The spellings must also match
    // ParseCategory, which turns the name back into a category when the page receives it.
    static constexpr const char* names[] = {"Top",    "Gems",       "Gold",       "Tickets",
                                            "Chests", "BoostPacks", "BlackMarket"};
    const auto index = size_t(_category);
    const std::string name = index < std::size(names) ? names[index] : "Top";
    UIFlowManager::OpenElement(UIIds::ShopPage, Payload::Of(name));
}

// ---- registration -------------------------------------------------------------------------

REGISTER_TYPE(ShopCategory) {
    type.FullName("Game.Shop.ShopCategory");
    // These value names are the same spellings that ParseCategory and UIShopButton use, so a
    // renamed category has to change in all three places.
    type.Value("Top", ShopCategory::Top);
    type.Value("Gems", ShopCategory::Gems);
    type.Value("Gold", ShopCategory::Gold);
    type.Value("Tickets", ShopCategory::Tickets);
    type.Value("Chests", ShopCategory::Chests);
    type.Value("BoostPacks", ShopCategory::BoostPacks);
    type.Value("BlackMarket", ShopCategory::BlackMarket);
}

REGISTER_TYPE(ShopMenu::ShopCategoryByName) {
    type.FullName("Game.Shop.ShopMenu.ShopCategoryByName");
    type.Field("shopCategory", &ShopMenu::ShopCategoryByName::shopCategory);
    type.Field("categoryParent", &ShopMenu::ShopCategoryByName::categoryParent);
    // Optional, so an entry can leave it out; HideEmptyCategories acts only on entries where it is
    // set.
    type.Field("deactivateOnEmptyCategory",
               &ShopMenu::ShopCategoryByName::deactivateOnEmptyCategory, engine::Optional);
}

REGISTER_TYPE(ShopMenu::BlackMarketShopCardTheme) {
    type.FullName("Game.Shop.BlackMarketShopCardTheme");
    // One theme can serve several markets: BuildBlackMarketCards searches this list for the
    // current id.
    type.Field("blackMarketIds", &ShopMenu::BlackMarketShopCardTheme::blackMarketIds);
    type.Field("shopCardUITheme", &ShopMenu::BlackMarketShopCardTheme::shopCardUITheme);
}

REGISTER_TYPE(ShopMenu, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.ShopMenu");
    type.Field("_onsuccessfulPurchaseEvent", &ShopMenu::_onsuccessfulPurchaseEvent,
               engine::Optional);
    type.Field("_allTimersToMidnightText", &ShopMenu::_allTimersToMidnightText, engine::Optional);
    type.Field("_scrollableElement", &ShopMenu::_scrollableElement, engine::Optional);
    type.Field("_timeBetweenPopupDisplay", &ShopMenu::_timeBetweenPopupDisplay, engine::Optional);
    // The black market container, its countdown text and the card template are the fields here
    // registered without engine::Optional. The code still tests the first two for null and the
    // template for being empty before using them.
    type.Field("_blackmarketParent", &ShopMenu::_blackmarketParent);
    type.Field("_blackMarketTimeLeftText", &ShopMenu::_blackMarketTimeLeftText);
    type.Field("blackMarketShopCardThemes", &ShopMenu::blackMarketShopCardThemes, engine::Optional);
    type.Field("_shopCardTemplate", &ShopMenu::_shopCardTemplate);
    type.Field("_defaultParent", &ShopMenu::_defaultParent, engine::Optional);
    type.Field("_shopCategoryByNames", &ShopMenu::_shopCategoryByNames, engine::Optional);
    type.Field("_specialOfferCardTemplate", &ShopMenu::_specialOfferCardTemplate, engine::Optional);
    type.Field("_specialOfferParent", &ShopMenu::_specialOfferParent, engine::Optional);
    type.Field("_lockedInfo", &ShopMenu::_lockedInfo, engine::Optional);
    type.Field("_shopRoot", &ShopMenu::_shopRoot, engine::Optional);
}

REGISTER_TYPE(UIShopButton, engine::Behaviour) {
    type.FullName("Game.Shop.UIShopButton");
    // Read by OnClick as the index of the category name to open.
    type.Field("_category", &UIShopButton::_category, engine::Optional);
    type.Field("_button", &UIShopButton::_button, engine::Optional);
}

}  // namespace game
