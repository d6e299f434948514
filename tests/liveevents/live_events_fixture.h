#pragma once

// The live events as the game runs them: the events' fixture (saves, inventory, currencies, bus
// and both clocks against the local server) with the connectivity checker and the game's social
// service signed in on the local game server, and other players who call the game server
// directly, as another device would.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "engine/text/base64.h"
#include "events/events_fixture.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/squad_training_event.h"
#include "localserver/test_client.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents::testing {

using json = nlohmann::json;

/// The floating texts the player sees, as they reach the bus.
class TextListener : public engine::Object {
public:
    void OnFlyText(FlyingTextEvent event) { texts.push_back(event.message); }
    std::vector<std::string> texts;
};

/// Another player's device: signed in by custom id, making named calls.
class OtherPlayer {
public:
    OtherPlayer(uint16_t gamePort, const std::string& customId) : _client(gamePort) {
        const auto reply = _client.Send(
            "POST", "/v2/account/authenticate/custom?create=true", json{{"id", customId}}.dump(),
            {{"Authorization", "Basic " + engine::Base64Encode("quorvane-local-client:")}});
        token = reply.Json()["token"].get<std::string>();
        id = reply.Json()["user_id"].get<std::string>();
    }
    json Call(const std::string& name, const json& payload = json::object()) {
        return _client
            .Send("POST", "/v2/rpc/" + name, payload.dump(), {{"Authorization", "Bearer " + token}})
            .Json();
    }

    std::string token;
    std::string id;

private:
    localserver::testing::Client _client;
};

class LiveEventsTest : public events::testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // The game's own screens and layers, which the events open by id.
        uiflow::UIFlowManager::ResetStatics();
        configs = engine::Resources::Load<uiflow::UIConfigsSet>("UIFlow/UIConfigsSet");
        layers = engine::Resources::Load<uiflow::UILayersSet>("UIFlow/UILayersSet");
        ASSERT_TRUE(configs && layers);
        configs->Init();
        configs->ResetAllConfigs();
        layers->Init();
        StartSocial();
    }
    void TearDown() override {
        StopSocial();
        uiflow::UIFlowManager::ResetStatics();
        EventsTest::TearDown();
    }

    void StartSocial() {
        auto& proxy = engine::New<pellwick::backend::connectivity::PingProxyService>();
        checker = &engine::New<pellwick::backend::connectivity::OnlineCheckerService>();
        checker->UsePingProxy(&proxy);
        InventoryTest::Start(*checker);
        social::QuorvaneSocialService::ForgetInstance();
        social = &InventoryTest::Start(engine::New<social::QuorvaneSocialService>());
        ASSERT_TRUE(social->IsInitialized());
    }
    /// The services are reset with the others when the test quits.
    void StopSocial() {
        social::QuorvaneSocialService::ForgetInstance();
        social = nullptr;
        checker = nullptr;
    }
    /// The next launch of the game over the same saves, signed in again.
    void RestartEverything() {
        StopSocial();
        RestartAll();
        StartSocial();
    }

    std::string OwnId() const { return social->UserId(); }
    OtherPlayer Other(const std::string& customId) {
        return OtherPlayer(server->GamePort(), customId);
    }
    /// Runs frames until the condition holds, for at most ten seconds of real time.
    bool RunUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }
    /// `mate` joins the squad of `event`: the player invites them, and they accept.
    void JoinSquad(SquadTrainingEvent& event, OtherPlayer& mate) {
        QuorvaneSocialProfile invited;
        invited.userId = mate.id;
        ASSERT_EQ(Result(event.NetworkHandler()->SendInvite(invited)), "");
        ASSERT_EQ(
            mate.Call("squad_accept_invite", {{"userId", OwnId()}, {"accept", true}})["status"], 0);
    }
    /// The task's result, once it has ended within 20 seconds.
    template <class T>
    T Result(const engine::Task<T>& task) {
        Await(task, 20);
        return task.Result();
    }
    /// How many times the game server received the named call.
    int Count(const std::string& call) {
        const auto calls = CallsReceived();
        return int(std::count(calls.begin(), calls.end(), call));
    }
    /// The named calls the game server received, in order.
    std::vector<std::string> CallsReceived() {
        std::vector<std::string> calls;
        for (const auto& request : server->Requests()) {
            const auto at = request.path.find("/v2/rpc/");
            if (at != std::string::npos) calls.push_back(request.path.substr(at + 8));
        }
        return calls;
    }

    uiflow::UIConfigsSet* configs = nullptr;
    uiflow::UILayersSet* layers = nullptr;
    pellwick::backend::connectivity::OnlineCheckerService* checker = nullptr;
    social::QuorvaneSocialService* social = nullptr;
};

}  // namespace game::liveevents::testing
