/*
 * Checks the chat routes of the local server by posting multipart forms, as a chat bot would. Call
 * builds the form and puts the workspace token in front unless told not to. Most refusals are read
 * from the "error" field of a JSON answer, while a body that is no form gets HTTP 400.
 */
#include "engine/web/multipart_form.h"
#include "test_client.h"

namespace localserver::testing {
namespace {

class Chat : public ServerTest {
protected:
    // Pass false for withToken to leave the token out, or to supply another through fields without
    // sending two.
    Reply Call(const std::string& method, std::vector<std::pair<std::string, std::string>> fields,
               bool withToken = true) {
        engine::MultipartForm form;
        if (withToken) form.Add("token", secrets.VouchFor("chat-workspace"));
        for (auto& [name, value] : fields) form.Add(name, value);
        return client->Send("POST", "/chat/api/" + method, form.Body(),
                            {{"Content-Type", form.ContentType()}});
    }
};

TEST_F(Chat, PostsGoToKnownChannelsAndUsersWithTheWorkspacesToken) {
    const json posted =
        Call("chat.postMessage", {{"channel", "#share-logs"}, {"text", "hi"}}).Json();
    EXPECT_TRUE(posted["ok"]);
    EXPECT_FALSE(posted["ts"].get<std::string>().empty());
    EXPECT_TRUE(Call("chat.postMessage", {{"channel", "U0DEV"}, {"text", "hi"}}).Json()["ok"]);
    EXPECT_EQ(Call("chat.postMessage", {{"channel", "#nowhere"}}).Json()["error"],
              "channel_not_found");
    // The channel exists, so only the missing token can be at fault.
    EXPECT_EQ(Call("chat.postMessage", {{"channel", "#share-logs"}}, false).Json()["error"],
              "invalid_auth");
    EXPECT_EQ(Call("users.list", {{"token", "forged"}}, false).Json()["error"], "invalid_auth");
    EXPECT_EQ(client->Send("POST", "/chat/api/users.list", "not a form").status, 400);
}

TEST_F(Chat, AnUploadToAChannelNotJoinedIsRefusedUntilTheBotJoins) {
    // The same upload is sent before and after joining, so membership is the only difference.
    const std::vector<std::pair<std::string, std::string>> upload = {
        {"channels", "C0APP"}, {"content", "log"}, {"filename", "logs.txt"}, {"thread_ts", ""}};
    EXPECT_EQ(Call("files.upload", upload).Json()["error"], "not_in_channel");
    EXPECT_TRUE(Call("conversations.join", {{"channel", "C0APP"}}).Json()["ok"]);
    EXPECT_TRUE(Call("files.upload", upload).Json()["ok"]);
    const json channels =
        Call("conversations.list", {{"exclude_archived", "true"}}).Json()["channels"];
    // The listing goes beyond the joined channel: two come back, though this test joins only one.
    EXPECT_EQ(channels.size(), 2u);
}

}  // namespace
}  // namespace localserver::testing
