/*
 * Holds the shop's purchase settings in memory: the product catalogue with the store retry, and
 * the currency rates that turn local prices into dollars. Both are settings assets reached through
 * Instance(), and a remote record may then replace parts of the catalogue asset. The fixed answers
 * of a restore are built here too. The registrations at the end tie the members to the field names
 * used in the data.
 */
#include "shop/iap/iap_config.h"

#include "backend/remote_settings/remote_settings_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::iap {

std::string IAPProduct::ToString() const {
    return "Product: " + id + "; AndroidBundleId: " + androidBundleId +
           "; IosBundleId: " + iosBundleId + " Name: " + id;
}

const char* NameOf(IAPProduct::ProductType type) {
    switch (type) {
        case IAPProduct::ProductType::Consumable:
            return "Consumable";
        case IAPProduct::ProductType::NonConsumable:
            return "NonConsumable";
        case IAPProduct::ProductType::Subscription:
            return "Subscription";
    }
    // Reached only by a number outside the enum; the caller then gets an empty text, not null.
    return "";
}

IAPConfig& IAPConfig::Instance() {
    return services::ConfigGetter::KeptOrBlank<IAPConfig>(FOLDER, NAME);
}

// The pointer leads into the products vector, so it must not be kept across
// InitializeFromRemoteSettings, which may replace that vector.
const IAPProduct* IAPConfig::GetProductById(const std::string& productId) const {
    for (const IAPProduct& product : products) {
        if (product.id == productId) return &product;
    }
    return nullptr;
}

void IAPConfig::InitializeFromRemoteSettings(
    const backend::remote_settings::RemoteSettingsService* remoteSettings) {
    if (!remoteSettings) return;
    const auto remote = remoteSettings->GetConfig<IapManagerRemoteSettingsDTO>();
    if (!remote.iap_manager) return;
    const IapManagerConfigDTO& config = *remote.iap_manager;
    // Taken without a test, because the DTO's plain bool has no value for "not said", unlike the
    // two settings below.
    s2sAdjustRevenue = config.s2sAdjustRevenue;
    // The DTO starts at -1, so a record without an interval keeps the asset's value, for example
    // 10, while an explicit 0 is accepted.
    if (config.retryFetchProductsInterval >= 0)
        retryFetchProductsInterval = config.retryFetchProductsInterval;
    // The remote list replaces the whole catalogue and is not merged by id: a product left out of
    // it is gone. An empty list counts as no list.
    if (config.products && !config.products->empty()) products = *config.products;
}

IAPDeviseConverter& IAPDeviseConverter::Instance() {
    return services::ConfigGetter::KeptOrBlank<IAPDeviseConverter>(IAPConfig::FOLDER, NAME);
}

bool IAPDeviseConverter::TryGetValueInUsd(float amount, const std::string& isoCode,
                                          float& usd) const {
    for (const Rate& rate : rates) {
        if (rate.currency != isoCode) continue;
        // Rates are units of the currency per dollar, hence the division: at a rate of 0.8, an
        // amount of 8 gives 10 dollars.
        usd = amount / rate.rate;
        return true;
    }
    // -1 cannot be mistaken for a price, and it fails the "above 0" tests made before an amount is
    // counted.
    usd = -1;
    return false;
}

void IAPDeviseConverter::ChangeBaseCurrencyToUsd() {
    const Rate* usd = nullptr;
    for (const Rate& rate : rates) {
        // There is no break, so a later USD entry wins over an earlier one.
        if (rate.currency == "USD") usd = &rate;
    }
    if (!usd) {
        engine::Log::Error("No USD currency found");
        return;
    }
    // Copied out because the loop also divides the USD entry itself; reading it through the
    // pointer would use 1 for the entries after it. With EUR 1 and USD 1.25, the base 1.25 gives
    // EUR 0.8 and USD 1. A second call divides by 1 and changes nothing.
    const float base = usd->rate;
    for (Rate& rate : rates) rate.rate /= base;
}

// Like the other fixed answers, built at the first call and shared by reference from then on.
const RestoreResponse& RestoreResponse::NotInitialized() {
    static const RestoreResponse response =
        Failed("Restoring failed. The IAP Controller is not initialized yet");
    return response;
}

const RestoreResponse& RestoreResponse::NoConnection() {
    static const RestoreResponse response = Failed("Restoring failed. Client is offline.");
    return response;
}

const RestoreResponse& RestoreResponse::NotSupported() {
    static const RestoreResponse response =
        Failed("Restoring failed. Manual restore is not supported on this platform");
    return response;
}

const RestoreResponse& RestoreResponse::SuccessResponse() {
    // The id list is absent here, not empty; Succeeded() is the one that carries a list.
    static const RestoreResponse response{true, {}, {}};
    return response;
}

REGISTER_TYPE(IAPProduct::ProductType) {
    type.FullName("Pellwick.IAP.ProductType");
    type.Value("Consumable", IAPProduct::ProductType::Consumable);
    type.Value("NonConsumable", IAPProduct::ProductType::NonConsumable);
    type.Value("Subscription", IAPProduct::ProductType::Subscription);
}

REGISTER_TYPE(IAPProduct) {
    type.FullName("Pellwick.IAP.IAPProduct");
    // The product's data names begin with an underscore and the members do not, so renaming a
    // member must leave these texts alone.
    type.Field("_id", &IAPProduct::id, engine::Optional);
    type.Field("_type", &IAPProduct::type, engine::Optional);
    type.Field("_androidBundleId", &IAPProduct::androidBundleId, engine::Optional);
    type.Field("_iosBundleId", &IAPProduct::iosBundleId, engine::Optional);
}

REGISTER_TYPE(IAPEditorTester) {
    type.FullName("Pellwick.IAP.IAPEditorTester");
    type.Field("fakeStoreUIMode", &IAPEditorTester::fakeStoreUIMode, engine::Optional);
    type.Field("purchaseDelaySeconds", &IAPEditorTester::purchaseDelaySeconds, engine::Optional);
}

REGISTER_TYPE(IAPConfig, engine::Object) {
    type.FullName("Pellwick.IAP.IAPConfig");
    type.Field("products", &IAPConfig::products, engine::Optional);
    type.Field("retryFetchProductsInterval", &IAPConfig::retryFetchProductsInterval,
               engine::Optional);
    type.Field("s2sAdjustRevenue", &IAPConfig::s2sAdjustRevenue, engine::Optional);
    type.Field("editorTester", &IAPConfig::editorTester, engine::Optional);
}

REGISTER_TYPE(IapManagerConfigDTO) {
    type.FullName("Pellwick.IAP.IapManagerConfigDTO");
    type.Field("s2sAdjustRevenue", &IapManagerConfigDTO::s2sAdjustRevenue, engine::Optional);
    type.Field("retryFetchProductsInterval", &IapManagerConfigDTO::retryFetchProductsInterval,
               engine::Optional);
    type.Field("products", &IapManagerConfigDTO::products, engine::Optional);
}

REGISTER_TYPE(IapManagerRemoteSettingsDTO) {
    type.FullName("Pellwick.IAP.IapManagerRemoteSettingsDTO");
    type.Field("iap_manager", &IapManagerRemoteSettingsDTO::iap_manager, engine::Optional);
}

REGISTER_TYPE(IAPDeviseConverter::Rate) {
    type.FullName("Pellwick.IAP.Rate");
    type.Field("currency", &IAPDeviseConverter::Rate::currency, engine::Optional);
    type.Field("rate", &IAPDeviseConverter::Rate::rate, engine::Optional);
}

REGISTER_TYPE(IAPDeviseConverter, engine::Object) {
    type.FullName("Pellwick.IAP.IAPDeviseConverter");
    type.Field("rates", &IAPDeviseConverter::rates, engine::Optional);
}

}  // namespace pellwick::iap
