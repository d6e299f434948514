// Named calls through the request module against the local server: settings by name, throttles,
// the device's response cache, the server's error forms and the connection failures.

#include "social_fixture.h"

namespace pellwick::social::testing {

/// The answer of "get_friends_list": `limit` starts at 50.
struct FriendsAnswer : RequestResponse {
    std::vector<ASocialProfile> friends;
    int32_t limit = 50;
};

// The names given here are the ones a lookup by field name finds, so they have to stay in step
// with the names used in the data.
REGISTER_TYPE(FriendsAnswer, RequestResponse) {
    type.Field("friends", &FriendsAnswer::friends);
    type.Field("limit", &FriendsAnswer::limit);
}

namespace {

// The name does three jobs: it picks the call's settings, ends the path "/v2/rpc/get_friends_list"
// and makes the key of the stored response. Two objects of this class therefore share a stored
// response, while the throttle and the last response belong to each object.
class FriendsRequest : public ARequest<FriendsAnswer> {
public:
    std::string Name() const override { return "get_friends_list"; }
};

class RequestModuleTest : public SocialTest {};

TEST_F(RequestModuleTest, SettingsComeFromTheDocumentByNameElseTheDefaults) {
    OnlineConfiguration config;
    RequestConfiguration tight("tight");
    // Zero is a value of its own here: the check below expects it to be kept and not replaced by
    // the default of 12.
    tight.timeoutSeconds = 0;
    tight.timeBetweenRequestsSeconds = 4;
    tight.retryDelayMs = 100;
    RequestConfiguration unnamed;
    // The entry without a name isn't valid, and its presence in the list must not disturb the
    // lookup of the others.
    config.REQUEST_CONFIGURATIONS = std::vector<RequestConfiguration>{tight, unnamed};

    NamedRequest listed("tight");
    listed.InitializeIfNeeded(&config);
    EXPECT_EQ(listed.Config.timeoutSeconds, 0);
    // The listed request, with 4 seconds between calls, gets a Synchronizer; the one left on the
    // defaults below gets none.
    EXPECT_TRUE(listed.Synchronizer);
    NamedRequest other("absent");
    other.InitializeIfNeeded(&config);
    // Even with no entry in the document, the settings carry the request's own name; only the
    // other values are defaults.
    EXPECT_EQ(other.Config.requestName, "absent");
    EXPECT_EQ(other.Config.timeoutSeconds, 12);
    EXPECT_EQ(other.Config.retryTimes, 3);
    EXPECT_EQ(other.Config.retryDelayMs, 500);
    EXPECT_FALSE(other.Config.cacheResponse);
    EXPECT_FALSE(other.Synchronizer);
    EXPECT_FALSE(unnamed.IsValid());
    // The key depends on the name alone, which is how the throttle test can delete the stored
    // response without holding the request that wrote it.
    EXPECT_EQ(ARequestBase::CacheKey("get_friends_list"), "ResponseCache.get_friends_list");
}

TEST_F(RequestModuleTest, ACallAnswersTheServersReplyAndOnlyStatusZeroIsASuccess) {
    Player ada = MakePlayer("device-ada-request");
    const FriendsAnswer answer =
        Result(ada.requests->CallRequest(std::make_shared<FriendsRequest>()));
    EXPECT_EQ(answer.status, ResponseStatus::OK);
    // Zero has no named enumerator, hence the cast; CodeName prints it as a plain "0".
    EXPECT_EQ(answer.code, static_cast<RequestResponseCode>(0));
    EXPECT_EQ(answer.limit, 50);

    // HTTP 200 with a body that has no status: the transport succeeded, yet the response counts as
    // KO. The fields that are present, here the message, are still filled in.
    server->SetAnswer("/v2/rpc/validate_referral", 200, R"({"message":"filled"})");
    const RequestResponse noStatus =
        Result(ada.requests->CallRequest(std::make_shared<NamedRequest>("validate_referral")));
    EXPECT_EQ(noStatus.status, ResponseStatus::KO);
    EXPECT_EQ(noStatus.message, "filled");

    // A refusal by the server's rules, and one by the server itself.
    auto self = std::make_shared<NamedRequest>(
        "add_friend", std::make_shared<JsonPayload>(
                          engine::JsonValue::Parse(R"({"userId":")" + ada.userId + R"("})")));
    // Ada's own id is spliced between the two raw strings, so she asks to add herself. The refusal
    // comes back as a code and a message in the response, not as an exception out of Result.
    const RequestResponse refused = Result(ada.requests->CallRequest(self));
    EXPECT_EQ(refused.code, RequestResponseCode::INVALID_ARGUMENT);
    EXPECT_EQ(refused.message, "CANNOT_ADD_SELF");
    const RequestResponse unknown =
        Result(ada.requests->CallRequest(std::make_shared<NamedRequest>("no_such_call")));
    EXPECT_EQ(unknown.status, ResponseStatus::KO);
    EXPECT_EQ(unknown.code, RequestResponseCode::NOT_FOUND);
    EXPECT_EQ(unknown.message, "No such call: no_such_call");
}

TEST_F(RequestModuleTest, AThrottledCallAnswersItsOwnLastResponseAndCachedNamesStandInForFailures) {
    Player ada = MakePlayer("device-ada-throttle");
    // "get_friends_list" is listed with a throttle of 5 s and a cached response.
    auto kept = std::make_shared<FriendsRequest>();
    // Fatal, because the rest of the test needs both things this success leaves behind: the
    // object's last response and the stored one.
    ASSERT_EQ(Result(ada.requests->CallRequest(kept)).status, ResponseStatus::OK);
    // Another call completes in between: the throttled answer is still this object's own.
    Result(ada.requests->CallRequest(std::make_shared<NamedRequest>("no_such_call")));
    // Empties the server's log so that the loop below sees only what was sent from here on.
    server->ClearRequests();
    const FriendsAnswer throttled = Result(ada.requests->CallRequest(kept));
    EXPECT_EQ(throttled.status, ResponseStatus::OK);
    // Only the throttled path is forbidden; other calls may reach the server in the meantime
    // without failing the test.
    for (const auto& request : server->Requests())
        EXPECT_NE(request.path, "/v2/rpc/get_friends_list");

    // The server fails: a new object of the cached name answers the stored success.
    server->SetAnswer("/v2/rpc/get_friends_list", 503, R"({"code":14,"message":"down"})");
    // A new object has no throttle running, so it does go to the server and meets the 503. The
    // answer is still OK, so the status alone doesn't tell a caller that the data is an old copy.
    // The wait of 30 seconds leaves room for retries.
    const FriendsAnswer cached =
        Result(ada.requests->CallRequest(std::make_shared<FriendsRequest>()), 30);
    EXPECT_EQ(cached.status, ResponseStatus::OK);

    // Nothing stored: the failure itself is answered.
    store->DeleteKey(ARequestBase::CacheKey("get_friends_list"));
    const FriendsAnswer failed =
        Result(ada.requests->CallRequest(std::make_shared<FriendsRequest>()), 30);
    EXPECT_EQ(failed.status, ResponseStatus::KO);
    // The code comes from the 14 in the body, not from the HTTP status 503.
    EXPECT_EQ(failed.code, RequestResponseCode::UNAVAILABLE);
    EXPECT_TRUE(RequestResponseHelper::IsConnectionError(failed));
}

TEST_F(RequestModuleTest, AnErrorsTextFillsTheResponseWithTheServersCodeAndMessage) {
    namespace gs = platform::gameserver;
    struct Case {
        std::exception_ptr error;
        RequestResponseCode code;
        std::string message;
    };
    // The cases cover the forms an error can take. JSON text gives its code, and a message that is
    // itself JSON is opened once more, down to "x". Plain text becomes the whole message with
    // UNKNOWN. An ApiError whose text isn't JSON falls back on its own second number, so 12 gives
    // UNIMPLEMENTED whatever the 404 says.
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error(
             R"({"code":5,"message":"{\"message\":\"x\"}","details":"d","parameters":{"k":"v"}})")),
         RequestResponseCode::NOT_FOUND, "x"},
        {std::make_exception_ptr(std::runtime_error("plain text")), RequestResponseCode::UNKNOWN,
         "plain text"},
        {std::make_exception_ptr(gs::ApiError(404, 12, "not json")),
         RequestResponseCode::UNIMPLEMENTED, "not json"},
        {std::make_exception_ptr(gs::ApiError(401, 16, R"({"code":16,"message":"stale"})")),
         RequestResponseCode::UNAUTHENTICATED, "stale"},
    };
    for (const Case& test : cases) {
        RequestResponse response;
        // Starts as OK so that the KO below can only have been set by FromException.
        response.status = ResponseStatus::OK;
        RequestResponseExtension::FromException(response, test.error);
        EXPECT_EQ(response.status, ResponseStatus::KO);
        EXPECT_EQ(response.code, test.code) << test.message;
        EXPECT_EQ(response.message, test.message);
    }
    RequestResponse nested;
    RequestResponseExtension::FromException(
        nested,
        std::make_exception_ptr(std::runtime_error(
            R"({"code":5,"message":"{\"message\":\"x\"}","details":"d","parameters":{"k":"v"}})")));
    // Opening the inner message must not lose the outer object's other fields.
    EXPECT_EQ(nested.details, "d");
    EXPECT_EQ(nested.parameters->at("k"), "v");

    const std::pair<RequestResponseCode, bool> connection[] = {
        {RequestResponseCode::NO_CONNECTION, true},
        {RequestResponseCode::CANCELLED, true},
        {RequestResponseCode::ABORTED, true},
        {RequestResponseCode::UNAVAILABLE, true},
        {RequestResponseCode::NOT_FOUND, false}};
    for (const auto& [code, expected] : connection) {
        RequestResponse failed;
        // Setting the code is enough for the first check, since a new response doesn't start as
        // OK.
        failed.code = code;
        EXPECT_EQ(RequestResponseHelper::IsConnectionError(failed), expected) << CodeName(code);
        failed.status = ResponseStatus::OK;
        // The status outranks the code: a successful response is no connection error even when it
        // carries NO_CONNECTION.
        EXPECT_FALSE(RequestResponseHelper::IsConnectionError(failed));
    }
    EXPECT_EQ(CodeName(static_cast<RequestResponseCode>(0)), "0");
    EXPECT_EQ(CodeName(RequestResponseCode::NO_CONNECTION), "NO_CONNECTION");
}

TEST_F(RequestModuleTest, WithTheServerGoneACallAnswersAConnectionError) {
    Player ada = MakePlayer("device-ada-timeout");
    auto request = std::make_shared<NamedRequest>("get_user_profile");
    // Filled in by hand first, so that the change to retryTimes below lands on finished settings
    // and isn't replaced when the call would fill them.
    request->InitializeIfNeeded(nullptr);
    // One attempt only, so the failure arrives without the delays between retries.
    request->Config.retryTimes = 0;
    server->SetDown(true);
    // Before the online checker knows (unless its own round saw it first), the failure is the
    // client's, with the address it could not reach, and a connection error all the same;
    // after, no call is made.
    const RequestResponse unseen = Result(ada.requests->CallRequest(request), 30);
    EXPECT_EQ(unseen.status, ResponseStatus::KO);
    EXPECT_TRUE(RequestResponseHelper::IsConnectionError(unseen));
    if (unseen.code == RequestResponseCode::UNAVAILABLE) {
        EXPECT_NE(unseen.message->find("127.0.0.1"), std::string::npos) << *unseen.message;
    } else {
        EXPECT_EQ(unseen.code, RequestResponseCode::NO_CONNECTION);
    }
    // Runs a check now, so the checker is known to have seen the server down. That removes the
    // uncertainty of the first call, and NO_CONNECTION is the only code accepted from here on.
    Await(checker->AsyncOnlineCheck());
    const RequestResponse gone = Result(ada.requests->CallRequest(request), 30);
    EXPECT_EQ(gone.code, RequestResponseCode::NO_CONNECTION);
    EXPECT_TRUE(RequestResponseHelper::IsConnectionError(gone));
}

}  // namespace
}  // namespace pellwick::social::testing
