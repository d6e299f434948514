/*
 * Opens links through the widget and checks both the address handed to the system opener and the
 * report that follows. The fixture replaces the opener with one that records addresses, and a test
 * that needs answers starts a local server and routes web requests to it. The address is handed
 * over during the call, while the report arrives over later frames, so tests wait for it with
 * Await. The opener and the routing are global and are reset after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/url_opener.h"
#include "engine/scene/scene_object.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "support/engine_test.h"
#include "ui/widgets/link_opener.h"

namespace game::ui {
namespace {

using engine::SceneObject;
namespace fs = std::filesystem;

class LinkOpenerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test name keep runs that go on side by side out of each other's
        // folders.
        folder = fs::temp_directory_path() /
                 ("quorvane-links-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "content");
        // The handler holds this fixture's pointer, so TearDown must clear it before the fixture
        // is gone.
        engine::UrlOpener::SetHandler([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        link = &SceneObject::Create("Trailer").AddComponent<OpenURL>();
        RunFrames(1);
    }
    // The server goes before its folder is deleted, since its data directory lies inside.
    void TearDown() override {
        engine::UrlOpener::SetHandler(nullptr);
        engine::WebRouting::Reset();
        server.reset();
        EngineTest::TearDown();
        fs::remove_all(folder);
    }
    void StartServer() {
        localserver::ServerOptions options;
        options.dataDir = folder / "server";
        options.contentDir = folder / "content";
        options.secretsFile = folder / "secrets.json";
        options.threads = 2;
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        engine::WebRouting::SetLocalServer(server->Port());
    }
    // Runs frames until the tracking completes, with a short sleep to give the server's threads
    // time to answer. The deadline turns a hang into a failure. An empty result therefore means a
    // link without a report, or a timeout that has already failed the expectation.
    std::optional<UrlOpenReport> Await() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!link->Tracking().IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(link->Tracking().IsCompleted());
        return link->Tracking().IsCompleted() ? link->Tracking().Result() : std::nullopt;
    }

    fs::path folder;
    std::unique_ptr<localserver::Server> server;
    std::vector<std::string> opened;
    OpenURL* link = nullptr;
};

TEST_F(LinkOpenerTest, ALinkIsOpenedAndReportedWithItsRedirect) {
    StartServer();
    link->OpenUrlLink("http://quorvane.localhost/links/trailer");
    // Checked before a frame runs: opening does not wait for the report.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://quorvane.localhost/links/trailer"}));
    const auto report = Await();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->JoinedChain(),
              "http://quorvane.localhost/links/trailer ---> "
              "http://quorvane.localhost/links/trailer/watch");
    EXPECT_EQ(report->host, "quorvane.localhost");

    // Without a redirect the chain is the link alone.
    link->OpenUrlLink("http://quorvane.localhost/links/trailer/watch");
    const auto direct = Await();
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->chain.size(), 1u);
}

// No server is started here, so the request fails, yet the report still comes and names the link
// itself.
TEST_F(LinkOpenerTest, AnUnreachableServerStillGivesAReportOfOneEntry) {
    link->OpenUrlLink("http://quorvane.localhost/links/trailer");
    const auto report = Await();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->chain, (std::vector<std::string>{"http://quorvane.localhost/links/trailer"}));
}

TEST_F(LinkOpenerTest, ASecondLinkDropsTheFirstAndABadAddressReportsNothing) {
    StartServer();
    link->OpenUrlLink("http://quorvane.localhost/links/trailer");
    // Kept as a copy, because after the next call Tracking returns the second link's task.
    const auto first = link->Tracking();
    link->OpenUrlLink("not a web address");
    EXPECT_FALSE(Await().has_value());
    // The dropped task must still complete, with no result, or its waiters would hang.
    for (int i = 0; i < 100 && !first.IsCompleted(); ++i) RunFrames(1);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.Result().has_value());

    // The host loses its port and user part, while an IPv6 address keeps its brackets.
    const std::pair<const char*, const char*> hosts[] = {
        {"https://example.org:8443/a?b", "example.org"},
        {"http://[::1]:80/", "[::1]"},
        {"http://user@host.test", "host.test"}};
    for (const auto& [url, host] : hosts) EXPECT_EQ(HostOf(url), host) << url;
    EXPECT_FALSE(HostOf("/links/trailer"));
}

}  // namespace
}  // namespace game::ui
