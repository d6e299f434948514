// What deciding on an ad costs before a race: every rule group of the shipped ads settings
// (interstitial, rewarded and banner), with the context their rules give the analytics, beside
// one read of the play-time clock that the rules consult.
#include <benchmark/benchmark.h>

#include "data/timer/game_timer_service.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "shop/ads/rules/ad_rules.h"
#include "shop/ads/service/ads_config.h"

namespace pellwick::ads {
namespace {

data::timer::GameTimerService& Timer() {
    static data::timer::GameTimerService& timer = []() -> data::timer::GameTimerService& {
        auto& made = engine::New<data::timer::GameTimerService>();
        made.SetOutlivesScenes();
        made.AsyncInit();
        return made;
    }();
    return timer;
}

RuleSetController& RuleSet() {
    static RuleSetController& rules = []() -> RuleSetController& {
        auto& made = engine::New<RuleSetController>(&Timer(), nullptr);
        made.SetOutlivesScenes();
        return made;
    }();
    return rules;
}

void EveryRuleGroup(benchmark::State& state) {
    RuleSetController& rules = RuleSet();
    for (auto _ : state) {
        bool allowed = RuleSetExtension::ValidForAll(rules.InterstitialRuleGroups());
        allowed &= RuleSetExtension::ValidForAll(rules.RewardedRuleGroups());
        allowed &= RuleSetExtension::ValidForAll(rules.BannerRuleGroups());
        benchmark::DoNotOptimize(allowed);
    }
    state.counters["groups"] =
        double(rules.InterstitialRuleGroups().size() + rules.RewardedRuleGroups().size() +
               rules.BannerRuleGroups().size());
}
BENCHMARK(EveryRuleGroup)->Unit(benchmark::kMicrosecond);

void EveryRuleGroupWithContext(benchmark::State& state) {
    RuleSetController& rules = RuleSet();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RuleSetExtension::ValidForAll(rules.InterstitialRuleGroups()));
        benchmark::DoNotOptimize(RuleSetExtension::GetContext(rules.InterstitialRuleGroups()));
    }
}
BENCHMARK(EveryRuleGroupWithContext)->Unit(benchmark::kMicrosecond);

void OnePlaytimeRead(benchmark::State& state) {
    data::timer::GameTimerService& timer = Timer();
    for (auto _ : state) benchmark::DoNotOptimize(timer.GetPlaytimeSinceStartup());
}
BENCHMARK(OnePlaytimeRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pellwick::ads
