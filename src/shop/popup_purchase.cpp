/*
 * Shows one purchase for confirmation and hands the decision back to the opener. Opening stores
 * the opener's action, works out the price of the deal or item, and fills in the reward, the texts
 * and the price. A click closes the popup and runs the stored action; no currency is spent in this
 * code. Counters opened over the popup are remembered in a list, which closing the popup goes
 * through to close them again.
 */
#include "shop/popup_purchase.h"

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji/emoji_item_data.h"
#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/color.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/chests/chest_info.h"
#include "rewards/displayer/resource_displayer.h"
#include "shop/prices/purchase_price.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::Localize;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using PriceType = PurchasePrice::PriceType;

void PopupPurchase::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (_purchaseButton) _purchaseButton->onClick.Add(this, &PopupPurchase::OnPurchaseClick);
}

void PopupPurchase::OnDestroy() {
    // The handler is bound to this object, so it must be removed before the popup goes; a later
    // click would otherwise reach a destroyed object.
    if (_purchaseButton) _purchaseButton->onClick.Remove(this, &PopupPurchase::OnPurchaseClick);
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void PopupPurchase::OnPurchaseClick() {
    UIFlowManager::CloseElement(_linkedId);
    // The opener's action runs once the popup has gone, so that what it opens shows above.
    if (_confirmPurchaseAction) {
        // Copied because the action may open this popup again: OnOpen would then replace the
        // stored function while it is still running.
        const auto action = _confirmPurchaseAction;
        action();
    }
}

void PopupPurchase::OnOpen(const uiflow::Payload& payload) {
    const auto* param = payload.TryAs<OpenParam>();
    if (!param) return;
    // Assigned even when empty, so that the action of an earlier opener does not stay behind.
    _confirmPurchaseAction = param->confirmPurchase;
    if (!param->chestId.empty() && _chestInfoUi) _chestInfoUi->SetChestInfoFromId(param->chestId);
    // A daily deal goes before a shop item when both are given. The shop item is not optional, so
    // an empty ITEM_ID marks it as absent.
    if (param->blackMarketOffer) {
        FillInformations(*param->blackMarketOffer);
    } else if (!param->shopItem.ITEM_ID.empty()) {
        FillInformations(param->shopItem);
    }
}

void PopupPurchase::OnClose(const uiflow::Payload&) {
    for (const UIIds id : _currenciesConfigOpened) UIFlowManager::CloseElement(id);
    // Emptied so that the next close does not close this opening's counters a second time.
    _currenciesConfigOpened.clear();
}

void PopupPurchase::FillInformations(const BlackMarketOffer& offer) {
    const gamedata::SerializedLootPoolItem row = offer.SerializedLootPoolItem();
    const auto price = PurchasePrice::GetPriceBy(row, "");
    ToggleProduct(row.RewardId(), row.Quantity());
    SetInformations(row.Quantity(), *price);
    TogglePrice(*price);
}

void PopupPurchase::FillInformations(const gamedata::SerializedShopItem& item) {
    const auto price = PurchasePrice::GetPriceBy(item, "");
    ToggleProduct(item.REWARD_ID, item.QUANTITY);
    SetInformations(item.QUANTITY, *price);
    // Must come after ToggleProduct, which writes the reward's name into the same label: the
    // item's own name replaces it, while the description stays. A daily deal has no such step and
    // keeps the reward's name.
    SetProductNameFromText(Localize::Translate(item.LocalizedDisplayNameTerm()));
    TogglePrice(*price);
}

// Builds the reward from its id and quantity, then picks the texts by the kind of resource. Coins
// and tickets put the amount into the confirming line, gadgets and chests put their name there,
// and skins and emojis bring their own description. For 500 coins the name is the translation of
// COINS, and BUY_COINS_CONFIRM is filled with "500".
void PopupPurchase::ToggleProduct(const std::string& rewardId, int32_t quantity) {
    const ResourcePtr resource =
        InventoryResourceFactory::ResourceFromResourceId(rewardId, quantity);
    // Called before the null test, so the displayer is told even when no resource could be made
    // for the id.
    if (resourceDisplayer) resourceDisplayer->Set(resource);
    if (!resource) return;
    const std::string amount = std::to_string(quantity);
    if (As<EquipmentTokenInventoryResource>(resource)) {
        const std::string name = engine::ToUpper(resource->GetLocalizedName().value_or(""));
        SetNameAndDescription(name, Localize::TranslateSingleXParam("BUY_GADGET_CONFIRM", name));
    } else if (As<ChestInventoryResource>(resource)) {
        const std::string name = rewards::ChestAssetsCenter::GetChestNameById(rewardId);
        SetNameAndDescription(name, Localize::TranslateSingleXParam("BUY_CHEST_CONFIRM", name));
    } else if (As<GoldInventoryResource>(resource)) {
        SetNameAndDescription(Localize::Translate("COINS"),
                              Localize::TranslateSingleXParam("BUY_COINS_CONFIRM", amount));
    } else if (As<TicketsInventoryResource>(resource)) {
        SetNameAndDescription(Localize::Translate("Tickets"),
                              Localize::TranslateSingleXParam("BUY_TICKETS_CONFIRM", amount));
    } else if (As<SkinInventoryResource>(resource)) {
        SkinService* skins = SkinService::Instance();
        const SkinPtr skin = skins ? skins->GetSkin(resource->ResourceId()) : nullptr;
        if (skin)
            SetNameAndDescription(skin->LocalizedDisplayLongName().Value(),
                                  skin->LocalizedDescription().Value());
    } else if (As<EmojiInventoryResource>(resource)) {
        emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance();
        emoji::EmojiPtr found;
        if (emojis && emojis->TryGetEmojiById(resource->ResourceId(), found) && found)
            SetNameAndDescription(found->LocName(), found->LocDesc());
    } else if (As<EventPowerInventoryResource>(resource)) {
        SetNameAndDescription(resource->GetLocalizedName().value_or(""), "");
    } else if (As<TemporaryCurrencyInventoryResource>(resource) ||
               As<DefaultCurrencyResource>(resource)) {
        // The resource id in capitals serves as the translation term, so an id "abc" is looked up
        // as "ABC". The empty description clears the line left by an earlier purchase.
        SetNameAndDescription(Localize::Translate(engine::ToUpper(resource->ResourceId())), "");
    }
}

// The quantity is not used here; the amount reaches the texts through ToggleProduct.
void PopupPurchase::SetInformations(int32_t, const PurchasePrice& price) {
    if (_itemSubtitleText) _itemSubtitleText->SetText("");
    const bool afford = CanBuyProduct(price);
    // Index into _priceTextColor. If the currency refuses a price of 50, the index is 1; a list
    // with a single colour then fails the size test and the label keeps its colour, as it also
    // does when the hex text cannot be parsed.
    const size_t colour = afford ? 0 : 1;
    for (const auto& label : _purchasePrices) {
        if (!label) continue;
        label->SetText(std::to_string(price.Price));
        if (colour < _priceTextColor.size()) {
            if (const auto parsed = engine::render::Color::FromHex(_priceTextColor[colour]))
                label->SetColor(*parsed);
        }
    }
}

// Asks the currency whether it would accept the price as a negative change: 80 gems are asked as
// -80. A currency that is not set counts as not affordable, while prices of the other kinds have
// no balance to check here and give true. The answer only chooses the price's colour; the click
// handler does not ask for it.
bool PopupPurchase::CanBuyProduct(const PurchasePrice& price) const {
    switch (price.priceType) {
        case PriceType::GEMS:
            return _gemsCurrency && _gemsCurrency->CanAddCurrency(-price.Price);
        case PriceType::GOLD:
            return _coinsCurrency && _coinsCurrency->CanAddCurrency(-price.Price);
        default:
            return true;
    }
}

void PopupPurchase::TogglePrice(const PurchasePrice& price) {
    // Hidden first, since a holder shown at an earlier opening would otherwise stay beside the new
    // one.
    for (const auto& holder : _currenciesHolders) {
        if (holder) holder->SetActive(false);
    }
    // The index follows the fixed order of _currenciesHolders, so gems at index 3 need a list of
    // four. A shorter list or an unset entry shows nothing.
    const auto show = [this](size_t index) {
        if (index < _currenciesHolders.size() && _currenciesHolders[index])
            _currenciesHolders[index]->SetActive(true);
    };
    switch (price.priceType) {
        case PriceType::FREE:
            show(0);
            break;
        case PriceType::RWD:
            show(1);
            break;
        case PriceType::GOLD:
            show(2);
            AddCurrencyConfig(UIIds::CurrenciesOverPopups);
            AddCurrencyConfig(UIIds::GoldOverPopup);
            break;
        case PriceType::GEMS:
            show(3);
            AddCurrencyConfig(UIIds::CurrenciesOverPopups);
            AddCurrencyConfig(UIIds::GemsOverPopup);
            break;
        // A store price has no holder in the list, so they all stay hidden and no counter opens.
        case PriceType::IAP:
            break;
    }
}

// Opening and remembering belong together: OnClose closes just the ids in the list, so a counter
// opened without this method would stay on screen.
void PopupPurchase::AddCurrencyConfig(UIIds id) {
    UIFlowManager::OpenElement(id);
    _currenciesConfigOpened.push_back(id);
}

void PopupPurchase::SetNameAndDescription(const std::string& name, const std::string& description) {
    if (_itemToPurchaseName) _itemToPurchaseName->SetText(name);
    if (_itemToPurchaseDescription) _itemToPurchaseDescription->SetText(description);
}

void PopupPurchase::SetProductNameFromText(const std::string& text) {
    if (_itemToPurchaseName) _itemToPurchaseName->SetText(text);
}

// The subtitle and the chest information may be missing from a layout, and the code tests them for
// null before use. The stored action and the list of opened counters are not registered, as they
// belong to a single opening.
REGISTER_TYPE(PopupPurchase, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.PopupPurchase");
    type.Field("_linkedId", &PopupPurchase::_linkedId);
    type.Field("_purchaseButton", &PopupPurchase::_purchaseButton);
    type.Field("_gemsCurrency", &PopupPurchase::_gemsCurrency);
    type.Field("_coinsCurrency", &PopupPurchase::_coinsCurrency);
    type.Field("_currenciesHolders", &PopupPurchase::_currenciesHolders);
    type.Field("_itemToPurchaseName", &PopupPurchase::_itemToPurchaseName);
    type.Field("_itemToPurchaseDescription", &PopupPurchase::_itemToPurchaseDescription);
    type.Field("_itemSubtitleText", &PopupPurchase::_itemSubtitleText, engine::Optional);
    type.Field("_purchasePrices", &PopupPurchase::_purchasePrices);
    type.Field("_priceTextColor", &PopupPurchase::_priceTextColor);
    type.Field("_chestInfoUi", &PopupPurchase::_chestInfoUi, engine::Optional);
    type.Field("resourceDisplayer", &PopupPurchase::resourceDisplayer);
}

}  // namespace game
