/*
 * Finds the device's public address by asking an echo service and keeps the answer with a note of
 * its source. At initialization the controller takes a cached address at once and leaves the
 * refresh to an exponential back-off; with no cache it awaits one direct fetch when online, and
 * falls back to the back-off if that fails or the device is offline. The service then listens for
 * online-status and focus changes and fetches again as long as nothing has been synced.
 * FetchFromInternet is the one place that marks an address as synced and writes the cache.
 */
#include "backend/location/ip_address_service.h"

#include "backend/connectivity/online_checker_service.h"
#include "data/data_cache_local.h"
#include "data/exponential_back_off.h"
#include "engine/app/loop.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::location {

PublicWebServicesSettings* PublicWebServicesSettings::Instance() {
    // A null result is not remembered, so the next call looks the settings up again; once found,
    // the object is reused.
    static engine::Ref<PublicWebServicesSettings> kept;
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<PublicWebServicesSettings>(
            "PellwickServices/Core", "PublicWebServices");
    }
    return kept.Get();
}

engine::Task<std::optional<std::string>> IpAddressApi::GetIpAddress() {
    const PublicWebServicesSettings* settings = PublicWebServicesSettings::Instance();
    // Without a settings object, a temporary one supplies the built-in address. The string is held
    // by value because that temporary is gone at the end of the statement.
    const std::string url = settings ? settings->ipEchoUrl : PublicWebServicesSettings().ipEchoUrl;
    try {
        const networking::ApiRequestPtr request = co_await SendGetRequest(url);
        std::optional<std::string> text;
        // The body is taken before the request is disposed. A disposed request or an unsuccessful
        // response leaves no text, while a successful response with an empty body still yields an
        // empty string, which FetchFromInternet turns down.
        if (!IsDisposed(request) && request->response.IsSuccess()) text = request->response.body;
        DisposeRequest(request);
        co_return text;
    } catch (const engine::OperationCanceled&) {
        // Cancellation is passed on to the awaiting code; the general handler below would report
        // it as a missing address.
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

IpAddressController::IpAddressController(IpAddressApi* api, connectivity::OnlineCheckerService* onlineChecker)
    : _ipAddressApi(api), _onlineChecker(onlineChecker) {
    const engine::Ref<IpAddressController> self = this;
    _fetchIpAddressBackOff = &engine::New<data::ExponentialBackOffAsync>(
        [self](const std::string&, int) -> engine::Task<data::AsyncResult> {
            // With the controller gone another attempt could not succeed, so the failure is
            // reported as definite rather than retryable.
            if (!self) return engine::Task<data::AsyncResult>::FromResult(data::AsyncResult::FAILED_DEFINITE);
            return self->FetchIpAddress();
        },
        1000, 10000, 2.0f, 2000, "IpAddressService", 10);
    _fetchIpAddressBackOff->SetOwner(this);
}

// Defined here because ExponentialBackOffAsync is a complete type in this place, while the header
// only forward declares it.
IpAddressController::~IpAddressController() = default;

engine::Task<bool> IpAddressController::FetchFromInternet() {
    const std::optional<std::string> text = co_await _ipAddressApi->GetIpAddress();
    // Returning before any assignment keeps the earlier address, source and cache entry when a
    // fetch brings nothing.
    if (!text || text->empty()) co_return false;
    IpAddress = *text;
    Source = IpAddressSource::SYNCED;
    data::DataCacheLocal::SetStringInFileStatic(IP_ADDRESS_CACHE_KEY, *text);
    co_return true;
}

// Adapts the fetch to the result type of the back-off: true becomes SUCCEEDED and false becomes
// FAILED_RETRYABLE. A cancellation is not caught here and leaves as an exception.
engine::Task<data::AsyncResult> IpAddressController::FetchIpAddress() {
    co_return co_await FetchFromInternet() ? data::AsyncResult::SUCCEEDED : data::AsyncResult::FAILED_RETRYABLE;
}

void IpAddressController::StartBackOff() {
    if (_fetchIpAddressBackOff) _fetchIpAddressBackOff->Start();
}

engine::Task<void> IpAddressController::GetIpAddress() {
    const std::optional<std::string> cached = data::DataCacheLocal::GetStringFromFileStatic(IP_ADDRESS_CACHE_KEY);
    if (cached && !cached->empty()) {
        IpAddress = *cached;
        Source = IpAddressSource::CACHE;
        // The cached address may be outdated, so a refresh is started but not awaited. Until one
        // succeeds, callers see the old address with the source CACHE.
        StartBackOff();
        co_return;
    }
    // A null checker counts as online: the condition stops at the pointer test and the direct
    // fetch below is tried.
    if (_onlineChecker && !co_await _onlineChecker->IsOnline()) {
        StartBackOff();
        co_return;
    }
    if (!co_await FetchFromInternet()) StartBackOff();
}

std::vector<services::ServiceClass> IpAddressService::GetDependencyClasses() {
    return {&engine::TypeOf<data::DataCacheLocal>(), &engine::TypeOf<connectivity::OnlineCheckerService>()};
}

engine::Task<services::ServiceInitializationResponse> IpAddressService::AsyncInit() {
    // A checker given through UseOnlineChecker before initialization is kept.
    if (!_onlineChecker) {
        _onlineChecker = services::ServicesManager::Instance().GetService<connectivity::OnlineCheckerService>(true);
    }
    _ipAddressApi = &engine::New<IpAddressApi>();
    _ipAddressApi->SetOwner(this);
    _ipAddressController = &engine::New<IpAddressController>(_ipAddressApi.Get(), _onlineChecker);
    _ipAddressController->SetOwner(this);
    // The call goes through a local reference, so replacing the member during the await does not
    // affect it.
    const engine::Ref<IpAddressController> controller = _ipAddressController;
    co_await controller->GetIpAddress();
    // Both handlers are added after the first attempt has ended, so an event during it cannot
    // start another fetch through CatchUp.
    if (_onlineChecker) _onlineChecker->OnOnlineStatusChanged().Add(this, &IpAddressService::OnOnlineStatusChanged);
    engine::Loop::FocusChanged().Add(this, &IpAddressService::OnFocusChanged);
    co_return services::ServiceInitializationResponse::Success();
}

// Only the listening stops. The controller stays, so the last address can still be read; each
// handler added in AsyncInit needs its counterpart here.
void IpAddressService::ResetService() {
    if (_onlineChecker) _onlineChecker->OnOnlineStatusChanged().Remove(this, &IpAddressService::OnOnlineStatusChanged);
    engine::Loop::FocusChanged().Remove(this, &IpAddressService::OnFocusChanged);
}

std::string IpAddressService::GetIpAddress() const {
    return _ipAddressController ? _ipAddressController->IpAddress : IpAddressController::DEFAULT_IP_ADDRESS;
}

IpAddressSource IpAddressService::GetIpAddressSource() const {
    return _ipAddressController ? _ipAddressController->Source : IpAddressSource::DEFAULT;
}

engine::Task<std::string> IpAddressService::RefreshIpAddress() {
    const engine::Ref<IpAddressController> controller = _ipAddressController;
    if (controller) co_await controller->FetchFromInternet();
    co_return GetIpAddress();
}

void IpAddressService::CatchUp() {
    // A cached address still counts as needing a fetch. Once the source is SYNCED, later focus and
    // status events do nothing.
    if (_ipAddressController && _ipAddressController->Source != IpAddressSource::SYNCED) {
        _ipAddressController->FetchFromInternet();
    }
}

void IpAddressService::OnOnlineStatusChanged(connectivity::OnlineStatus status) {
    // Every status other than OFFLINE is taken as a chance to fetch.
    if (status != connectivity::OnlineStatus::OFFLINE) CatchUp();
}

void IpAddressService::OnFocusChanged(bool focused) {
    if (focused) CatchUp();
}

REGISTER_TYPE(PublicWebServicesSettings, engine::Object) {
    type.FullName("Pellwick.IpAddress.PublicWebServicesSettings")
        .Field("ipEchoUrl", &PublicWebServicesSettings::ipEchoUrl)
        .Field("geolocationUrl", &PublicWebServicesSettings::geolocationUrl);
}
REGISTER_TYPE(IpAddressApi, networking::AbstractApiClient) { type.FullName("Pellwick.IpAddress.IpAddressApi"); }
REGISTER_TYPE(IpAddressController, engine::Object) { type.FullName("Pellwick.IpAddress.IpAddressController"); }
REGISTER_TYPE(IpAddressService, services::Service) {
    type.FullName("Pellwick.IpAddress.IpAddressService")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>();
}

}  // namespace pellwick::backend::location
