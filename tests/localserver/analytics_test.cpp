/*
 * Plays an analytics client against the local server: a JWT signed with RS256 is traded for an
 * access token, the token publishes batches of base64 messages, and the stored events are read
 * back from the server object. The helpers build on each other in that order, from the encoders
 * and the signer through Assertion to AskToken and Publish. Tests of accepted messages restart the
 * server before they read, so they see what was stored and not what was merely in memory. Refusals
 * are checked by status and error, and must leave nothing stored. The last test runs the base64
 * decoder alone.
 */
#include "test_client.h"

#include "localserver/analytics_routes.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace localserver::testing {
namespace {

// Collects bytes in a bit buffer and takes six bits at a time from the top, without padding, as a
// JWT needs. "hi" is 16 bits: two letters "aG", then four bits left over that become "k".
std::string Base64Url(std::string_view bytes) {
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    // Read as unsigned, or bytes from 0x80 up would be sign-extended and spoil the bits already in
    // the buffer.
    for (const unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        // At most 4 bits remain from the byte before, so no more than 12 are in use. Older bits
        // drop off the top of the unsigned buffer and the mask hides the rest, so it is never
        // cleared.
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 63];
        }
    }
    // The 2 or 4 bits left are moved up and filled with zeros to make a last letter.
    if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 63];
    return out;
}

// The standard alphabet with padding, used for message data, while the JWT parts use the URL form.
// "aGk" is filled up to four letters as "aGk=".
std::string Base64(std::string_view bytes) {
    std::string text = Base64Url(bytes);
    for (auto& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (text.size() % 4 != 0) text += '=';
    return text;
}

// Returns the raw signature bytes; the caller encodes them. No padding mode is set because an RSA
// key defaults to PKCS #1 v1.5 here, which is the one RS256 uses.
std::string SignRs256(const std::string& privateKeyPem, const std::string& text) {
    BIO* bio = BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t size = 0;
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key);
    // With no output buffer this call only reports the largest size needed. The second call signs
    // and writes back the true length, to which the string is then cut.
    EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size());
    std::string signature(size, '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    signature.resize(size);
    return signature;
}

class Analytics : public ServerTest {
protected:
    // Times are in seconds. With no key given, the server's own analytics key signs, so a test
    // changes one argument to get an assertion that is wrong in one way.
    std::string Assertion(int64_t issued, int64_t lifetime = 3300, const std::string& key = {}) {
        const std::string head = Base64Url(R"({"typ":"JWT","alg":"RS256"})");
        const std::string claims = Base64Url(json{
            {"iss", "analytics@quorvane.localhost"},
            {"scope", "https://www.googleapis.com/auth/pubsub"},
            {"aud", "http://quorvane.localhost/oauth2/v4/token"},
            {"iat", issued},
            {"exp", issued + lifetime}}.dump());
        // The signature covers the encoded text, not the JSON, so the same string is both signed
        // and sent.
        const std::string part = head + "." + claims;
        return part + "." +
               Base64Url(SignRs256(key.empty() ? secrets.analyticsPrivateKeyPem : key, part));
    }

    Reply AskToken(const std::string& assertion) {
        // The grant type is percent-encoded for its colons. A signed assertion holds just URL-safe
        // letters and dots, so it goes into the form as it is.
        return client->PostForm(
            "/oauth2/v4/token",
            "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion=" +
                assertion);
    }

    Reply Publish(const std::string& topic, const json& body, const std::string& token) {
        return client->Json("POST",
                            fmt::format("/pubsub/v1/projects/quorvane/topics/{}:publish", topic),
                            body, token);
    }

    // Taken from the server's clock, which MoveClock can shift, and cut from milliseconds to the
    // seconds that JWT times use.
    int64_t Now() const { return server->NowMilliseconds() / 1000; }
};

TEST_F(Analytics, ASignedAssertionBuysATokenThatPublishesStoredBatches) {
    const auto granted = AskToken(Assertion(Now()));
    ASSERT_EQ(granted.status, 200) << granted.body;
    const std::string token = granted.Json()["access_token"];
    EXPECT_EQ(granted.Json()["token_type"], "Bearer");

    const json data = {{"name", "race_end"}, {"value", "1"}, {"user_id", "device-1"}};
    const json batch = {{"messages",
                         {{{"attributes", {{"name", "race_end"}, {"platform", "android"}}},
                           {"data", Base64(data.dump())}},
                          {{"attributes", {{"name", "loading_step"}}},
                           {"data", Base64(R"({"name":"loading_step"})")}}}}};
    const auto published = Publish("user_events", batch, token);
    ASSERT_EQ(published.status, 200) << published.body;
    EXPECT_EQ(published.Json()["messageIds"].size(), 2u);
    ASSERT_EQ(Publish("user_properties",
                      {{"messages",
                        {{{"attributes", {{"app_slug", "quorvane"}}}, {"data", Base64("{}")}}}}},
                      token)
                  .status,
              200);

    RestartServer();
    const auto events = server->AnalyticsEvents();
    // Two messages from the batch and one from the second topic, in the order they were published.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].topic, "user_events");
    EXPECT_EQ(events[0].name, "race_end");
    EXPECT_EQ(json::parse(events[0].data), data);
    EXPECT_EQ(json::parse(events[0].attributes)["platform"], "android");
    EXPECT_EQ(events[1].name, "loading_step");
    EXPECT_EQ(events[2].topic, "user_properties");
    // The token was stored, so it still publishes after the restart.
    EXPECT_EQ(Publish("user_events_pellwickers", batch, token).status, 200);
}

TEST_F(Analytics, AMessageSentAgainUnderItsIdIsStoredOnce) {
    const std::string token = AskToken(Assertion(Now())).Json()["access_token"];
    // An empty id leaves the attribute out altogether, which makes a message that can't be
    // recognised when sent again.
    const auto message = [](const std::string& id, const json& data) {
        json attributes = {{"name", "resource_spend"}};
        if (!id.empty()) attributes["id"] = id;
        return json{{"attributes", attributes}, {"data", Base64(data.dump())}};
    };
    const json spend = {{"name", "resource_spend"}, {"amount", "-30"}};
    const json early = {{"name", "resource_spend"}, {"is_early_event", "true"}};
    const auto first = Publish("user_events", {{"messages", {message("e-1", spend)}}}, token);
    ASSERT_EQ(first.status, 200) << first.body;
    // Sent again beside new messages, after a restart of the game that did not know whether the
    // first copy had arrived; the early copy of the same event and messages without an id are
    // messages of their own.
    const auto again = Publish("user_events",
                               {{"messages",
                                 {message("e-2", spend), message("e-1", spend),
                                  message("e-1", early), message("", spend), message("", spend)}}},
                               token);
    ASSERT_EQ(again.status, 200) << again.body;
    // The repeated message is second in this batch. It gets the id handed out the first time, and
    // the reply still has one id for each of the five messages.
    EXPECT_EQ(again.Json()["messageIds"][1], first.Json()["messageIds"][0]);
    EXPECT_EQ(again.Json()["messageIds"].size(), 5u);
    // The same id on another topic is another message.
    ASSERT_EQ(
        Publish("user_events_pellwickers", {{"messages", {message("e-1", spend)}}}, token).status,
        200);
    RestartServer();
    std::vector<std::string> stored;
    for (const auto& event : server->AnalyticsEvents()) {
        const json attributes = json::parse(event.attributes);
        stored.push_back(event.topic + ":" + attributes.value("id", "-") +
                         (json::parse(event.data).contains("is_early_event") ? "/early" : ""));
    }
    // One from the first batch, four of the five sent again, and one on the other topic make six.
    // "-" marks a message without an id.
    EXPECT_EQ(stored, (std::vector<std::string>{"user_events:e-1", "user_events:e-2",
                                                "user_events:e-1/early", "user_events:-",
                                                "user_events:-", "user_events_pellwickers:e-1"}));
}

TEST_F(Analytics, RefusesBadAssertionsAndBadPublishesWithoutStoringAnything) {
    // A sound key that the server doesn't know, so the assertion signed with it fails for its
    // signature alone.
    EVP_PKEY* stranger = EVP_RSA_gen(2048);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PKCS8PrivateKey(bio, stranger, nullptr, nullptr, 0, nullptr, nullptr);
    char* pem = nullptr;
    const long size = BIO_get_mem_data(bio, &pem);
    // The pointer leads into the BIO's own memory, so the text is copied before the BIO is freed.
    const std::string strangerKey(pem, static_cast<size_t>(size));
    BIO_free(bio);
    EVP_PKEY_free(stranger);

    const std::string good = Assertion(Now());
    std::string tampered = good;
    // Changes the third letter of the claims, J to K, and leaves the signature as it was, so the
    // two no longer match.
    tampered[tampered.find('.') + 3] ^= 1;
    // Issued 4000 seconds ago with a life of 3300, the second assertion ended 700 seconds ago. The
    // third is current but asks for 7200 seconds, longer than the server grants.
    const struct {
        std::string assertion;
        const char* error;
    } refusals[] = {
        {Assertion(Now(), 3300, strangerKey), "invalid_grant"},
        {Assertion(Now() - 4000), "invalid_grant"},
        {Assertion(Now(), 7200), "invalid_grant"},
        {tampered, "invalid_grant"},
        {"not.a.jwt!", "invalid_grant"},
        {"", "invalid_request"},
    };
    for (const auto& refusal : refusals) {
        const auto reply = AskToken(refusal.assertion);
        EXPECT_EQ(reply.status, 400) << refusal.assertion.substr(0, 40);
        EXPECT_EQ(reply.Json()["error"], refusal.error) << reply.body;
    }
    // The assertion is a good one, so the grant type is the only thing left to refuse.
    EXPECT_EQ(client->PostForm("/oauth2/v4/token", "grant_type=password&assertion=" + good)
                  .Json()["error"],
              "unsupported_grant_type");

    const std::string token = AskToken(good).Json()["access_token"];
    const json one = {{"messages", {{{"attributes", {{"name", "x"}}}, {"data", Base64("{}")}}}}};
    // The first two fail on the token and the third on the topic. The last puts a good message
    // beside an empty one: the whole batch is refused, and the good one must not be stored either.
    const struct {
        std::string topic;
        json body;
        std::string token;
        int status;
    } publishes[] = {
        {"user_events", one, "", 401},
        {"user_events", one, "made-up", 401},
        {"other_topic", one, token, 404},
        {"user_events", json{{"messages", json::array()}}, token, 400},
        {"user_events", json{{"messages", {{{"data", "!!not base64!!"}}}}}, token, 400},
        {"user_events", json{{"messages", {{{"attributes", {{"n", 1}}}}}}}, token, 400},
        {"user_events", json{{"messages", {one["messages"][0], json::object()}}}, token, 400},
    };
    for (const auto& publish : publishes) {
        const auto reply = Publish(publish.topic, publish.body, publish.token);
        EXPECT_EQ(reply.status, publish.status) << publish.body.dump();
        EXPECT_EQ(reply.Json()["error"]["code"], publish.status) << reply.body;
    }
    // The same token and body would have been accepted before; two hours later the token has run
    // out.
    server->MoveClock(std::chrono::hours(2));
    EXPECT_EQ(Publish("user_events", one, token).status, 401);
    EXPECT_TRUE(server->AnalyticsEvents().empty());
}

// Both "-_8" and "+/8=" give the bytes fb ff. A single letter carries six bits, too few for a
// byte, so "a" is refused, as are a letter of neither alphabet and text after the padding.
TEST(Base64, DecodesBothAlphabetsWithOrWithoutPadding) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"aGk=", "hi"}, {"aGk", "hi"}, {"-_8", "\xfb\xff"}, {"+/8=", "\xfb\xff"}, {"", ""}};
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(DecodeBase64(text), std::string(bytes)) << text;
    for (const std::string_view bad : {"a", "a$bc", "aGk=x"})
        EXPECT_FALSE(DecodeBase64(bad)) << bad;
}

}  // namespace
}  // namespace localserver::testing
