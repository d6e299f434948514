// The public address: fetched from the stand-in's echo, cached, and kept when a fetch fails.

#include "backend/location/ip_address_service.h"
#include "backend_fixture.h"
#include "data/data_cache_local.h"

namespace pellwick::backend::testing {
namespace {

using location::IpAddressService;
using location::IpAddressSource;

class IpAddressTest : public BackendTest {};

TEST_F(IpAddressTest, AFirstStartFetchesAndCachesTheAddressAndTheNextStartsFromTheCache) {
    auto& service = engine::New<IpAddressService>();
    EXPECT_EQ(service.GetIpAddress(), "0.0.0.0");
    Await(service.AsyncInit());
    EXPECT_EQ(service.GetIpAddressSource(), IpAddressSource::SYNCED);
    EXPECT_EQ(service.GetIpAddress(), "127.0.0.1");
    EXPECT_EQ(data::DataCacheLocal::GetStringFromFileStatic("IpAddress"), "127.0.0.1");

    server->SetDown(true);
    auto& next = engine::New<IpAddressService>();
    Await(next.AsyncInit());
    EXPECT_EQ(next.GetIpAddressSource(), IpAddressSource::CACHE);
    EXPECT_EQ(next.GetIpAddress(), "127.0.0.1");
    next.ResetService();
    service.ResetService();
}

TEST_F(IpAddressTest, AnEmptyOrFailedAnswerChangesNothing) {
    server->SetAnswer("/", 200, "", "text/plain");
    auto& service = engine::New<IpAddressService>();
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
