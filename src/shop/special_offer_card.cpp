#include "shop/special_offer_card.h"

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/offers/rolling_offers.h"
#include "services/logging/zem_log.h"
#include "shop/discount_price_displayer.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/offer_layout.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_card.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/widgets/greyscale_ui_effect.h"

namespace game {

using Validity = events::RollingOfferItem::ValidityState;
using pellwick::logging::ZemLog;

namespace {

void FloatText(const std::string& term) {
    auto* owner = RunningManager<events::EventBusScriptable>();
    if (owner) owner->GetEventBus().DispatchEvent(FlyingTextEvent(uiflow::Localize::Translate(term), ""));
}

}  // namespace

void SpecialOfferCard::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (engine::ui::Button* button = PurchaseButton()) {
        button->onClick.Add(this, &SpecialOfferCard::TryPurchase);
        _buttonBound = true;
    }
    if (_infoButton) _infoButton->onClick.Add(this, &SpecialOfferCard::ShowInfosPopup);
}

void SpecialOfferCard::OnDestroy() {
    if (_buttonBound) {
        if (engine::ui::Button* button = PurchaseButton())
            button->onClick.Remove(this, &SpecialOfferCard::TryPurchase);
    }
    if (_infoButton) _infoButton->onClick.Remove(this, &SpecialOfferCard::ShowInfosPopup);
    if (_price) _price->onPriceUpdated.Remove(this, &SpecialOfferCard::OnPriceUpdated);
    uiflow::AUIFlowBehaviour::OnDestroy();
}

engine::ui::Button* SpecialOfferCard::PurchaseButton() const {
    if (engine::ui::Button* button = _purchaseButton.Get()) return button;
    return GetSceneObject().GetComponent<engine::ui::Button>();
}

uiflow::GraphicUIThemeApplier* SpecialOfferCard::ThemeApplier() {
    if (!_themeApplierLooked) {
        themeApplier = GetSceneObject().GetComponent<uiflow::GraphicUIThemeApplier>();
        _themeApplierLooked = true;
    }
    return themeApplier.Get();
}

std::string SpecialOfferCard::SeenKey() const { return specialOfferLocalId; }

void SpecialOfferCard::Init(const OpenSpecialOfferParams& params) {
    _openSpecialOfferParams = params;
    _specialOfferData = params.data;
    _currentRollingOfferItem = params.rollingOfferItem;
    FetchPrice();
    SetPriceDisplay();
    _tryPurchaseAction = params.tryPurchaseAction;
    _inventoryAnalyticsParams = InventoryAnalyticsParams();
    _inventoryAnalyticsParams.location = params.locationString;
    if (_packName)
        _packName->SetText(uiflow::Localize::Translate(_specialOfferData.DisplayNameLocalizationKey()));
    UpdateTime();
    if (_descriptionLabel)
        _descriptionLabel->SetText(
            uiflow::Localize::Translate(_specialOfferData.DescriptionLocalizationKey()));
    _location = params.locationString;
    if (_bestOfferHolder) _bestOfferHolder->UpdateUI(&_specialOfferData);
    specialOfferLocalId = RED_DOT_OFFER_PREFIX + OfferId();
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetBool(specialOfferLocalId, false, true, false);
    ApplyTheme(_specialOfferData);
    PopulateRewards(_specialOfferData);
    HandleValidity();
    InitPrice();
}

void SpecialOfferCard::FetchPrice() {
    if (_price) _price->onPriceUpdated.Remove(this, &SpecialOfferCard::OnPriceUpdated);
    _price = PurchasePrice::GetIapPriceByBundleId(_specialOfferData.BundleId());
    if (_price) _price->onPriceUpdated.Add(this, &SpecialOfferCard::OnPriceUpdated);
}

void SpecialOfferCard::OnPriceUpdated(PurchasePrice&) { SetPriceDisplay(); }

void SpecialOfferCard::SetBeforeDiscountAlpha(float alpha) {
    if (_noDiscountCanvasGroup) _noDiscountCanvasGroup->SetAlpha(alpha);
}

void SpecialOfferCard::SetPriceDisplay() {
    const bool available = _price && _price->IsIapAvailable;
    if (!available && _priceLabel) _priceLabel->SetText(uiflow::Localize::Translate(UNAVAILABLE));
    if (engine::ui::Button* button = PurchaseButton()) button->SetInteractable(available);
    SetBeforeDiscountAlpha(available ? 1.0f : 0.0f);
    if (!available) return;
    if (!_priceLabel) {
        ZemLog::Error(LOG_EMITTER, "Price label is null for " + GetSceneObject().Name());
        return;
    }
    // A symbol the game's fonts cannot draw gives way to the currency's code.
    const std::string price = ShopCard::StorePriceText(*_price, _priceLabel->Font());
    _priceLabel->SetText(price);
    if (!_noDiscountCanvasGroup) return;
    if (_specialOfferData.Discount() > 0 && !price.empty()) {
        SetBeforeDiscountAlpha(1.0f);
        if (_noDiscountPriceLabel)
            _noDiscountPriceLabel->SetText(
                shop::ui::DiscountPriceDisplayer::BeforeDiscountPrice(price, _specialOfferData.Discount()));
    } else {
        SetBeforeDiscountAlpha(0.0f);
    }
}

void SpecialOfferCard::InitPrice() {
    if (!_price || _price->PriceWithCurrencySymbol.empty()) FetchPrice();
    if (!_priceLabel) return;
    if (!_price || _price->PriceWithCurrencySymbol.empty()) {
        const std::string loading = uiflow::Localize::Translate(LOADING);
        _priceLabel->SetText(loading);
        if (_noDiscountPriceLabel) _noDiscountPriceLabel->SetText(loading);
        return;
    }
    _isValid = _currentRollingOfferItem && _currentRollingOfferItem->IsValid();
    if (_isValid) {
        SetPriceDisplay();
        return;
    }
    SetBeforeDiscountAlpha(0.0f);
    _priceLabel->SetText(uiflow::Localize::Translate(UNAVAILABLE));
}

void SpecialOfferCard::ForceOnOpen(const uiflow::Payload&) {
    InitPrice();
    SendImpressions();
    PopulateRewards(_specialOfferData);
    HandleValidity();
}

void SpecialOfferCard::ApplyTheme(const gamedata::SpecialOfferData& row) {
    if (row.ThemeName().empty()) return;
    uiflow::GraphicUITheme* theme = nullptr;
    if (!uiflow::GraphicUIThemeManager::TryGetThemeFromName(row.ThemeName(), theme) || !theme)
        return;
    if (uiflow::GraphicUIThemeApplier* applier = ThemeApplier()) applier->ApplyTheme(theme);
}

void SpecialOfferCardPopup::ApplyTheme(const gamedata::SpecialOfferData& row) {
    SpecialOfferCard::ApplyTheme(row);
}

void SpecialOfferCard::UpdateTime() {
    if (!_timeLeftLabel || !_currentRollingOfferItem || !_currentRollingOfferItem->IsAvailable())
        return;
    if (events::RollingTimer* timer = _currentRollingOfferItem->Timer())
        _timeLeftLabel->SetText(TimeManager::FormatTimeShort(timer->GetRemainingSeconds()));
}

void SpecialOfferCard::PopulateRewards(const gamedata::SpecialOfferData& row) {
    const auto& contents = row.SerializedSpecialOfferContents;
    if (contents.empty()) return;
    SpecialOfferRewardsGrid* chosen =
        GetSpecialOfferGrid(row.DisplayTypeOffer, int32_t(contents.size()));
    for (const auto& slot : rewardSlots) {
        if (slot) engine::Object::Destroy(&slot->GetSceneObject());
    }
    rewardSlots.clear();
    if (!chosen) return;
    if (SpecialOfferRewardsGrid* previous = _previousSelectedGrid.Get()) previous->Clear();
    _previousSelectedGrid = chosen;
    for (const auto& line : contents) {
        const ResourcePtr reward = line.Reward();
        if (_resourceDisplayer.empty()) continue;
        engine::SceneObject& object = engine::Addressables::Instantiate(_resourceDisplayer);
        object.SetName("Reward" + line.OfferContentId());
        auto* view = object.GetComponent<OfferResourceDisplayer>();
        if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) chosen->Add(*rect);
        if (!view) continue;
        view->SetReward(reward);
        rewardSlots.emplace_back(view);
    }
}

SpecialOfferRewardsGrid* SpecialOfferCard::GetSpecialOfferGrid(gamedata::DisplayTypeOffer display,
                                                               int32_t count) {
    const bool big = display == gamedata::DisplayTypeOffer::Big;
    const auto& chosenList = big ? _specialOfferRewardsHorizontal : _specialOfferRewardsGrids;
    const auto& otherList = big ? _specialOfferRewardsGrids : _specialOfferRewardsHorizontal;
    for (const auto& grid : otherList) {
        if (grid) grid->GetSceneObject().SetActive(false);
    }
    // Every grid that suits the count shows; the last of them takes the rewards.
    SpecialOfferRewardsGrid* chosen = nullptr;
    for (const auto& grid : chosenList) {
        if (!grid) continue;
        const bool matches = grid->MatchesCondition(count);
        grid->GetSceneObject().SetActive(matches);
        if (matches) chosen = grid.Get();
    }
    return chosen;
}

void SpecialOfferCard::HandleValidity() {
    if (_currentRollingOfferItem) {
        _isValid = _currentRollingOfferItem->IsValid();
        if (_currentRollingOfferItem->CurrentValidityState() == Validity::InvalidAlreadyPurchased)
            GetSceneObject().SetActive(false);
    }
    for (const auto& effect : _greyscaleEffect) {
        if (!effect) continue;
        if (_isValid) {
            effect->Ungreyscale(false);
        } else {
            effect->Greyscale(false);
        }
    }
    if (!_isValid && _bestOfferHolder) _bestOfferHolder->GetSceneObject().SetActive(false);
}

void SpecialOfferCard::TryPurchase() {
    // A card of the shop page belongs to no screen of its own and closes nothing.
    uiflow::UIConfig* config = nullptr;
    if (uiflow::UIFlowManager::TryGetConfig(Id(), config) && config)
        uiflow::UIFlowManager::CloseElement(*config);
    if (!_currentRollingOfferItem) return;
    switch (_currentRollingOfferItem->CurrentValidityState()) {
        case Validity::InvalidUniqueItem:
            FloatText(ITEM_IN_COLLECTION_KEY);
            return;
        case Validity::InvalidAlreadyPurchased:
            FloatText(ITEM_ALREADY_PURCHASED_KEY);
            return;
        case Validity::Valid:
            if (_tryPurchaseAction)
                _tryPurchaseAction(_currentRollingOfferItem, _inventoryAnalyticsParams,
                                   _iapPurchaseData);
            return;
    }
}

void SpecialOfferCard::ShowNotif(bool value) {
    if (!redDot) return;
    pellwick::data::DataCache* cache = GameServices::DataCache();
    const bool seen = cache && !specialOfferLocalId.empty() && cache->GetBool(specialOfferLocalId, false);
    isNew = value && !seen;
    RedDotManagerSetup::SetNewOffer(isNew, *redDot, RedDotManagerSetup::DEFAULT_RED);
    if (!value && cache && !specialOfferLocalId.empty())
        cache->SetBool(specialOfferLocalId, true, true, false);
}

void SpecialOfferCard::SetLinkedConfig(uiflow::UIIds id) {
    MoveListeners(_id, id);
    _id = id;
}

void SpecialOfferCard::ShowInfosPopup() {
    if (!_currentRollingOfferItem) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopUpSpecialOfferInfos,
                                       uiflow::Payload::Share(_currentRollingOfferItem));
}

void SpecialOfferCard::SendImpressions() {
    // A popup's card is made active before the popup shows: its own flag is what counts.
    if (!GetSceneObject().ActiveSelf() || !_price || _price->BundleId.empty() || OfferId().empty())
        return;
    if (!_lazyIAPWrapperManager) _lazyIAPWrapperManager = IAPWrapperManager::Instance();
    if (IAPWrapperManager* wrapper = _lazyIAPWrapperManager.Get())
        _iapPurchaseData = wrapper->SendIAPImpression(OfferId(), _price.get(), _location);
}

bool SpecialOfferCard::IsPurchasable() const { return _isValid && _price && _price->IsIapAvailable; }

std::string SpecialOfferCard::PriceLabelText() const {
    return _priceLabel ? _priceLabel->GetText() : std::string();
}

std::string SpecialOfferCard::NoDiscountPriceLabelText() const {
    return _noDiscountPriceLabel ? _noDiscountPriceLabel->GetText() : std::string();
}

REGISTER_TYPE(SpecialOfferCard, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.SpecialOfferCard");
    type.Field("_packName", &SpecialOfferCard::_packName, engine::Optional);
    type.Field("_priceLabel", &SpecialOfferCard::_priceLabel, engine::Optional);
    type.Field("_noDiscountPriceLabel", &SpecialOfferCard::_noDiscountPriceLabel, engine::Optional);
    type.Field("_noDiscountCanvasGroup", &SpecialOfferCard::_noDiscountCanvasGroup, engine::Optional);
    type.Field("_timeLeftLabel", &SpecialOfferCard::_timeLeftLabel, engine::Optional);
    type.Field("_descriptionLabel", &SpecialOfferCard::_descriptionLabel, engine::Optional);
    type.Field("_bestOfferHolder", &SpecialOfferCard::_bestOfferHolder, engine::Optional);
    type.Field("_specialOfferRewardsGrids", &SpecialOfferCard::_specialOfferRewardsGrids, engine::Optional);
    type.Field("_specialOfferRewardsHorizontal", &SpecialOfferCard::_specialOfferRewardsHorizontal, engine::Optional);
    type.Field("_greyscaleEffect", &SpecialOfferCard::_greyscaleEffect, engine::Optional);
    type.Field("_purchaseButton", &SpecialOfferCard::_purchaseButton, engine::Optional);
    type.Field("redDot", &SpecialOfferCard::redDot, engine::Optional);
    type.Field("_infoButton", &SpecialOfferCard::_infoButton, engine::Optional);
    type.Field("_resourceDisplayer", &SpecialOfferCard::_resourceDisplayer);
    type.Field("_id", &SpecialOfferCard::_id, engine::Optional);
    type.Method("TryPurchase", &SpecialOfferCard::TryPurchase);
    type.Method("ShowInfosPopup", &SpecialOfferCard::ShowInfosPopup);
}

REGISTER_TYPE(SpecialOfferCardPopup, SpecialOfferCard) {
    type.FullName("Game.Shop.SpecialOfferCardPopup");
}

}  // namespace game
