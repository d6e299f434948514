/*
 * Scene components that show store prices, run purchases from buttons and give developers tools
 * for the purchase service. They start without the service and look it up once the services are
 * ready; labels then also wait for the product list before they write a price. A purchase button
 * opens a record when it becomes ready or is enabled, hands that record to the service on a click,
 * and drops it when the answer is back, so the next attempt gets a new one. Subclasses supply the
 * visible part: AIAPPriceGetter writes through SetText, and AIAPPurchaseButton calls OnStart,
 * OnPurchaseStarted and OnPurchaseEnded around its work.
 */
#include "shop/iap/iap_components.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "services/logging/zem_log.h"
#include "shop/iap/iap_service.h"
#include "shop/iap/iap_store_controller.h"

namespace pellwick::iap {

namespace {

// Callers treat a null result as a missing service and check for it before use.
IAPService* FindService() {
    return services::ServicesManager::Instance().GetService<IAPService>(true);
}

// Runs `update` once the products are loaded, unless `component` has gone or is disabled.
template <class C>
void WhenProductsLoaded(IAPService& service, C* component, void (C::*update)()) {
    // The callback holds a Ref, not the bare pointer, because it may run after the component is
    // destroyed. It is not withdrawn on disable either, hence the test of the enabled state when
    // it runs.
    const engine::Ref<C> alive(component);
    service.Events().OnProductsLoaded([alive, update] {
        if (alive && alive->IsActiveAndEnabled()) (alive.Get()->*update)();
    });
}

// The decimal written without a locale, as short as it reads back ("4.98").
std::string Invariant(float value) { return fmt::format("{}", value); }

}  // namespace

// ---- the plain label ------------------------------------------------------------------------

void IAPTextPriceGetter::OnEnable() {
    // The placeholder returns on every enable and stays until UpdatePrice replaces it; if no
    // service is found, it remains.
    if (text) text->SetText(loadingText);
    services::ServicesManagerEvents::AddOnServicesInitialized(
        {this, &IAPTextPriceGetter::OnServicesInitialized});
}

void IAPTextPriceGetter::OnDisable() {
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &IAPTextPriceGetter::OnServicesInitialized});
}

void IAPTextPriceGetter::OnServicesInitialized() {
    _iapService = FindService();
    if (_iapService) WhenProductsLoaded(*_iapService, this, &IAPTextPriceGetter::UpdatePrice);
}

void IAPTextPriceGetter::UpdatePrice() {
    if (!text || !_iapService) return;
    // A single product shows the store's own price text, with the store's formatting. Several are
    // added up as numbers and written in a plain form instead.
    if (productIds.size() == 1) {
        text->SetText(_iapService->GetLocalizedPriceString(productIds.front()));
        return;
    }
    if (productIds.empty()) {
        text->SetText(errorText);
        return;
    }
    float sum = 0;
    for (const std::string& id : productIds) {
        const float price = _iapService->GetLocalizedPrice(id);
        // A price that is not a number is skipped, as adding it would make the whole sum NaN: 1.5,
        // NaN and 2.25 give 3.75.
        if (!std::isnan(price)) sum += price;
    }
    // The first product's currency stands for the whole sum, so the listed products need to share
    // one currency.
    const auto metadata = _iapService->GetProductMetaData(productIds.front());
    // A sum of 0 means no usable price was found, and the error text takes the number's place.
    // Without metadata the currency part is empty.
    text->SetText((sum == 0 ? errorText : Invariant(sum)) + " " +
                  (metadata ? metadata->isoCurrencyCode : std::string()));
}

// ---- the abstract label ---------------------------------------------------------------------

void AIAPPriceGetter::OnEnable() {
    SetText(_loadingText);
    services::ServicesManagerEvents::AddOnServicesInitialized(
        {this, &AIAPPriceGetter::OnServicesInitialized});
}

void AIAPPriceGetter::OnDisable() {
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &AIAPPriceGetter::OnServicesInitialized});
}

void AIAPPriceGetter::OnServicesInitialized() {
    _iapService = FindService();
    // The subscription ends with the first notice, so the price is requested once per enable.
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &AIAPPriceGetter::OnServicesInitialized});
    if (!_iapService) {
        engine::Log::Error("[AIAPPriceGetter] The purchase service is not initialized");
        return;
    }
    WhenProductsLoaded(*_iapService, this, &AIAPPriceGetter::UpdatePrice);
}

// On a missing id or an unknown product the error is logged and the label keeps its loading text.
// The service must already be set; OnServicesInitialized sees to that before it registers this
// method.
void AIAPPriceGetter::UpdatePrice() {
    if (_productId.empty()) {
        engine::Log::Error("[AIAPPriceGetter] Missing product id");
        return;
    }
    const auto metadata = _iapService->GetProductMetaData(_productId);
    if (!metadata) {
        engine::Log::Error("[AIAPPriceGetter] Product with id: " + _productId + " not found");
        return;
    }
    // Price keeps the number for other code, while the label shows it with two decimals and the
    // currency code: 4.5 becomes "4.50 USD".
    Price = float(metadata->localizedPrice);
    SetText(fmt::format("{:.2f} {}", Price, metadata->isoCurrencyCode));
}

void TextIAPPriceGetter::Awake() { _text = GetComponent<engine::ui::Text>(); }

// The output end of AIAPPriceGetter: loading text and price both arrive here, and an object
// without a Text component shows nothing.
void TextIAPPriceGetter::SetText(const std::string& value) {
    if (_text) _text->SetText(value);
}

// ---- purchase buttons -----------------------------------------------------------------------

void AIAPPurchaseButton::Start() { _waiting = WaitForServices(); }

engine::Routine AIAPPurchaseButton::WaitForServices() {
    // Waits for the services as a whole, so a failed purchase service also gets past this point
    // and is told apart by the null check below.
    co_await engine::WaitUntil{[] { return services::ServicesManager::Instance().IsInitialized(); }};
    _iapService = FindService();
    if (!_iapService) {
        engine::Log::Warning("[AIAPPurchaseButton] IAPManager is not initialized");
    } else {
        // The record is opened before the handlers are told, so they already find it in place.
        MakeImpression();
        OnInitializedEvent.Invoke();
    }
    // Runs with or without the service, so a subclass can still wire up its widgets; it has to
    // cope with a null service.
    OnStart();
}

void AIAPPurchaseButton::MakeImpression() {
    // The test for an existing record makes repeated calls harmless: start, enable and click all
    // come through here, and one record is opened for them together.
    if (productId.empty() || _purchaseData || !_iapService) return;
    _purchaseData = _iapService->InitiatePurchase(productId, location, purchaseButtonSource,
                                                  &purchaseContext);
}

void AIAPPurchaseButton::SetProductId(const std::string& id) {
    productId = id;
    // Before the service is there, storing the id is enough, because WaitForServices opens the
    // record later. Afterwards the old record belongs to the former product and is replaced.
    if (!_iapService) return;
    _purchaseData.reset();
    MakeImpression();
}

void AIAPPurchaseButton::SetContext(const IAPContext& context) { purchaseContext = context; }

void AIAPPurchaseButton::OnInitialized(engine::Signal<>::Handler handler) {
    // A handler that comes late is called at once and not stored. One that comes early waits for
    // the event, which is not raised if no service is found.
    if (_iapService) {
        handler();
        return;
    }
    OnInitializedEvent.Add(std::move(handler));
}

void AIAPPurchaseButton::RemoveOnInitialized(const engine::Signal<>::Handler& handler) {
    OnInitializedEvent.Remove(handler);
}

void AIAPPurchaseButton::OnEnable() {
    // OnDisable drops an unused record, so showing the button again opens a new one. Before the
    // services are ready there is nothing to do yet.
    if (_iapService) MakeImpression();
}

void AIAPPurchaseButton::OnDisable() {
    // A purchase in flight keeps its record, so that its funnel goes on.
    if (!_hasBeenClicked) _purchaseData.reset();
    // Cleared for the next time the button is shown: if it is then hidden without a click, its
    // record is dropped again.
    _hasBeenClicked = false;
}

void AIAPPurchaseButton::OnButtonClick() {
    // A click callback cannot await, so the task is handed over to run by itself.
    extensions::TasksExtensions::HandleBackgroundException(Click());
}

engine::Task<void> AIAPPurchaseButton::Click() {
    if (!_iapService) {
        engine::Log::Error("Tried to make a purchase before initializing the Button");
        co_return;
    }
    // Usually the record is already open. After an earlier purchase it was dropped, and this opens
    // the one for the new attempt.
    MakeImpression();
    OnPurchaseStarted();
    // The coroutine is suspended here until the service answers; the two hooks around it let a
    // subclass block its button in the meantime.
    const IAPPurchaseDataPtr record = co_await PurchaseProduct();
    OnPurchaseEnded(record);
}

engine::Task<IAPPurchaseDataPtr> AIAPPurchaseButton::PurchaseProduct() {
    // Code that calls this directly gets a failed record rather than a null one, so it can read
    // the status in the usual way.
    if (!_iapService) {
        auto failed = std::make_shared<IAPPurchaseData>();
        failed->status = IAPStatus::Failure;
        failed->errorCode = 793;
        failed->errorMessage = "IAP Manager not initialized";
        co_return failed;
    }
    // Set before the wait, so that an OnDisable during the purchase leaves the record alone.
    _hasBeenClicked = true;
    IAPPurchaseDataPtr record = co_await _iapService->PurchaseProduct(_purchaseData);
    // A record serves one attempt; with it gone, MakeImpression can open the next.
    _purchaseData.reset();
    co_return record;
}

std::string AIAPPurchaseButton::GetLocalizedPrice() const {
    return _iapService ? _iapService->GetLocalizedPriceString(productId) : std::string();
}

void TextIAPButton::OnStart() {
    if (_button) {
        AIAPPurchaseButton* self = this;
        // Removing first keeps a single subscription if OnStart runs again; two would start two
        // purchases with one click. The receiver is passed as the base type that declares
        // OnButtonClick.
        _button->onClick.Remove(self, &AIAPPurchaseButton::OnButtonClick);
        _button->onClick.Add(self, &AIAPPurchaseButton::OnButtonClick);
    }
    if (_priceText) _priceText->SetText(GetLocalizedPrice());
    purchaseContext["type"] = PurchaseType;
    purchaseContext["gameId"] = PurchaseGameConfigId;
}

void TextIAPButton::OnPurchaseStarted() {
    // Blocks further clicks until OnPurchaseEnded, so one button does not start a second purchase
    // while the first is open.
    if (_button) _button->SetInteractable(false);
    OnPurchaseStart.Invoke(*this, "OnPurchaseStart");
}

void TextIAPButton::OnPurchaseEnded(IAPPurchaseDataPtr record) {
    if (_button) _button->SetInteractable(true);
    // Only a processed record counts as success. A null record, or one that stopped at another
    // status, raises the failure event.
    if (record && IAPResultUtil::IsProcessed(record->status)) {
        OnPurchaseSuccess.Invoke(*this, "OnPurchaseSuccess");
    } else {
        OnPurchaseFailure.Invoke(*this, "OnPurchaseFailure");
    }
}

// ---- developer tools ------------------------------------------------------------------------

void IAPManagerDebug::Start() { _waiting = WaitForService(); }

engine::Routine IAPManagerDebug::WaitForService() {
    // Waits for the purchase service alone, not for all services, and goes on as soon as its start
    // has ended either way.
    co_await engine::WaitUntil{[] {
        return services::ServicesManager::Instance().GetServiceStatus<IAPService>() !=
               services::ServiceStatus::IN_PROGRESS;
    }};
    if (services::ServicesManager::Instance().GetServiceStatus<IAPService>() !=
        services::ServiceStatus::SUCCESS) {
        engine::Log::Warning("Destroying IAPManagerDebug, IAPService failed to init!");
        // The whole scene object goes, not just this component, so the coroutine must return
        // without touching its members again.
        engine::Object::Destroy(&GetSceneObject());
        co_return;
    }
    _iapService = FindService();
    // Keeps the tools alive across scene loads, which is done only once there is a service to work
    // on.
    engine::SceneObject::DontDestroyOnLoad(GetSceneObject());
}

void IAPManagerDebug::ResetIAPSave() {
    if (_iapService) _iapService->DeleteData();
}

engine::Task<void> IAPManagerDebug::RestorePurchases() {
    if (!_iapService) co_return;
    const RestoreResponse response = co_await _iapService->RestorePurchases();
    if (!response.Success) {
        engine::Log::Error("[IAPManagerDebug] RestorePurchases() failed");
        co_return;
    }
    std::string ids;
    // A response without a list is treated as an empty one. The comma goes before each id except
    // the first, so "a" and "b" become "a,b".
    for (const std::string& id : response.RestoredProductIds.value_or(std::vector<std::string>{}))
        ids += (ids.empty() ? "" : ",") + id;
    engine::Log::Info("[IAPManagerDebug] RestorePurchases(): " + ids);
}

// Without a service this reads 0, and LogTotalIAPAmount prints the same.
float IAPManagerDebug::TotalIapAmount() const { return _iapService ? _iapService->GetIapLtv() : 0; }

void IAPManagerDebug::SetTotalIapAmount(float amount) {
    if (!_iapService) return;
    // The old total has to be read before it is overwritten, as the log line shows both.
    const float before = _iapService->GetIapLtv();
    _iapService->SetIapLtv(amount);
    engine::Log::Info(fmt::format("[IAPCheats] IAP Total amount changed from {} to {}", before,
                                  amount));
}

void IAPManagerDebug::AddTotalIAPAmount() {
    if (!_iapService) return;
    // The service returns the total after the increase, which saves a second read for the log.
    const float total = _iapService->IncreaseIapLtv(amountToAdd);
    engine::Log::Info(fmt::format("[IAPCheats] IAP Total amount changed to {} by adding {} USD",
                                  total, amountToAdd));
}

void IAPManagerDebug::LogTotalIAPAmount() {
    engine::Log::Info(fmt::format("[IAPCheats] IAP Total amount: {}", TotalIapAmount()));
}

REGISTER_TYPE(IAPTextPriceGetter, engine::Behaviour) {
    type.FullName("Pellwick.IAP.IAPTextPriceGetter");
    type.Field("productIds", &IAPTextPriceGetter::productIds, engine::Optional);
    type.Field("loadingText", &IAPTextPriceGetter::loadingText, engine::Optional);
    type.Field("errorText", &IAPTextPriceGetter::errorText, engine::Optional);
    type.Field("text", &IAPTextPriceGetter::text);
}

// Registered although it is abstract, so that TextIAPPriceGetter below can name it as its base and
// add no fields of its own.
REGISTER_TYPE(AIAPPriceGetter, engine::Behaviour) {
    type.FullName("Pellwick.IAP.AIAPPriceGetter");
    type.Field("_productId", &AIAPPriceGetter::_productId, engine::Optional);
    type.Field("_loadingText", &AIAPPriceGetter::_loadingText, engine::Optional);
}

REGISTER_TYPE(TextIAPPriceGetter, AIAPPriceGetter) {
    type.FullName("Pellwick.IAP.TextIAPPriceGetter");
}

REGISTER_TYPE(AIAPPurchaseButton, engine::Behaviour) {
    type.FullName("Pellwick.IAP.AIAPPurchaseButton");
    type.Field("location", &AIAPPurchaseButton::location, engine::Optional);
    type.Field("purchaseButtonSource", &AIAPPurchaseButton::purchaseButtonSource,
               engine::Optional);
    type.Field("productId", &AIAPPurchaseButton::productId, engine::Optional);
    // Registered by name on the base type, so the click method belongs to each button type derived
    // from it.
    type.Method("OnButtonClick", &AIAPPurchaseButton::OnButtonClick);
}

// Just the button reference is required here. The price text is optional, and OnStart tests it
// before writing.
REGISTER_TYPE(TextIAPButton, AIAPPurchaseButton) {
    type.FullName("Pellwick.IAP.TextIAPButton");
    type.Field("_button", &TextIAPButton::_button);
    type.Field("_priceText", &TextIAPButton::_priceText, engine::Optional);
    type.Field("PurchaseType", &TextIAPButton::PurchaseType, engine::Optional);
    type.Field("PurchaseGameConfigId", &TextIAPButton::PurchaseGameConfigId, engine::Optional);
    type.Field("OnPurchaseStart", &TextIAPButton::OnPurchaseStart, engine::Optional);
    type.Field("OnPurchaseSuccess", &TextIAPButton::OnPurchaseSuccess, engine::Optional);
    type.Field("OnPurchaseFailure", &TextIAPButton::OnPurchaseFailure, engine::Optional);
}

// Three of the tools are registered as methods callable by name; the others are reached from code.
REGISTER_TYPE(IAPManagerDebug, engine::Behaviour) {
    type.FullName("Pellwick.IAP.IAPManagerDebug");
    type.Field("amountToAdd", &IAPManagerDebug::amountToAdd, engine::Optional);
    type.Method("ResetIAPSave", &IAPManagerDebug::ResetIAPSave);
    type.Method("AddTotalIAPAmount", &IAPManagerDebug::AddTotalIAPAmount);
    type.Method("LogTotalIAPAmount", &IAPManagerDebug::LogTotalIAPAmount);
}

REGISTER_TYPE(ChinaBuildDisabler, engine::Behaviour) {
    type.FullName("Pellwick.IAP.ChinaBuildDisabler");
}

}  // namespace pellwick::iap
