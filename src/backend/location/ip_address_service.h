#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/networking/abstract_api_client.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::data {
class ExponentialBackOffAsync;
enum class AsyncResult : int32_t;
}

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
enum class OnlineStatus : int32_t;
}  // namespace pellwick::backend::connectivity

namespace pellwick::backend::location {

enum class IpAddressSource : int32_t { DEFAULT = 0, CACHE = 1, SYNCED = 2 };

/// The public addresses the location services call ("PellwickServices/Core/PublicWebServices").
class PublicWebServicesSettings : public engine::Object {
public:
    static PublicWebServicesSettings* Instance();
    /// Echo service: replies with the requester's public address in plain text.
    std::string ipEchoUrl = "http://quorvane.localhost/";
    /// The look-up of an address; the address is appended as the query value.
    std::string geolocationUrl = "http://quorvane.localhost/geo/json.gp?ip=";
};

/// Fetches the device's public address from the IP-echo service.
class IpAddressApi : public networking::AbstractApiClient {
public:
    IpAddressApi() { Timeout = 2; }
    std::string Name() const override { return "IpAddressApi"; }
    /// The address as the service wrote it, or none.
    engine::Task<std::optional<std::string>> GetIpAddress();
};

/// Keeps the address: the cached one at once, a refresh with back-off, and fetches on demand.
class IpAddressController : public engine::Object {
public:
    static constexpr const char* IP_ADDRESS_CACHE_KEY = "IpAddress";
    static constexpr const char* DEFAULT_IP_ADDRESS = "0.0.0.0";

    IpAddressController(IpAddressApi* api, connectivity::OnlineCheckerService* onlineChecker);
    ~IpAddressController() override;

    engine::Task<void> GetIpAddress();
    engine::Task<bool> FetchFromInternet();

    std::string IpAddress = DEFAULT_IP_ADDRESS;
    IpAddressSource Source = IpAddressSource::DEFAULT;

private:
    engine::Task<data::AsyncResult> FetchIpAddress();
    void StartBackOff();

    engine::Ref<IpAddressApi> _ipAddressApi;
    connectivity::OnlineCheckerService* _onlineChecker;
    engine::Ref<data::ExponentialBackOffAsync> _fetchIpAddressBackOff;
};

/// The device's public address as a public web service sees it, with where it came from.
class IpAddressService : public services::Service,
                         public services::IServiceWithDependencies,
                         public services::IServiceTimeoutOverride {
public:
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    std::string GetIpAddress() const;
    IpAddressSource GetIpAddressSource() const;
    /// One direct fetch, then the current address.
    engine::Task<std::string> RefreshIpAddress();

    /// Uses this online checker instead of the registered one (tests).
    void UseOnlineChecker(connectivity::OnlineCheckerService* checker) { _onlineChecker = checker; }

private:
    void OnOnlineStatusChanged(connectivity::OnlineStatus status);
    void OnFocusChanged(bool focused);
    void CatchUp();

    connectivity::OnlineCheckerService* _onlineChecker = nullptr;
    engine::Ref<IpAddressApi> _ipAddressApi;
    engine::Ref<IpAddressController> _ipAddressController;
};

}  // namespace pellwick::backend::location
