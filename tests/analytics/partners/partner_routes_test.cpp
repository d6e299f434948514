/*
 * Exercises the local server's crash-report and support-session routes through the fixture's
 * client, checking status codes, reply texts and what the server keeps between requests. Each
 * refusal table pairs a bad body with a fragment of the error message, so a body refused for
 * another reason fails the test. The session tests follow one path: a POST opens a session and
 * answers with its page, and the page, its state and its end are then addressed from that path.
 * One step leaves the routes and calls the server object directly, to end sessions from the desk's
 * side.
 */
#include "localserver/test_client.h"

namespace localserver::testing {
namespace {

using PartnerRoutes = ServerTest;

TEST_F(PartnerRoutes, CrashReportsAreKeptAndMalformedOnesRefusedByName) {
    const json good = {{"kind", "fatal"},
                       {"message", "Crash: SIGSEGV"},
                       {"stack", "frame\n"},
                       {"log", {"a", "b"}},
                       {"app_version", "7.2.10"}};
    const Reply kept = client->Json("POST", "/crashreports/v1/reports", good);
    ASSERT_EQ(kept.status, 201) << kept.body;
    // An identical second report is stored as a new one rather than merged. Its id is the first
    // one's plus one, which holds because nothing else posts a report in between.
    EXPECT_EQ(client->Json("POST", "/crashreports/v1/reports", good).Json()["id"],
              kept.Json()["id"].get<int64_t>() + 1);

    // Bodies are raw text so that each can be malformed in its own way. The list of 201 texts is
    // one over the limit of 200. The last body is 40 nested arrays: its root is no object either,
    // yet the depth is the reason expected.
    const std::pair<std::string, std::string> refused[] = {
        {"[1,2]", "a JSON object"},
        {R"({"kind":"mild","message":"m"})", "\"kind\""},
        {R"({"kind":"fatal"})", "\"message\" is missing"},
        {R"({"kind":"fatal","message":7})", "\"message\" must be a text"},
        {R"({"kind":"fatal","message":"m","log":[1]})", "\"log\" must hold texts"},
        {R"({"kind":"fatal","message":"m","log":)" +
             json(std::vector<std::string>(201, "x")).dump() + "}",
         "at most 200"},
        {std::string(40, '[') + std::string(40, ']'), "nests too deeply"},
    };
    for (const auto& [body, reason] : refused) {
        const Reply reply = client->Send("POST", "/crashreports/v1/reports", body);
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_NE(reply.Json()["error"]["message"].get<std::string>().find(reason),
                  std::string::npos)
            << reply.body;
    }
    // The path exists but takes no GET, hence 405 and not 404.
    EXPECT_EQ(client->Send("GET", "/crashreports/v1/reports").status, 405);
}

TEST_F(PartnerRoutes, ASupportSessionShowsThePlayersFieldsEscapedOnItsPage) {
    // The user name holds markup on purpose, and the two custom fields carry their values
    // differently: one as a text, one as a JSON number.
    const json session = {{"action", "faq"},
                          {"userId", "player-1"},
                          {"userName", "<Racer>"},
                          {"customIssueFields",
                           {{"current_gems_count", {{"type", "number"}, {"value", "90"}}},
                            {"install_date", {{"type", "date"}, {"value", 1767225600000}}}}}};
    const Reply opened = client->Json("POST", "/support/v1/sessions", session);
    ASSERT_EQ(opened.status, 201) << opened.body;
    // The reply's "page" is a path that can be requested as it stands; the test builds no session
    // address itself.
    const Reply page = client->Send("GET", opened.Json()["page"].get<std::string>());
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("&lt;Racer&gt; (player-1)"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("<th>current_gems_count</th><td>90</td>"), std::string::npos);
    // The date's number is shown digit for digit, not formatted as a date.
    EXPECT_NE(page.body.find("<td>1767225600000</td>"), std::string::npos);

    EXPECT_EQ(client->Send("GET", "/support/v1/sessions/999").status, 404);
    // The encoded slash would turn the id into "../1" if decoded; it must end as an unknown
    // session, not reach another path.
    EXPECT_EQ(client->Send("GET", "/support/v1/sessions/..%2f1").status, 404);
    // An action outside the accepted ones, an empty user id, and a custom field that is a bare 1
    // instead of an object with a type and a value.
    const std::pair<json, std::string> refused[] = {
        {{{"action", "chat"}, {"userId", "p"}}, "\"action\""},
        {{{"action", "faq"}, {"userId", ""}}, "\"userId\""},
        {{{"action", "faq"}, {"userId", "p"}, {"customIssueFields", {{"x", 1}}}}, "needs a type"},
    };
    for (const auto& [body, reason] : refused) {
        const Reply reply = client->Json("POST", "/support/v1/sessions", body);
        EXPECT_EQ(reply.status, 400) << body.dump();
        EXPECT_NE(reply.Json()["error"]["message"].get<std::string>().find(reason),
                  std::string::npos)
            << reply.body;
    }
}

TEST_F(PartnerRoutes, ASupportSessionEndsOnceByItsPageOrByTheDeskAndTellsItsState) {
    // Opens a session and returns its page path. It uses EXPECT because gtest's ASSERT macros
    // return without a value and so cannot stand in a lambda that returns a string.
    const auto open = [&] {
        const Reply opened = client->Json("POST", "/support/v1/sessions",
                                          {{"action", "conversation"}, {"userId", "player-2"}});
        EXPECT_EQ(opened.status, 201) << opened.body;
        return opened.Json()["page"].get<std::string>();
    };
    // Two sessions are open at once, so that ending the first can be shown to leave the second
    // alone.
    const std::string first = open();
    const std::string second = open();
    EXPECT_EQ(client->Send("GET", first + "/state").Json()["ended"], false);
    const Reply page = client->Send("GET", first);
    // The button's form must post to the very path that the test posts to below.
    EXPECT_NE(page.body.find("action=\"" + first + "/end\""), std::string::npos) << page.body;

    // The page's button ends its session, and ending it again changes nothing.
    for (int time = 0; time < 2; ++time) {
        const Reply ended = client->Send("POST", first + "/end", "");
        EXPECT_EQ(ended.status, 200) << ended.body;
    }
    EXPECT_EQ(client->Send("GET", first + "/state").Json()["ended"], true);
    EXPECT_NE(client->Send("GET", first).body.find("This session has ended."), std::string::npos);
    EXPECT_EQ(client->Send("GET", second + "/state").Json()["ended"], false);

    // The desk's agents end whatever is still open: here, the second session alone.
    EXPECT_EQ(server->EndSupportSessions(), 1);
    // The call returns how many sessions it ended: 1 before, as the first had ended by its page,
    // and 0 now that none is open.
    EXPECT_EQ(server->EndSupportSessions(), 0);
    EXPECT_EQ(client->Send("GET", second + "/state").Json()["ended"], true);

    EXPECT_EQ(client->Send("GET", "/support/v1/sessions/999/state").status, 404);
    EXPECT_EQ(client->Send("POST", "/support/v1/sessions/999/end", "").status, 404);
    EXPECT_EQ(client->Send("POST", "/support/v1/sessions/x1/end", "").status, 404);
    // For a session that exists, the wrong method gives 405: the state is read with GET, the end
    // is asked for with POST.
    EXPECT_EQ(client->Send("POST", first + "/state", "").status, 405);
    EXPECT_EQ(client->Send("GET", first + "/end").status, 405);
}

}  // namespace
}  // namespace localserver::testing
