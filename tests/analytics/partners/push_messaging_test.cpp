/*
 * Covers push messages from both ends: how a notification reads its code and prints itself, and
 * how the device's messaging gets a token, listens and subscribes against a real local server. The
 * fixture starts a server in a temporary folder and routes web requests to its port. Tests then
 * run frames until an awaited task or message arrives, since tokens, subscriptions and messages
 * come asynchronously.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "analytics/partners/push/push_notifications_service.h"
#include "engine/object/object.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "platform/push_messaging.h"
#include "support/engine_test.h"

namespace pellwick::push {
namespace {

namespace fs = std::filesystem;

TEST(PushNotificationRecord, TakesItsCodeFromTheDataAndKeepsTheFirstOfARepeatedKey) {
    // A text that is no number, is empty, or does not fit in 32 bits (99999999999) gives code 0
    // instead of an error.
    const std::pair<std::string, int32_t> cases[] = {
        {"502", 502}, {"x502", 0}, {"99999999999", 0}, {"", 0}};
    for (const auto& [value, code] : cases) {
        EXPECT_EQ(
            PushNotification("t", "b", "s", std::nullopt, {{"notificationType", value}}).Code(),
            code)
            << value;
    }
    // The key "b" comes twice. The first value, 1, wins, and the data prints in the order given:
    // b, then a, unsorted.
    const PushNotification plain("", "", "4242", std::string("https://x"),
                                 {{"b", "1"}, {"a", "2"}, {"b", "3"}});
    // With no "notificationType" at all the code is 100, which differs from the 0 of a value that
    // cannot be read.
    EXPECT_EQ(plain.Code(), 100);
    EXPECT_EQ(plain.ToString(),
              "Push Notification:\nTitle: \nCode: 100\nBody: \nFrom: 4242\nLink: "
              "https://x\nData:\n - b: 1\n - a: 2\n");
}

/// Collects what the partner delivers.
class Inbox : public engine::Object {
public:
    // Keeps a copy, so that a message can be examined after its delivery has returned.
    void Take(const platform::PushMessage& message) { messages.push_back(message); }
    std::vector<platform::PushMessage> messages;
};

class PushMessagingTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders; a
        // folder left by an earlier process with the same id is cleared first.
        folder = fs::temp_directory_path() / ("push_test_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        localserver::ServerOptions options;
        options.dataDir = folder / "server";
        options.contentDir = folder / "content";
        options.secretsFile = folder / "secrets.json";
        options.threads = 2;
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        // Must follow Start, after which the server's port is asked for.
        engine::WebRouting::SetLocalServer(server->Port());
    }
    void TearDown() override {
        // Listening stops while the server still runs, and the folder is removed last, once the
        // server using it is gone.
        platform::PushMessaging::Instance().Stop();
        engine::WebRouting::Reset();
        server.reset();
        EngineTest::TearDown();
        fs::remove_all(folder);
    }
    // Runs frames until the condition holds, for at most 30 seconds. The condition is asked once
    // more at the end, so the result is its state on return and a timeout shows as false.
    template <class Holds>
    bool RunUntil(Holds holds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!holds() && std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return holds();
    }

    fs::path folder;
    std::unique_ptr<localserver::Server> server;
};

TEST_F(PushMessagingTest, ATokenListensForMessagesAndTopicsAndKeepsWhatCameWhileAway) {
    auto& partner = platform::PushMessaging::Instance();
    engine::Task<std::string> first = platform::PushMessaging::RequestTokenAsync();
    ASSERT_TRUE(RunUntil([&] { return first.IsCompleted(); }));
    const std::string token = first.Result();
    engine::Task<std::string> again = platform::PushMessaging::RequestTokenAsync();
    ASSERT_TRUE(RunUntil([&] { return again.IsCompleted(); }));
    EXPECT_EQ(again.Result(), token);  // one device, one token

    // Sent before the device listens: it waits for it.
    EXPECT_EQ(server->SendPush(token, std::nullopt,
                               R"({"from":"console","data":{"notificationType":"502"}})"),
              1);
    Inbox& inbox = engine::New<Inbox>();
    // The inbox is attached before Listen, as the waiting message may be delivered as soon as
    // listening begins.
    partner.OnMessageReceived().Add(&inbox, &Inbox::Take);
    partner.Listen(token);
    ASSERT_TRUE(RunUntil([&] { return inbox.messages.size() == 1; }));
    EXPECT_EQ(inbox.messages[0].from, "console");
    // The message was sent with data alone, so it carries no notification part.
    EXPECT_FALSE(inbox.messages[0].notification);
    EXPECT_EQ(inbox.messages[0].data,
              (std::vector<std::pair<std::string, std::string>>{{"notificationType", "502"}}));

    engine::Task<void> subscribed = platform::PushMessaging::SubscribeAsync("news");
    // The subscription must have completed before the topic is sent to, or the send might find no
    // subscriber and return 0.
    ASSERT_TRUE(RunUntil([&] { return subscribed.IsCompleted(); }));
    EXPECT_EQ(
        server->SendPush(std::nullopt, std::string("news"),
                         R"({"notification":{"title":"Quorvane","body":"New island!"},"data":{}})"),
        1);
    // Nobody subscribed to this topic, so the send reaches no device and returns 0; the inbox's
    // second message is the one for "news".
    EXPECT_EQ(server->SendPush(std::nullopt, std::string("sport"), R"({"data":{}})"), 0);
    ASSERT_TRUE(RunUntil([&] { return inbox.messages.size() == 2; }));
    ASSERT_TRUE(inbox.messages[1].notification);
    EXPECT_EQ(inbox.messages[1].notification->body, "New island!");
    EXPECT_EQ(server->SendPush(std::string("not-a-token"), std::nullopt, R"({"data":{}})"), 0);
}

}  // namespace
}  // namespace pellwick::push
