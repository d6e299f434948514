// What the shop page costs in the running game at 540 x 960 (Mesa's software GL through SDL's
// offscreen driver), with a shop table of 40 items beside the daily deals: the page made and
// opened to its first drawn frame, a frame while its list scrolls beside an empty frame of the
// same window, and a purchase of gold for gems from the call to the frame that shows the new
// counters (the game thread's own time, which the machine's load touches less).

#include <benchmark/benchmark.h>
#include <time.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "../support/home_game.h"
#include "core/managers/behaviour_locator.h"
#include "core/managers/game_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/scroll_view.h"
#include "shop/shop_card.h"
#include "shop/shop_manager.h"
#include "shop/shop_menu.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using benchsupport::P99;
using benchsupport::ThreadCpuMs;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;

double Median(const std::vector<double>& values) { return benchsupport::Percentile(values, 0.5); }

/// The processor time of every thread of the process, the software renderer's among them: what
/// the frames cost the machine, whatever else runs on it.
double ProcessCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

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
        {"Tickets", "energy_tickets", 5, "currency_hardcurrency", 10, ""},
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

game::ShopManager* Shop() {
    game::GameManager* manager = game::GameManager::Instance();
    return manager ? manager->GetManager<game::ShopManager>() : nullptr;
}

/// 40 items in the shop and none of the tutorial's steps.
void StockFortyItems(localserver::Server& server) {
    server.SetRemoteValue("game_data.SHOP", FortyItems());
    benchsupport::SkipTutorialSteps(server);
}

void BM_ShopPageOf40Cards(benchmark::State& state) {
    benchsupport::HomeGame home("shop", &StockFortyItems);
    if (benchsupport::HomeGame::AtHome()) {
        // The trophy road opens the shop; the home page's next opening activates it.
        benchsupport::HomeGame::Grant("currency_trophies", 150);
        benchsupport::HomeGame::Grant("currency_hardcurrency", 100000);
        if (game::ShopManager* shop = Shop()) shop->CheckForActivation(game::uiflow::Payload());
        home.RunFor(3);
    }
    if (!benchsupport::HomeGame::AtHome() || !Shop() || !Shop()->IsActivated()) {
        state.SkipWithError("the game did not reach its home page with the shop open");
        return;
    }
    const double emptyFrameP99 = home.EmptyFrameP99();
    double openMs = 0;
    double openCpuMs = 0;
    size_t cards = 0;
    std::vector<double> scrollFrames;
    double scrollProcessMs = 0;
    std::vector<double> purchaseCpu;
    for (auto _ : state) {
        // The page is made at its first opening and kept: the first one is the one measured.
        const benchsupport::ScreenOpening opening = home.OpenToFirstFrame(UIIds::ShopPage);
        openMs = opening.wallMs;
        openCpuMs = opening.threadMs;
        const auto* page = game::BehaviourLocator::Get<game::ShopMenu>();
        cards = page ? page->AllShopCards().size() + page->BlackMarketCards().size() : 0;
        auto* scroll = page
                           ? page->GetSceneObject().GetComponentInChildren<engine::ui::ScrollView>()
                           : nullptr;
        if (scroll) {
            const double processStart = ProcessCpuMs();
            scrollFrames = home.ScrollFrames(*scroll, 240, 1.0f / 40.0f).wall;
            scrollProcessMs = (ProcessCpuMs() - processStart) / double(scrollFrames.size());
        }
        // Gold for gems, to the frame that shows the new counters.
        for (int i = 0; i < 20; ++i) {
            const double cpu = ThreadCpuMs();
            Shop()->TryPurchaseFromShop("shop_item_4", {}, nullptr);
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
    state.counters["scroll_frame_process_cpu_ms_mean"] = scrollProcessMs;
    state.counters["gold_for_gems_cpu_ms_median"] = Median(purchaseCpu);
    state.counters["gold_for_gems_cpu_ms_p99"] = P99(purchaseCpu);
}
BENCHMARK(BM_ShopPageOf40Cards)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
