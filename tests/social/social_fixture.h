/*
 * Builds the services the social package depends on, starts them against a local server and hands
 * them to ServiceLookup, where the package finds them. SetUp works from the bottom up: local
 * store, cloud cache, online checker, login, then remote settings, which need the first three.
 * MakePlayer then creates a separate set of modules for each player, all tied to that player's one
 * auth module and set up from the configuration the server serves at that moment. Network work
 * finishes only while frames run, so tests wait through Result or RunUntil. TearDown resets the
 * services and empties the lookup, so nothing registered here reaches the next test.
 */
#pragma once

// The social package against a real local server: the services it looks up, started for real
// against that server, and players made of their own modules, signed in by custom id.

#include "backend/backend_fixture.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "backend/login/zem_login.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "backend/remote_settings/segmentation.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/time/clock.h"
#include "social/package/service_lookup.h"
#include "social/package/social_service.h"

namespace pellwick::social::testing {

using backend::connectivity::OnlineCheckerService;
using backend::remote_settings::RemoteSettingsService;

/// One player's modules, wired to each other as the shipped assets wire them.
struct Player {
    // Plain pointers that own nothing: a copy of a Player drives the same modules.
    GameServerAuthModule* auth = nullptr;
    GameServerProfileModule* profile = nullptr;
    GameServerNotificationModule* notifications = nullptr;
    GameServerLeaderboardModule* leaderboards = nullptr;
    GameServerFriendModule* friends = nullptr;
    GameServerRequestModule* requests = nullptr;
    // Stays empty when the player isn't signed in or the login fails.
    std::string userId;

    std::shared_ptr<GameServerConnection> Connection() const {
        return auth->GameServerConnection();
    }
};

class SocialTest : public backend::testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The segment and the picked configuration are static and outlive a test, so an earlier
        // test's choice would otherwise carry over.
        backend::remote_settings::Segment::ForgetCurrent();
        backend::remote_settings::PickedConfig::ForgetInstance();
        store = &engine::New<data::DataCacheLocal>();
        Await(store->AsyncInit());
        cloud = &engine::New<data::DataCache>();
        cloud->UseServices(store, nullptr, nullptr);
        auto& proxy = engine::New<backend::connectivity::PingProxyService>();
        checker = &engine::New<OnlineCheckerService>();
        // Given before AsyncInit, so the checker has its proxy from the start.
        checker->UsePingProxy(&proxy);
        Await(checker->AsyncInit());
        login = &engine::New<backend::login::ZemLogin>();
        login->UseDataCacheLocal(store);
        Await(login->AsyncInit(), 20);
        ServiceLookup::Use(store);
        ServiceLookup::Use(cloud);
        ServiceLookup::Use(checker);
        ServiceLookup::Use(login);
        StartRemoteSettings();
    }

    void TearDown() override {
        // The services are reset while the lookup still holds the others, in case stopping one
        // needs another.
        if (remote) remote->ResetService();
        checker->ResetService();
        // The type is spelled out because nullptr gives the template nothing to deduce it from.
        ServiceLookup::Use<data::DataCacheLocal>(nullptr);
        ServiceLookup::Use<data::DataCache>(nullptr);
        ServiceLookup::Use<OnlineCheckerService>(nullptr);
        ServiceLookup::Use<backend::login::ZemLogin>(nullptr);
        ServiceLookup::Use<RemoteSettingsService>(nullptr);
        // The store can be null here: SocialGameTest saves it, lets the service locator destroy it
        // and clears the pointer before calling this.
        if (store) store->Save();
        engine::Clock::Reset();
        BackendTest::TearDown();
    }

    /// A new remote settings service that reads the document as the server serves it now.
    void StartRemoteSettings() {
        // May be called again within a test to pick up changed server values. The running service
        // is reset and the earlier pick forgotten first, or the new service could carry on with
        // the old configuration.
        if (remote) remote->ResetService();
        backend::remote_settings::PickedConfig::ForgetInstance();
        remote = &engine::New<RemoteSettingsService>();
        remote->UseServices(store, cloud, checker);
        Await(remote->AsyncInit());
        ServiceLookup::Use(remote);
    }

    /// The configuration of the served document.
    std::shared_ptr<OnlineConfiguration> Configuration() const {
        // A copy taken at the time of the call: a later StartRemoteSettings doesn't alter players
        // already made.
        return std::make_shared<OnlineConfiguration>(
            remote->GetConfig<RemoteSettingsOnline>().online_data.CONFIGURATION);
    }

    /// Sets a private reference field by its registered name, as an asset does.
    template <class T, class V>
    static void Bind(T& module, const char* field, V* value) {
        // The field is looked up on T as deduced from the argument, so pass the module as the
        // class that registers it. V must be exactly the type the field refers to, as the cast
        // below doesn't check it. A missing field ends only this function; MakePlayer goes on.
        const engine::FieldInfo* info = engine::TypeOf<T>().FindField(field);
        ASSERT_NE(info, nullptr) << field;
        *static_cast<engine::Ref<V>*>(info->In(&module)) = engine::Ref<V>(value);
    }

    /// A player of its own modules, initialised with the served configuration and, unless told
    /// otherwise, signed in with `customId`.
    Player MakePlayer(const std::string& customId, bool signIn = true) {
        Player player;
        player.auth = &engine::New<GameServerAuthModule>();
        player.profile = &engine::New<GameServerProfileModule>();
        player.notifications = &engine::New<GameServerNotificationModule>();
        player.leaderboards = &engine::New<GameServerLeaderboardModule>();
        player.friends = &engine::New<GameServerFriendModule>();
        player.requests = &engine::New<GameServerRequestModule>();
        // Bound before any Initialize call, so each module already has its auth module when it is
        // set up.
        Bind(*player.profile, "_gameServerAuthModule", player.auth);
        Bind(*player.notifications, "_gameServerAuthModule", player.auth);
        Bind(*player.leaderboards, "_gameServerAuthModule", player.auth);
        Bind(*player.friends, "_gameServerAuthModule", player.auth);
        Bind(*player.requests, "_gameServerAuthModule", player.auth);
        const std::shared_ptr<const OnlineConfiguration> config = Configuration();
        // Each interface pointer made this way shares ownership of the one configuration, so it
        // lives as long as any module keeps its pointer.
        player.auth->Initialize(std::shared_ptr<const IAuthConfig>(config, config.get()), nullptr);
        // Has to be set before the login below, which is the event it reacts to.
        player.notifications->autoFetchAfterAuth = true;
        player.notifications->Initialize(nullptr);
        player.leaderboards->Initialize(
            std::shared_ptr<const ILeaderboardConfig>(config, config.get()), nullptr);
        player.friends->Initialize(nullptr);
        player.requests->Initialize(
            std::shared_ptr<const IRequestConfiguration>(config, config.get()), nullptr);
        if (signIn) {
            auto task = player.auth->AsyncLogin(customId);
            Await(task, 20);
            // Not fatal: a failed login is reported with its message, and the player is still
            // returned, with an empty userId.
            EXPECT_EQ(task.Result().status, AAuthModule::AuthStatus::OK)
                << task.Result().errorMessage.value_or("");
            player.userId = task.Result().userId.value_or("");
        }
        return player;
    }

    /// Runs frames until the condition holds, for at most `seconds` of real time.
    static bool RunUntil(const std::function<bool()>& condition, double seconds = 10) {
        // Measured on the steady clock, so a test that moves engine::Clock doesn't change the
        // limit.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline: if it already holds, no frame runs, and
        // even a limit of 0 gets one test.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            RunFrames(1);
            // Gives the server and network threads time to work instead of spinning through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Awaits a task and answers its result.
    template <class T>
    T Result(const engine::Task<T>& task, double seconds = 10) {
        // The result is read only after the wait, and returned by value so that it outlives the
        // task.
        Await(task, seconds);
        return task.Result();
    }

    data::DataCacheLocal* store = nullptr;
    data::DataCache* cloud = nullptr;
    OnlineCheckerService* checker = nullptr;
    backend::login::ZemLogin* login = nullptr;
    RemoteSettingsService* remote = nullptr;
};

}  // namespace pellwick::social::testing
