// The public address: fetched from the stand-in's echo, cached, and kept when a fetch fails.

#include <vector>

#include "backend/location/ip_address_service.h"
#include "backend_fixture.h"
#include "data/data_cache_local.h"
#include "engine/object/ref.h"

namespace pellwick::backend::testing {
namespace {

using location::IpAddressService;
using location::IpAddressSource;

class IpAddressTest : public BackendTest {
protected:
    // The services go before the base TearDown, because that one runs frames for the pending
    // writes and then takes the server away.
    void TearDown() override {
        // A service that outlived its test would go on refreshing the address in the
        // background, in the frames of later tests.
        for (const engine::Ref<IpAddressService>& service : services) {
            if (service) engine::Object::DestroyImmediate(service.Get());
        }
        BackendTest::TearDown();
    }
    // Tests get their services here and not from engine::New, so that TearDown has each of them on
    // its list.
    IpAddressService& NewService() {
        IpAddressService& service = engine::New<IpAddressService>();
        services.emplace_back(&service);
        return service;
    }

    std::vector<engine::Ref<IpAddressService>> services;
};

TEST_F(IpAddressTest, AFirstStartFetchesAndCachesTheAddressAndTheNextStartsFromTheCache) {
    auto& service = NewService();
    // The address before any fetch or cached copy; the second test expects it to survive an empty
    // answer.
    EXPECT_EQ(service.GetIpAddress(), "0.0.0.0");
    Await(service.AsyncInit());
    EXPECT_EQ(service.GetIpAddressSource(), IpAddressSource::SYNCED);
    EXPECT_EQ(service.GetIpAddress(), "127.0.0.1");
    // The cache holds the bare address under this key, with no JSON around it.
    EXPECT_EQ(data::DataCacheLocal::GetStringFromFileStatic("IpAddress"), "127.0.0.1");

    // No fetch can succeed from here on, so the second service's address has to come from the
    // cache.
    server->SetDown(true);
    auto& next = NewService();
    Await(next.AsyncInit());
    EXPECT_EQ(next.GetIpAddressSource(), IpAddressSource::CACHE);
    EXPECT_EQ(next.GetIpAddress(), "127.0.0.1");
    next.ResetService();
    service.ResetService();
}

TEST_F(IpAddressTest, AnEmptyOrFailedAnswerChangesNothing) {
    // A status of 200 with nothing in it: the service has to judge the body, or an empty address
    // would replace the default and be marked SYNCED.
    server->SetAnswer("/", 200, "", "text/plain");
    auto& service = NewService();
    Await(service.AsyncInit());
    EXPECT_EQ(service.GetIpAddressSource(), IpAddressSource::DEFAULT);
    EXPECT_EQ(service.GetIpAddress(), "0.0.0.0");
    server->ClearAnswers();
    auto refreshed = service.RefreshIpAddress();
    Await(refreshed);
    EXPECT_EQ(refreshed.Result(), "127.0.0.1");
    EXPECT_EQ(service.GetIpAddressSource(), IpAddressSource::SYNCED);
    service.ResetService();
}

}  // namespace
}  // namespace pellwick::backend::testing
