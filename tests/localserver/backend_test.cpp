/*
 * Runs a local server and checks its backend routes over HTTP: clock, signed login, alias linking,
 * consent, bulk player data and inventory. Two protocols meet here. Paths built by V1 take posted
 * forms and answer a refusal with a status code and an "errors" array, while the players-data
 * paths take JSON with a bearer token and answer a refusal with an "error" object. A test usually
 * begins with Login, whose token then carries the session into later calls. Effects are checked by
 * further requests, or for consent by reading the server's database file.
 */
#include "test_client.h"

#include "localserver/database.h"

namespace localserver::testing {
namespace {

// The route goes in without a leading slash: "public/timestamp" becomes "/backend/", then kEntity,
// then "/public/timestamp". The raw JSON bodies further down spell the entity out by hand, so a
// change of kEntity must be made there too.
std::string V1(const std::string& route) { return fmt::format("/backend/{}/{}", kEntity, route); }

// Asks for values as strings and with the inventory record included, which is why the tests
// compare against text such as "1" instead of the number 1.
const std::string kData =
    std::string("/backend/players-data?stringifyDataContent=true&ignoreInventory=False&entityId=") +
    kEntity;
const std::string kBulk = "/backend/players-data/bulk";
const std::string kInventory = "/backend/players-data/inventory";

// Rekeys the "items" array by data_key so that a test can look a value up whatever the order of
// the reply. Two items with the same key would collapse into the later one, so a test that cares
// about count or order has to read the array itself. With no items the result is {} and not null.
json Items(const Reply& reply) {
    json items = json::object();
    // The value is const, and operator[] on a const json object requires the key to exist. Pass
    // only replies that carry "items", not refusals.
    const json body = reply.Json();
    for (const auto& item : body["items"])
        items[item["data_key"].get<std::string>()] = item["data"];
    return items;
}

// Adds nothing to ServerTest; it gives these tests a suite name of their own.
class Backend : public ServerTest {};

TEST_F(Backend, TimestampFollowsTheServerClock) {
    // Read before the request, so the reply can only be equal or later. An exact comparison would
    // fail whenever a millisecond passes in between.
    const int64_t before = server->NowMilliseconds();
    auto reply = client->PostForm(V1("public/timestamp"), "platform=android");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Json()["status"], 1);
    EXPECT_GE(reply.Json()["data"]["timestamp"].get<int64_t>(), before);
    server->MoveClock(std::chrono::hours(2));
    // Two hours are 7200 s, so the reply must be at least 7,200,000 ms past the first reading. The
    // empty form also shows that the platform field is not required.
    reply = client->PostForm(V1("public/timestamp"), "");
    EXPECT_GE(reply.Json()["data"]["timestamp"].get<int64_t>(), before + 7200 * 1000);
    // The path exists but only for POST, hence 405 and not 404.
    EXPECT_EQ(client->Get(V1("public/timestamp")).status, 405);
}

TEST_F(Backend, SignedLoginChecksTheSignatureAndKnowsReturningPlayers) {
    const json first = Login("device-1");
    EXPECT_EQ(first["id"], "device-1");
    EXPECT_EQ(first["userExists"], false);
    EXPECT_EQ(first["token"].get<std::string>().size(), 64u);
    // The same device logs in a second time: it is now known, and it gets a fresh token instead of
    // the earlier one.
    const json again = Login("device-1");
    EXPECT_EQ(again["userExists"], true);
    EXPECT_NE(again["token"], first["token"]);

    // Taken from the server's own clock, so that the forged login below fails for its signature
    // and not for its age.
    const std::string stamp =
        std::to_string(client->PostForm(V1("public/timestamp"), "platform=android")
                           .Json()["data"]["timestamp"]
                           .get<int64_t>());
    // A well-formed bcrypt signature, but made over "device-9" followed by the stamp. Bcrypt text
    // contains characters such as $ and /, so it is escaped before it goes into a form.
    const std::string goodForOther =
        Escape(*engine::BcryptHash("device-9" + stamp, secrets.bcryptSalt));
    // Here http is the status of the reply, repeated inside the error as httpStatus, and status is
    // the separate code in the body. The rows also fix the order of the checks. The first has a
    // worthless signature, yet the missing id is named. The second has a timestamp far from the
    // clock, yet the missing signature is named.
    const struct {
        const char* form;
        int http;
        int status;
        const char* message;
    } refusals[] = {
        {"signature=x&timestamp=1", 400, 5, "AUTH_ID_NOT_FOUND"},
        {"id=device-2&timestamp=1", 401, 4, "SIGNATURE_NOT_FOUND"},
        {"id=device-2&signature=%zz", 400, -1, "MALFORMED_FORM"},
        {"id=device-2&signature=abc&timestamp=12x", 400, -1, "MALFORMED_TIMESTAMP"},
    };
    for (const auto& refusal : refusals) {
        const auto reply = client->PostForm(V1("signed/player/login"), refusal.form);
        EXPECT_EQ(reply.status, refusal.http) << refusal.form;
        EXPECT_EQ(reply.Json()["status"], refusal.status) << refusal.form;
        EXPECT_EQ(reply.Json()["errors"][0]["message"], refusal.message) << refusal.form;
        EXPECT_EQ(reply.Json()["errors"][0]["httpStatus"], refusal.http) << refusal.form;
    }
    // A signature made for another id is refused, and the device is not created by it.
    const auto forged = client->PostForm(
        V1("signed/player/login"), "id=device-2&timestamp=" + stamp + "&signature=" + goodForOther);
    EXPECT_EQ(forged.status, 401);
    EXPECT_EQ(forged.Json()["errors"][0]["message"], "INVALID_SIGNATURE");
    // If the forged request had created the device, this first genuine login would report it as
    // existing.
    EXPECT_EQ(Login("device-2")["userExists"], false);
}

TEST_F(Backend, ASignedLoginHoldsOnlyNearTheServersClock) {
    const int64_t now =
        client->PostForm(V1("public/timestamp"), "platform=android").Json()["data"]["timestamp"];
    // Signs whatever stamp it is given with the right salt, so that the distance from the server's
    // clock is the only thing that can get the login refused.
    auto login = [&](int64_t stamp) {
        const std::string timestamp = std::to_string(stamp);
        const std::string signature =
            *engine::BcryptHash("replayed" + timestamp, secrets.bcryptSalt);
        return client->PostForm(V1("signed/player/login"), "id=replayed&timestamp=" + timestamp +
                                                               "&signature=" + Escape(signature) +
                                                               "&platform=android");
    };
    // In milliseconds and 64 bits wide: thirty days come to 43,200 minutes or 2,592,000,000 ms,
    // more than a 32-bit int can hold.
    constexpr int64_t kMinute = 60 * 1000;
    // Stamps from the past and from the future are both refused. Six minutes is too far and four
    // minutes old is accepted below, which leaves a margin for the time the test itself takes.
    for (const int64_t stamp :
         {now - 30 * 24 * 60 * kMinute, now - 6 * kMinute, now + 6 * kMinute}) {
        const auto refused = login(stamp);
        EXPECT_EQ(refused.status, 401) << stamp - now;
        EXPECT_EQ(refused.Json()["errors"][0]["message"], "EXPIRED_SIGNATURE");
    }
    // The same id gets in after three refusals, so those did not lock it out.
    EXPECT_EQ(login(now - 4 * kMinute).status, 200);
    // A timestamp too long for a number is malformed, not a wrapped-around time.
    const auto huge = client->PostForm(
        V1("signed/player/login"),
        "id=replayed&timestamp=" + std::string(40, '9') + "&signature=x&platform=android");
    // The signature "x" is wrong as well, so 400 instead of 401 shows that the number is parsed
    // before the signature is judged.
    EXPECT_EQ(huge.status, 400);
}

TEST_F(Backend, AliasLinksAnAccountAndMovesASecondDeviceToItsOwner) {
    const json owner = Login("phone");
    const json other = Login("tablet");
    // Sends a valid proof for the id along with the caller's session token. The proof vouches for
    // the alias, and the token says which account is asking.
    auto alias = [&](const json& login, const std::string& id) {
        return client->PostForm(
            V1("player/alias/setup"),
            fmt::format("alias={}&aliasSignature={}&token={}&platform=android", id,
                        secrets.VouchFor(id), login["token"].get<std::string>()));
    };
    // The first use of an alias ties it to the caller's own account, so the id and the token come
    // back unchanged.
    auto reply = alias(owner, "games-42");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.Json()["data"]["id"], "phone");
    EXPECT_EQ(reply.Json()["data"]["userExists"], false);
    EXPECT_EQ(reply.Json()["data"]["token"], owner["token"]);

    // The alias already belongs to "phone", so the second device is answered with that account and
    // a new token for it.
    reply = alias(other, "games-42");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Json()["data"]["id"], "phone");
    EXPECT_EQ(reply.Json()["data"]["userExists"], true);
    const std::string moved = reply.Json()["data"]["token"];
    EXPECT_NE(moved, other["token"].get<std::string>());
    // The new token is the owner's session: it reads the owner's data.
    client->Json("POST", kBulk,
                 {{"entityId", kEntity}, {"items", {{{"dataKey", "k"}, {"data", "owner"}}}}},
                 owner["token"]);
    // Written with the owner's first token and read with the moved one, so both sessions reach the
    // same player's data.
    EXPECT_EQ(Items(client->Json("GET", kData, nullptr, moved))["k"], "owner");

    // The form is a std::string because most rows are joined at run time from tokens and proofs.
    // The proofs fail in three ways: absent, valid but made for another alias, and the right one
    // with its first character cut off.
    const struct {
        std::string form;
        int http;
        const char* message;
    } refusals[] = {
        {"alias=games-7", 401, "TOKEN_NOT_FOUND"},
        {"alias=games-7&token=0000", 401, "INVALID_TOKEN"},
        {"token=" + owner["token"].get<std::string>(), 400, "ALIAS_NOT_FOUND"},
        // Only the games service's proof links an account: naming the owner's is not enough.
        {"alias=games-42&token=" + other["token"].get<std::string>(), 401,
         "INVALID_ALIAS_SIGNATURE"},
        {"alias=games-42&aliasSignature=" + secrets.VouchFor("games-7") +
             "&token=" + other["token"].get<std::string>(),
         401, "INVALID_ALIAS_SIGNATURE"},
        {"alias=games-7&aliasSignature=" + secrets.VouchFor("games-7").substr(1) +
             "&token=" + other["token"].get<std::string>(),
         401, "INVALID_ALIAS_SIGNATURE"},
    };
    for (const auto& refusal : refusals) {
        reply = client->PostForm(V1("player/alias/setup"), refusal.form);
        EXPECT_EQ(reply.status, refusal.http) << refusal.form;
        EXPECT_EQ(reply.Json()["errors"][0]["message"], refusal.message) << refusal.form;
    }
    // A token of one entity does not open another's routes.
    reply = client->PostForm("/backend/other.game/player/alias/setup",
                             "alias=games-7&token=" + owner["token"].get<std::string>());
    // The token is a live session, so 401 comes from using it under a different entity.
    EXPECT_EQ(reply.status, 401);
    // None of the refused requests linked "games-7".
    reply = alias(other, "games-7");
    // The tablet's original token still stands for the tablet, although the earlier alias call
    // handed out a session of the phone. With "games-7" unclaimed, the link goes to the tablet's
    // own account.
    EXPECT_EQ(reply.Json()["data"]["id"], "tablet");
    EXPECT_EQ(reply.Json()["data"]["userExists"], false);
}

TEST_F(Backend, ConsentIsStoredForThePlayer) {
    const json login = Login("device-c");
    const std::string token = login["token"];
    // The consent field is percent-encoded JSON and decodes to {"first_party_analytics":1}. The
    // %20 in the provider has to come back as a space in the stored record.
    auto reply = client->PostForm(
        V1("player/consent/set"),
        "user_consent=%7B%22first_party_analytics%22%3A1%7D&gdpr_provider=Pellwick%20CMP&"
        "notice_version=Internal&notice_id=GDPR_LAYOUT_Portrait&language=en&token=" +
            token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.Json()["status"], 1);
    // The session is valid here, so the refusal is about the text that does not parse as JSON. The
    // next request turns this round: an acceptable {} with no token gives 401.
    reply = client->PostForm(V1("player/consent/set"), "user_consent=not-json&token=" + token);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.Json()["errors"][0]["message"], "MALFORMED_USER_CONSENT");
    reply = client->PostForm(V1("player/consent/set"), "user_consent=%7B%7D");
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(client->PostForm(V1("player/no/such/route"), "").status, 404);

    // One record, of the accepted request only, without the token.
    Database db(options.dataDir / "server.sqlite3");
    // Reads the table through a second Database on the file the running server uses. Each row is
    // joined into one string, player first, then a space, then the fields.
    const auto stored = db.Read([](Connection& connection) {
        std::vector<std::string> rows;
        Statement all = connection.Prepare("SELECT player, fields FROM consent");
        while (all.Step()) rows.push_back(all.Text(0) + " " + all.Text(1));
        return rows;
    });
    ASSERT_EQ(stored.size(), 1u);
    // "device-c" and the space make 9 characters, so 9 is both the length of the prefix and the
    // offset at which the JSON starts.
    EXPECT_EQ(stored[0].substr(0, 9), "device-c ");
    const json fields = json::parse(stored[0].substr(9));
    // Consent is stored as nested JSON and not as a quoted string. The extra parentheses keep the
    // preprocessor from splitting the macro's arguments at the comma inside the braces.
    EXPECT_EQ(fields["user_consent"], (json{{"first_party_analytics", 1}}));
    EXPECT_EQ(fields["gdpr_provider"], "Pellwick CMP");
    EXPECT_FALSE(fields.contains("token"));
}

TEST_F(Backend, PlayerDataBulkUpsertsDeletesAndSurvivesARestart) {
    const std::string token = Login("device-d")["token"];
    auto reply = client->Json(
        "POST", kBulk,
        {{"entityId", kEntity},
         {"items", {{{"dataKey", "a"}, {"data", "1"}}, {{"dataKey", "b"}, {"data", "{\"x\":2}"}}}}},
        token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.Json(),
              (json{{"inserted_count", 2}, {"modified_count", 0}, {"deleted_count", 0}}));
    // One item for each outcome: "a" exists and is modified, "b" has empty data and is deleted,
    // "c" is new and is inserted. Empty data is how a bulk request removes a key.
    reply = client->Json("POST", kBulk,
                         {{"entityId", kEntity},
                          {"items",
                           {{{"dataKey", "a"}, {"data", "5"}},
                            {{"dataKey", "b"}, {"data", ""}},
                            {{"dataKey", "c"}, {"data", "x"}}}}},
                         token);
    EXPECT_EQ(reply.Json(),
              (json{{"inserted_count", 1}, {"modified_count", 1}, {"deleted_count", 1}}));

    // The token from before the restart is used again afterwards, so the session has to survive
    // along with the data.
    RestartServer();
    reply = client->Json("GET", kData, nullptr, token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // Read by index and not through Items, which fixes the order ("a" before "c") and the full
    // shape of an item.
    const json items = reply.Json()["items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (json{{"app_entity_id", kEntity},
                              {"data_key", "a"},
                              {"user_id", "device-d"},
                              {"data", "5"}}));
    EXPECT_EQ(items[1]["data_key"], "c");

    // Without a body the entity comes from the query, and the whole set goes: "a" and "c" make the
    // count of 2.
    reply = client->Json("DELETE", std::string(kBulk) + "?entityId=" + kEntity, nullptr, token);
    EXPECT_EQ(reply.Json(), (json{{"deleted_count", 2}}));
    EXPECT_TRUE(client->Json("GET", kData, nullptr, token).Json()["items"].empty());
}

TEST_F(Backend, SecondVersionRefusalsUseTheErrorFormAndChangeNothing) {
    const std::string token = Login("device-e")["token"];
    // The refused POST bodies mostly try to delete "kept" by sending it empty data. If a refused
    // request were applied even in part, the last line of this test would find the key gone.
    client->Json("POST", kBulk,
                 {{"entityId", kEntity}, {"items", {{{"dataKey", "kept"}, {"data", "1"}}}}}, token);
    // 2 << 20 is 2,097,152 bytes. It travels as padding in otherwise valid JSON, so size is the
    // reason for the 413.
    const std::string tooLarge(2 << 20, 'x');
    // In the row where the second item lacks its key, the first item is a valid deletion, so it
    // shows that a request is checked as a whole before it changes something. The bodies are raw
    // strings because one of them is cut-off JSON, which a json value could not express.
    const struct {
        const char* method;
        std::string target;
        std::string body;
        std::string token;
        int status;
    } refusals[] = {
        {"POST", kBulk,
         R"({"entityId":"pellwick.quorvane","items":[{"dataKey":"kept","data":""}]})", "", 401},
        {"POST", kBulk,
         R"({"entityId":"pellwick.quorvane","items":[{"dataKey":"kept","data":""}]})", "bad", 401},
        {"POST", kBulk, R"({"entityId":"other.game","items":[{"dataKey":"kept","data":""}]})",
         token, 403},
        {"POST", kBulk, R"({"entityId":"pellwick.quorvane","items":[{"dataKey":"kept","data":""},)",
         token, 400},
        {"POST", kBulk, R"({"entityId":"pellwick.quorvane","items":{"kept":""}})", token, 400},
        {"POST", kBulk,
         R"({"entityId":"pellwick.quorvane","items":[{"dataKey":"kept","data":""},{"data":"no key"}]})",
         token, 400},
        {"POST", kBulk, R"({"items":[{"dataKey":"kept","data":""}]})", token, 400},
        {"POST", kBulk,
         R"({"entityId":"pellwick.quorvane","items":[{"dataKey":"kept","data":""}],"pad":")" +
             tooLarge + "\"}",
         token, 413},
        {"DELETE", kBulk, "", token, 400},
        {"PUT", kBulk, "{}", token, 405},
        {"GET", "/backend/players-data", "", token, 400},
    };
    for (const auto& refusal : refusals) {
        std::map<std::string, std::string> headers{{"Content-Type", "application/json"}};
        // An empty token means that no Authorization header is sent at all, a different case from
        // the row with the token "bad".
        if (!refusal.token.empty()) headers["Authorization"] = "Bearer " + refusal.token;
        const auto reply = client->Send(refusal.method, refusal.target, refusal.body, headers);
        EXPECT_EQ(reply.status, refusal.status)
            << refusal.method << " " << refusal.body.substr(0, 80);
        // Wrong methods and oversized bodies are also held to the JSON error form, not just the
        // refusals of the route's own checks.
        EXPECT_TRUE(reply.Json()["error"]["message"].is_string()) << reply.body.substr(0, 200);
    }
    EXPECT_EQ(Items(client->Json("GET", kData, nullptr, token))["kept"], "1");
}

TEST_F(Backend, InventoryPatchSetsAndDeletesQuantitiesInOrder) {
    const std::string token = Login("device-i")["token"];
    const std::string query = kInventory + "?entityId=" + kEntity;
    auto reply = client->Json("PATCH", kInventory,
                              {{"entityId", kEntity},
                               {"inventory",
                                {{{"resourceId", "currency.gold"}, {"quantity", 50}},
                                 {{"resourceId", "currency.gems"}, {"quantity", 5}},
                                 {{"resourceId", "chest.wood"}, {"quantity", 1}}}},
                               {"resourcesToDelete", json::array()}},
                              token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // A quantity replaces the old one and is not added to it: 50 becomes -3, not 47, and a
    // negative value is allowed. "never.held" is accepted but not counted, which leaves
    // deleted_count at 1 for "chest.wood".
    reply = client->Json("PATCH", kInventory,
                         {{"entityId", kEntity},
                          {"inventory", {{{"resourceId", "currency.gold"}, {"quantity", -3}}}},
                          {"resourcesToDelete", {"chest.wood", "never.held"}}},
                         token);
    EXPECT_EQ(reply.Json(),
              (json{{"inserted_count", 0}, {"modified_count", 1}, {"deleted_count", 1}}));
    // Gold stays ahead of gems, as first sent, although it was changed later and gems would sort
    // first by name.
    const json expected = {{"items",
                            {{{"resourceId", "currency.gold"}, {"quantity", -3}},
                             {{"resourceId", "currency.gems"}, {"quantity", 5}}}}};
    EXPECT_EQ(client->Json("GET", query, nullptr, token).Json(), expected);

    // In turn: a fraction, a number too large (1 << 40 is 1,099,511,627,776, beyond 32 bits), an
    // entry without its resourceId, and a number where a resource name belongs.
    for (const json& bad :
         {json{{"entityId", kEntity},
               {"inventory", {{{"resourceId", "currency.gold"}, {"quantity", 1.5}}}}},
          json{{"entityId", kEntity},
               {"inventory", {{{"resourceId", "currency.gold"}, {"quantity", 1LL << 40}}}}},
          json{{"entityId", kEntity}, {"inventory", {{{"quantity", 1}}}}},
          json{{"entityId", kEntity}, {"resourcesToDelete", {1}}}}) {
        reply = client->Json("PATCH", kInventory, bad, token);
        EXPECT_EQ(reply.status, 400) << bad.dump();
        EXPECT_TRUE(reply.Json()["error"]["message"].is_string());
    }
    EXPECT_EQ(client->Json("GET", query, nullptr, "").status, 401);
    // The same expected value as before the bad patches, so neither of the two aimed at gold
    // changed it.
    EXPECT_EQ(client->Json("GET", query, nullptr, token).Json(), expected);
}

TEST_F(Backend, FetchCanLeaveOutTheInventoryKeyAndReturnJsonValues) {
    const std::string token = Login("device-f")["token"];
    // One record uses the key "inventory", the one that ignoreInventory filters out. Both values
    // are JSON text, so the two ways of returning data can be told apart.
    client->Json("POST", kBulk,
                 {{"entityId", kEntity},
                  {"items",
                   {{{"dataKey", "inventory"}, {"data", "{\"items\":[]}"}},
                    {{"dataKey", "level"}, {"data", "3"}}}}},
                 token);
    const auto without = client->Json(
        "GET",
        fmt::format(
            "/backend/players-data?stringifyDataContent=true&ignoreInventory=True&entityId={}",
            kEntity),
        nullptr, token);
    // The whole object is compared, so this shows both that "inventory" is left out and that
    // "level" stays the string "3".
    EXPECT_EQ(Items(without), (json{{"level", "3"}}));
    const auto raw = client->Json(
        "GET",
        fmt::format(
            "/backend/players-data?stringifyDataContent=false&ignoreInventory=False&entityId={}",
            kEntity),
        nullptr, token);
    // Without stringifying, the stored text is parsed: "3" becomes the number 3, and the inventory
    // becomes an object holding an empty array.
    EXPECT_EQ(Items(raw), (json{{"inventory", {{"items", json::array()}}}, {"level", 3}}));
}

}  // namespace
}  // namespace localserver::testing
