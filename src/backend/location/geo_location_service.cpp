/*
 * Finds out where the player is from a cached record or a web lookup by IP address, and adds the
 * result to analytics. The service builds an API object that makes one request and a controller
 * that chooses between the held, cached and fetched records. The controller's Location and
 * LocationSource are the shared state that the getters and the analytics setters read. At init a
 * usable cached record is taken at once and refreshed in the background; without one, init waits
 * for the lookup. Regained focus or a return online then tries again until a fetched record has
 * been accepted.
 */
#include "backend/location/geo_location_service.h"

#include <cmath>

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/location/ip_address_service.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/web/url_encoding.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::location {

namespace {
analytics::AnalyticsService* Analytics() {
    return services::ServicesManager::Instance().GetService<analytics::AnalyticsService>(true);
}

// The text goes out with events as "country_source"; a value outside the listed cases is reported
// as "DEFAULT".
const char* SourceName(GeoLocationDataSource source) {
    switch (source) {
        case GeoLocationDataSource::CACHE: return "CACHE";
        case GeoLocationDataSource::SYNCED: return "SYNCED";
        default: return "DEFAULT";
    }
}

// The shape of the cache entry: a JSON object with the record under "value". Reading and writing
// both use it, so a change here makes existing entries unreadable or empty.
struct WrappedGeoLocation {
    GeoLocationData value;
};

// An empty text and the UNKNOWN marker both mean that nothing is known.
bool Unset(const std::string& value) { return value.empty() || value == GeoLocationData::UNKNOWN; }

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    // For " ab\n", first is 1 and last is 2, so two characters are kept from index 1. Text of
    // nothing but blanks has already returned empty above.
    return std::string(text.substr(first, last - first + 1));
}
}  // namespace

// The country code alone decides whether a record is usable; the other fields may be missing.
bool GeoLocationData::AreCriticalPropertiesSet() const { return !Unset(geoplugin_countryCode); }

// Compares one field of two records. Equality is tested first, then a set value wins over an unset
// one, and of two different set values the newer wins.
int GeoLocationData::PropToKeep(const std::string& oldValue, const std::string& newValue) {
    if (oldValue == newValue) return SAME;
    if (Unset(oldValue)) return NEW;
    if (Unset(newValue)) return OLD;
    return NEW;
}

int GeoLocationData::PropToKeep(double oldValue, double newValue) {
    if (std::fabs(oldValue - newValue) < 0.001) return SAME;
    // A negative number stands for "not known" and does not replace the old value: from 1 to -1
    // the answer is OLD, from -1 to 1 it is NEW.
    if (newValue < 0) return OLD;
    return NEW;
}

// Adds up the verdicts field by field, with this record as the old one and `other` as the new one.
// The four codes count double against the names, the city and the EU flag.
bool GeoLocationData::IsOtherMoreComplete(const std::optional<GeoLocationData>& other) const {
    if (!other) return false;
    const int score = 2 * (PropToKeep(geoplugin_continentCode, other->geoplugin_continentCode) +
                           PropToKeep(geoplugin_countryCode, other->geoplugin_countryCode) +
                           PropToKeep(geoplugin_regionCode, other->geoplugin_regionCode) +
                           PropToKeep(geoplugin_areaCode, other->geoplugin_areaCode)) +
                      PropToKeep(double(geoplugin_inEU), double(other->geoplugin_inEU)) +
                      PropToKeep(geoplugin_continentName, other->geoplugin_continentName) +
                      PropToKeep(geoplugin_countryName, other->geoplugin_countryName) +
                      PropToKeep(geoplugin_regionName, other->geoplugin_regionName) +
                      PropToKeep(geoplugin_region, other->geoplugin_region) +
                      PropToKeep(geoplugin_city, other->geoplugin_city);
    // A score of zero goes to the other record.
    return score >= 0;
}

// Decides whether a candidate replaces this record. One with a country code does so even if it is
// identical, and a record without a country code gives way to any candidate.
bool GeoLocationData::ShouldChangeFor(const std::optional<GeoLocationData>& newer) const {
    if (!newer) return false;
    if (newer->AreCriticalPropertiesSet() || !AreCriticalPropertiesSet()) return true;
    // Reached only when this record has a country code and the newer one lacks it, so the newer
    // one must win on the field scores.
    return IsOtherMoreComplete(newer);
}

// Walks the reflected fields, so a member shows up here only if it is registered at the end of the
// file.
std::string GeoLocationData::ToString() const {
    std::string out = "GeoLocationdata =";
    const engine::JsonValue fields = engine::WriteValue(this, engine::TypeOf<GeoLocationData>());
    for (const auto& [name, value] : fields.Members()) out += "\n" + name + ": " + value.Text();
    return out;
}

// Makes a single request and returns no record when it fails; retrying is left to the controller.
engine::Task<std::optional<GeoLocationData>> GeoLocationApi::GetGeoLocation(std::string ipAddress) {
    const PublicWebServicesSettings* settings = PublicWebServicesSettings::Instance();
    // Without settings, the address a new settings object starts with is used.
    const std::string base = settings ? settings->geolocationUrl : PublicWebServicesSettings().geolocationUrl;
    // The address comes from another service: trimmed and escaped, it cannot change the request.
    const std::string url = base + engine::EscapeUrl(Trimmed(ipAddress));
    try {
        const networking::ApiRequestPtr request = co_await SendGetRequest(url);
        std::optional<GeoLocationData> record;
        if (!IsDisposed(request) && request->response.IsSuccess()) {
            // The body is copied out before the request is disposed, so that parsing does not
            // depend on the request any more.
            const std::string text = request->response.body;
            DisposeRequest(request);
            record = engine::FromJson<GeoLocationData>(text, "geolocation answer");
        } else {
            DisposeRequest(request);
        }
        co_return record;
    } catch (const engine::OperationCanceled&) {
        // Passed on ahead of the general handler, which would turn a cancellation into an empty
        // answer and make the controller try again.
        throw;
    } catch (const std::exception&) {
        // Other failures become an empty answer, which the controller treats like one without a
        // country code.
        co_return std::nullopt;
    }
}

GeoLocationController::GeoLocationController(connectivity::OnlineCheckerService* onlineChecker,
                                             IpAddressService* ipAddressService, GeoLocationApi* api)
    : _onlineChecker(onlineChecker), _ipAddressService(ipAddressService), _geoLocationApi(api) {}

// Asks until an answer has a country code or the tries run out, then keeps the answer if it beats
// the held record. True means that Location was replaced.
engine::Task<bool> GeoLocationController::FetchFromInternet(int tries) {
    while (true) {
        // Read again for each try, so an address that has become known in the meantime is used.
        const std::string address = _ipAddressService ? _ipAddressService->GetIpAddress() : "0.0.0.0";
        const std::optional<GeoLocationData> answer = co_await _geoLocationApi->GetGeoLocation(address);
        // Starting from 0, failed answers raise `tries` to 1, 2 and 3, and the fourth is no longer
        // retried: at most four requests, with no pause between them.
        if ((!answer || !answer->AreCriticalPropertiesSet()) && tries <= 2) {
            ++tries;
            continue;
        }
        // Also false for an empty answer, which is why the answer can be dereferenced below.
        if (!Location.ShouldChangeFor(answer)) co_return false;
        Location = *answer;
        // SYNCED stops CatchUp from fetching again.
        LocationSource = GeoLocationDataSource::SYNCED;
        data::DataCacheLocal::SetStringStatic(GEO_LOCATION_CACHE_KEY, engine::ToJson(WrappedGeoLocation{Location}));
        if (analytics::AnalyticsService* analytics = Analytics()) analytics->SendEvent("fetched_location_data", 1);
        co_return true;
    }
}

// Without an online checker the fetch goes ahead at once. With one, IsOnline may have to ping
// first, and an offline device sends no lookup.
engine::Task<bool> GeoLocationController::FetchFromInternetIfOnline() {
    if (_onlineChecker && !co_await _onlineChecker->IsOnline()) co_return false;
    co_return co_await FetchFromInternet(0);
}

engine::Task<bool> GeoLocationController::GetGeoLocation() {
    std::optional<GeoLocationData> cached;
    std::string error;
    // When the entry cannot be read, `cached` stays empty and the lookup below takes over; the
    // error text is not used.
    if (auto read = engine::TryFromJson<WrappedGeoLocation>(
            data::DataCacheLocal::GetStringStatic(GEO_LOCATION_CACHE_KEY), &error, GEO_LOCATION_CACHE_KEY)) {
        cached = read->value;
    }
    if (Location.ShouldChangeFor(cached)) {
        Location = *cached;
        LocationSource = GeoLocationDataSource::CACHE;
        // Not awaited, so the caller gets the cached record without waiting for the network.
        // Location may therefore change after this method has returned.
        FetchFromInternetIfOnline();
        co_return true;
    }
    co_return co_await FetchFromInternetIfOnline();
}

std::vector<services::ServiceClass> GeoLocationService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(), &engine::TypeOf<data::DataCacheLocal>(), &engine::TypeOf<IpAddressService>(),
            &engine::TypeOf<connectivity::OnlineCheckerService>()};
}

engine::Task<services::ServiceInitializationResponse> GeoLocationService::AsyncInit() {
    auto& services = services::ServicesManager::Instance();
    // A checker or address service that is already set is kept.
    if (!_onlineChecker) _onlineChecker = services.GetService<connectivity::OnlineCheckerService>(true);
    if (!_ipAddressService) _ipAddressService = services.GetService<IpAddressService>(true);
    _geoLocationApi = &engine::New<GeoLocationApi>();
    _geoLocationApi->SetOwner(this);
    _geoLocationController = &engine::New<GeoLocationController>(_onlineChecker, _ipAddressService, _geoLocationApi.Get());
    _geoLocationController->SetOwner(this);
    // A local ref, so the code after the await does not read the member again.
    const engine::Ref<GeoLocationController> controller = _geoLocationController;
    // The result is ignored: if nothing could be fetched, init still succeeds, and the properties
    // below are sent from what Location holds.
    co_await controller->GetGeoLocation();
    if (analytics::AnalyticsService* analytics = Analytics()) {
        const GeoLocationData& location = controller->Location;
        // These five are sent once, with the location known at this point. The setters below read
        // the location again for each record, so a later refresh still reaches their country code.
        analytics->SetUserProperty("country", location.geoplugin_countryName);
        analytics->SetUserProperty("country_code", location.geoplugin_countryCode);
        analytics->SetUserProperty("continent", location.geoplugin_continentName);
        analytics->SetUserProperty("region", location.geoplugin_region);
        analytics->SetUserProperty("city", location.geoplugin_city);
        const engine::Ref<GeoLocationService> self = this;
        analytics->AddEventContextSetter("GeoLocationService", [self](analytics::AnalyticsObject& event) {
            if (!self) return;
            namespace list = analytics::ParametersListExtensions;
            const std::string& country = self->GetGeoLocationData().geoplugin_countryCode;
            list::AddParameter(event.Parameters, "country_code", country, analytics::MODE::KEEP_NEW);
            list::AddParameter(event.Parameters, "country_source", std::string(SourceName(self->GetGeoLocationDataSource())),
                               analytics::MODE::KEEP_NEW);
            // The code goes into the event's attributes as well as its parameters.
            list::AddParameter(event.Attributes, "country_code", country, analytics::MODE::KEEP_NEW);
        });
        analytics->AddUserPropertyContextSetter("GeoLocationService", [self](analytics::AnalyticsObject& record) {
            if (!self) return;
            analytics::ParametersListExtensions::AddParameter(
                record.Attributes, "country_code", self->GetGeoLocationData().geoplugin_countryCode,
                analytics::MODE::KEEP_NEW);
        });
        analytics->SendEvent("fetched_location_data", 1);
    }
    // Subscribed only after the first fetch, as its online check can itself change the status and
    // would otherwise start a second lookup during init.
    if (_onlineChecker) _onlineChecker->OnOnlineStatusChanged().Add(this, &GeoLocationService::OnOnlineStatusChanged);
    engine::Loop::FocusChanged().Add(this, &GeoLocationService::OnFocusChanged);
    co_return services::ServiceInitializationResponse::Success();
}

// Only the subscriptions end here. The controller stays, so the getters keep returning the last
// location.
void GeoLocationService::ResetService() {
    if (_onlineChecker) _onlineChecker->OnOnlineStatusChanged().Remove(this, &GeoLocationService::OnOnlineStatusChanged);
    engine::Loop::FocusChanged().Remove(this, &GeoLocationService::OnFocusChanged);
}

// Returns a reference to the controller's own record, so its content changes with a later refresh;
// copy it to keep a value. Before init it refers to a static default record.
const GeoLocationData& GeoLocationService::GetGeoLocationData() const {
    static const GeoLocationData defaults;
    return _geoLocationController ? _geoLocationController->Location : defaults;
}

GeoLocationDataSource GeoLocationService::GetGeoLocationDataSource() const {
    return _geoLocationController ? _geoLocationController->LocationSource : GeoLocationDataSource::DEFAULT;
}

// Fetches even when the location is already SYNCED, unlike CatchUp. If offline or if the answer is
// turned down, the record already held is returned, so the result alone does not show whether the
// fetch worked.
engine::Task<GeoLocationData> GeoLocationService::RefreshGeoLocation() {
    const engine::Ref<GeoLocationController> controller = _geoLocationController;
    if (controller) co_await controller->FetchFromInternetIfOnline();
    co_return GetGeoLocationData();
}

// Starts a fetch without waiting for it, as long as the location is still a default or cached one.
void GeoLocationService::CatchUp() {
    if (_geoLocationController && _geoLocationController->LocationSource != GeoLocationDataSource::SYNCED) {
        _geoLocationController->FetchFromInternetIfOnline();
    }
}

void GeoLocationService::OnOnlineStatusChanged(connectivity::OnlineStatus status) {
    if (status != connectivity::OnlineStatus::OFFLINE) CatchUp();
}

void GeoLocationService::OnFocusChanged(bool focused) {
    if (focused) CatchUp();
}

REGISTER_TYPE(GeoLocationData) {
    // These strings are the JSON keys of both the lookup's answer and the cached record, so they
    // have to keep matching the service's answer whatever the members are called.
    type.FullName("Pellwick.GeoLocation.GeoLocationData")
        .Field("geoplugin_request", &GeoLocationData::geoplugin_request)
        .Field("geoplugin_status", &GeoLocationData::geoplugin_status)
        .Field("geoplugin_delay", &GeoLocationData::geoplugin_delay)
        .Field("geoplugin_credit", &GeoLocationData::geoplugin_credit)
        .Field("geoplugin_city", &GeoLocationData::geoplugin_city)
        .Field("geoplugin_region", &GeoLocationData::geoplugin_region)
        .Field("geoplugin_regionCode", &GeoLocationData::geoplugin_regionCode)
        .Field("geoplugin_regionName", &GeoLocationData::geoplugin_regionName)
        .Field("geoplugin_areaCode", &GeoLocationData::geoplugin_areaCode)
        .Field("geoplugin_dmaCode", &GeoLocationData::geoplugin_dmaCode)
        .Field("geoplugin_countryCode", &GeoLocationData::geoplugin_countryCode)
        .Field("geoplugin_countryName", &GeoLocationData::geoplugin_countryName)
        .Field("geoplugin_inEU", &GeoLocationData::geoplugin_inEU)
        .Field("geoplugin_euVATrate", &GeoLocationData::geoplugin_euVATrate)
        .Field("geoplugin_continentCode", &GeoLocationData::geoplugin_continentCode)
        .Field("geoplugin_continentName", &GeoLocationData::geoplugin_continentName)
        .Field("geoplugin_latitude", &GeoLocationData::geoplugin_latitude)
        .Field("geoplugin_longitude", &GeoLocationData::geoplugin_longitude)
        .Field("geoplugin_locationAccuracyRadius", &GeoLocationData::geoplugin_locationAccuracyRadius)
        .Field("geoplugin_timezone", &GeoLocationData::geoplugin_timezone)
        .Field("geoplugin_currencyCode", &GeoLocationData::geoplugin_currencyCode)
        .Field("geoplugin_currencySymbol", &GeoLocationData::geoplugin_currencySymbol)
        .Field("geoplugin_currencySymbol_UTF8", &GeoLocationData::geoplugin_currencySymbol_UTF8)
        .Field("geoplugin_currencyConverter", &GeoLocationData::geoplugin_currencyConverter);
}
// The cache's JSON calls go through this registration; "value" is the key the record is stored
// under.
REGISTER_TYPE(WrappedGeoLocation) { type.Field("value", &WrappedGeoLocation::value); }
REGISTER_TYPE(GeoLocationApi, networking::AbstractApiClient) { type.FullName("Pellwick.GeoLocation.GeoLocationApi"); }
REGISTER_TYPE(GeoLocationController, engine::Object) { type.FullName("Pellwick.GeoLocation.GeoLocationController"); }
REGISTER_TYPE(GeoLocationService, services::Service) {
    type.FullName("Pellwick.GeoLocation.GeoLocationService").Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::backend::location
