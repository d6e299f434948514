#include "localserver/partner_routes.h"
#include "localserver/test_client.h"

namespace localserver::testing {
namespace {

using PartnerStandIns = ServerTest;

TEST_F(PartnerStandIns, TheConsentVendorGivesItsNoticeAndAStringPerAnswer) {
    const Reply notice = client->Send("GET", "/partners/consent/start?settingsId=n1");
    ASSERT_EQ(notice.status, 200) << notice.body;
    // The notice may list its services in any order, so the whole list is searched for the one
    // expected template id.
    bool hasGameAnalytics = false;
    const json body = notice.Json();
    for (const json& service : body["services"])
        hasGameAnalytics |= service["templateId"] == "bQTbuxnTb";
    EXPECT_TRUE(hasGameAnalytics);

    // The two bodies differ in the status alone, so a different string can come from nothing but
    // the answer.
    const json yes = {{"settingsId", "n1"},
                      {"consents", {{{"templateId", "a"}, {"status", true}}}}};
    const json no = {{"settingsId", "n1"},
                     {"consents", {{{"templateId", "a"}, {"status", false}}}}};
    const Reply first = client->Json("POST", "/partners/consent/tcdata", yes);
    ASSERT_EQ(first.status, 200) << first.body;
    const std::string string = first.Json()["tcString"];
    EXPECT_FALSE(string.empty());
    // The same answers give the same string again: it depends on the consents sent, not on the
    // request's time or count.
    EXPECT_EQ(client->Json("POST", "/partners/consent/tcdata", yes).Json()["tcString"], string);
    EXPECT_NE(client->Json("POST", "/partners/consent/tcdata", no).Json()["tcString"], string);

    // The last body is well-formed JSON, 600 arrays deep, and must be refused for its depth with a
    // normal 400 reply.
    const std::pair<std::string, std::string> refused[] = {
        {"[]", "a JSON object"},
        {R"({"consents":7})", "must be a list of services"},
        {std::string(600, '[') + std::string(600, ']'), "nests"},
    };
    for (const auto& [body, reason] : refused) {
        const Reply reply = client->Send("POST", "/partners/consent/tcdata", body);
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_NE(reply.body.find(reason), std::string::npos) << reply.body;
    }
}

TEST_F(PartnerStandIns, EachPartnerKeepsWhatItReceivedAndRefusesOddNamesAndBodies) {
    EXPECT_EQ(client->Json("POST", "/partners/attribution/event", {{"eventToken", "t"}}).status,
              200);
    EXPECT_EQ(client->Json("POST", "/partners/game_analytics/design", {{"eventId", "e"}}).status,
              200);
    // Odd paths: a capital letter, a step up, no event name, one segment too many, and a partner
    // name of 40 characters. The body sent with each is a valid empty object, so the path alone
    // causes the 404.
    const std::pair<std::string, int> refused[] = {
        {"/partners/attribution/Event", 404},
        {"/partners/../x/event", 404},
        {"/partners/attribution", 404},
        {"/partners/attribution/a/b", 404},
        {"/partners/" + std::string(40, 'a') + "/k", 404},
    };
    for (const auto& [path, status] : refused)
        EXPECT_EQ(client->Json("POST", path, json::object()).status, status) << path;
    // Here the path is good and the body is not, which gives 400 instead of 404.
    EXPECT_EQ(client->Send("POST", "/partners/attribution/event", "not json").status, 400);
    EXPECT_EQ(client->Send("GET", "/partners/attribution/event").status, 405);
}

TEST_F(PartnerStandIns, AListOfEventsIsKeptAsEachEventSentAloneWouldBe) {
    const json events =
        json::array({{{"name", "first"}, {"parameters", {{{"name", "n"}, {"value", 1.5}}}}},
                     {{"name", "second"}, {"parameters", json::array()}}});
    // Each event is first sent alone; the records this leaves are the model for the list sent
    // afterwards.
    for (const json& event : events)
        ASSERT_EQ(client->Json("POST", "/partners/product_analytics/event", event).status, 200);
    // A snapshot taken before the list is sent: records 0 and 1 are the events sent alone, and the
    // list's must follow as 2 and 3.
    const auto alone = server->PartnerRecords("product_analytics");
    ASSERT_EQ(alone.size(), 2u);
    ASSERT_EQ(
        client->Json("POST", "/partners/product_analytics/events", {{"events", events}}).status,
        200);
    const auto all = server->PartnerRecords("product_analytics");
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 0; i < 2; ++i) {
        // The list went to "events", yet its records carry the kind "event", so a reader of the
        // records needs no second case for lists.
        EXPECT_EQ(all[2 + i].kind, "event");
        EXPECT_EQ(all[2 + i].body, alone[i].body);
    }

    // The last body is an array of 10001 empty objects, one over the limit.
    const std::pair<json, std::string> refused[] = {
        {{{"events", 7}}, "must be a list"},
        {{{"events", json::array({1})}}, "must be an object"},
        {{{"events", json(10001, json::object())}}, "at most 10000"},
    };
    for (const auto& [body, reason] : refused) {
        const Reply reply = client->Json("POST", "/partners/product_analytics/events", body);
        EXPECT_EQ(reply.status, 400) << reason;
        EXPECT_NE(reply.body.find(reason), std::string::npos) << reply.body;
    }
    EXPECT_EQ(server->PartnerRecords("product_analytics").size(), 4u) << "nothing of a refusal";
}

}  // namespace
}  // namespace localserver::testing
