// What the shop page costs in the running game at 540 x 960 (Mesa's software GL through SDL's
// offscreen driver), with a shop table of 40 items beside the daily deals: the page made and
// opened to its first drawn frame, a frame while its list scrolls beside an empty frame of the
// same window, and a purchase of gold for gems from the call to the frame that shows the new
// counters (the game thread's own time, which the machine's load touches less).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../support/whole_game.h"
#include "app/game_app.h"
#include "core/managers/behaviour_locator.h"
#include "core/managers/game_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/scroll_view.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "shop/shop_card.h"
#include "shop/shop_manager.h"
#include "shop/shop_menu.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchsupport::Ms;
using benchsupport::P99;
using benchsupport::ThreadCpuMs;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;

double Median(const std::vector<double>& values) { return benchsupport::Percentile(values, 0.5); }

/// 40 rows of the shop table: the shipped kinds of items, five of each, in the page's sections.
std::string FortyItems() {
    struct Kind {
        const char* category;
        const char* reward;
        int quantity;
        const char* price;
        int amount;
        const char* bundle;
    };
    const Kind kinds[] = {
        {"Top", "currency_softcurrency", 100, "currency_free", 0, ""},
        {"Top", "currency_hardcurrency", 5, "currency_rewardedvideo", 0, ""},
        {"Gems", "currency_hardcurrency", 80, "currency_dollar", 199,
         "com.quorvane.game.gems_small"},
        {"Gems", "currency_hardcurrency", 500, "currency_dollar", 999,
         "com.quorvane.game.gems_big"},
        {"Gold", "currency_softcurrency", 1000, "currency_hardcurrency", 20, ""},
        {"Gold", "currency_softcurrency", 6000, "currency_hardcurrency", 100, ""},
        {"Tickets", "currency_energy", 5, "currency_hardcurrency", 10, ""},
        {"Chests", "chest_silver", 1, "currency_hardcurrency", 60, ""},
    };
    std::string rows = "[";
    for (int i = 0; i < 40; ++i) {
        const Kind& kind = kinds[i % 8];
        if (i > 0) rows += ",";
        rows += fmt::format(
            R"({{"ITEM_ID":"shop_item_{}","DISPLAY_NAME":"Item","CATEGORY":"{}","REWARD_ID":"{}",)"
            R"("QUANTITY":{},"DAILY_PURCHASES":0,"DISCOUNT":0,"PRICE_ID":"{}","PRICE_QUANTITY":{},)"
            R"("BUNDLE_ID":"{}"}})",
            i, kind.category, kind.reward, kind.quantity, kind.price, kind.amount, kind.bundle);
    }
    return rows + "]";
}

/// The game booted on fresh saves with the shop open, on its home page.
struct Home {
    fs::path saves;
    std::unique_ptr<localserver::Server> server;
    std::unique_ptr<app::GameApp> game;
    Clock::time_point last = Clock::now();

    Home() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-shop-XXXXXX").string();
        saves = ::mkdtemp(pattern.data());
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", (saves / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (saves / "data").c_str(), 1);
        server = benchsupport::StartOwnServer(saves / "server");
        server->SetRemoteValue("game_data.SHOP", FortyItems());
        server->SetRemoteValue(
            "game_data.TUTORIAL_STEPS",
            R"([{"STEP_NAME":"first_race","ENABLED":false},{"STEP_NAME":"lobby_gadget","ENABLED":false},)"
            R"({"STEP_NAME":"first_chest","ENABLED":false},{"STEP_NAME":"training","ENABLED":false},)"
            R"({"STEP_NAME":"events","ENABLED":false}])");
        app::GameOptions options;
        options.dataDir = (saves / "game").string();
        options.serverUrl = server->Address();
        game = std::make_unique<app::GameApp>(options);
        if (!game->Boot()) return;
        Settle(90);
        // The trophy road opens the shop; the home page's next opening activates it.
        Grant("currency_trophies", 150);
        Grant("currency_hardcurrency", 100000);
        if (game::ShopManager* shop = Shop()) shop->CheckForActivation(game::uiflow::Payload());
        Settle(3);
    }
    ~Home() {
        game.reset();
        server.reset();
        std::error_code ignored;
        fs::remove_all(saves, ignored);
    }
    static bool HomeOpen() {
        return UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(UIIds::MainPage) &&
               game::InventoryManager::Instance() &&
               game::InventoryManager::Instance()->IsStarted();
    }
    static game::ShopManager* Shop() {
        game::GameManager* manager = game::GameManager::Instance();
        return manager ? manager->GetManager<game::ShopManager>() : nullptr;
    }
    static void Grant(const char* id, int quantity) {
        std::vector<game::ResourcePtr> resources{
            game::InventoryResourceFactory::ResourceFromResourceId(id, quantity)};
        game::RewardsVisibilityParams plain;
        plain.addRewards = true;
        game::InventoryManager::Instance()->AddResourcesToInventory(resources, plain, {});
    }
    void Settle(int seconds) {
        const auto begun = Clock::now();
        while (Clock::now() - begun < std::chrono::seconds(seconds)) {
            Step();
            if (seconds > 10 && HomeOpen() && Clock::now() - begun > std::chrono::seconds(3)) break;
        }
    }
    void Step() {
        const auto now = Clock::now();
        game->Step(std::chrono::duration<double>(now - last).count());
        last = now;
    }
};

void BM_ShopPageOf40Cards(benchmark::State& state) {
    Home home;
    if (!Home::HomeOpen() || !Home::Shop() || !Home::Shop()->IsActivated()) {
        state.SkipWithError("the game did not reach its home page with the shop open");
        return;
    }
    const double emptyFrameP99 =
        benchsupport::EmptyFrameP99(home.game->WindowRenderer(), 540, 960, 120);
    double openMs = 0;
    double openCpuMs = 0;
    size_t cards = 0;
    std::vector<double> scrollFrames;
    std::vector<double> purchaseCpu;
    for (auto _ : state) {
        // The page is made at its first opening and kept: the first one is the one measured.
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        UIFlowManager::OpenElement(UIIds::ShopPage);
        for (int i = 0; i < 600 && !UIFlowManager::IsOpened(UIIds::ShopPage); ++i) home.Step();
        home.Step();
        openMs = Ms(Clock::now() - start);
        openCpuMs = ThreadCpuMs() - cpuStart;
        const auto* page = game::BehaviourLocator::Get<game::ShopMenu>();
        cards = page ? page->AllShopCards().size() + page->BlackMarketCards().size() : 0;
        auto* scroll = page
                           ? page->GetSceneObject().GetComponentInChildren<engine::ui::ScrollView>()
                           : nullptr;
        for (int i = 0; i < 240 && scroll; ++i) {
            scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(float(i) / 40.0f));
            const auto frame = Clock::now();
            home.Step();
            scrollFrames.push_back(Ms(Clock::now() - frame));
        }
        // Gold for gems, to the frame that shows the new counters.
        for (int i = 0; i < 20; ++i) {
            const double cpu = ThreadCpuMs();
            Home::Shop()->TryPurchaseFromShop("shop_item_4", {}, nullptr);
            home.Step();
            purchaseCpu.push_back(ThreadCpuMs() - cpu);
            state.PauseTiming();
            UIFlowManager::CloseElement(UIIds::RewardPage);
            for (int f = 0; f < 30; ++f) home.Step();
            state.ResumeTiming();
        }
    }
    state.counters["cards"] = double(cards);
    state.counters["open_to_first_frame_ms"] = openMs;
    state.counters["open_to_first_frame_cpu_ms"] = openCpuMs;
    state.counters["scroll_frame_p99_ms"] = P99(scrollFrames);
    state.counters["empty_frame_p99_ms"] = emptyFrameP99;
    state.counters["gold_for_gems_cpu_ms_median"] = Median(purchaseCpu);
    state.counters["gold_for_gems_cpu_ms_p99"] = P99(purchaseCpu);
}
BENCHMARK(BM_ShopPageOf40Cards)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
