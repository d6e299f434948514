// The first-version back-end client against the local server: signing, tokens, common fields
// and every way a request can fail.

#include "engine/base/shared_secrets.h"
#include "backend/networking/zem_api_client.h"
#include "backend_fixture.h"
#include "engine/object/object.h"
#include "engine/storage/preferences.h"
#include "support/held_disk.h"

namespace pellwick::backend::testing {
namespace {

using networking::AuthType;
using networking::RequestMap;
using networking::TimestampData;
using responses::ResponseStatus;
using responses::ZemApiResponse;

// Drives a first-version client against the fixture's local server and checks two sides of each
// call: the response the caller gets and the requests the server recorded. Login takes the
// client's common body, adds an id and waits for the answer of a signed call; other calls go
// straight through Send. A test that needs a player token logs in first and stores the token in
// the preferences before it sends. The recorded requests pile up over a test, so a test either
// clears them first or looks at the last one. The closing tests use the helper functions and
// response types directly, without a server.
struct LoginData {
    std::string id;
    std::string token;
    bool userExists = false;
};

class TestClient : public networking::ZemApiClient {
public:
    std::string Name() const override { return "TestClient"; }
    std::string BaseUrl() const override { return "http://quorvane.localhost/backend"; }

    // Leaves the answer type to the test, so one client serves logins and timestamps alike. A body
    // left out arrives as an empty optional, which is not the same as an empty map.
    template <class T>
    engine::Task<ZemApiResponse<T>> Send(AuthType type, std::string route,
                                         std::optional<RequestMap> body = {}) {
        return SendRequest<T>(type, std::move(route), std::move(body));
    }
    RequestMap Body() { return GetRequestBody(); }
    using ZemApiClient::IdleRequestCount;
};

REGISTER_TYPE(LoginData) {
    type.Field("id", &LoginData::id).Field("token", &LoginData::token).Field("userExists", &LoginData::userExists);
}
REGISTER_TYPE(TestClient, networking::ZemApiClient) {}

class RestClientTest : public BackendTest {
protected:
    // GoogleTest builds a new fixture object for each test, so each test asks for its own client.
    TestClient& client = engine::New<TestClient>();

    // Waits for the task before reading it and returns the response by value, so the answer
    // outlives the local task. The key is a parameter so that a test can spell it in another case.
    ZemApiResponse<LoginData> Login(const std::string& id, const std::string& idKey = "id") {
        RequestMap body = client.Body();
        body[idKey] = id;
        auto task = client.Send<LoginData>(AuthType::SIGNED, "player/login", std::move(body));
        Await(task);
        return task.Result();
    }
};

TEST_F(RestClientTest, ASignedLoginAsksForATimestampThenSendsTheSignatureAfterTheCallersFields) {
    // Without this the indexes 0 and 1 below could point at requests made before the login.
    server->ClearRequests();
    // The key "ID" in capitals is the same field: keys ignore case.
    const auto answer = Login("device-1", "ID");
    ASSERT_EQ(answer.Status(), ResponseStatus::SUCCESS) << answer.ToString();
    EXPECT_EQ(answer.Data()->id, "device-1");
    EXPECT_FALSE(answer.Data()->token.empty());

    const auto requests = server->Requests();
    // One signed call costs two requests, the timestamp and then the login. This has to be an
    // ASSERT, since the next lines index both entries.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/backend/pellwick.quorvane/public/timestamp");
    // rfind with position 0 can match only at the very start, so a result of 0 means "starts
    // with". The prefix stops at timezoneDiff= because its value depends on where and when the
    // test runs.
    EXPECT_EQ(requests[0].body.rfind("platform=android&app_version=7.2.10&appBuildNumber=26&timezoneDiff=", 0), 0u)
        << requests[0].body;
    EXPECT_EQ(requests[1].path, "/backend/pellwick.quorvane/signed/player/login");
    // The id keeps the caller's capitals in the request although it was found as the id. The
    // record is expected to show "-" as the signature, so the check covers the order of the fields
    // and not the signature's value.
    EXPECT_EQ(requests[1].body.rfind("ID=device-1&signature=-&timestamp=", 0), 0u) << requests[1].body;
    EXPECT_NE(requests[1].body.find("&platform=android&app_version="), std::string::npos);
}

TEST_F(RestClientTest, ARequestIsSignedWhileTheDiskWorkerIsBusyWithTheSaves) {
    // Lives to the end of the test, so it covers the whole login, from the timestamp request to
    // the signed one.
    engine::testing::HeldDisk disk;
    const auto answer = Login("device-2");
    EXPECT_EQ(answer.Status(), ResponseStatus::SUCCESS) << answer.ToString();
}

TEST_F(RestClientTest, APlayerRequestWithoutATokenSendsNothingAndAnswersOneError) {
    server->ClearRequests();
    // The second round shows that a refusal leaves nothing behind: its error list must again hold
    // one entry, not two.
    for (int i = 0; i < 2; ++i) {
        auto task = client.Send<LoginData>(AuthType::PLAYER, "alias/setup");
        Await(task);
        const auto& answer = task.Result();
        EXPECT_EQ(answer.Status(), ResponseStatus::AUTH_REQUIRED);
        ASSERT_TRUE(answer.Errors());
        ASSERT_EQ(answer.Errors()->size(), 1u);
        EXPECT_EQ((*answer.Errors())[0].Message(), "TOKEN_NOT_FOUND");
        EXPECT_EQ((*answer.Errors())[0].Route(), "alias/setup");
    }
    // Covers both rounds, as the record was cleared only before the loop.
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(RestClientTest, APlayerRequestCarriesTheStoredToken) {
    const auto login = Login("device-2");
    ASSERT_EQ(login.Status(), ResponseStatus::SUCCESS);
    // A player request takes its token from this preference, not from the login's answer, so the
    // token must be stored before the send.
    engine::Preferences::SetString("PellwickAuthToken", login.Data()->token);
    RequestMap body = client.Body();
    body["alias"] = "games-user-7";
    body["aliasSignature"] = engine::SharedSecrets::LoadOrCreate().VouchFor("games-user-7");
    body["empty"] = "";  // an empty field is not sent at all
    auto task = client.Send<LoginData>(AuthType::PLAYER, "alias/setup", std::move(body));
    Await(task);
    ASSERT_EQ(task.Result().Status(), ResponseStatus::SUCCESS) << task.Result().ToString();
    EXPECT_EQ(task.Result().Data()->id, "device-2");
    const auto requests = server->Requests();
    // The record still holds the login's own requests, so only the last entry is looked at. The
    // expected text runs from the caller's fields straight to the token and then the common
    // fields, which leaves no room for "empty=" between them.
    EXPECT_EQ(requests.back().body.rfind(
                  "alias=games-user-7&aliasSignature=-&token=-&platform=android", 0),
              0u)
        << requests.back().body;
}

// A call to a route the client called before goes in the request it kept from that call, with
// this call's own fields: nothing of the last body travels with it.
TEST_F(RestClientTest, ACallToARouteCalledBeforeGoesInTheKeptRequestWithItsOwnBody) {
    const auto login = Login("device-3");
    ASSERT_EQ(login.Status(), ResponseStatus::SUCCESS);
    engine::Preferences::SetString("PellwickAuthToken", login.Data()->token);
    // Taken after the login, whose routes may have left requests of their own, so the comparison
    // at the end counts only what alias/setup adds.
    const size_t kept = client.IdleRequestCount();
    server->ClearRequests();
    const std::string alias = "games-user-9";
    // The middle round sends no alias. If fields of the first round stayed in the kept request,
    // they would show up there.
    for (const bool withAlias : {true, false, true}) {
        RequestMap body = client.Body();
        if (withAlias) {
            body["alias"] = alias;
            body["aliasSignature"] = engine::SharedSecrets::LoadOrCreate().VouchFor(alias);
        }
        auto task = client.Send<LoginData>(AuthType::PLAYER, "alias/setup", std::move(body));
        Await(task);
        // The round without an alias is judged only by what it sent, not by how the server
        // answered it.
        if (withAlias)
            EXPECT_EQ(task.Result().Status(), ResponseStatus::SUCCESS) << task.Result().ToString();
    }
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].path, "/backend/pellwick.quorvane/player/alias/setup");
        // The alias is the first field, so it is found at position 0 in requests 0 and 2 and not
        // at all in request 1. The text "alias=" does not match "aliasSignature=", because the
        // equals sign must follow at once.
        EXPECT_EQ(requests[i].body.find("alias="), i == 1 ? std::string::npos : 0u)
            << requests[i].body;
        EXPECT_NE(requests[i].body.find("token=-&platform=android"), std::string::npos)
            << requests[i].body;
    }
    // Three calls to one route may add one idle request, not three.
    EXPECT_EQ(client.IdleRequestCount(), kept + 1) << "the route's one request, sent again";
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(RestClientTest, ASignedRequestWithoutAnIdIsRefusedBeforeSending) {
    server->ClearRequests();
    // No body is given at all, so there is no id to sign. The empty record below shows that not
    // even the timestamp was asked for.
    auto task = client.Send<LoginData>(AuthType::SIGNED, "player/login");
    Await(task);
    EXPECT_EQ(task.Result().Status(), ResponseStatus::ID_REQUIRED);
    EXPECT_EQ((*task.Result().Errors())[0].Message(), "AUTH_ID_NOT_FOUND");
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(RestClientTest, AFieldTheClientAddsMayNotBeInTheBody) {
    RequestMap body = client.Body();
    // Differs from the client's own "platform" only in case, and since keys ignore case it counts
    // as the same field.
    body["Platform"] = "ios";
    auto task = client.Send<TimestampData>(AuthType::PUBLIC, "timestamp", std::move(body));
    Await(task);
    // A mistake in the caller's body faults the task, while server and connection failures in the
    // other tests come back as an ordinary response with a status.
    EXPECT_TRUE(task.IsFaulted());
}

TEST_F(RestClientTest, AFailedTimestampFailsTheSignedRequestWithBothErrors) {
    // Replaces the answer of the timestamp route only; the login depends on it because a signed
    // call asks for the timestamp first.
    server->SetAnswer("public/timestamp", 500,
                      R"({"status":-1,"errors":[{"code":7,"message":"CLOCK_BROKEN"}]})");
    const auto answer = Login("device-3");
    EXPECT_EQ(answer.Status(), ResponseStatus::RETRY);
    // The client's own error comes first and the server's follows it, so a reader of the first
    // entry learns which step failed.
    ASSERT_EQ(answer.Errors()->size(), 2u);
    EXPECT_EQ((*answer.Errors())[0].Message(), "TIMESTAMP_REQUEST_FAILED");
    EXPECT_EQ((*answer.Errors())[1].Message(), "CLOCK_BROKEN");
    // The server's error names no HTTP status itself, so it takes the 500 of the reply that
    // carried it.
    EXPECT_EQ((*answer.Errors())[1].HttpStatus(), 500);
}

// What the server or the connection answers, and what the client makes of it.
TEST_F(RestClientTest, EveryFailureIsAResponseNamingTheRoute) {
    struct Case {
        int status;
        std::string body;
        ResponseStatus expected;
        std::string message;  // prefix of the first error's message
        int httpStatus;
    };
    // The last column shows where an error's HTTP status comes from. Errors the client makes
    // itself have 0, even for a reply of 500 or 503. An error sent by the server takes the reply's
    // status, as BOOM does with 500, unless it names its own: GONE keeps 410 although the reply
    // was 404.
    const std::vector<Case> cases = {
        {500, "<html><body>Bad gateway</body></html>", ResponseStatus::RETRY, "RESPONSE_PARSE_ERROR: ", 0},
        {200, "", ResponseStatus::RETRY, "RESPONSE_PARSE_ERROR: ", 0},
        {503, R"({"status":2,"errors":[]})", ResponseStatus::RETRY, "FAILURE_RESULT_BUT_NO_ERRORS", 0},
        {500, R"({"status":2,"errors":[{"message":"BOOM"}]})", ResponseStatus::RETRY, "BOOM", 500},
        {404, R"({"status":2,"errors":[{"message":"GONE","httpStatus":410}]})", ResponseStatus::RETRY, "GONE", 410},
        {200, R"({"status":1,"data":{"timestamp":42}})", ResponseStatus::SUCCESS, "", 0},
    };
    for (const Case& c : cases) {
        // Only a body that starts with "<" is sent as HTML, so the empty body of the second case
        // goes out as JSON.
        server->SetAnswer("public/timestamp", c.status, c.body,
                          c.body.starts_with("<") ? "text/html" : "application/json");
        auto task = client.Send<TimestampData>(AuthType::PUBLIC, "timestamp");
        Await(task);
        const auto& answer = task.Result();
        EXPECT_EQ(answer.Status(), c.expected) << c.body;
        if (c.expected == ResponseStatus::SUCCESS) {
            EXPECT_EQ(answer.Data()->Timestamp(), 42);
            continue;
        }
        // Guards the call to front() below, which is undefined on an empty list.
        ASSERT_TRUE(answer.Errors() && !answer.Errors()->empty()) << c.body;
        const auto& error = answer.Errors()->front();
        EXPECT_EQ(error.Message().rfind(c.message, 0), 0u) << error.Message();
        EXPECT_EQ(error.HttpStatus(), c.httpStatus) << c.body;
    }
}

TEST_F(RestClientTest, AConnectionFailureDisposesTheOtherRequestsInFlight) {
    server->SetDown(true);
    auto first = client.Send<TimestampData>(AuthType::PUBLIC, "timestamp");
    // Sent before the first is awaited, so that both requests are under way when the connection
    // fails.
    auto second = client.Send<TimestampData>(AuthType::PUBLIC, "timestamp");
    Await(first);
    Await(second);
    // Which request meets the failure and which is disposed is not fixed, so the messages go into
    // a set and the check does not depend on their order.
    const std::set<std::string> messages = {first.Result().Errors()->front().Message(),
                                            second.Result().Errors()->front().Message()};
    EXPECT_TRUE(messages.contains("DEFAULT_CONNECTION_ERROR") || messages.contains("REQUEST_WAS_DISPOSED"));
    EXPECT_EQ(first.Result().Status(), ResponseStatus::RETRY);
    EXPECT_EQ(second.Result().Status(), ResponseStatus::RETRY);
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(ZemApiClientParts, TheTimeZoneDifferenceFollowsTheWireFormat) {
    // The first argument minus the second, as in 12 - 10 = 2 and 5 - 10 = -5. The exception is a
    // difference of 12, which is written as -12: 22 - 10 gives -12.
    EXPECT_EQ(networking::TimeZoneDiffFromHours(10, 10), 0);
    EXPECT_EQ(networking::TimeZoneDiffFromHours(12, 10), 2);
    EXPECT_EQ(networking::TimeZoneDiffFromHours(5, 10), -5);
    EXPECT_EQ(networking::TimeZoneDiffFromHours(22, 10), -12);  // UTC+12
    // A value without a URL text must throw, not yield an empty or wrong route.
    EXPECT_THROW(networking::ToStringForUrl(AuthType(6)), std::out_of_range);
    EXPECT_EQ(networking::ToStringForUrl(AuthType::APP_ADMIN), "app-admin");
}

TEST(ZemApiClientParts, TokensAreMaskedInLogTexts) {
    EXPECT_EQ(networking::MaskTokens(R"({"id":"a","token":"s3cret","x":1})"), R"({"id":"a","token":"***","x":1})");
    // In form text the masked value ends at the next "&" or, as in the line below, at the end of
    // the text. Names and neighbouring fields stay readable.
    EXPECT_EQ(networking::MaskTokens("alias=b&token=s3cret&platform=android"), "alias=b&token=***&platform=android");
    EXPECT_EQ(networking::MaskTokens("alias=b&aliasSignature=f00d&token=s"), "alias=b&aliasSignature=***&token=***");
}

TEST(ZemApiResponses, TextFormsAndErrorLists) {
    auto& retry = ZemApiResponse<TimestampData>::RetryResponse();
    retry.WithErrorMessage("timestamp", "DEFAULT_CONNECTION_ERROR", true);
    EXPECT_EQ(retry.ToString(),
              "[ZemApiResponse] status: RETRY (2), errors:\n"
              "[ZemApiError] code: 0, httpStatus: 0, message: DEFAULT_CONNECTION_ERROR | timestamp\n");
    // The JSON form carries just the message and the route; the zero code and httpStatus that
    // ToString prints are left out.
    EXPECT_EQ(*retry.GetJsonErrorString(), R"([{"message":"DEFAULT_CONNECTION_ERROR","route":"timestamp"}])");
    // A response built from an error list asks for a reload, while RetryResponse above has the
    // status RETRY.
    EXPECT_EQ(ZemApiResponse<TimestampData>::ErrorResponse({}).Status(), ResponseStatus::RELOAD);

    ZemApiResponse<TimestampData> made(TimestampData{});
    // Without errors there is no JSON text at all, not an empty array.
    EXPECT_FALSE(made.GetJsonErrorString());
    made.WithErrors(std::vector<responses::ZemApiError>{{"r", "one"}});
    // Adds to the list and does not replace it: one error and one more make two.
    made.WithErrors(std::vector<responses::ZemApiError>{{"r", "two"}});
    EXPECT_EQ(made.Errors()->size(), 2u);
    made.WithErrors(std::nullopt);  // appending none leaves the list
    EXPECT_EQ(made.Errors()->size(), 2u);
    // Adding errors does not change the status, so a response made from data still prints SUCCESS,
    // followed by both its data and its errors.
    EXPECT_EQ(made.ToString().rfind("[ZemApiResponse] status: SUCCESS (1), data: timestamp: 0, errors:\n", 0), 0u);

    // An error that came from the server has no route: it is written as "".
    const auto parsed = ZemApiResponse<TimestampData>::Parse(R"({"status":2,"errors":[{"message":"NO"}]})", "test");
    EXPECT_EQ(*parsed->GetJsonErrorString(), R"([{"message":"NO","route":""}])");
}

}  // namespace
}  // namespace pellwick::backend::testing
