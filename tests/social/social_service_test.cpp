// The social service's start against the local server: the login with a stable custom id, the
// offline start that finishes by itself once online, and the failures the game runs on through.

#include "engine/assets/resources.h"
#include "social/game/quorvane_social_service.h"
#include "social_fixture.h"

namespace pellwick::social::testing {
namespace {

using game::social::QuorvaneSocialService;
using services::ServiceStatus;

class SocialServiceTest : public SocialTest {
protected:
    services::ServiceInitializationResponse Start(QuorvaneSocialService*& service) {
        service = &engine::New<QuorvaneSocialService>();
        started.push_back(service);
        return Result(service->AsyncInit(), 30);
    }
    void TearDown() override {
        for (auto* service : started) service->ResetService();
        SocialTest::TearDown();
    }
    std::vector<QuorvaneSocialService*> started;
};

TEST_F(SocialServiceTest, ASuccessfulStartLoadsTheProfileAndKeepsTheCustomIdItFirstUsed) {
    QuorvaneSocialService* service = nullptr;
    std::shared_ptr<ASocialProfile> loaded;
    const auto response = Start(service);
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS);
    EXPECT_FALSE(response.Details()) << *response.Details();
    ASSERT_TRUE(service->IsInitialized());
    EXPECT_FALSE(service->UserId().empty());
    EXPECT_EQ(service->SocialProfile()->userId, service->UserId());
    EXPECT_EQ(cloud->GetStringFromFile(ASocialService::AUTH_ID_KEY), login->GetAuthID());

    // Another device id later: the stored custom id keeps the same game-server account.
    cloud->SetStringInFile(ASocialService::AUTH_ID_KEY, "device-kept-id", true, false);
    QuorvaneSocialService* first = nullptr;
    Start(first);
    QuorvaneSocialService* second = nullptr;
    Start(second);
    EXPECT_EQ(first->UserId(), second->UserId());
    EXPECT_NE(first->UserId(), service->UserId());
    EXPECT_EQ(cloud->GetStringFromFile(ASocialService::AUTH_ID_KEY), "device-kept-id");
    // Every start re-initialises the modules with its own analytics wrapper.
    EXPECT_TRUE(second->RequestModule()->RequestWrapper());
}

TEST_F(SocialServiceTest, OfflineItAnswersSuccessAndStartsAgainByItselfOnceOnline) {
    server->SetDown(true);
    Await(checker->AsyncOnlineCheck());
    QuorvaneSocialService* service = nullptr;
    const auto response = Start(service);
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(response.Details(), "Client is offline");
    EXPECT_FALSE(service->IsInitialized());

    // A named call meanwhile answers the connection failure, not an error.
    auto request = std::make_shared<NamedRequest>("get_friends_list");
    const RequestResponse offline = Result(service->RequestModule()->CallRequest(request));
    EXPECT_EQ(offline.status, ResponseStatus::KO);
    EXPECT_EQ(offline.code, RequestResponseCode::NO_CONNECTION);
    EXPECT_EQ(offline.message, "OnlineChecker: no connection");

    server->SetDown(false);
    Await(checker->AsyncOnlineCheck());
    EXPECT_TRUE(RunUntil([&] { return service->IsInitialized(); }, 20));
}

TEST_F(SocialServiceTest, AFailedStartAnswersItsReasonAndLetsTheGameRunOn) {
    struct Case {
        const char* path;
        const char* value;
        const char* details;
    };
    const Case cases[] = {
        {"online_data.CONFIGURATION.FORCE_OFFLINE", "true", "Social service is forced offline"},
        {"online_data.CONFIGURATION.SERVER_KEY", "\"wrong-key\"", "Failed to log to Auth module"},
        {"online_data.CONFIGURATION.SERVER_HOST", "\"\"", "Invalid game server configuration"},
        {"online_data.CONFIGURATION.SERVER_PORT", "0", "Invalid game server configuration"},
    };
    for (const Case& test : cases) {
        server->ClearRemoteValues();
        server->SetRemoteValue(test.path, test.value);
        StartRemoteSettings();
        QuorvaneSocialService* service = nullptr;
        const auto response = Start(service);
        EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS) << test.path;
        EXPECT_EQ(response.Details(), test.details) << test.path;
        EXPECT_FALSE(service->IsInitialized());
        // The modules other than the login have their settings all the same.
        EXPECT_NE(service->RequestModule()->Config(), nullptr) << test.path;
        EXPECT_NE(service->LeaderboardModule()->Config(), nullptr) << test.path;
    }
}

}  // namespace
}  // namespace pellwick::social::testing
