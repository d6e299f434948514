// The login service against the local server: the first and later launches, the stored
// identity, aliases, and the answers that must not overwrite a player's identity.

#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <utility>

#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "backend/login/google_play_login_provider.h"
#include "backend/login/player_session.h"
#include "backend/login/zem_login.h"
#include "backend_fixture.h"
#include "data/data_cache_local.h"
#include "engine/async/workers.h"
#include "engine/base/shared_secrets.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "platform/device_identity.h"
#include "platform/games_service.h"
#include "support/held_disk.h"

namespace pellwick::backend::testing {
namespace {

using login::ZemLogin;
using services::ServiceStatus;

// What the games service hands over with an account it signed in.
std::string Vouch(const std::string& id) {
    // The proof is made for this one id, so a test passes Alias the proof of the same id it names.
    return engine::SharedSecrets::LoadOrCreate().VouchFor(id);
}

// Each launch in a test is a new service object over one shared store. What a launch learns from
// an earlier one therefore comes through the store, the preferences or the static PlayerSession,
// never through the service's own fields.
class LoginTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The store is made after the base SetUp, which opens the data folder it reads and writes,
        // and is ready before any service is given it.
        store = &engine::New<data::DataCacheLocal>();
        Await(store->AsyncInit());
    }
    void TearDown() override {
        platform::GamesService::Reset();
        BackendTest::TearDown();
    }

    /// One launch: a new service object started as the framework starts it.
    ZemLogin& Launch(services::ServiceInitializationResponse* response = nullptr) {
        // The store is handed over before AsyncInit, which looks there for the stored user. The
        // response is copied only if the task succeeded; after a failed one it keeps the UNKNOWN
        // the tests put in, so their status checks fail.
        ZemLogin& service = engine::New<ZemLogin>();
        service.UseDataCacheLocal(store);
        auto task = service.AsyncInit();
        Await(task, 20);
        if (response && task.IsSucceeded()) *response = task.Result();
        // The start does not wait for its writes: a later commit is on disk after them.
        Await(store->SaveAsync());
        return service;
    }

    // The order is kept, so comparing the whole list checks the sequence of the requests and also
    // that nothing else was sent.
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (const auto& request : server->Requests()) paths.push_back(request.path);
        return paths;
    }

    bool Stored(const std::string& key) { return store->HasDataKey(key); }

    /// Another installation: a stored user with its own id and no token yet.
    void ClearUserAndLogInAs(const std::string& id, const std::string& token = "") {
        // The separate token entry goes first, or the earlier player's token would stay beside the
        // new user. Nothing is sent here: the next launch reads this record. With an empty token
        // it has to log in under the given id; with a token it can start without the server.
        store->DeleteKey("PellwickAuthToken");
        store->SetObject("PellwickAuthUser",
                         std::make_shared<login::ZemUser>(login::ZemUser{token, id, {}}));
    }
    // Gives an empty text when there is no record, so a lost user shows up as a plain mismatch.
    std::string StoredUserId() {
        const auto user = store->GetObject<login::ZemUser>("PellwickAuthUser");
        return user ? user->authId : std::string();
    }

    // Set anew in SetUp for each test; the fixture never deletes it.
    data::DataCacheLocal* store = nullptr;
};

TEST_F(LoginTest, TheFirstLaunchLogsTheDeviceInAndTheSecondSendsNothing) {
    server->ClearRequests();
    services::ServiceInitializationResponse first(ServiceStatus::UNKNOWN);
    ZemLogin& service = Launch(&first);
    EXPECT_EQ(first.Status(), ServiceStatus::SUCCESS) << first.GetLogFriendlyDetails();
    EXPECT_EQ(service.GetAuthID(), platform::DeviceIdentity::DeviceId());
    EXPECT_TRUE(service.IsAuthenticated());
    // The login, then the link of the games-service account that the shipped settings name.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/backend/pellwick.quorvane/public/timestamp",
                                                 "/backend/pellwick.quorvane/signed/player/login",
                                                 "/backend/pellwick.quorvane/player/alias/setup"}));
    // Index 1 is the login in the list checked above. Its body has to begin with the device id
    // followed by the signature.
    EXPECT_EQ(server->Requests()[1].body.rfind("id=" + service.GetAuthID() + "&signature=", 0), 0u);
    EXPECT_EQ(login::PlayerSession::GetToken(), service.GetAuthToken());

    // The identity is on disk, readable by its owner only.
    struct stat info{};
    // A failed stat would leave nothing worth reading in info, so the test stops at once.
    ASSERT_EQ(
        ::stat((engine::DataFolder::Path() / "DataCacheLocal/PellwickAuthUser").c_str(), &info), 0);
    // The octal mask keeps the permission bits of the group and of others: mode 0600 gives 0 and
    // passes, 0640 gives 040 and fails.
    EXPECT_EQ(info.st_mode & 077, 0u);
    ASSERT_EQ(::stat(engine::Preferences::File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);

    server->ClearRequests();
    services::ServiceInitializationResponse second(ServiceStatus::UNKNOWN);
    ZemLogin& again = Launch(&second);
    EXPECT_EQ(second.Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(again.GetAuthToken(), service.GetAuthToken());
    // Neither a login nor a link is sent: the token and the linked alias both came from the store.
    EXPECT_TRUE(server->Requests().empty());
}

using engine::testing::HeldDisk;

TEST_F(LoginTest, AStartSignsInAndLinksWhileTheUserItWritesIsOnItsWayToTheDisk) {
    // The disk worker busy with the rest of the start: a start does not wait for the user it
    // makes or moves, nor for the token and the link it is given; they reach the disk after.
    const auto startWithTheDiskHeld = [&]() -> ZemLogin& {
        // Holds the disk worker while the start runs. The start must end within Await with no
        // write done; a start that waited for one would run out of time here.
        HeldDisk disk;
        ZemLogin& service = engine::New<ZemLogin>();
        service.UseDataCacheLocal(store);
        auto task = service.AsyncInit();
        Await(task, 20);
        // The order matters: the save below needs the disk worker, so it could not end while the
        // disk is still held.
        disk.Open();
        Await(store->SaveAsync());
        return service;
    };
    server->ClearRequests();
    ZemLogin& first = startWithTheDiskHeld();
    EXPECT_TRUE(first.IsAuthenticated());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/backend/pellwick.quorvane/public/timestamp",
                                                 "/backend/pellwick.quorvane/signed/player/login",
                                                 "/backend/pellwick.quorvane/player/alias/setup"}));
    // The file holds the user, the token and the linked alias in one record, although all three
    // were set while the disk was held.
    EXPECT_EQ(store->GetStringFromFile("PellwickAuthUser"),
              R"({"value":{"authToken":")" + first.GetAuthToken() + R"(","authId":")" +
                  first.GetAuthID() + R"(","savedAliases":["GP_)" +
                  platform::DeviceIdentity::DeviceId() + R"("]}})");

    // Moved from the older layout.
    engine::Preferences::SetString("PellwickAuthID", "old-id");
    // The first start's user is still in the store at this point; the identity from the older
    // entries takes its place.
    engine::Preferences::SetString("PellwickAuthToken", "old-token");
    // With the sign-in refused no account is linked, which keeps savedAliases empty in the record
    // below.
    platform::GamesService::SetStandIn({.succeed = false});
    ZemLogin& moved = startWithTheDiskHeld();
    EXPECT_EQ(moved.GetAuthID(), "old-id");
    EXPECT_EQ(store->GetStringFromFile("PellwickAuthUser"),
              R"({"value":{"authToken":"old-token","authId":"old-id","savedAliases":[]}})");
}

TEST_F(LoginTest, AFreshInstallWithTheServerDownFailsAndKeepsItsDeviceId) {
    server->SetDown(true);
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    ZemLogin& service = Launch(&response);
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);
    // The details name the step that failed: the timestamp request, which comes before the login.
    EXPECT_NE(response.Details().value_or("").find("TIMESTAMP_REQUEST_FAILED"), std::string::npos)
        << response.GetLogFriendlyDetails();
    EXPECT_FALSE(service.IsAuthenticated());
    // The id is settled even though the login failed, so the next launch asks for the same player.
    EXPECT_EQ(service.GetAuthID(), platform::DeviceIdentity::DeviceId());

    // Once the server is back, the next launch logs in.
    server->SetDown(false);
    services::ServiceInitializationResponse later(ServiceStatus::UNKNOWN);
    EXPECT_TRUE(Launch(&later).IsAuthenticated());
    EXPECT_EQ(later.Status(), ServiceStatus::SUCCESS);
}

TEST_F(LoginTest, ALoginAnsweredAfterASlowServerCheckStillSignsIn) {
    // As a busy machine holds the server's password check back: well past the frames a fast
    // clock would run in that time, and clear of the login's two-second limit even when the
    // sanitized check itself is slow.
    server->SetDelay("signed/player/login", std::chrono::milliseconds(400));
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    // Await moves the game's clock by real time, so the held answer uses about 0.4 of the login's
    // two seconds.
    EXPECT_TRUE(Launch(&response).IsAuthenticated());
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS) << response.GetLogFriendlyDetails();
}

TEST_F(LoginTest, ATokenTheServerRefusesIsReplacedOnceAndTheRequestSentAgain) {
    ZemLogin& service = Launch();
    ASSERT_TRUE(service.IsAuthenticated());
    const std::string id = service.GetAuthID();
    // A server that no longer knows the stored token, as after its data was reset.
    login::PlayerSession::SetToken("a-token-the-server-forgot");
    server->ClearRequests();
    // The client is used without the service. Its first alias request carries the forgotten token
    // and is refused; it then fetches a timestamp, logs in and sends the alias again, which makes
    // the four paths below.
    const auto alias = engine::New<login::ZemLoginAPIClient>().Alias("games-2", Vouch("games-2"));
    Await(alias);
    EXPECT_TRUE(alias.Result().success()) << alias.Result().ToString();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/backend/pellwick.quorvane/player/alias/setup",
                                                 "/backend/pellwick.quorvane/public/timestamp",
                                                 "/backend/pellwick.quorvane/signed/player/login",
                                                 "/backend/pellwick.quorvane/player/alias/setup"}));
    EXPECT_NE(login::PlayerSession::GetToken(), "a-token-the-server-forgot");
    EXPECT_EQ(service.GetAuthID(), id) << "the device id stays";

    // Refused again after the new login: one login only, reported as a refusal.
    server->SetAnswer("alias/setup", 401,
                      R"({"status":-1,"errors":[{"code":401,"message":"BAD_TOKEN"}]})");
    // Only the alias answer is replaced, so the login in between still succeeds. The second alias
    // request is refused with a new token, and the client has to stop there instead of logging in
    // once more.
    server->ClearRequests();
    const auto refused = engine::New<login::ZemLoginAPIClient>().Alias("games-3", Vouch("games-3"));
    Await(refused);
    EXPECT_FALSE(refused.Result().success());
    EXPECT_NE(refused.Result().ToString().find("BAD_TOKEN"), std::string::npos)
        << refused.Result().ToString();
    size_t logins = 0;
    for (const std::string& path : Paths()) logins += path.ends_with("/signed/player/login");
    EXPECT_EQ(logins, 1u);
}

TEST_F(LoginTest, ARefusedLoginReportsTheServersErrorsAsJson) {
    server->SetAnswer("signed/player/login", 403,
                      R"({"status":-1,"errors":[{"code":403,"message":"BAD_SIGNATURE"}]})");
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    Launch(&response);
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);
    // Each error of the server keeps its message and gains a route, empty here; its code 403 is
    // not part of the details.
    EXPECT_EQ(response.Details().value_or(""), R"([{"message":"BAD_SIGNATURE","route":""}])");
}

TEST_F(LoginTest, ASuccessWithoutAnIdentityIsAFailureThatKeepsTheStoredUser) {
    // A record of an earlier build, kept in the preferences, moves to the store.
    engine::Preferences::SetString(
        "PellwickAuthUser", R"({"value":{"authToken":"","authId":"kept-id","savedAliases":[]}})");
    // The answer claims success twice, by HTTP status and by its own status, yet names no player.
    // Taking it as it is would write an empty id over "kept-id".
    server->SetAnswer("signed/player/login", 200, R"({"status":1,"data":{"id":"","token":""}})");
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    ZemLogin& service = Launch(&response);
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);
    EXPECT_EQ(service.GetAuthID(), "kept-id");
    EXPECT_EQ(StoredUserId(), "kept-id");
    // The move out of the preferences does not depend on the login: it is done even though this
    // start failed.
    EXPECT_FALSE(engine::Preferences::HasKey("PellwickAuthUser"));
}

TEST_F(LoginTest, TheOlderLayoutIsMovedIntoTheUserRecord) {
    engine::Preferences::SetString("PellwickAuthID", "old-id");
    engine::Preferences::SetString("PellwickAuthToken", "old-token");
    engine::Preferences::SetString("AuthAliases", R"({"value":["gp-9"]})");
    // An accepted sign-in would link an account, adding an alias to the record and a request to
    // the list; both are compared exactly below.
    platform::GamesService::SetStandIn({.succeed = false});
    server->ClearRequests();
    ZemLogin& service = Launch();
    EXPECT_EQ(service.GetAuthID(), "old-id");
    EXPECT_EQ(service.GetAuthToken(), "old-token");
    // The old id and alias entries do not turn up in the store under their own names. The token
    // does: it has its own entry there as well as its place in the user record.
    EXPECT_FALSE(Stored("PellwickAuthID"));
    EXPECT_FALSE(Stored("AuthAliases"));
    EXPECT_TRUE(Stored("PellwickAuthToken"));
    EXPECT_EQ(store->GetStringFromFile("PellwickAuthUser"),
              R"({"value":{"authToken":"old-token","authId":"old-id","savedAliases":["gp-9"]}})");
    EXPECT_TRUE(server->Requests().empty());

    // A known alias sends nothing.
    auto known = service.Alias("gp-9", Vouch("gp-9"));
    Await(known);
    // "gp-9" came over from the old alias list, so the service answers true from its own record.
    EXPECT_TRUE(known.Result());
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(LoginTest, AnAliasIsSetUpOnceAndAnAliasOfAnotherPlayerTakesThatIdentity) {
    ZemLogin& service = Launch();
    ASSERT_TRUE(service.IsAuthenticated());
    server->ClearRequests();
    // The first call links the alias and saves it; the second finds it saved, so the list below
    // holds a single request.
    auto alias = service.Alias("gp-1", Vouch("gp-1"));
    Await(alias);
    EXPECT_TRUE(alias.Result());
    auto again = service.Alias("gp-1", Vouch("gp-1"));
    Await(again);
    EXPECT_TRUE(again.Result());
    EXPECT_EQ(Paths(), std::vector<std::string>{"/backend/pellwick.quorvane/player/alias/setup"});

    // Another installation signs in with the same games-service account.
    ClearUserAndLogInAs("second-device");
    // The sign-in must fail here: the device's account is already linked to the first player, and
    // linking it during the start could change the identity before the listener is in place.
    platform::GamesService::SetStandIn({.succeed = false});
    ZemLogin& other = Launch();
    ASSERT_EQ(other.GetAuthID(), "second-device");
    std::vector<std::string> changes;
    // The listener writes through a pointer to the test's own list, so seen has to be set before
    // the event can reach it.
    struct Listener : engine::Object {
        std::vector<std::string>* seen = nullptr;
        void OnChanged(std::string id) { seen->push_back(id); }
    };
    Listener& listener = engine::New<Listener>();
    listener.seen = &changes;
    other.OnAuthIDChangedAfterAlias().Add(&listener, &Listener::OnChanged);
    // The server knows "gp-1" as the first player's. The second installation drops
    // "second-device", takes the first player's id and raises the event once with the new id.
    auto taken = other.Alias("gp-1", Vouch("gp-1"));
    Await(taken);
    EXPECT_TRUE(taken.Result());
    EXPECT_EQ(other.GetAuthID(), service.GetAuthID());
    EXPECT_EQ(changes, std::vector<std::string>{service.GetAuthID()});
    EXPECT_TRUE(other.IsUserReinstall);
    EXPECT_NE(
        std::find(other.InitIssues().begin(), other.InitIssues().end(), "ALIAS_CHANGED_AUTH_ID"),
        other.InitIssues().end());
}

TEST_F(LoginTest, ClearingTheUserForgetsTheTokenToo) {
    ZemLogin& service = Launch();
    ASSERT_TRUE(service.IsAuthenticated());
    // The token lives in three places: the user record, its own store entry and PlayerSession. The
    // checks below want all of them cleared, since one left over would keep the player logged in.
    service.ClearUser();
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_FALSE(Stored("PellwickAuthUser"));
    EXPECT_FALSE(Stored("PellwickAuthToken"));
    EXPECT_FALSE(login::PlayerSession::IsLoggedIn());
}

// The shipped settings name the games-service provider: a start signs in to it and links its id.
TEST_F(LoginTest, AStartSignsInToTheGamesServiceAndLinksItOnce) {
    server->ClearRequests();
    ZemLogin& service = Launch();
    ASSERT_TRUE(service.IsAuthenticated());
    EXPECT_TRUE(service.IsLoggedThirdParty("GooglePlay"));
    EXPECT_EQ(service.GetSocialIdThirdParty("GooglePlay"),
              "GP_" + platform::DeviceIdentity::DeviceId());
    // Paths() builds a new list on each call, so begin and end have to come from this one copy.
    const auto paths = Paths();
    EXPECT_EQ(
        std::count(paths.begin(), paths.end(), "/backend/pellwick.quorvane/player/alias/setup"), 1);

    server->ClearRequests();
    Launch();  // the alias is saved: the next start links nothing
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(LoginTest, ARefusedGamesServiceSignInLetsTheStartSucceed) {
    platform::GamesService::SetStandIn({.succeed = false, .info = "The player closed the sign-in"});
    server->ClearRequests();
    services::ServiceInitializationResponse response(ServiceStatus::UNKNOWN);
    ZemLogin& service = Launch(&response);
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS);
    EXPECT_FALSE(service.IsLoggedThirdParty("GooglePlay"));
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("alias"), std::string::npos);
    // The default -1 tells an entry that was never written from the 0 written for a refused
    // sign-in.
    EXPECT_EQ(engine::Preferences::GetInt("LoggedIn_GooglePlay", -1), 0);

    // A provider name nobody registered ends in a plain false and no id, not in a failed task.
    auto missing = service.LoginThirdParty("Nobody");
    Await(missing);
    EXPECT_FALSE(missing.Result());
    EXPECT_FALSE(service.GetSocialIdThirdParty("Nobody"));
}

TEST_F(LoginTest, OfflineAtStartAFreshInstallFailsAndAReturningPlayerStartsFromItsToken) {
    auto& proxy = engine::New<connectivity::PingProxyService>();
    auto& checker = engine::New<connectivity::OnlineCheckerService>();
    checker.UsePingProxy(&proxy);
    server->SetDown(true);
    Await(checker.AsyncInit());
    // The services below rely on the checker already knowing that the device is offline.
    ASSERT_FALSE(checker.TryIsOnline());

    // Launch gives the service no online checker, so this start is written out here. The checker
    // has to be set before AsyncInit, which decides by it whether to fail at once or start from
    // the stored token.
    const auto launchOffline = [&](services::ServiceInitializationResponse& response) -> ZemLogin& {
        ZemLogin& service = engine::New<ZemLogin>();
        service.UseOnlineChecker(&checker);
        service.UseDataCacheLocal(store);
        auto task = service.AsyncInit();
        Await(task, 20);
        response = task.Result();
        return service;
    };
    services::ServiceInitializationResponse fresh(ServiceStatus::UNKNOWN);
    launchOffline(fresh);
    EXPECT_EQ(fresh.Status(), ServiceStatus::FAILURE);
    EXPECT_EQ(fresh.Details().value_or(""),
              "Client is offline. The service will fail if no auth token found cached.");

    // Replaces whatever the failed start left behind. Any text that is not empty serves as the
    // token, since the server is down and cannot check it.
    ClearUserAndLogInAs("returning", "t");
    services::ServiceInitializationResponse returning(ServiceStatus::UNKNOWN);
    EXPECT_TRUE(launchOffline(returning).IsAuthenticated());
    EXPECT_EQ(returning.Status(), ServiceStatus::SUCCESS);
    checker.ResetService();
}

TEST(GooglePlayLoginProvider, TwoLoginsShareOneSignInAndResetCancelsAWaitingOne) {
    platform::GamesService::Reset();
    platform::GamesService::SetStandIn({.answers = false});
    auto& provider = engine::New<login::GooglePlayLoginProvider>();
    auto first = provider.Login();
    auto second = provider.Login();
    EXPECT_FALSE(first.IsCompleted());
    provider.Reset();
    EXPECT_TRUE(first.IsCanceled());
    EXPECT_TRUE(second.IsCanceled());

    platform::GamesService::SetStandIn({.id = "UnknownID"});
    auto refused = provider.Login();
    // No frames run in this test: the login has to be complete as soon as Login returns. The
    // sign-in itself succeeds, but the id "UnknownID" stands for no account and is refused,
    // leaving User() empty.
    ASSERT_TRUE(refused.IsCompleted());
    EXPECT_EQ(refused.Result(), login::LoginProviderResult::Failed);
    EXPECT_EQ(provider.Refusals().back(), "Unknown User ID");
    EXPECT_FALSE(provider.User());

    platform::GamesService::SetStandIn({.id = "gp-77"});
    auto signedIn = provider.Login();
    EXPECT_EQ(signedIn.Result(), login::LoginProviderResult::Success);
    EXPECT_EQ(provider.User()->id, "gp-77");
    // The user is kept from the login before, so this call reports AlreadyLoggedIn and not a
    // second Success.
    EXPECT_EQ(provider.Login().Result(), login::LoginProviderResult::AlreadyLoggedIn);
    platform::GamesService::Reset();
}

}  // namespace
}  // namespace pellwick::backend::testing
