#include "shop/shop_menu.h"

#include <chrono>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/behaviour_locator.h"
#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/unicode.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "services/logging/zem_log.h"
#include "shop/popup_purchase.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_card.h"
#include "shop/shop_events.h"
#include "shop/shop_manager.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/components/ui_flow_scrollable_element.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using PriceType = PurchasePrice::PriceType;
using State = UIFlowManager::State;

namespace {

events::EventBus* PageBus() {
    GameManager* game = GameManager::Instance();
    auto* owner = game ? game->GetManager<events::EventBusScriptable>() : nullptr;
    return owner ? &owner->GetEventBus() : nullptr;
}

void ResetPlacement(engine::SceneObject& object) {
    engine::Transform& transform = object.GetTransform();
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalRotation({1, 0, 0, 0});
    transform.SetLocalScale({1, 1, 1});
}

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
    uiflow::PopupChain::StampPopup();
    return true;
}

}  // namespace

QUORVANE_BADGE_COUNT(FreeOffers, &CountFreeOffers);
QUORVANE_BADGE_COUNT(NewOffers, &CountNewOffers);
QUORVANE_HOME_POPUP(Last, 100, "special offer", &OfferSpecialOffer);

// ---- creation -----------------------------------------------------------------------------

void ShopMenu::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    BehaviourLocator::Register(*this);
    if (ShopManager* shop = Shop(); shop && !_listening) {
        shop->onShopRefresh.Add(this, &ShopMenu::OnShopRefresh);
        shop->onShopRefresh.Add(this, &ShopMenu::OnBlackMarketRefresh);
        shop->onActivation.Add(this, &ShopMenu::ShowActivation);
        _listening = true;
    }
    // TODO(shop): the special-offer cards (SpecialOfferCard), which the rolling offers now feed:
    // OnActivateSpecialOffer and OnDeactivateSpecialOffer on the rolling-offers
    // manager's offer-activated and offer-deactivated events.
    if (_onsuccessfulPurchaseEvent)
        _onsuccessfulPurchaseEvent->AddListener(
            BuyEvent::Handler(this, &ShopMenu::OnSuccessfulTransaction));
    BuildShopCards();
    HideEmptyCategories();
    BuildBlackMarketCards();
    // TODO(shop): build one special-offer card per rolling offer of AllOffers, in order.
    if (Timer* spacing = _timeBetweenPopupDisplay.Get()) {
        // From the epoch: the first offer popup needs no spacing.
        spacing->SetStartTime(0);
        spacing->StartTimer(false);
    }
    ShowActivation();
    if (!_updateRoutine.IsRunning()) _updateRoutine = TimerRoutine();
    UIFlowManager::AddListener(State::Update, UIIds::ShopPage,
                               uiflow::CallbackDelegate(this, &ShopMenu::OnUIFlowUpdate));
}

void ShopMenu::OnDestroy() {
    if (ShopManager* shop = _lazyShopManager.Get(); shop && _listening) {
        shop->onShopRefresh.Remove(this, &ShopMenu::OnShopRefresh);
        shop->onShopRefresh.Remove(this, &ShopMenu::OnBlackMarketRefresh);
        shop->onActivation.Remove(this, &ShopMenu::ShowActivation);
    }
    _listening = false;
    if (_onsuccessfulPurchaseEvent)
        _onsuccessfulPurchaseEvent->RemoveListener(
            BuyEvent::Handler(this, &ShopMenu::OnSuccessfulTransaction));
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveListener(State::Update, UIIds::ShopPage,
                                      uiflow::CallbackDelegate(this, &ShopMenu::OnUIFlowUpdate));
    uiflow::AUIFlowBehaviour::OnDestroy();
}

ShopManager* ShopMenu::Shop() {
    if (!_lazyShopManager) {
        if (GameManager* game = GameManager::Instance())
            _lazyShopManager = game->GetManager<ShopManager>();
    }
    return _lazyShopManager.Get();
}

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

engine::Transform* ShopMenu::GetParentByCategory(const std::string& name) const {
    const auto category = ParseCategory(name);
    if (!category) return nullptr;
    for (const ShopCategoryByName& entry : _shopCategoryByNames) {
        if (entry.shopCategory == *category) return entry.categoryParent.Get();
    }
    return _defaultParent.Get();
}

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
            const bool chest = engine::ContainsIgnoreCase(item.CATEGORY, "Chests");
            const engine::Ref<ShopMenu> self(this);
            card->Init(
                item,
                [self, chest](const gamedata::SerializedShopItem& row,
                              InventoryAnalyticsParams params,
                              pellwick::iap::IAPPurchaseDataPtr data) {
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

void ShopMenu::HideEmptyCategories() {
    ShopManager* shop = Shop();
    for (const ShopCategoryByName& entry : _shopCategoryByNames) {
        if (!entry.deactivateOnEmptyCategory || !entry.categoryParent) continue;
        bool empty = true;
        if (shop) {
            for (const auto& [category, items] : shop->ShopItemsByCategory()) {
                if (ParseCategory(category) == entry.shopCategory && !items.empty()) empty = false;
            }
        }
        if (!empty) continue;
        if (engine::Transform* section = entry.categoryParent->Parent())
            section->GetSceneObject().SetActive(false);
    }
}

void ShopMenu::BuildBlackMarketCards() {
    ShopManager* shop = Shop();
    if (!shop || _shopCardTemplate.empty() || !_blackmarketParent) return;
    const std::string& id = shop->BlackMarketId();
    const bool special = !id.empty() && id.find(EARLY_BLACK_MARKET_ID) == std::string::npos &&
                         id.find(DEFINITIVE_BLACK_MARKET_ID) == std::string::npos;
    uiflow::GraphicUITheme* theme = nullptr;
    if (special) {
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
        ++index;
    }
}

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

void ShopMenu::OnBlackMarketRefresh() {
    ClearBlackMarketCards();
    BuildBlackMarketCards();
    ShowActivation();
}

void ShopMenu::OnSuccessfulTransaction() {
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
    for (const auto& card : _allBlackmarketCards) {
        if (card) card->Open();
    }
    // TODO(shop): ForceOnOpen of every special-offer card, then ReorganizeOffers in the
    // rolling-offers manager's order.
    HandlePayload(payload);
    UpdateTimers();
}

void ShopMenu::OnClose(const Payload&) {
    // TODO(shop): ShowNotif(false) on every special-offer card: their offers are seen.
}

void ShopMenu::OnUIFlowUpdate(const Payload& payload) { HandlePayload(payload); }

void ShopMenu::HandlePayload(const Payload& payload) {
    if (const auto* category = payload.TryAs<Categories>()) {
        HandleCategory(*category);
        return;
    }
    // TODO(shop): a RollingOfferItem payload snaps to its card when the card is shown, and
    // plays its animation 0.7 seconds after; a hidden card resets the scroll as "Top" does.
    if (const auto* text = payload.TryAs<std::string>()) {
        if (const auto category = ParseCategory(*text)) HandleCategory(*category);
    }
}

void ShopMenu::HandleCategory(Categories category) {
    if (category == Categories::Top) {
        if (_scrollableElement) _scrollableElement->ResetToResetValue();
        return;
    }
    SnapToCategory(category);
}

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

void ShopMenu::ShowActivation() {
    ShopManager* shop = Shop();
    const bool activated = shop && shop->IsActivated();
    if (_lockedInfo) _lockedInfo->SetActive(!activated);
    if (_shopRoot) _shopRoot->SetActive(activated);
}

void ShopMenu::UpdateTimers() {
    ShopManager* shop = Shop();
    if (!shop || !shop->ShouldUpdateTimers()) return;
    Timer* timer = shop->TimerToMidnight();
    const int32_t left = timer ? std::max(0, timer->TimeLeft()) : 0;
    const std::string full = TimeManager::FormatTimeFull(left, false, false);
    if (_blackMarketTimeLeftText && UIFlowManager::IsOpened(UIIds::ShopPage))
        _blackMarketTimeLeftText->SetText(
            uiflow::Localize::TranslateSingleXParam("NEXT_DEALS_IN", full));
    // TODO(shop): UpdateTime of the card of every started rolling offer.
    for (const auto& label : _allTimersToMidnightText) {
        if (label) label->SetText(timer ? full : std::string());
    }
}

engine::Routine ShopMenu::TimerRoutine() {
    while (true) {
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
    for (const auto& card : _allBlackmarketCards) {
        if (card && card->IsFree()) return true;
    }
    return false;
}

bool ShopMenu::HasNewOffer() const {
    // TODO(shop): any special-offer card that IsNew.
    return false;
}

bool ShopMenu::HasActiveSpecialOffer() const {
    // TODO(shop): any special-offer card whose object is active.
    return false;
}

bool ShopMenu::OnEnterMainMenu(int) {
    // TODO(shop): re-run the rolling parsers (ForceParserUpdate), dispatch
    // OnShopMenuRefreshed, then open the first queued offer's popup as the spacing timer allows.
    return false;
}

// ---- purchase routing ---------------------------------------------------------------------

void ShopMenu::ConfirmPurchase() {
    if (_onConfirmPurchaseAction) _onConfirmPurchaseAction();
}

bool ShopMenu::StorePriceIsKnown(const PurchasePrice& price) {
    if (price.priceType != PriceType::IAP) return true;
    if (!static_cast<const IapPurchasePrice&>(price).PriceWithCurrencyCode.empty()) return true;
    ShopManager* shop = Shop();
    if (auto* bus = PageBus())
        bus->DispatchEvent(FlyingTextEvent(shop ? shop->LocalizedSomethingWentWrong() : "", ""));
    return false;
}

void ShopMenu::TryPurchase(const gamedata::SerializedShopItem& item,
                           InventoryAnalyticsParams params,
                           pellwick::iap::IAPPurchaseDataPtr purchaseData) {
    ShopManager* shop = Shop();
    if (!shop) return;
    const auto price = PurchasePrice::GetPriceBy(item, "");
    const engine::Ref<ShopManager> manager(shop);
    if (price->priceType == PriceType::GEMS || price->priceType == PriceType::GOLD) {
        _onConfirmPurchaseAction = [manager, item, params, purchaseData] {
            if (manager) manager->TryPurchaseFromShop(item, params, purchaseData);
        };
        const engine::Ref<ShopMenu> self(this);
        PopupPurchase::OpenParam open;
        open.shopItem = item;
        open.confirmPurchase = [self] {
            if (self) self->ConfirmPurchase();
        };
        UIFlowManager::OpenElement(UIIds::PopupPurchase, Payload::Of(std::move(open)));
        return;
    }
    if (!StorePriceIsKnown(*price)) return;
    shop->TryPurchaseFromShop(item, std::move(params), std::move(purchaseData));
}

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
        const engine::Ref<ShopMenu> self(this);
        PopupPurchase::OpenParam open;
        open.shopItem = item;
        open.chestId = item.REWARD_ID;
        open.confirmPurchase = [self] {
            if (self) self->ConfirmPurchase();
        };
        UIFlowManager::OpenElement(UIIds::PopupPurchaseChest, Payload::Of(std::move(open)));
        return;
    }
    if (!StorePriceIsKnown(*price)) return;
    shop->TryPurchaseFromShop(item, std::move(params), std::move(purchaseData));
}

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
        const engine::Ref<ShopMenu> self(this);
        PopupPurchase::OpenParam open;
        open.blackMarketOffer = offer;
        open.confirmPurchase = [self] {
            if (self) self->ConfirmPurchase();
        };
        UIFlowManager::OpenElement(UIIds::PopupPurchase, Payload::Of(std::move(open)));
        return;
    }
    if (!StorePriceIsKnown(*price)) return;
    shop->TryPurchaseFromBlackMarket(offer, std::move(params));
}

// ---- the shop button ----------------------------------------------------------------------

void UIShopButton::Awake() {
    if (!_button) _button = GetSceneObject().GetComponent<engine::ui::Button>();
    if (_button) _button->onClick.Add(this, &UIShopButton::OnClick);
}

void UIShopButton::OnDestroy() {
    if (_button) _button->onClick.Remove(this, &UIShopButton::OnClick);
    engine::Behaviour::OnDestroy();
}

void UIShopButton::OnClick() {
    if (uiflow::UIConfig* shown =
            UIFlowManager::GetOpenedConfigOnLayer(uiflow::UILayerIds::PopupsLayer)) {
        UIFlowManager::RemoveAllElementsOnLayer(uiflow::UILayerIds::PopupsLayer);
        UIFlowManager::CloseElement(*shown);
    }
    static constexpr const char* names[] = {"Top",    "Gems",       "Gold",       "Tickets",
                                            "Chests", "BoostPacks", "BlackMarket"};
    const auto index = size_t(_category);
    const std::string name = index < std::size(names) ? names[index] : "Top";
    UIFlowManager::OpenElement(UIIds::ShopPage, Payload::Of(name));
}

// ---- registration -------------------------------------------------------------------------

REGISTER_TYPE(ShopCategory) {
    type.FullName("Game.Shop.ShopCategory");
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
    type.Field("deactivateOnEmptyCategory",
               &ShopMenu::ShopCategoryByName::deactivateOnEmptyCategory, engine::Optional);
}

REGISTER_TYPE(ShopMenu::BlackMarketShopCardTheme) {
    type.FullName("Game.Shop.BlackMarketShopCardTheme");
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
    type.Field("_category", &UIShopButton::_category, engine::Optional);
    type.Field("_button", &UIShopButton::_button, engine::Optional);
}

}  // namespace game
