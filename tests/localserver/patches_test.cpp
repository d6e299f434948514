// Server patches: placed for one player or every player of a game, and listed with whether the
// game has applied and acknowledged each, as its uploaded lists say.

#include "test_client.h"

namespace localserver::testing {
namespace {

// The cases play two sides: Command speaks for the operator over the control port with its token,
// while Upload speaks for the game over the shared client with a player's token.
class Patches : public ServerTest {
protected:
    Reply Command(const std::string& method, const std::string& path, const json& body = nullptr) {
        // Each command gets a client of its own, so the control token never rides along on the
        // shared client's requests.
        Client control(server->ControlPort());
        control.always["Authorization"] = "Bearer " + server->ControlToken();
        return control.Json(method, path, body);
    }
    json States(const std::string& player) {
        // The player goes into the query unescaped, so callers must pass names that need no
        // escaping.
        const Reply reply =
            Command("GET", fmt::format("/patches?entity={}&player={}", kEntity, player));
        // This function returns a value, so a fatal ASSERT cannot be used; a bad status is
        // recorded and the body is parsed regardless.
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.Json();
    }
    void Upload(const std::string& token, const std::string& key, const std::string& data) {
        const Reply reply = client->Json(
            "POST", "/backend/players-data/bulk",
            {{"entityId", kEntity}, {"items", {{{"dataKey", key}, {"data", data}}}}}, token);
        ASSERT_EQ(reply.status, 200) << reply.body;
    }
};

TEST_F(Patches, APatchWithoutAPlayerReachesEveryPlayerOfTheGame) {
    Login("phone");
    Login("tablet");
    const json patch = {{"patchId", "fix-1"}, {"timestamp", 5}, {"data", json::array()}};
    ASSERT_EQ(Command("POST", "/patch", {{"entity", kEntity}, {"patch", patch}}).status, 200);
    for (const char* player : {"phone", "tablet"}) {
        EXPECT_EQ(States(player), json::parse(R"([{"patchId":"fix-1","timestamp":5,)"
                                              R"("applied":false,"acknowledged":false}])"))
            << player;
    }
    // A game without players has nobody to patch.
    const Reply refused = Command("POST", "/patch", {{"entity", "other.game"}, {"patch", patch}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body.find("No player"), std::string::npos) << refused.body;
}

TEST_F(Patches, AStateFollowsTheListsTheGameUploads) {
    const std::string token = Login("phone")["token"];
    // The patches are listed in the order they are placed, so index 0 below is fix-1 and index 1
    // is fix-2.
    for (const char* id : {"fix-1", "fix-2"}) {
        server->PlaceServerPatch(
            kEntity, "phone",
            json{{"patchId", id}, {"timestamp", 1}, {"data", json::array()}}.dump());
    }
    // Each upload's data is itself JSON text, with the ids under "value". Here fix-1 is only
    // applied, while fix-2 is applied and acknowledged.
    Upload(token, "OnlineDataCache.ClientAppliedPatches", R"({"value":["fix-1","fix-2"]})");
    Upload(token, "OnlineDataCache.ClientAcknowledgedPatches", R"({"value":["fix-2"]})");
    const json states = States("phone");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["applied"], true);
    EXPECT_EQ(states[0]["acknowledged"], false);
    EXPECT_EQ(states[1]["acknowledged"], true);

    // A damaged list counts as empty.
    Upload(token, "OnlineDataCache.ClientAcknowledgedPatches", "not json");
    // fix-2 was acknowledged a moment ago, so false here shows that the damaged upload replaced
    // the earlier list rather than being ignored.
    EXPECT_EQ(States("phone")[1]["acknowledged"], false);
    EXPECT_EQ(Command("GET", "/patches?entity=pellwick.quorvane").status, 400);
    EXPECT_EQ(States("nobody"), json::array());
}

}  // namespace
}  // namespace localserver::testing
