/*
 * Describes how a device's rough location is obtained from its public address and made available
 * to callers. The service holds a controller, the controller holds the current record with its
 * source, and a client looks one address up and hands back an optional record. The online checker
 * and the address service are borrowed as raw pointers, while the client and the controller are
 * held through engine references.
 */
#pragma once

#include <optional>
#include <string>

#include "backend/networking/abstract_api_client.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
// Declaring the enum with its underlying type is enough to pass it by value in
// OnOnlineStatusChanged. The type named here must match the one in the full definition.
enum class OnlineStatus : int32_t;
}  // namespace pellwick::backend::connectivity

namespace pellwick::backend::location {

class IpAddressService;

/// Where the device is, as the geolocation service answers it (its keys are the field names).
struct GeoLocationData {
    // Marks a text field that has not been filled. It is ordinary text, so a test for missing data
    // has to compare with this value; a test for an empty string alone would take an untouched
    // record as filled.
    static constexpr const char* UNKNOWN = "unknown";
    // The signs give a three-way answer: negative for old, zero for same, positive for new. Being
    // unscoped, the values convert to int without a cast.
    enum PROPERTY_STATUS { OLD = -1, SAME = 0, NEW = 1 };

    // The text accessors return references into the record, so they are valid only while it lives
    // and show new text once it is assigned over. Copy what must be kept longer.
    const std::string& CountryCode() const { return geoplugin_countryCode; }
    const std::string& Request() const { return geoplugin_request; }
    int32_t Status() const { return geoplugin_status; }
    const std::string& Delay() const { return geoplugin_delay; }
    const std::string& Credit() const { return geoplugin_credit; }
    const std::string& City() const { return geoplugin_city; }
    const std::string& Region() const { return geoplugin_region; }
    const std::string& RegionCode() const { return geoplugin_regionCode; }
    const std::string& RegionName() const { return geoplugin_regionName; }
    const std::string& AreaCode() const { return geoplugin_areaCode; }
    const std::string& DmaCode() const { return geoplugin_dmaCode; }
    const std::string& CountryName() const { return geoplugin_countryName; }
    // An integer rather than a bool because -1 stands for not known. Used directly as a condition,
    // that -1 would count as true.
    int32_t InEU() const { return geoplugin_inEU; }
    int32_t EuVATrate() const { return geoplugin_euVATrate; }
    const std::string& ContinentCode() const { return geoplugin_continentCode; }
    const std::string& ContinentName() const { return geoplugin_continentName; }
    // Coordinates stay text, so a caller that needs numbers must convert them and rule out
    // "unknown" first.
    const std::string& Latitude() const { return geoplugin_latitude; }
    const std::string& Longitude() const { return geoplugin_longitude; }
    const std::string& LocationAccuracyRadius() const { return geoplugin_locationAccuracyRadius; }
    const std::string& Timezone() const { return geoplugin_timezone; }
    const std::string& CurrencyCode() const { return geoplugin_currencyCode; }
    const std::string& CurrencySymbol() const { return geoplugin_currencySymbol; }
    const std::string& CurrencySymbol_UTF8() const { return geoplugin_currencySymbol_UTF8; }
    // Check for the initial -1 before multiplying: an amount of 10 would otherwise become -10.
    float CurrencyConverter() const { return geoplugin_currencyConverter; }
    /// The country code is known.
    bool AreCriticalPropertiesSet() const;
    /// Whether a newer record should replace this one.
    bool ShouldChangeFor(const std::optional<GeoLocationData>& newer) const;
    // Taking an optional lets the result of a lookup be passed in without unwrapping it first.
    bool IsOtherMoreComplete(const std::optional<GeoLocationData>& other) const;
    static int PropToKeep(const std::string& oldValue, const std::string& newValue);
    // This overload also accepts the int32_t and float fields, since both convert to double
    // without loss.
    static int PropToKeep(double oldValue, double newValue);
    std::string ToString() const;

    std::string geoplugin_request = UNKNOWN;
    // Numeric fields start at -1, so a 0 that was really reported can be told from a value that
    // was never set.
    int32_t geoplugin_status = -1;
    std::string geoplugin_delay = UNKNOWN;
    std::string geoplugin_credit = UNKNOWN;
    std::string geoplugin_city = UNKNOWN;
    std::string geoplugin_region = UNKNOWN;
    std::string geoplugin_regionCode = UNKNOWN;
    std::string geoplugin_regionName = UNKNOWN;
    std::string geoplugin_areaCode = UNKNOWN;
    std::string geoplugin_dmaCode = UNKNOWN;
    std::string geoplugin_countryCode = UNKNOWN;
    std::string geoplugin_countryName = UNKNOWN;
    int32_t geoplugin_inEU = -1;
    int32_t geoplugin_euVATrate = -1;
    std::string geoplugin_continentCode = UNKNOWN;
    std::string geoplugin_continentName = UNKNOWN;
    std::string geoplugin_latitude = UNKNOWN;
    std::string geoplugin_longitude = UNKNOWN;
    std::string geoplugin_locationAccuracyRadius = UNKNOWN;
    std::string geoplugin_timezone = UNKNOWN;
    std::string geoplugin_currencyCode = UNKNOWN;
    std::string geoplugin_currencySymbol = UNKNOWN;
    std::string geoplugin_currencySymbol_UTF8 = UNKNOWN;
    float geoplugin_currencyConverter = -1;
};

// DEFAULT goes with a record whose fields still hold their initial values, which is how the
// controller starts. The numbers are explicit, so reordering the names does not change them.
enum class GeoLocationDataSource : int32_t { DEFAULT = 0, CACHE = 1, SYNCED = 2 };

/// Looks an address up with the geolocation service.
class GeoLocationApi : public networking::AbstractApiClient {
public:
    GeoLocationApi() { Timeout = 2; }
    std::string Name() const override { return "GeoLocationApi"; }
    /// The record for the address, or none.
    engine::Task<std::optional<GeoLocationData>> GetGeoLocation(std::string ipAddress);
};

/// Keeps the best record seen: the cached one at once, then lookups while online.
class GeoLocationController : public engine::Object {
public:
    static constexpr const char* GEO_LOCATION_CACHE_KEY = "cached_geo_location_data";

    GeoLocationController(connectivity::OnlineCheckerService* onlineChecker, IpAddressService* ipAddressService,
                          GeoLocationApi* api);

    engine::Task<bool> GetGeoLocation();
    engine::Task<bool> FetchFromInternetIfOnline();
    engine::Task<bool> FetchFromInternet(int tries);

    // Nothing ties these two public fields together: code that assigns a record must also set its
    // source, or readers will be told the wrong origin.
    GeoLocationData Location;
    GeoLocationDataSource LocationSource = GeoLocationDataSource::DEFAULT;

private:
    // Borrowed, not owned: both services must outlive this controller and any of its tasks that
    // are still suspended.
    connectivity::OnlineCheckerService* _onlineChecker;
    IpAddressService* _ipAddressService;
    engine::Ref<GeoLocationApi> _geoLocationApi;
};

/// Roughly where the device is, from its public address; never from location sensors.
class GeoLocationService : public services::Service, public services::IServiceWithDependencies {
public:
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    const GeoLocationData& GetGeoLocationData() const;
    GeoLocationDataSource GetGeoLocationDataSource() const;
    // Returns a copy, so the result stays as it was even if the held record changes afterwards.
    engine::Task<GeoLocationData> RefreshGeoLocation();

    /// Uses these services instead of the registered ones (tests).
    void UseServices(connectivity::OnlineCheckerService* checker, IpAddressService* ipAddress) {
        // Only the service's own pointers change here. A controller that already exists keeps the
        // ones it was constructed with.
        _onlineChecker = checker;
        _ipAddressService = ipAddress;
    }

private:
    void OnOnlineStatusChanged(connectivity::OnlineStatus status);
    void OnFocusChanged(bool focused);
    void CatchUp();

    connectivity::OnlineCheckerService* _onlineChecker = nullptr;
    IpAddressService* _ipAddressService = nullptr;
    engine::Ref<GeoLocationApi> _geoLocationApi;
    engine::Ref<GeoLocationController> _geoLocationController;
};

}  // namespace pellwick::backend::location
