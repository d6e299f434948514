// What a store purchase costs on this desktop: the purchase funnel from the impression to the
// processed, collected record against the local server's store stand-in (the purchase, the check
// of its signed receipt and the confirmation, with every write of the pending list), beside one
// signed login round trip to the same server. The grant of the goods is one inventory write,
// measured in bench/inventory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "../support/bench_folder.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/workers.h"
#include "engine/base/bcrypt.h"
#include "engine/base/project_root.h"
#include "engine/base/shared_secrets.h"
#include "engine/storage/data_folder.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "platform/store.h"
#include "shop/iap/iap_analytics.h"
#include "shop/iap/iap_config.h"
#include "shop/iap/iap_purchase_controller.h"
#include "shop/iap/iap_store_controller.h"

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace pellwick::iap;
using Compliance = controllers::nativestore::compliance::PurchasingComplianceControllerAndroid;

// Used for every id field of the one product in the config, and the id that Buy asks for.
constexpr const char* kGems = "com.quorvane.game.gems_small";
constexpr const char* kEntity = "pellwick.quorvane";

/// Runs frames until the condition holds, for at most 20 s.
bool PumpUntil(const std::function<bool()>& done) {
    // Frames must be run here because the tasks waited for move on with the loop. Each step
    // advances game time by a sixtieth of a second however little real time has passed, and the
    // short sleep leaves room for the server and worker threads. A condition that already holds
    // returns without a frame; after a time-out the last call of done() gives the answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) {
        engine::Loop::Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return done();
}

/// A device's purchase funnel and stores against a local server of its own.
struct PurchaseRun {
    // Built from the bottom up: server and web routing, then the saves folder, the caches on top
    // of it, the online check, and last the store and its controller. Each step uses what the ones
    // before it have set up.
    PurchaseRun() {
        path = benchsupport::FreshBenchFolder();
        // The server's data, its content and the saves all lie under one fresh folder, so the
        // destructor can clear them with a single removal.
        options.dataDir = path / "server";
        options.contentDir = path / "content";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.threads = 2;
        fs::create_directories(options.contentDir / "store");
        fs::copy_file(engine::ProjectRoot() / "assets/remote/content/store/products.json",
                      options.contentDir / "store" / "products.json");
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        // The port is asked for after Start, and the routing is in place before any service that
        // may send a request is made.
        engine::WebRouting::SetLocalServer(server->Port());
        engine::DataFolder::Open(path / "saves");
        platform::Store::Reset();
        local = &engine::New<pellwick::data::DataCacheLocal>();
        (void)local->AsyncInit().Result();
        cache = &engine::New<pellwick::data::DataCache>();
        cache->UseServices(local, nullptr, nullptr, false);
        auto& proxy = engine::New<pellwick::backend::connectivity::PingProxyService>();
        checker = &engine::New<pellwick::backend::connectivity::OnlineCheckerService>();
        checker->UsePingProxy(&proxy);
        // The check finishes over several frames, so it is pumped to its end before the store,
        // which is given the checker, is made.
        const auto online = checker->AsyncInit();
        PumpUntil([&] { return online.IsCompleted(); });
        config = &engine::New<IAPConfig>();
        // A consumable can be bought again after each purchase, which the fifty purchases of one
        // run depend on.
        config->products = {IAPProduct{kGems, IAPProduct::ProductType::Consumable, kGems, kGems}};
        converter = &engine::New<IAPDeviseConverter>();
        // Rates fixed here, so that a purchase waits for no exchange rates from elsewhere.
        converter->rates = {{"USD", 1}, {"EUR", 0.5f}};
        events = std::make_unique<IAPEvents>();
        data = std::make_unique<IAPPersistantData>(cache);
        store = &engine::New<IAPStoreController>(*config, *events, compliance, checker);
        queries = std::make_unique<IAPQueries>(*converter, *store);
        analytics = std::make_unique<IAPAnalytics>(*config, *data, nullptr);
        // Made after everything it is handed by reference, the store included. One compliance
        // object fills two of the parameters.
        controller = &engine::New<IAPPurchaseController>(
            *analytics, compliance, compliance, *config, *events, *data, *queries, *store, nullptr);
        // Started last, when the controller and the events exist, then pumped, as the store
        // becomes ready over several frames.
        store->InitializePurchasing();
        PumpUntil([&] { return store->IsInitialized(); });
    }

    // Takes things down from the top: the controller goes before the store it refers to, and both
    // go before the events, data, queries and analytics, which the members' own destructors
    // release after this body.
    ~PurchaseRun() {
        controller->Dispose();
        engine::Object::DestroyImmediate(controller);
        engine::Object::DestroyImmediate(store);
        checker->ResetService();
        platform::Store::Reset();
        // The save comes before the wait for the workers, so that work still in flight is over
        // when the folder is closed. The server stops after that, when the routing no longer
        // points to it.
        local->Save();
        local->ResetService();
        while (engine::Workers::InFlight() > 0) engine::Loop::Step(1.0 / 60.0);
        engine::DataFolder::Close();
        engine::WebRouting::Reset();
        server.reset();
        // With an error code, remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    /// One purchase from its impression to its collected record; false when it did not end
    /// processed.
    bool Buy() {
        // The controller gets the address of this context, which lives until Buy returns and so
        // outlasts the pumped purchase.
        const IAPContext context{{"offer_id", "shop_gems_small"},
                                 {"offer_name", "shop_gems_small"}};
        IAPPurchaseDataPtr record =
            controller->InitiatePurchase(kGems, "bench", "shop_gems_small", &context, "");
        if (!record) return false;
        const auto task = controller->PurchaseProduct(record);
        // A purchase that takes longer than the 20 seconds of PumpUntil counts as failed, and its
        // result is not read.
        if (!PumpUntil([&] { return task.IsCompleted(); })) return false;
        const IAPPurchaseDataPtr bought = task.Result();
        if (!bought || bought->status != IAPStatus::Processed) return false;
        // Only a processed record is marked. This closes the purchase, so that the next one does
        // not start with an uncollected record before it.
        controller->MarkPurchaseAsCollected(bought);
        return true;
    }

    /// One signed login of a new player, as the game's login sends it: its signature hashed on
    /// the device and checked by the server.
    bool Login(int n) {
        // Loaded on each call, as a new connection is also made on each call, so both are part of
        // the measured round trip.
        const auto secrets = engine::SharedSecrets::LoadOrCreate();
        asio::io_context context;
        beast::tcp_stream stream(context);
        stream.connect(tcp::endpoint(asio::ip::address_v4::loopback(), server->Port()));
        // A new number gives a new id, so each login is that of a player the server has not met in
        // this run.
        const std::string id = fmt::format("bench-{}", n);
        const std::string stamp =
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
        // The hash covers the id followed directly by the time stamp, so the body must carry
        // exactly these two values for the server to arrive at the same text. Bcrypt is slow by
        // design and weighs on the time of the trip.
        const std::string signature = *engine::BcryptHash(id + stamp, secrets.bcryptSalt);
        std::string escaped;
        // Of the characters in a bcrypt hash, $ and / are escaped for the form body, so "$2b$10$"
        // becomes "%242b%2410%24". Letters, digits and dots can stand as they are.
        for (char c : signature) escaped += c == '$' ? "%24" : c == '/' ? "%2F" : std::string(1, c);
        http::request<http::string_body> request{
            http::verb::post, fmt::format("/backend/{}/signed/player/login", kEntity), 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = fmt::format("id={}&timestamp={}&signature={}", id, stamp, escaped);
        // Sets the content length from the body, so it has to come after the body is filled in.
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        // Only the first login prints its refusal; otherwise one cause could fill the output with
        // fifty equal messages.
        if (response.result() != http::status::ok && n == 1)
            fmt::print(stderr, "login answered {}: {}\n", int(response.result()), response.body());
        return response.result() == http::status::ok;
    }

    // The plain pointers are objects made through engine::New and are not freed by this struct's
    // members; the destructor destroys the controller and store itself. The unique pointers are
    // released in reverse order, analytics first.
    fs::path path;
    localserver::ServerOptions options;
    std::unique_ptr<localserver::Server> server;
    pellwick::data::DataCacheLocal* local = nullptr;
    pellwick::data::DataCache* cache = nullptr;
    pellwick::backend::connectivity::OnlineCheckerService* checker = nullptr;
    IAPConfig* config = nullptr;
    IAPDeviseConverter* converter = nullptr;
    Compliance compliance;
    std::unique_ptr<IAPEvents> events;
    std::unique_ptr<IAPPersistantData> data;
    IAPStoreController* store = nullptr;
    std::unique_ptr<IAPQueries> queries;
    std::unique_ptr<IAPAnalytics> analytics;
    IAPPurchaseController* controller = nullptr;
};

void StorePurchaseToCollectedRecord(benchmark::State& state) {
    // Made outside the loop, so that starting the server and the store is not timed.
    PurchaseRun run;
    int64_t failures = 0;
    // A failed purchase is counted and the loop goes on, so the times are only meaningful when the
    // counter shows zero.
    for (auto _ : state) failures += run.Buy() ? 0 : 1;
    state.counters["failures"] = double(failures);
}
BENCHMARK(StorePurchaseToCollectedRecord)->Unit(benchmark::kMillisecond)->Iterations(50);

// The plain alternative: one signed login round trip to the same server.
void OneLoginRoundTrip(benchmark::State& state) {
    PurchaseRun run;
    // Raised before each use, so the ids run from bench-1 to bench-50 and the first login is the
    // one allowed to print.
    int n = 0;
    int64_t failures = 0;
    for (auto _ : state) failures += run.Login(++n) ? 0 : 1;
    state.counters["failures"] = double(failures);
}
// The same fixed count as the purchases, so the failure counters of both benchmarks are out of
// fifty.
BENCHMARK(OneLoginRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
