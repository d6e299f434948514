#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace pellwick::backend::remote_settings {
class RemoteSettingsService;
}

namespace pellwick::iap {

/// One product of the catalogue: the id the game uses and its ids in the two phone stores.
class IAPProduct {
public:
    /// The store package's product kinds; the game sells consumables only.
    enum class ProductType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };

    const std::string& ProductId() const { return id; }
    ProductType Type() const { return type; }
    void SetType(ProductType value) { type = value; }
    const std::string& AndroidBundleId() const { return androidBundleId; }
    const std::string& IosBundleId() const { return iosBundleId; }
    std::string ToString() const;

    std::string id;
    ProductType type = ProductType::Consumable;
    std::string androidBundleId;
    std::string iosBundleId;
};

/// "Consumable", "NonConsumable" or "Subscription".
const char* NameOf(IAPProduct::ProductType type);

/// How the editor would fake a store; nothing in the game reads it.
struct IAPEditorTester {
    int32_t fakeStoreUIMode = 0;
    float purchaseDelaySeconds = 0;
};

/// The purchase settings asset ("PellwickServices/IAP/IAP"): the catalogue and the store
/// connection's retry, which the remote record "iap_manager" may override.
class IAPConfig : public engine::Object {
public:
    static constexpr const char* FOLDER = "PellwickServices/IAP";
    static constexpr const char* NAME = "IAP";

    /// The asset, loaded once; a blank one (logged) when it is missing.
    static IAPConfig& Instance();

    const std::vector<IAPProduct>& Products() const { return products; }
    int32_t RetryFetchProductsInterval() const { return retryFetchProductsInterval; }
    bool S2sAdjustRevenue() const { return s2sAdjustRevenue; }
    const IAPEditorTester& EditorTester() const { return editorTester; }
    /// The first product of that id; null for none.
    const IAPProduct* GetProductById(const std::string& productId) const;

    /// Takes what the remote record "iap_manager" says: its flag always, its interval when 0 or
    /// more, its products when it lists some. Without the record nothing changes.
    void InitializeFromRemoteSettings(
        const backend::remote_settings::RemoteSettingsService* remoteSettings);

    std::vector<IAPProduct> products;
    int32_t retryFetchProductsInterval = 10;
    bool s2sAdjustRevenue = true;
    IAPEditorTester editorTester;

private:
    REFLECT(IAPConfig);
};

/// The remote record "iap_manager".
struct IapManagerConfigDTO {
    bool s2sAdjustRevenue = false;
    /// -1 when the record does not say.
    int32_t retryFetchProductsInterval = -1;
    std::optional<std::vector<IAPProduct>> products;
};

struct IapManagerRemoteSettingsDTO {
    std::optional<IapManagerConfigDTO> iap_manager;
};

/// The settings asset "PellwickServices/IAP/IapDeviseConverter": how many units of each
/// currency make one US dollar.
class IAPDeviseConverter : public engine::Object {
public:
    static constexpr const char* NAME = "IapDeviseConverter";

    struct Rate {
        std::string currency;
        float rate = 1;
    };

    static IAPDeviseConverter& Instance();

    /// The amount in dollars by the first rate of that exact code; -1 and false without one.
    bool TryGetValueInUsd(float amount, const std::string& isoCode, float& usd) const;
    /// Rebases every rate on the last "USD" entry, so that it becomes 1.
    void ChangeBaseCurrencyToUsd();

    std::vector<Rate> rates;

private:
    REFLECT(IAPDeviseConverter);
};

/// What a restore of purchases answered.
class RestoreResponse {
public:
    static const RestoreResponse& NotInitialized();
    static const RestoreResponse& NoConnection();
    static const RestoreResponse& NotSupported();
    static const RestoreResponse& SuccessResponse();
    static RestoreResponse Failed(std::string error) { return {false, std::move(error), {}}; }
    static RestoreResponse Succeeded(std::vector<std::string> ids) {
        return {true, {}, std::move(ids)};
    }

    bool Success = false;
    std::string Error;
    std::optional<std::vector<std::string>> RestoredProductIds;
};

/// Whether the platform's rules allow purchasing now.
class IPurchasingComplianceAccessor {
public:
    virtual ~IPurchasingComplianceAccessor() = default;
    virtual bool IsPurchasingAllowed() const = 0;
    virtual std::string GetComplianceMessage() const = 0;
};

class IPurchasingComplianceController {
public:
    virtual ~IPurchasingComplianceController() = default;
    virtual void CheckFailureMessageForCompliance(const std::string& message) = 0;
};

namespace controllers::nativestore::compliance {

/// The compliance rules of the desktop and of Android: purchasing is always allowed.
class PurchasingComplianceControllerAndroid : public IPurchasingComplianceAccessor,
                                              public IPurchasingComplianceController {
public:
    void CheckFailureMessageForCompliance(const std::string&) override {}
    bool IsPurchasingAllowed() const override { return _isPurchasingAllowed; }
    std::string GetComplianceMessage() const override { return _complianceMessage; }

private:
    bool _isPurchasingAllowed = true;
    std::string _complianceMessage;
};

}  // namespace controllers::nativestore::compliance

}  // namespace pellwick::iap
