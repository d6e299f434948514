/*
 * Answers a shortage of gold, tickets, gems, chests or power with a popup that either sells what
 * is missing or leads to the shop. NotEnoughPopupManager turns four transaction events into
 * OpenElement calls, and the popups read their arguments back from the payload in OnOpen. In the
 * gem popup a tap runs from GemPackRow::OnClick through MakePurchase to the store, and a
 * successful transaction comes back through RequestGems to the virtual DisplayBoughtGems. The
 * event variant overrides that last step and the reward flag together, so that the gems appear on
 * the reward page. The gold popup spends gems through ShopManager, while the ticket, chest and
 * power popups only redirect.
 */
#include "shop/popups/not_enough_popups.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/page/reward_manager.h"
#include "services/logging/zem_log.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_events.h"
#include "shop/shop_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// A missing manager and a missing current event both count as no perk-choice event.
bool PerkChoiceEventRuns() {
    const events::EventCenterManager* center = events::EventCenterManager::Instance();
    const auto* current = center ? center->CurrentGameEvent().get() : nullptr;
    return current && current->ProgressType() == events::GameEventProgressType::PerkChoice;
}

void ShowFlyingText(const std::string& message) {
    if (auto* bus = events::GameBus()) bus->DispatchEvent(FlyingTextEvent(message, ""));
}

}  // namespace

// ---- the manager ----------------------------------------------------------------------------

void NotEnoughPopupManager::OnStart() {
    // The flag keeps a repeated start from adding the same listeners twice. DoDestroy clears it,
    // so a start after a destroy subscribes again.
    if (!_listening) {
        // Any of the four events may be unassigned; that kind of shortage then simply opens no
        // popup from here.
        if (_notEnoughGoldEvent)
            _notEnoughGoldEvent->AddListener({this, &NotEnoughPopupManager::NotEnoughGoldAction});
        if (_notEnoughTicketEvent)
            _notEnoughTicketEvent->AddListener(
                {this, &NotEnoughPopupManager::NotEnoughTicketAction});
        if (_notEnoughGemsEvent)
            _notEnoughGemsEvent->AddListener({this, &NotEnoughPopupManager::NotEnoughGemsAction});
        if (_notEnoughChestEvent)
            _notEnoughChestEvent->AddListener({this, &NotEnoughPopupManager::NotEnoughChestAction});
        _listening = true;
    }
    SetIsStarted(true);
}

void NotEnoughPopupManager::DoDestroy() {
    AScriptableManager::DoDestroy();
    // Without a completed OnStart there is nothing to detach. The pairs of object and method below
    // must match those added in OnStart, so a new event needs a line in both places.
    if (!_listening) return;
    if (_notEnoughGoldEvent)
        _notEnoughGoldEvent->RemoveListener({this, &NotEnoughPopupManager::NotEnoughGoldAction});
    if (_notEnoughTicketEvent)
        _notEnoughTicketEvent->RemoveListener(
            {this, &NotEnoughPopupManager::NotEnoughTicketAction});
    if (_notEnoughGemsEvent)
        _notEnoughGemsEvent->RemoveListener({this, &NotEnoughPopupManager::NotEnoughGemsAction});
    if (_notEnoughChestEvent)
        _notEnoughChestEvent->RemoveListener({this, &NotEnoughPopupManager::NotEnoughChestAction});
    _listening = false;
}

// The confirm callback travels inside the payload: the popup keeps it and hands it to
// ShopManager::BuyMissingGold once the player agrees to pay. The other three handlers ignore
// theirs.
void NotEnoughPopupManager::NotEnoughGoldAction(int32_t missingGold, int32_t gemPrice,
                                                ConfirmAction confirm) {
    UIFlowManager::OpenElement(
        UIIds::PopupNotEnoughCoin,
        Payload::Of(NotEnoughCoinsPopup::OpenParam{missingGold, gemPrice, std::move(confirm)}));
}

// Tickets and gems share one popup, and the flag in OpenParam picks its label and the shop tab it
// leads to. The amounts and the callback are dropped, so nothing is retried after the visit to the
// shop.
void NotEnoughPopupManager::NotEnoughTicketAction(int32_t, int32_t, ConfirmAction) {
    UIFlowManager::OpenElement(UIIds::PopupNotEnoughGemTickets,
                               Payload::Of(NotEnoughTicketsOrGemsPopup::OpenParam{false}));
}

// None of the arguments is read, so a caller may pass zeros and a null callback, as
// NotEnoughCoinsPopup::ConfirmBuyGold does when it raises its gems event.
void NotEnoughPopupManager::NotEnoughGemsAction(int32_t, int32_t, ConfirmAction) {
    engine::Log::Info("Call Not enough gems");
    UIFlowManager::OpenElement(UIIds::PopupNotEnoughGemTickets,
                               Payload::Of(NotEnoughTicketsOrGemsPopup::OpenParam{true}));
}

void NotEnoughPopupManager::NotEnoughChestAction(int32_t, int32_t, ConfirmAction) {
    UIFlowManager::OpenElement(UIIds::PopupBuyChest);
}

// ---- the gem popup --------------------------------------------------------------------------

void GemPackRow::Init(const gamedata::SerializedShopItem& item, PopupNotEnoughGems* popup,
                      std::string location) {
    // The row keeps its own copy of the item, because Open, Refresh and OnClick need it long after
    // BuildCards has finished its loop.
    _item = item;
    _popup = popup;
    _location = std::move(location);
    GetSceneObject().SetName(item.ITEM_ID);
    if (quantityText) quantityText->SetText(std::to_string(item.QUANTITY));
    if (nameText) nameText->SetText(uiflow::Localize::Translate(item.LocalizedDisplayNameTerm()));
    if (button) button->onClick.Add(this, &GemPackRow::OnClick);
}

// Runs each time the popup opens and builds a new price object, so the row asks the store again
// instead of showing the price of an earlier opening.
void GemPackRow::Open() {
    const auto price = PurchasePrice::GetPriceBy(_item, "");
    // Only a "dollar" item yields an IapPurchasePrice. For any other kind the cast gives null, the
    // row stays on the loading text and no purchase record is made.
    _price = std::dynamic_pointer_cast<IapPurchasePrice>(price);
    if (_price)
        _price->onPriceUpdated.Add(this, engine::CallbackKey("price"),
                                   [this](PurchasePrice&) { OnPriceUpdated(); });
    // Needed besides the handler above: when the products are loaded already, the price may have
    // filled its texts inside GetPriceBy, before the handler was attached, and that update would
    // go unseen.
    Refresh();
}

void GemPackRow::OnPriceUpdated() { Refresh(); }

void GemPackRow::Refresh() {
    // An empty symbol text means that the store has not answered yet or does not offer the
    // product, and both cases show the loading text.
    const bool known = _price && !_price->PriceWithCurrencySymbol.empty();
    if (priceText)
        priceText->SetText(known ? _price->PriceWithCurrencySymbol
                                 : uiflow::Localize::Translate("UI_LOADING"));
    // The funnel opens once the store knows the product; before that there is nothing to buy.
    if (known && !_record) {
        if (auto* wrapper = IAPWrapperManager::Instance())
            _record = wrapper->SendIAPImpression(_item.ITEM_ID, _price.get(), _location);
    }
}

void GemPackRow::OnClick() {
    if (!_popup) return;
    InventoryAnalyticsParams params;
    params.location = _location;
    pellwick::iap::IAPPurchaseDataPtr record = _record;
    // A record serves one purchase: the next tap opens a new funnel.
    _record.reset();
    // The record may be null here, when the tap came before the price was known; MakePurchase
    // answers that with a message instead of a transaction.
    _popup->MakePurchase(_item, params, record);
    // With _record now empty, this sends the impression for the next purchase, provided the price
    // is known.
    Refresh();
}

void PopupNotEnoughGems::Start() {
    uiflow::AUIFlowBehaviour::Start();
    // Start and Open both ask for the cards, so it does not matter which of them comes first;
    // _built stops the second call.
    BuildCards();
}

void PopupNotEnoughGems::BuildCards() {
    if (_built) return;
    auto* shop = RunningManager<ShopManager>();
    // Leaving before _built is set means that a popup opened without a running ShopManager tries
    // again at its next opening. Once built, the set of rows is fixed, and later openings only
    // refresh their prices.
    if (!shop || _shopCardTemplate.empty() || !_cardsParent) return;
    _built = true;
    for (const auto& [category, items] : shop->ShopItemsByCategory()) {
        // The category matches by a lower-case substring, so "Gems" and "SHOP_GEMS" both count,
        // while "Gem" does not.
        std::string lower = category;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (lower.find("gems") == std::string::npos) continue;
        for (const gamedata::SerializedShopItem& item : items) {
            engine::SceneObject& card =
                engine::Addressables::Instantiate(_shopCardTemplate, _cardsParent.Get());
            auto* row = card.GetComponent<GemPackRow>();
            if (!row) continue;
            row->Init(item, this, _locationString);
            _shopCards.emplace_back(row);
        }
    }
}

// The payload only chooses the message: the exact shortage when an amount came along, a general
// text otherwise. The rows are opened either way.
void PopupNotEnoughGems::OnOpen(const Payload& payload) {
    if (const auto* param = payload.TryAs<OpenParam>()) {
        SetMissingGemQuantity(param->missingQuantity);
    } else if (text) {
        text->SetText(uiflow::Localize::Translate("NOT_ENOUGH_GEMS_MESSAGE"));
    }
    Open();
}

void PopupNotEnoughGems::SetMissingGemQuantity(int32_t missing) {
    if (text)
        text->SetText(
            uiflow::Localize::TranslateSingleXParam("MORE_GEMS", std::to_string(missing)));
}

void PopupNotEnoughGems::Open() {
    // Must precede the loop, which would otherwise find no rows if Start has not built them yet.
    BuildCards();
    for (const auto& card : _shopCards) {
        if (card) card->Open();
    }
}

// The price is looked up only as a test that the store can sell the item now; the transaction
// itself runs on the record. The test reads the text with the currency code, whereas the row
// displays the one with the symbol. A product without metadata has only the latter, so its row can
// show a price and the tap still end in the message.
void PopupNotEnoughGems::MakePurchase(const gamedata::SerializedShopItem& item,
                                      InventoryAnalyticsParams params,
                                      pellwick::iap::IAPPurchaseDataPtr record) {
    const auto price =
        std::dynamic_pointer_cast<IapPurchasePrice>(PurchasePrice::GetPriceBy(item, ""));
    auto* wrapper = IAPWrapperManager::Instance();
    // Opened before the store had loaded, a row holds no record: nothing can be bought yet.
    if (!price || price->PriceWithCurrencyCode.empty() || !record || !wrapper) {
        ShowFlyingText(uiflow::Localize::Translate("something_went_wrong"));
        return;
    }
    const engine::Ref<PopupNotEnoughGems> self(this);
    wrapper->MakeIAPTransaction(
        record,
        [self, item, params](const IAPSuccessEvent& event) {
            if (self) self->RequestGems(item, event, params);
        },
        nullptr);
}

void PopupNotEnoughGems::RequestGems(const gamedata::SerializedShopItem& item,
                                     const IAPSuccessEvent& event,
                                     InventoryAnalyticsParams params) {
    // What the player receives is REWARD_ID times QUANTITY, while the analytics below name the
    // pack by its ITEM_ID.
    const ResourcePtr gems =
        InventoryResourceFactory::ResourceFromResourceId(item.REWARD_ID, item.QUANTITY);
    const auto price = PurchasePrice::GetPriceBy(item, "");
    // The parameters arrive from GemPackRow::OnClick with only the location set; the cost, source
    // and ids are filled in here, once the transaction has succeeded.
    params.costType = ShopManager::GetCostTypeByPrice(*price);
    params.costValue = ShopManager::GetCostValueByPrice(*price);
    params.source = "not_enough_gems";
    params.resourceId = item.ITEM_ID;
    params.funnelId = event.funnelId;
    auto& extra = params.Extra();
    extra["iap_attempt_id"] = event.iapAttemptId;
    extra["cost_type"] = std::string("IAP");
    extra["funnel_id"] = event.funnelId;
    extra["bundle_id"] = event.bundleId;
    extra["offer_id"] = event.offerId;
    // The marker goes into the inventory call next to the gems, but DisplayBoughtGems gets the
    // gems alone, so it is never shown as part of the purchase by that step.
    std::vector<ResourcePtr> resources{gems, std::make_shared<StorePurchaseMarkerResource>(1)};
    RewardsVisibilityParams visibility;
    // False for the plain popup and true for the event variant, whose DisplayBoughtGems opens the
    // reward page. The two overrides belong together: a subclass that changes one has to consider
    // the other.
    visibility.addRewards = AddRewardsToPage();
    if (auto* inventory = InventoryManager::Instance())
        inventory->AddResourcesToInventory(resources, visibility, params);
    // Comes after the inventory call, so that the rewards are handed over before the event variant
    // opens the page that presents them.
    DisplayBoughtGems(gems);
}

// The plain popup announces the gems on the game bus and then takes itself and the recap popup
// away; the page underneath stays as it is.
void PopupNotEnoughGems::DisplayBoughtGems(const ResourcePtr& boughtGems) {
    if (auto* bus = events::GameBus())
        bus->DispatchEvent(rewards::DisplayBoughtGemsEvent{{}, boughtGems});
    UIFlowManager::RemoveElement(UIIds::RecapPopup);
    UIFlowManager::CloseElement(UIIds::PopupNotEnoughGem);
}

// The gems argument is unused, since RequestGems has already asked for the rewards to be added to
// the page. What remains is to note which screens return afterwards, clear the way and open the
// reward page.
void PopupNotEnoughGemsEvent::DisplayBoughtGems(const ResourcePtr&) {
    // Starts from an empty list, so that entries noted for an earlier reward page do not reopen
    // after this one.
    RewardManager::ClearUIConfigsToReopen();
    // During a perk-choice event the perk popups stay under the reward page; only the page
    // comes back after it.
    const bool perkChoice = PerkChoiceEventRuns();
    if (!perkChoice) {
        uiflow::ConfigOpenDescriptor popup;
        // Read before the popup layer is emptied below, because that removal could change which
        // popup counts as the last closed.
        if (UIFlowManager::TryGetLastClosedConfig(uiflow::UILayerIds::PopupsLayer, popup) &&
            popup.config)
            RewardManager::AddUIConfigToReopen(*popup.config, popup.payload);
    }
    uiflow::ConfigOpenDescriptor page;
    // Has to be noted before the reward page opens, while the page layer still reports the screen
    // under the popup.
    if (UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer, page) &&
        page.config)
        RewardManager::AddUIConfigToReopen(*page.config, page.payload);
    if (!perkChoice) UIFlowManager::RemoveAllElementsOnLayer(uiflow::UILayerIds::PopupsLayer);
    // Needed on its own, since during a perk-choice event the popup layer is not emptied and this
    // popup would stay open.
    UIFlowManager::CloseElement(UIIds::PopupNotEnoughGemEventVariant);
    UIFlowManager::OpenElement(UIIds::RewardPage);
}

// ---- the gold popup -------------------------------------------------------------------------

void NotEnoughCoinsPopup::Start() {
    uiflow::AUIFlowBehaviour::Start();
    if (_confirmButton) _confirmButton->onClick.Add(this, &NotEnoughCoinsPopup::ConfirmBuyGold);
}

void NotEnoughCoinsPopup::OnOpen(const Payload& payload) {
    const auto* param = payload.TryAs<OpenParam>();
    if (!param) return;
    // Kept as a copy because ConfirmBuyGold needs the amounts and the callback at a later tap,
    // when the payload is no longer at hand.
    _openParam = *param;
    if (_missingGoldTxt)
        _missingGoldTxt->SetText(uiflow::Localize::TranslateSingleXParam(
            "YOU_NEED_X", "<color=#FFE600>" + std::to_string(_openParam.missingGold)));
    if (_gemPriceTxt) {
        // Affordability is asked as whether the negative price can be added: for a price of 80 the
        // call is CanAddCurrency(-80). A missing currency reference counts as not affordable.
        const bool affordable =
            _gemsCurrency && _gemsCurrency->CanAddCurrency(-_openParam.gemPrice);
        // The list can be replaced through its registered field and must keep two entries, because
        // at() throws on a missing index.
        const std::string& colour = _gemPriceTextColor.at(affordable ? 0 : 1);
        _gemPriceTxt->SetText(std::to_string(_openParam.gemPrice));
        // A colour string that does not parse leaves the text in its present colour.
        if (const auto parsed = engine::render::Color::FromHex(colour))
            _gemPriceTxt->SetColor(*parsed);
    }
}

// The popup closes first, whatever the outcome. Then the tap ends in one of three ways: nothing
// for an amount that is not spendable, the gems event when the balance is short, or the purchase.
void NotEnoughCoinsPopup::ConfirmBuyGold() {
    UIFlowManager::CloseElement(UIIds::PopupNotEnoughCoin);
    // Tested before the price is negated below, where a price of -50 would turn into a request to
    // add 50 gems.
    if (!InventoryManager::IsSpendableAmount(_openParam.gemPrice, "the missing gold")) return;
    // The balance is asked again instead of reusing the answer from OnOpen, since it may have
    // changed while the popup was open.
    if (!_gemsCurrency || !_gemsCurrency->CanAddCurrency(-_openParam.gemPrice)) {
        if (_notEnoughGemsEvent) _notEnoughGemsEvent->Invoke(0, 0, nullptr);
        return;
    }
    // The shop gets the gold amount and the callback but not the gem price shown here, so the
    // displayed price and the one BuyMissingGold charges have to agree by other means.
    if (auto* shop = RunningManager<ShopManager>())
        shop->BuyMissingGold(_openParam.missingGold, _openParam.confirmAction);
}

// ---- the tickets-or-gems and chest popups ---------------------------------------------------

void NotEnoughTicketsOrGemsPopup::Start() {
    uiflow::AUIFlowBehaviour::Start();
    if (_confirmButton)
        _confirmButton->onClick.Add(this, &NotEnoughTicketsOrGemsPopup::ConfirmGoToShop);
}

void NotEnoughTicketsOrGemsPopup::OnOpen(const Payload& payload) {
    // Without an OpenParam the flag keeps its last value, which is tickets at first. The two
    // labels below always get opposite states.
    if (const auto* param = payload.TryAs<OpenParam>()) _isGems = param->isGem;
    if (_notEnoughGemsLabel) _notEnoughGemsLabel->SetActive(_isGems);
    if (_notEnoughTicketsLabel) _notEnoughTicketsLabel->SetActive(!_isGems);
}

void NotEnoughTicketsOrGemsPopup::ConfirmGoToShop() {
    UIFlowManager::RemoveAllElementsOnLayer(uiflow::UILayerIds::PopupsLayer);
    UIFlowManager::CloseElement(UIIds::PopupNotEnoughGemTickets);
    // Uses the same flag as the labels, so the tab that opens matches the message the player has
    // just read.
    UIFlowManager::OpenElement(UIIds::ShopPage,
                               Payload::Of(_isGems ? ShopCategory::Gems : ShopCategory::Tickets));
}

void NotEnoughBuyChestPopup::Start() {
    uiflow::AUIFlowBehaviour::Start();
    if (_confirmButton)
        _confirmButton->onClick.Add(this, &NotEnoughBuyChestPopup::ConfirmGoToShopForChest);
}

void NotEnoughBuyChestPopup::ConfirmGoToShopForChest() {
    // Closes by _id and not by a fixed constant, because the id can be set through the registered
    // "Id" field and Id() reports that value.
    UIFlowManager::CloseElement(_id);
    UIFlowManager::OpenElement(UIIds::ShopPage, Payload::Of(ShopCategory::Chests));
}

// ---- the power popup ------------------------------------------------------------------------

void PopUpNeedMorePower::Awake() {
    // This class derives from engine::Behaviour and has no ListenOpen or Id to announce itself
    // with, so it subscribes to its popup's opening by hand and must unsubscribe in OnDestroy.
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::PopUpNeedMorePower,
                               uiflow::CallbackDelegate(this, &PopUpNeedMorePower::OnOpen));
    if (shopRedirectionButton)
        shopRedirectionButton->onClick.Add(this, &PopUpNeedMorePower::OnShopRedirection);
}

void PopUpNeedMorePower::OnDestroy() {
    // The removal is skipped when UIFlowManager holds no configs; the delegate must name the same
    // object and method as in Awake to match.
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::PopUpNeedMorePower,
                                      uiflow::CallbackDelegate(this, &PopUpNeedMorePower::OnOpen));
    if (shopRedirectionButton)
        shopRedirectionButton->onClick.Remove(this, &PopUpNeedMorePower::OnShopRedirection);
}

// Looks the manager up on first use and keeps it. A failed lookup is not remembered, so a later
// call tries again.
training::TrainingManager* PopUpNeedMorePower::Training() {
    if (!_trainingManager) {
        if (GameManager* game = GameManager::Instance())
            _trainingManager = game->GetManager<training::TrainingManager>();
    }
    return _trainingManager;
}

void PopUpNeedMorePower::OnOpen(const Payload& payload) {
    // Without an int payload both numbers keep the text they had; the button and the sound below
    // are handled regardless.
    if (const auto* recommended = payload.TryAs<int32_t>()) ShowPowers(*recommended);
    // A game without a shop page offers no way to it.
    uiflow::UIConfig* shopPage = nullptr;
    if (shopRedirectionButton)
        shopRedirectionButton->GetSceneObject().SetActive(
            UIFlowManager::TryGetConfig(UIIds::ShopPage, shopPage));
    if (GameManager* game = GameManager::Instance()) {
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) sounds->PlayUIAppearSound();
    }
}

void PopUpNeedMorePower::ShowPowers(int32_t recommendedPower) {
    training::TrainingManager* trainings = Training();
    if (!trainings) return;
    upgrader::PowerTrainingContainer& container = trainings->GetPowerTrainingContainer();
    // Brings the container up to date first, because the total on the next line is computed from
    // it.
    container.UpdateFromInventory();
    const int32_t current = trainings->GetTotalPower(&container);
    // Both numbers take the look of the power's icon; a look the sheet lacks is plain text.
    const uiflow::TextStyleSheet* sheet = uiflow::TextStyleSheet::Default();
    const uiflow::TextStyle* style = sheet ? sheet->Find(container.IconId) : nullptr;
    if (currentPowerText)
        currentPowerText->SetText(uiflow::TextStyleSheet::Apply(style, std::to_string(current)));
    if (recommendedPowerText)
        recommendedPowerText->SetText(
            uiflow::TextStyleSheet::Apply(style, std::to_string(recommendedPower)));
}

void PopUpNeedMorePower::OnShopRedirection() {
    UIFlowManager::CloseElement(UIIds::PopUpNeedMorePower);
    UIFlowManager::OpenElement(UIIds::ShopPage, Payload::Of(ShopCategory::Chests));
}

// ---- registration ---------------------------------------------------------------------------

REGISTER_TYPE(NotEnoughPopupManager, AScriptableManager) {
    type.FullName("Game.Shop.NotEnoughPopupManager");
    type.Field("_notEnoughGoldEvent", &NotEnoughPopupManager::_notEnoughGoldEvent);
    type.Field("_notEnoughTicketEvent", &NotEnoughPopupManager::_notEnoughTicketEvent);
    type.Field("_notEnoughGemsEvent", &NotEnoughPopupManager::_notEnoughGemsEvent);
    type.Field("_notEnoughChestEvent", &NotEnoughPopupManager::_notEnoughChestEvent);
}

REGISTER_TYPE(PopUpNeedMorePower, engine::Behaviour) {
    type.FullName("Game.Shop.PopUpNeedMorePower");
    type.Field("currentPowerText", &PopUpNeedMorePower::currentPowerText);
    type.Field("recommendedPowerText", &PopUpNeedMorePower::recommendedPowerText);
    type.Field("shopRedirectionButton", &PopUpNeedMorePower::shopRedirectionButton);
}

// The registered fields are the widgets of the card. The item, popup, location, price and record
// are left out because Init and Open supply them at run time.
REGISTER_TYPE(GemPackRow, engine::Behaviour) {
    type.FullName("Game.Shop.GemPackRow");
    type.Field("quantityText", &GemPackRow::quantityText);
    type.Field("nameText", &GemPackRow::nameText);
    type.Field("priceText", &GemPackRow::priceText);
    type.Field("button", &GemPackRow::button);
}

REGISTER_TYPE(PopupNotEnoughGems, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.PopupNotEnoughGems");
    // Optional goes with a default in the class, here "not_enough_gems"; the colour list and the
    // chest popup's id follow the same pattern.
    type.Field("_locationString", &PopupNotEnoughGems::_locationString, engine::Optional);
    type.Field("_cardsParent", &PopupNotEnoughGems::_cardsParent);
    type.Field("text", &PopupNotEnoughGems::text);
    type.Field("_shopCardTemplate", &PopupNotEnoughGems::_shopCardTemplate);
}

// Adds no fields of its own: the variant differs from its base only in overridden methods.
REGISTER_TYPE(PopupNotEnoughGemsEvent, PopupNotEnoughGems) {
    type.FullName("Game.Shop.PopupNotEnoughGemsEvent");
}

REGISTER_TYPE(NotEnoughCoinsPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.NotEnoughCoinsPopup");
    type.Field("_confirmButton", &NotEnoughCoinsPopup::_confirmButton);
    type.Field("_gemsCurrency", &NotEnoughCoinsPopup::_gemsCurrency);
    type.Field("_missingGoldTxt", &NotEnoughCoinsPopup::_missingGoldTxt);
    type.Field("_gemPriceTxt", &NotEnoughCoinsPopup::_gemPriceTxt);
    type.Field("_gemPriceTextColor", &NotEnoughCoinsPopup::_gemPriceTextColor, engine::Optional);
    type.Field("_notEnoughGemsEvent", &NotEnoughCoinsPopup::_notEnoughGemsEvent);
    type.Method("ConfirmBuyGold", &NotEnoughCoinsPopup::ConfirmBuyGold);
}

REGISTER_TYPE(NotEnoughTicketsOrGemsPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.NotEnoughTicketsOrGemsPopup");
    type.Field("_confirmButton", &NotEnoughTicketsOrGemsPopup::_confirmButton);
    type.Field("_notEnoughTicketsLabel", &NotEnoughTicketsOrGemsPopup::_notEnoughTicketsLabel);
    type.Field("_notEnoughGemsLabel", &NotEnoughTicketsOrGemsPopup::_notEnoughGemsLabel);
    type.Method("ConfirmGoToShop", &NotEnoughTicketsOrGemsPopup::ConfirmGoToShop);
}

REGISTER_TYPE(NotEnoughBuyChestPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.NotEnoughBuyChestPopup");
    type.Field("Id", &NotEnoughBuyChestPopup::_id, engine::Optional);
    type.Field("_confirmButton", &NotEnoughBuyChestPopup::_confirmButton);
    type.Method("ConfirmGoToShopForChest", &NotEnoughBuyChestPopup::ConfirmGoToShopForChest);
}

}  // namespace game
