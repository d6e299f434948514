// The geolocation of the device's public address, against the stand-in's look-up.

#include "backend/location/geo_location_service.h"
#include "backend/location/ip_address_service.h"
#include "backend_fixture.h"

namespace pellwick::backend::testing {
namespace {

using location::GeoLocationData;
using location::GeoLocationDataSource;
using location::GeoLocationService;
using location::IpAddressService;

class GeoLocationTest : public BackendTest {
protected:
    // Made with the fixture object, before SetUp starts the server. It fetches nothing until a
    // test calls its AsyncInit, which the test of the four tries leaves out.
    IpAddressService& ip = engine::New<IpAddressService>();

    // Starts another service on the shared address service and waits for its start to end. A
    // second call in one test plays a later launch, which finds what the first one cached in the
    // data folder.
    GeoLocationService& Start() {
        auto& service = engine::New<GeoLocationService>();
        service.UseServices(nullptr, &ip);
        Await(service.AsyncInit());
        return service;
    }
    size_t Lookups() {
        size_t count = 0;
        // Adds 1 for each request whose path names the look-up and 0 for the others, such as the
        // address echo.
        for (const auto& request : server->Requests()) count += request.path.find("json.gp") != std::string::npos;
        return count;
    }
};

TEST_F(GeoLocationTest, TheStandInsCountryIsAdoptedCachedAndRestored) {
    Await(ip.AsyncInit());
    GeoLocationService& service = Start();
    EXPECT_EQ(service.GetGeoLocationDataSource(), GeoLocationDataSource::SYNCED);
    EXPECT_EQ(service.GetGeoLocationData().CountryCode(), "FR");
    EXPECT_NE(server->Requests().back().path.find("json.gp?ip=127.0.0.1"), std::string::npos);
    service.ResetService();

    // With the server down, "FR" can only come from the copy the first service left.
    server->SetDown(true);
    GeoLocationService& next = Start();
    EXPECT_EQ(next.GetGeoLocationDataSource(), GeoLocationDataSource::CACHE);
    EXPECT_EQ(next.GetGeoLocationData().CountryCode(), "FR");
    next.ResetService();
    ip.ResetService();
    // The restored copy is refreshed in the background; it ends here, not in the next test.
    server->SetDown(false);
    const auto refreshed = next.RefreshGeoLocation();
    Await(refreshed);
}

TEST_F(GeoLocationTest, AnswersWithoutACountryAreTriedFourTimesThenJudged) {
    // The request itself succeeds; it is the country "unknown" that makes the service try again.
    // After the fourth such answer it takes what there is, so the city arrives and the source is
    // SYNCED.
    server->SetAnswer("json.gp", 200, R"({"geoplugin_countryCode":"unknown","geoplugin_city":"Lyon"})");
    server->ClearRequests();
    GeoLocationService& service = Start();
    EXPECT_EQ(Lookups(), 4u);
    EXPECT_EQ(service.GetGeoLocationDataSource(), GeoLocationDataSource::SYNCED);
    EXPECT_EQ(service.GetGeoLocationData().geoplugin_city, "Lyon");
    service.ResetService();
}

TEST_F(GeoLocationTest, TheEchoedAddressIsTrimmedAndEscapedIntoTheLookUp) {
    // The outer blank and line break must go, and the inner "&" and "=" must become %26 and %3D.
    // Unescaped, the text would add a second ip parameter to the look-up's address.
    server->SetAnswer("/", 200, " 1.2.3.4&ip=5.6.7.8\n", "text/plain");
    Await(ip.AsyncInit());
    server->ClearAnswers();
    server->ClearRequests();
    GeoLocationService& service = Start();
    // Stops the test here if there was no look-up, since back() needs a request to read.
    ASSERT_GE(Lookups(), 1u);
    EXPECT_NE(server->Requests().back().path.find("json.gp?ip=1.2.3.4%26ip%3D5.6.7.8"), std::string::npos)
        << server->Requests().back().path;
    service.ResetService();
    ip.ResetService();
}

TEST(GeoLocationRules, AKnownCountryAlwaysWinsAndCompletenessDecidesOtherwise) {
    GeoLocationData known;
    known.geoplugin_countryCode = "FR";
    known.geoplugin_city = "Paris";
    GeoLocationData unknownButCity;
    unknownButCity.geoplugin_city = "Lyon";
    EXPECT_TRUE(GeoLocationData().ShouldChangeFor(known));
    // Equal data with a known country still counts as a change to adopt.
    EXPECT_TRUE(known.ShouldChangeFor(known));
    EXPECT_FALSE(known.ShouldChangeFor(unknownButCity));  // it would lose the country
    EXPECT_FALSE(known.ShouldChangeFor(std::nullopt));
    // The old value comes first, the new one second. "unknown", an empty text and -1.0 each lose
    // to a real value: ("x", "unknown") keeps OLD, ("", "x") takes NEW.
    EXPECT_EQ(GeoLocationData::PropToKeep(std::string("x"), std::string("unknown")), GeoLocationData::OLD);
    EXPECT_EQ(GeoLocationData::PropToKeep(std::string(""), std::string("x")), GeoLocationData::NEW);
    EXPECT_EQ(GeoLocationData::PropToKeep(1.0, -1.0), GeoLocationData::OLD);
    EXPECT_EQ(GeoLocationData().ToString().rfind("GeoLocationdata =\ngeoplugin_request: unknown\ngeoplugin_status: -1\n", 0), 0u)
        << GeoLocationData().ToString();
}

}  // namespace
}  // namespace pellwick::backend::testing
