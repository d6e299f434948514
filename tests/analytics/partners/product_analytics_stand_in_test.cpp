// The product-analytics SDK's desktop stand-in against the local server: what it sends and what
// the partner's stand-in keeps of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/partners/bridges/partner_sdks.h"
#include "backend/backend_fixture.h"
#include "engine/async/workers.h"
#include "engine/object/object.h"
#include "support/allocation_counter.h"

namespace pellwick::analytics::partner_sdks {
namespace {

using nlohmann::json;

class ProductAnalyticsStandInTest : public backend::testing::BackendTest {
protected:
    /// Runs frames until the partner has recorded `count` events, for at most ten seconds.
    std::vector<localserver::StoredPartnerRecord> EventsOnceRecorded(size_t count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<localserver::StoredPartnerRecord> events;
        while (std::chrono::steady_clock::now() < until) {
            RunFrames(1);
            events.clear();
            for (auto& record : server->PartnerRecords("product_analytics"))
                if (record.kind == "event") events.push_back(std::move(record));
            if (events.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events;
    }
    size_t RequestsTo(const std::string& path) const {
        size_t count = 0;
        for (const auto& request : server->Requests()) count += request.path == path;
        return count;
    }
};

TEST_F(ProductAnalyticsStandInTest, AFramesEventsGoInOneRequestAndAreKeptAsEachWouldBeAlone) {
    auto& sdk = engine::New<StandInProductAnalyticsSdk>();
    sdk.SetAnalyticsCollectionEnabled(true);
    const std::vector<Parameter> parameters = {{"text", std::string("a \"quoted\"\n\\ é")},
                                               {"count", int64_t(-3)},
                                               {"whole", 100.0},
                                               {"part", 0.1},
                                               {"huge", 1e300},
                                               {"tiny", -2.5e-8}};
    const std::pair<std::string, std::vector<Parameter>> logged[] = {
        {"first", parameters}, {"second", {}}, {"third", {parameters[2]}}};
    for (const auto& [name, list] : logged) sdk.LogEvent(name, list);

    const std::vector<localserver::StoredPartnerRecord> events = EventsOnceRecorded(3);
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i) {
        // The body that the event would have had alone.
        json list = json::array();
        for (const Parameter& parameter : logged[i].second) {
            json value;
            std::visit([&](const auto& held) { value = held; }, parameter.value);
            list.push_back({{"name", parameter.name}, {"value", value}});
        }
        EXPECT_EQ(events[i].body, json({{"name", logged[i].first}, {"parameters", list}}).dump())
            << logged[i].first;
    }
    EXPECT_EQ(RequestsTo("/partners/product_analytics/events"), 1u);
    EXPECT_EQ(RequestsTo("/partners/product_analytics/event"), 0u);

    // A later frame's event goes in a request of its own; a disabled SDK sends nothing.
    sdk.LogEvent("fourth", {});
    EXPECT_EQ(EventsOnceRecorded(4).size(), 4u);
    sdk.SetAnalyticsCollectionEnabled(false);
    sdk.LogEvent("unsent", {});
    RunFrames(3);
    EXPECT_EQ(RequestsTo("/partners/product_analytics/events"), 2u);
    engine::Object::DestroyImmediate(&sdk);
}

// A frame's list goes out in the request kept for the lists, its answer read where it lies: once
// a first list has gone, the frames that send the next and take its answer allocate nothing on
// the game thread, as long as it is no longer than the lists before.
TEST_F(ProductAnalyticsStandInTest, OnceWarmAFramesListGoesOutWithoutAnAllocation) {
    using engine::testing::AllocationCounter;
    auto& sdk = engine::New<StandInProductAnalyticsSdk>();
    sdk.SetAnalyticsCollectionEnabled(true);
    const std::vector<Parameter> parameters = {{"currency", std::string("gold")},
                                               {"amount", int64_t(50)}};
    const size_t sends = 4;
    size_t allocations = 0;
    for (size_t sent = 1; sent <= sends; ++sent) {
        sdk.LogEvent("resource_receive", parameters);
        const size_t before = RequestsTo("/partners/product_analytics/events");
        // The frames from the end of the one that logged to the answer's arrival.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        size_t counted = 0;
        while (std::chrono::steady_clock::now() < until) {
            {
                const AllocationCounter counter;
                RunFrames(1);
                counted += counter.Count();
            }
            if (RequestsTo("/partners/product_analytics/events") > before &&
                engine::Workers::InFlight() == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(RequestsTo("/partners/product_analytics/events"), sent);
        if (sent > 1) allocations += counted;
    }
    EXPECT_EQ(EventsOnceRecorded(sends).size(), sends);
    if (!AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u) << "the sends after the first allocated on the game thread";
    engine::Object::DestroyImmediate(&sdk);
}

// A list logged while the last one is still on its way goes in a request of its own, and the
// lists logged as the SDK goes are sent still.
TEST_F(ProductAnalyticsStandInTest, AListWhileTheLastIsOnItsWayAndOneAtTheEndAreSentToo) {
    auto& sdk = engine::New<StandInProductAnalyticsSdk>();
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogEvent("first", {});
    RunFrames(1);
    sdk.LogEvent("second", {});
    RunFrames(1);
    sdk.LogEvent("third", {});
    engine::Object::DestroyImmediate(&sdk);
    const std::vector<localserver::StoredPartnerRecord> events = EventsOnceRecorded(3);
    ASSERT_EQ(events.size(), 3u);
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(json::parse(event.body)["name"]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
}  // namespace pellwick::analytics::partner_sdks
