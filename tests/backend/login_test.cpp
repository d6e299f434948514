// The login service against the local server: the first and later launches, the stored
// identity, aliases, and the answers that must not overwrite a player's identity.

#include <sys/stat.h>

#include "backend/login/player_session.h"
#include "backend/login/zem_login.h"
#include "backend_fixture.h"
#include "engine/storage/preferences.h"
#include "platform/device_identity.h"

namespace pellwick::backend::testing {
namespace {

using login::ZemLogin;
using services::ServiceStatus;

class LoginTest : public BackendTest {
protected:
    /// One launch: a new service object started as the framework starts it.
    ZemLogin& Launch(services::ServiceInitializationResponse* response = nullptr) {
        ZemLogin& service = engine::New<ZemLogin>();
        auto task = service.AsyncInit();
        Await(task, 20);
        if (response && task.IsSucceeded()) *response = task.Result();
        return service;
    }

    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (const auto& request : server->Requests()) paths.push_back(request.path);
        return paths;
    }

    static bool Stored(const std::string& key) { return engine::Preferences::HasKey(key); }

    /// Another installation: a stored user with its own id and no token yet.
    static void ClearUserAndLogInAs(const std::string& id) {
        engine::Preferences::DeleteKey("PellwickAuthToken");
        engine::Preferences::SetString(
            "PellwickAuthUser", R"({"value":{"authToken":"","authId":")" + id + R"(","savedAliases":[]}})");
    }
};

TEST_F(LoginTest, TheFirstLaunchLogsTheDeviceInAndTheSecondSendsNothing) {
    server->ClearRequests();
    services::ServiceInitializationResponse first(ServiceStatus::UNKNOWN);
    ZemLogin& service = Launch(&first);
    EXPECT_EQ(first.Status(), ServiceStatus::SUCCESS) << first.GetLogFriendlyDetails();
    EXPECT_EQ(service.GetAuthID(), platform::DeviceIdentity::DeviceId());
    EXPECT_TRUE(service.IsAuthenticated());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/backend/pellwick.quorvane/public/timestamp",
                                                 "/backend/pellwick.quorvane/signed/player/login"}));
    EXPECT_EQ(server->Requests()[1].body.rfind("id=" + service.GetAuthID() + "&signature=", 0), 0u);
    EXPECT_EQ(login::PlayerSession::GetToken(), service.GetAuthToken());

    // The identity is on disk, readable by its owner only.
    struct stat info{};
    ASSERT_EQ(::stat(engine::Preferences::File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);

    server->ClearRequests();
    services::ServiceInitializationResponse second(ServiceStatus::UNKNOWN);
    ZemLogin& again = Launch(&second);
    EXPECT_EQ(second.Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(again.GetAuthToken(), service.GetAuthToken());
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(LoginTest, AFreshInstallWithTheServerDownFailsAndKeepsItsDeviceId) {
    server->SetDown(true);
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    ZemLogin& service = Launch(&response);
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);
    EXPECT_NE(response.Details().value_or("").find("TIMESTAMP_REQUEST_FAILED"), std::string::npos)
        << response.GetLogFriendlyDetails();
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_EQ(service.GetAuthID(), platform::DeviceIdentity::DeviceId());

    // Once the server is back, the next launch logs in.
    server->SetDown(false);
    services::ServiceInitializationResponse later(ServiceStatus::UNKNOWN);
    EXPECT_TRUE(Launch(&later).IsAuthenticated());
    EXPECT_EQ(later.Status(), ServiceStatus::SUCCESS);
}

TEST_F(LoginTest, ARefusedLoginReportsTheServersErrorsAsJson) {
    server->SetAnswer("signed/player/login", 403,
                      R"({"status":-1,"errors":[{"code":403,"message":"BAD_SIGNATURE"}]})");
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    Launch(&response);
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);
    EXPECT_EQ(response.Details().value_or(""), R"([{"message":"BAD_SIGNATURE","route":""}])");
}

TEST_F(LoginTest, ASuccessWithoutAnIdentityIsAFailureThatKeepsTheStoredUser) {
    engine::Preferences::SetString("PellwickAuthUser",
                                   R"({"value":{"authToken":"","authId":"kept-id","savedAliases":[]}})");
    server->SetAnswer("signed/player/login", 200, R"({"status":1,"data":{"id":"","token":""}})");
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    ZemLogin& service = Launch(&response);
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);
    EXPECT_EQ(service.GetAuthID(), "kept-id");
    EXPECT_NE(engine::Preferences::GetString("PellwickAuthUser").find("kept-id"), std::string::npos);
}

TEST_F(LoginTest, TheOlderLayoutIsMovedIntoTheUserRecord) {
    engine::Preferences::SetString("PellwickAuthID", "old-id");
    engine::Preferences::SetString("PellwickAuthToken", "old-token");
    engine::Preferences::SetString("AuthAliases", R"({"value":["gp-9"]})");
    server->ClearRequests();
    ZemLogin& service = Launch();
    EXPECT_EQ(service.GetAuthID(), "old-id");
    EXPECT_EQ(service.GetAuthToken(), "old-token");
    EXPECT_FALSE(Stored("PellwickAuthID"));
    EXPECT_FALSE(Stored("AuthAliases"));
    EXPECT_TRUE(Stored("PellwickAuthToken"));
    EXPECT_EQ(engine::Preferences::GetString("PellwickAuthUser"),
              R"({"value":{"authToken":"old-token","authId":"old-id","savedAliases":["gp-9"]}})");
    EXPECT_TRUE(server->Requests().empty());

    // A known alias sends nothing.
    auto known = service.Alias("gp-9");
    Await(known);
    EXPECT_TRUE(known.Result());
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(LoginTest, AnAliasIsSetUpOnceAndAnAliasOfAnotherPlayerTakesThatIdentity) {
    ZemLogin& service = Launch();
    ASSERT_TRUE(service.IsAuthenticated());
    server->ClearRequests();
    auto alias = service.Alias("gp-1");
    Await(alias);
    EXPECT_TRUE(alias.Result());
    auto again = service.Alias("gp-1");
    Await(again);
    EXPECT_TRUE(again.Result());
    EXPECT_EQ(Paths(), std::vector<std::string>{"/backend/pellwick.quorvane/player/alias/setup"});

    // Another installation signs in with the same games-service account.
    ClearUserAndLogInAs("second-device");
    ZemLogin& other = Launch();
    ASSERT_EQ(other.GetAuthID(), "second-device");
    std::vector<std::string> changes;
    struct Listener : engine::Object {
        std::vector<std::string>* seen = nullptr;
        void OnChanged(std::string id) { seen->push_back(id); }
    };
    Listener& listener = engine::New<Listener>();
    listener.seen = &changes;
    other.OnAuthIDChangedAfterAlias().Add(&listener, &Listener::OnChanged);
    auto taken = other.Alias("gp-1");
    Await(taken);
    EXPECT_TRUE(taken.Result());
    EXPECT_EQ(other.GetAuthID(), service.GetAuthID());
    EXPECT_EQ(changes, std::vector<std::string>{service.GetAuthID()});
    EXPECT_TRUE(other.IsUserReinstall);
    EXPECT_NE(std::find(other.InitIssues().begin(), other.InitIssues().end(), "ALIAS_CHANGED_AUTH_ID"),
              other.InitIssues().end());
}

TEST_F(LoginTest, ClearingTheUserForgetsTheTokenToo) {
    ZemLogin& service = Launch();
    ASSERT_TRUE(service.IsAuthenticated());
    service.ClearUser();
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_FALSE(Stored("PellwickAuthUser"));
    EXPECT_FALSE(Stored("PellwickAuthToken"));
    EXPECT_FALSE(login::PlayerSession::IsLoggedIn());
}

}  // namespace
}  // namespace pellwick::backend::testing
