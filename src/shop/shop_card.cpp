/*
 * Fills a shop card from a shop row or a daily deal and keeps it current. Both Init overloads
 * store the item, its purchase callback and its price, subscribe to changes, and end in
 * UpdateInfo, which works out the bought state and redraws product, price and button. Price
 * updates and ad-count resets lead back to UpdateInfo, so it must be able to run repeatedly. Open
 * renews a store price whose texts are still empty, and TryPurchase passes the stored item to the
 * callback. The card type decides which of the two stored items is valid.
 */
#include "shop/shop_card.h"

#include <stdexcept>

#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/font_library.h"
#include "engine/text/unicode.h"
#include "engine/text/utf.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/displayer/resource_displayer.h"
#include "shop/ads/game/rewarded_ads.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/offer_layout.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_manager.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {

using PriceType = PurchasePrice::PriceType;

namespace {

/// The green of a free offer's dot.
constexpr engine::render::Color32 FREE_OFFER_GREEN{76, 217, 100, 255};

/// Whether every character of the text has a glyph in the game's fonts.
bool FontsDraw(std::string_view text) {
    // NextCodePoint moves the index on past the character it read, so the loop has no step of its
    // own. An empty text passes as drawable.
    for (size_t at = 0; at < text.size();) {
        const char32_t character = engine::NextCodePoint(text, at);
        if (!engine::text::FontLibrary::Shared().HasGlyph(character, true)) return false;
    }
    return true;
}

}  // namespace

void ShopCard::Awake() {
    if (_button) _button->onClick.Add(this, &ShopCard::TryPurchase);
}

void ShopCard::OnDestroy() {
    if (_button) _button->onClick.Remove(this, &ShopCard::TryPurchase);
    // The flag tells whether SubscribePrice reached a count manager; without it there is nothing
    // to remove.
    if (_listeningToResets) {
        if (AdsRewardedCountManager* counts = Counts())
            counts->adsResetEvent.Remove(this, &ShopCard::UpdateInfo);
        _listeningToResets = false;
    }
    engine::Behaviour::OnDestroy();
}

AdsRewardedCountManager* ShopCard::Counts() const {
    // The reference set on the card wins over the shared manager. Callers still test the result
    // for null.
    if (AdsRewardedCountManager* counts = adsRewardedCountManager.Get()) return counts;
    return AdsRewardedCountManager::Shared();
}

IAPWrapperManager* ShopCard::Wrapper() const {
    if (IAPWrapperManager* wrapper = iapWrapperManager.Get()) return wrapper;
    return IAPWrapperManager::Instance();
}

// Called for each newly built price, since every price object carries its own signal. The reset
// event belongs to the count manager and is joined once per card; if no manager is found, the flag
// stays false and the next call tries again.
void ShopCard::SubscribePrice() {
    if (_currentPrice) _currentPrice->onPriceUpdated.Add(this, &ShopCard::OnPriceUpdated);
    if (!_listeningToResets) {
        if (AdsRewardedCountManager* counts = Counts()) {
            counts->adsResetEvent.Add(this, &ShopCard::UpdateInfo);
            _listeningToResets = true;
        }
    }
}

void ShopCard::Init(const gamedata::SerializedShopItem& item, ShopItemPurchase purchase,
                    const std::string& location) {
    _cardType = ECardType::SHOP;
    _currentShopItem = item;
    _tryPurchaseShopItemAction = std::move(purchase);
    // Starts from blank parameters so that nothing from an earlier Init stays in them.
    _inventoryAnalyticsParams = InventoryAnalyticsParams();
    GetSceneObject().SetName(item.ITEM_ID);
    _currentItemModel =
        InventoryResourceFactory::ResourceFromResourceId(item.REWARD_ID, item.QUANTITY);
    _currentPrice = PurchasePrice::GetPriceBy(item, "");
    SubscribePrice();
    // The bought state is not known yet, so a free price counts as open here; UpdateInfo at the
    // end corrects it through SetPrice.
    ShowNotif(_currentPrice->priceType == PriceType::FREE, false);
    _inventoryAnalyticsParams.location = location;
    // Must come before UpdateInfo, which asks this object for the limit and whether it can be
    // clicked. The last argument is true for an ad price with 0 daily purchases; with 3 daily
    // purchases, or with a gem price, it is false.
    if (_rewardedAdsUI) {
        _rewardedAdsUI->Init(
            item.RewardedKey(), "shop", item.REWARD_ID, item.DAILY_PURCHASES,
            _currentPrice->priceType == PriceType::RWD && item.DAILY_PURCHASES == 0);
    }
    SetBg();
    SetProduct(item.REWARD_ID, _currentItemModel);
    if (_purchaseQuantityLabel) _purchaseQuantityLabel->SetText(std::to_string(item.QUANTITY));
    if (_nameLabel) {
        _nameLabel->SetText(
            engine::ToUpper(uiflow::Localize::Translate(item.LocalizedDisplayNameTerm())));
        // A chest takes its name from the chest assets instead, replacing the translated term set
        // just above.
        if (As<ChestInventoryResource>(_currentItemModel))
            _nameLabel->SetText(
                engine::ToUpper(rewards::ChestAssetsCenter::GetChestNameById(item.REWARD_ID)));
    }
    UpdateInfo();
}

// Unlike the shop row's Init, this one takes its background from the caller's theme or from the
// price alone, never from the kind of product, so SetBg is not used.
void ShopCard::Init(const BlackMarketOffer& offer, BlackMarketPurchase purchase,
                    const std::string& location, uiflow::GraphicUITheme* theme) {
    _cardType = ECardType::BM;
    _currentBlackMarketOffer = offer;
    _tryPurchaseBlackmarketAction = std::move(purchase);
    _inventoryAnalyticsParams = InventoryAnalyticsParams();
    _inventoryAnalyticsParams.location = location;
    GetSceneObject().SetName("Deal" + std::to_string(offer.SlotID()));
    if (_purchaseQuantityLabel) {
        // Hides the label's parent and not just the label, so whatever else sits under that parent
        // disappears with the quantity.
        if (engine::Transform* parent =
                _purchaseQuantityLabel->GetSceneObject().GetTransform().Parent())
            parent->GetSceneObject().SetActive(false);
    }
    const gamedata::SerializedLootPoolItem row = offer.SerializedLootPoolItem();
    _currentItemModel =
        InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
    _currentPrice = PurchasePrice::GetPriceBy(row, "");
    SubscribePrice();
    if (_rewardedAdsUI) {
        // Deals pass an empty key and 0 daily purchases, so what counts here is the last argument:
        // an ad price in a slot not bought yet.
        _rewardedAdsUI->Init("", "shop", row.RewardId(), 0,
                             _currentPrice->priceType == PriceType::RWD && !offer.IsBought());
    }
    ShowNotif(_currentPrice->priceType == PriceType::FREE, false);
    if (theme) {
        ApplyTheme(theme, "");
    } else {
        ApplyTheme(_currentPrice->priceType == PriceType::FREE ? FREE_BG : BLACKMARKET_BG);
    }
    SetProduct(row.RewardId(), _currentItemModel);
    if (_bestOfferHolder)
        _bestOfferHolder->UpdateUI(float(row.Discount()), gamedata::DiscountType::Percentage, "");
    UpdateInfo();
    // Without a localization center or a product the label keeps the text it had.
    if (_nameLabel && _currentItemModel && _itemModelLocalizationCenter)
        _nameLabel->SetText(engine::ToUpper(
            _itemModelLocalizationCenter->GetLocalizedItemModelName(*_currentItemModel)));
}

void ShopCard::UpdateInfo() {
    std::string rewardId;
    if (_cardType == ECardType::SHOP) {
        if (_rewardedAdsUI) _rewardedAdsUI->UpdateText();
        // A shop row counts as bought only through its ad limit: a limit exists and the ad can no
        // longer be clicked. Without the rewarded ads object it is never marked bought.
        _bought =
            _rewardedAdsUI && _rewardedAdsUI->HasRewardedLimit() && !_rewardedAdsUI->CanClick();
        rewardId = _currentShopItem.REWARD_ID;
    } else {
        // Must run before IsBought is read, or a deal bought since Init would still show as open.
        RefreshBlackMarketOffer();
        _bought = _currentBlackMarketOffer.IsBought();
        rewardId = _currentBlackMarketOffer.SerializedLootPoolItem().RewardId();
    }
    SetProduct(rewardId, _currentItemModel);
    const bool available = SetPrice(_currentPrice, _bought);
    // Both tests are needed: SetPrice returns true for a bought gem price, and a store price can
    // be unbought yet unavailable.
    if (_button) _button->SetInteractable(!_bought && available);
    if (_boughtObject) _boughtObject->SetActive(_bought);
}

void ShopCard::RefreshBlackMarketOffer() {
    // The shop manager's list marks a slot bought; the card's copy dates from its making.
    GameManager* game = GameManager::Instance();
    ShopManager* shop = game ? game->GetManager<ShopManager>() : nullptr;
    if (!shop) return;
    for (const BlackMarketOffer& offer : shop->BlackMarketOffers()._serializedOffers) {
        // Slots are matched by id. If none matches, or there is no shop manager, the card keeps
        // its own copy.
        if (offer.SlotID() == _currentBlackMarketOffer.SlotID()) _currentBlackMarketOffer = offer;
    }
}

std::string ShopCard::StorePriceText(const IapPurchasePrice& price,
                                     const engine::text::FontAsset* font) {
    // With a font lacking the euro sign, "1,99 €" fails this test and the method ends with "EUR
    // 1.99".
    if (FontsDraw(price.PriceWithCurrencySymbol)) return price.PriceWithCurrencySymbol;
    // The analytics hear once a run which characters of the price the label's font lacks.
    if (GameManager* game = GameManager::Instance())
        if (auto* analytics = game->GetManager<CustomAnalyticsManager>())
            analytics->CheckIsMissingCharacterAnalytics(font, price.PriceWithCurrencySymbol);
    return price.PriceWithCurrencyCode;
}

// Shows the one holder whose index equals the price type's value and hides the others. A gold
// price of 500 has type 4, so holder 4 is shown with "500" and holders 0 to 3 are hidden. Once
// bought, no holder is shown.
bool ShopCard::SetPrice(const std::shared_ptr<PurchasePrice>& price, bool bought) {
    bool available = true;
    // Without a price the holders stay as they are, and the false result makes UpdateInfo disable
    // the button.
    if (!price) return false;
    ShowNotif(price->priceType == PriceType::FREE && !bought, true);
    const int32_t type = int32_t(price->priceType);
    // GOLD is the highest type value, so a type added after it must also raise this bound, besides
    // getting a holder and a case below.
    if (type < 0 || type > int32_t(PriceType::GOLD))
        throw std::out_of_range("Unknown price type of a shop card");
    for (size_t i = 0; i < _priceHolders.size(); ++i) {
        const PriceHolder& holder = _priceHolders[i];
        const bool shown = !bought && int32_t(i) == type;
        if (holder.holder) holder.holder->SetActive(shown);
        if (!shown) continue;
        switch (price->priceType) {
            case PriceType::GEMS:
            case PriceType::GOLD:
                if (holder.label) holder.label->SetText(std::to_string(price->Price));
                break;
            case PriceType::IAP: {
                // The cast relies on the type value: IAP is passed to the base constructor by
                // IapPurchasePrice.
                const auto& store = static_cast<const IapPurchasePrice&>(*price);
                available = store.IsIapAvailable;
                if (holder.label)
                    holder.label->SetText(available ? StorePriceText(store, holder.label->Font())
                                                    : uiflow::Localize::Translate(UNAVAILABLE));
                break;
            }
            // Free and ad prices have no amount to write; showing their holder is enough.
            case PriceType::FREE:
            case PriceType::RWD:
                break;
        }
    }
    return available;
}

void ShopCard::Open() {
    if (_currentPrice && _currentPrice->priceType == PriceType::IAP) {
        auto store = std::static_pointer_cast<IapPurchasePrice>(_currentPrice);
        // The record returned here is kept for TryPurchase, which hands it to the owner's callback
        // along with the row.
        if (IAPWrapperManager* wrapper = Wrapper())
            _iapPurchaseData = wrapper->SendIAPImpression(_currentShopItem.ITEM_ID, store.get(),
                                                          _inventoryAnalyticsParams.location);
        // An empty text means the store's products were not known when this price was built. A new
        // price object is made to ask again, and it needs its own subscription to report texts
        // that arrive later.
        if (store->PriceWithCurrencySymbol.empty()) {
            _currentPrice = PurchasePrice::GetPriceBy(_currentShopItem, "");
            SubscribePrice();
            const bool available = SetPrice(_currentPrice, false);
            const size_t index = size_t(_currentPrice->priceType);
            if (!available && index < _priceHolders.size() && _priceHolders[index].label)
                _priceHolders[index].label->SetText(uiflow::Localize::Translate(UNAVAILABLE));
        }
        // The index is taken again because the price may have just been replaced.
        const size_t index = size_t(_currentPrice->priceType);
        if (index < _priceHolders.size() && _priceHolders[index].label &&
            _priceHolders[index].label->GetText().empty())
            _priceHolders[index].label->SetText(uiflow::Localize::Translate(LOADING));
    }
    // Redraws a token deal on opening, so that the new-gadget mark follows the gadget's lock state
    // at that moment.
    if (_cardType == ECardType::BM && As<EquipmentTokenInventoryResource>(_currentItemModel))
        UpdateInfo();
}

// Does not test the bought state or the price itself; the button's interactable state set in
// UpdateInfo holds back taps. Without a callback nothing happens.
void ShopCard::TryPurchase() {
    if (_cardType == ECardType::SHOP) {
        if (_tryPurchaseShopItemAction)
            _tryPurchaseShopItemAction(_currentShopItem, _inventoryAnalyticsParams,
                                       _iapPurchaseData);
        return;
    }
    if (_tryPurchaseBlackmarketAction)
        _tryPurchaseBlackmarketAction(_currentBlackMarketOffer, _inventoryAnalyticsParams);
}

void ShopCard::SetBg() {
    const PriceType type = _currentPrice ? _currentPrice->priceType : PriceType::FREE;
    const ResourcePtr& product = _currentItemModel;
    const char* theme = FREE_BG;
    // The free price is tested before the product, so a free chest gets the free background while
    // a chest sold for gems gets the chest one. A missing product and kinds not listed below also
    // end with the free background.
    if (type == PriceType::FREE || !product) {
        theme = FREE_BG;
    } else if (As<GoldInventoryResource>(product)) {
        theme = COIN_BG;
    } else if (As<GemsInventoryResource>(product)) {
        theme = GEM_BG;
    } else if (As<TicketsInventoryResource>(product)) {
        theme = TICKET_BG;
    } else if (As<EquipmentTokenInventoryResource>(product)) {
        theme = TOKEN_BG;
    } else if (As<ChestInventoryResource>(product)) {
        theme = CHEST_BG;
    } else if (As<TrainingCardInventoryResource>(product) || As<SkinInventoryResource>(product) ||
               As<EmojiInventoryResource>(product)) {
        theme = SKIN_BG;
    }
    ApplyTheme(theme);
}

void ShopCard::ApplyTheme(const std::string& name) {
    uiflow::GraphicUITheme* theme = nullptr;
    // With no themes loaded the lookup is skipped and the theme stays null; the overload below
    // then records the name without applying anything.
    if (!uiflow::GraphicUIThemeManager::Themes().empty())
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(name, theme);
    ApplyTheme(theme, name);
}

void ShopCard::ApplyTheme(uiflow::GraphicUITheme* theme, const std::string& name) {
    // A given theme's own name wins over the name passed in, which is why Init can pass an empty
    // one with a theme.
    _themeName = theme ? theme->Name() : name;
    if (_graphicUIThemeApplier && theme) _graphicUIThemeApplier->ApplyTheme(theme);
}

void ShopCard::SetProduct(const std::string& rewardId, const ResourcePtr& product) {
    for (const auto& effect : _chestFxs) {
        if (effect) effect->SetActive(false);
    }
    if (product && _resourceDisplayer) {
        for (const ResourceTypeToTransform& entry : resourceTypesToTransforms) {
            // The type name must match exactly. An entry without a transform is passed over, so a
            // later one for the same type can still be used; the first usable entry ends the
            // search. With no match the displayer keeps its current place.
            if (entry.type != product->TypeName() || !entry.transform) continue;
            auto* rect =
                _resourceDisplayer->GetSceneObject().GetComponent<engine::ui::RectTransform>();
            if (!rect) break;
            rect->SetAnchorMax(entry.transform->AnchorMax());
            rect->SetAnchorMin(entry.transform->AnchorMin());
            rect->SetPivot(entry.transform->Pivot());
            rect->SetAnchoredPosition(entry.transform->AnchoredPosition());
            rect->SetSizeDelta(entry.transform->SizeDelta());
            break;
        }
    }
    // Must come before the displayed type is read below, as that check concerns the product just
    // set.
    if (_resourceDisplayer) _resourceDisplayer->Set(product);
    if (!_newGadgetText) return;
    // Hidden first, so each early return below leaves the mark off, also when a card changes from
    // a locked gadget to something else.
    _newGadgetText->GetSceneObject().SetActive(false);
    if (!_resourceDisplayer || _resourceDisplayer->CurrentDisplayedResourceType() !=
                                   rewards::ResourceDisplayerType::Gadget)
        return;
    EquipmentManager* gadgets = EquipmentManager::Instance();
    const auto gadget = gadgets ? gadgets->GetEquipmentByStringId(rewardId) : nullptr;
    if (gadget && gadget->IsLocked()) _newGadgetText->GetSceneObject().SetActive(true);
}

void ShopCard::ShowNotif(bool value, bool refreshNavbar) {
    // A paid price always ends with the flag false and leaves the dot untouched. For a free price
    // the dot and the flag both follow the value, so a bought free deal, for which SetPrice passes
    // false, loses both.
    _isFree = false;
    if (_currentPrice && _currentPrice->priceType == PriceType::FREE) {
        if (redDot) RedDotManagerSetup::SetFreeOffer(value, *redDot, FREE_OFFER_GREEN);
        _isFree = value;
    }
    // The bar's shop dot is counted again as the bar opens, which every shop page opening does.
    (void)refreshNavbar;
}

void ShopCard::OnPriceUpdated(PurchasePrice& price) {
    // The signal gives only a reference; shared_from_this turns it back into shared ownership.
    // This requires the price to be held by a shared_ptr, as those from GetPriceBy are.
    _currentPrice = price.shared_from_this();
    UpdateInfo();
}

REGISTER_TYPE(ShopCard::PriceHolder) {
    type.FullName("Game.Shop.ShopCard.PriceHolder");
    type.Field("holder", &ShopCard::PriceHolder::holder);
    // Optional because SetPrice writes text only for gem, gold and store prices; a free or ad
    // holder can do without a label.
    type.Field("label", &ShopCard::PriceHolder::label, engine::Optional);
}

REGISTER_TYPE(ShopCard::ResourceTypeToTransform) {
    type.FullName("Game.Shop.ShopCard.ResourceTypeToTransform");
    type.Field("type", &ShopCard::ResourceTypeToTransform::type);
    type.Field("transform", &ShopCard::ResourceTypeToTransform::transform);
}

// Only the displayer and the price holders are registered without the optional mark. The names are
// plain strings, so renaming a member does not change its registered name.
REGISTER_TYPE(ShopCard, engine::Behaviour) {
    type.FullName("Game.Shop.ShopCard");
    type.Field("_nameLabel", &ShopCard::_nameLabel, engine::Optional);
    type.Field("_purchaseQuantityLabel", &ShopCard::_purchaseQuantityLabel, engine::Optional);
    type.Field("_newGadgetText", &ShopCard::_newGadgetText, engine::Optional);
    type.Field("_resourceDisplayer", &ShopCard::_resourceDisplayer);
    type.Field("_priceHolders", &ShopCard::_priceHolders);
    type.Field("_bestOfferHolder", &ShopCard::_bestOfferHolder, engine::Optional);
    type.Field("_boughtObject", &ShopCard::_boughtObject, engine::Optional);
    type.Field("redDot", &ShopCard::redDot, engine::Optional);
    type.Field("_chestFxs", &ShopCard::_chestFxs, engine::Optional);
    type.Field("_graphicUIThemeApplier", &ShopCard::_graphicUIThemeApplier, engine::Optional);
    type.Field("_itemModelLocalizationCenter", &ShopCard::_itemModelLocalizationCenter,
               engine::Optional);
    type.Field("_rewardedAdsUI", &ShopCard::_rewardedAdsUI, engine::Optional);
    type.Field("resourceTypesToTransforms", &ShopCard::resourceTypesToTransforms, engine::Optional);
    type.Field("iapWrapperManager", &ShopCard::iapWrapperManager, engine::Optional);
    type.Field("adsRewardedCountManager", &ShopCard::adsRewardedCountManager, engine::Optional);
    type.Field("_button", &ShopCard::_button, engine::Optional);
}

}  // namespace game
