// The second-version client against the local server's player-data routes.

#include "backend/login/player_session.h"
#include "backend/networking/zem_api_client.h"
#include "backend/networking/zem_api_v2_client.h"
#include "backend_fixture.h"
#include "engine/object/object.h"
#include "support/allocation_counter.h"

namespace pellwick::backend::testing {
namespace {

using apiv2::ApiV2Exception;
using apiv2::AuthenticationType;
using networking::RequestMap;

// Checks the second-version client, whose calls give a task that holds either the parsed answer or
// an exception, with no status to look at. LogIn gets a player token through a small first-version
// client and puts it in PlayerSession, where player requests find it. The tests then compare the
// requests the server recorded, or the exception's text as FailureOf returns it.
struct DataItem {
    std::string data_key;
    std::string data;
};
struct DataItems {
    std::vector<DataItem> items;
};
struct LoginAnswer {
    std::string id;
    std::string token;
};
// The registered names are the keys looked up in an answer, so they must match the server's
// spelling: answers say "data_key", while the bulk request below sends "dataKey".
REGISTER_TYPE(DataItem) { type.Field("data_key", &DataItem::data_key).Field("data", &DataItem::data); }
REGISTER_TYPE(DataItems) { type.Field("items", &DataItems::items); }
struct UpsertCounts {
    int inserted_count = 0;
    int modified_count = 0;
};
REGISTER_TYPE(UpsertCounts) {
    type.Field("inserted_count", &UpsertCounts::inserted_count)
        .Field("modified_count", &UpsertCounts::modified_count);
}
REGISTER_TYPE(LoginAnswer) { type.Field("id", &LoginAnswer::id).Field("token", &LoginAnswer::token); }

class V2Client : public apiv2::ZemApiV2Client {
public:
    std::string Name() const override { return "V2Client"; }
};
class LoginClient : public networking::ZemApiClient {
public:
    std::string Name() const override { return "LoginClient"; }
    std::string BaseUrl() const override { return "http://quorvane.localhost/backend"; }
    // Only starts the signed call; the caller has to wait for the task before the token can be
    // read.
    engine::Task<responses::ZemApiResponse<LoginAnswer>> Login(std::string id) {
        RequestMap body = GetRequestBody();
        body["id"] = id;
        return SendRequest<LoginAnswer>(networking::AuthType::SIGNED, "player/login", std::move(body));
    }
};
REGISTER_TYPE(V2Client, apiv2::ZemApiV2Client) {}
REGISTER_TYPE(LoginClient, networking::ZemApiClient) {}

constexpr const char* kData = "http://quorvane.localhost/backend/players-data";

class RestClientV2Test : public BackendTest {
protected:
    V2Client& client = engine::New<V2Client>();

    // A failed ASSERT returns from this helper only, not from the test that called it. The test is
    // then marked as failed but runs on without a new token.
    void LogIn(const std::string& id) {
        auto task = engine::New<LoginClient>().Login(id);
        Await(task);
        ASSERT_TRUE(task.Result().Data()) << task.Result().ToString();
        login::PlayerSession::SetToken(task.Result().Data()->token);
    }

    // Rethrows the stored exception to find out its type. Call it only for a faulted task, as
    // rethrowing a null exception pointer is undefined. Streaming it after an assertion is fine,
    // because GoogleTest evaluates the message only when the check fails.
    template <class T>
    static std::string FailureOf(const engine::Task<T>& task) {
        try {
            std::rethrow_exception(task.Error());
        } catch (const ApiV2Exception& error) {
            return error.what();
        } catch (...) {
            return "another exception";
        }
    }
};

TEST_F(RestClientV2Test, APlayerRequestBeforeLoginThrowsWithoutSending) {
    server->ClearRequests();
    auto task = client.SendGetRequest<DataItems>(AuthenticationType::Player, kData);
    Await(task);
    // Must stop the test here, since FailureOf needs a stored exception.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(FailureOf(task), "You are not logged in for auth type Player, please login first.");
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(RestClientV2Test, APlayerReadsItsDataWithTheBearerTokenAndTheQuery) {
    LogIn("device-v2");
    server->ClearRequests();
    RequestMap query;
    query["entityId"] = "pellwick.quorvane";
    // Holds two characters that a query has to escape. They are expected as %26 and %20; a bare
    // "&" would end the note and start another field.
    query["note"] = "a&b c";
    auto task = client.SendGetRequest<DataItems>(AuthenticationType::Player, kData, query);
    Await(task);
    ASSERT_TRUE(task.IsSucceeded()) << FailureOf(task);
    EXPECT_TRUE(task.Result().items.empty());
    EXPECT_EQ(server->Requests().back().path,
              "/backend/players-data?entityId=pellwick.quorvane&note=a%26b%20c");
}

// A request sent again to its address goes in the request the client kept from the last one:
// once warm, a send costs the game's thread no allocation from the call to the answer read, and
// each send still carries its own body and the token stored when it was made.
TEST_F(RestClientV2Test, ARequestSentAgainAllocatesNothingOnTheGameThreadAndCarriesItsOwnBody) {
    LogIn("device-resend");
    // The same address in each round, so that the later sends can reuse the request kept from the
    // first.
    const std::string url = std::string(kData) + "/bulk";
    // Each round has its own text, so a body left over from the round before would be noticed.
    // Round 0 sends the data "1000" and round 5 sends "1005", all of the same length.
    const auto body = [](int round) {
        return R"({"entityId":"pellwick.quorvane","items":[{"dataKey":"lap","data":")" +
               std::to_string(1000 + round) + R"("}]})";
    };
    server->ClearRequests();
    // Where allocations cannot be counted the sum stays 0, and the test still checks answers and
    // bodies.
    const bool counts = engine::testing::AllocationCounter::Available();
    size_t allocations = 0;
    for (int round = 0; round < 6; ++round) {
        // Built before the counter exists, so this string's own allocation is not counted against
        // the client.
        const std::string json = body(round);
        engine::testing::AllocationCounter counter;
        const engine::Task<UpsertCounts> sent =
            client.SendJsonPostRequest<UpsertCounts>(AuthenticationType::Player, url, json);
        // The game's clock stands still: only the request moves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Real time limits the wait to ten seconds, so a request that never completes fails the
        // check below and does not hang the test.
        while (!sent.IsCompleted() && std::chrono::steady_clock::now() < until) {
            RunFrames(1, 0.0);
            // Gives the other threads time to move the request on between two frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Rounds 0 and 1 are the warm-up, so rounds 2 to 5 are counted. The counter is read before
        // the checks to keep their allocations out of the sum.
        if (counts && round >= 2) allocations += counter.Count();
        ASSERT_TRUE(sent.IsSucceeded()) << round << ": " << FailureOf(sent);
        // The item may be new or may overwrite an earlier one, but one item sent must add up to
        // one either way.
        EXPECT_EQ(sent.Result().inserted_count + sent.Result().modified_count, 1) << round;
    }
    EXPECT_EQ(allocations, 0u) << "a request sent again allocated on the game thread";
    EXPECT_EQ(client.PendingCount(), 0u);

    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 6u);
    for (int round = 0; round < 6; ++round) EXPECT_EQ(requests[size_t(round)].body, body(round));
    // The kept request takes each new token: the server refuses a made-up one (with no login
    // here to sign in anew) and takes the player's own again.
    login::PlayerSession::SetRenewal({});
    // Kept so that the player's own token can be put back after the refused call.
    const std::string token = login::PlayerSession::GetToken().value_or("");
    login::PlayerSession::SetToken("not-a-token");
    auto refused =
        client.SendJsonPostRequest<UpsertCounts>(AuthenticationType::Player, url, body(7));
    Await(refused);
    ASSERT_TRUE(refused.IsFaulted());
    EXPECT_NE(FailureOf(refused).find("invalid bearer token"), std::string::npos);
    login::PlayerSession::SetToken(token);
    // The refusal must not stick to the kept request: with the old token back, the same address
    // has to work again.
    auto taken = client.SendJsonPostRequest<UpsertCounts>(AuthenticationType::Player, url, body(8));
    Await(taken);
    EXPECT_TRUE(taken.IsSucceeded()) << FailureOf(taken);
    EXPECT_EQ(server->Requests().back().body, body(8));
}

TEST_F(RestClientV2Test, AnErrorStatusThrowsTheServersMessage) {
    RequestMap query;
    query["entityId"] = "pellwick.quorvane";
    // A public request carries "Bearer " and nothing after it.
    auto task = client.SendGetRequest<DataItems>(AuthenticationType::Public, kData, query);
    Await(task);
    ASSERT_TRUE(task.IsFaulted());
    // Looks for a part of the text only, so whatever else the exception says around it does not
    // matter.
    EXPECT_NE(FailureOf(task).find("You are not logged in"), std::string::npos) << FailureOf(task);
}

TEST_F(RestClientV2Test, AnArrayAnswerIsReadAsTheWrappersData) {
    // The answer is a bare array with no object around it, which is why the call asks for a vector
    // and not for DataItems.
    server->SetAnswer("players-data", 200, R"([{"data_key":"a","data":"1"},{"data_key":"b","data":"2"}])");
    auto task = client.SendGetRequest<std::vector<DataItem>>(AuthenticationType::Public, kData);
    Await(task);
    ASSERT_TRUE(task.IsSucceeded()) << FailureOf(task);
    ASSERT_EQ(task.Result().size(), 2u);
    EXPECT_EQ(task.Result()[1].data_key, "b");
    // Without a query the address ends at the path, with no "?" after it.
    EXPECT_EQ(server->Requests().back().path, "/backend/players-data");
}

TEST_F(RestClientV2Test, AConnectionFailureThrowsTheTransportError) {
    server->SetDown(true);
    auto task = client.SendJsonPostRequest<DataItems>(AuthenticationType::Public,
                                                      std::string(kData) + "/bulk", "{}");
    Await(task);
    ASSERT_TRUE(task.IsFaulted());
    // The transport's wording is left open; there just has to be some text.
    EXPECT_FALSE(FailureOf(task).empty());
    // A failed request must leave the pending count too, not only a completed one.
    EXPECT_EQ(client.PendingCount(), 0u);
}

}  // namespace
}  // namespace pellwick::backend::testing
