#include <benchmark/benchmark.h>

#include "engine/object/object.h"
#include "services/consent/consent_storage.h"

namespace {

using pellwick::gdpr::consent::ConsentKeys;
using pellwick::gdpr::consent::ConsentStorage;

// What a partner bridge asks before it sends: the storage's answer for its purpose, over a
// stored answer of the eight purposes, beside reading a flag the bridge would keep itself.
void ConsentCheck(benchmark::State& state) {
    ConsentStorage& storage = engine::New<ConsentStorage>();
    storage.Restore(pellwick::gdpr::consent::ConsentMap{{"debug_maintain", 2},
                                               {"first_party_analytics", 2},
                                               {"third_party_analytics", 1},
                                               {"in_app_monetisation", 0},
                                               {"user_acquisition_performance_opti", 2},
                                               {"revenue_attribution", 2},
                                               {"install_attribution", 2},
                                               {"product_functionality", 2}},
                    std::nullopt, std::nullopt, 0);
    for (auto _ : state) benchmark::DoNotOptimize(storage.GetConsent(ConsentKeys::ThirdPartyAnalytics));
    engine::Object::DestroyImmediate(&storage);
}
BENCHMARK(ConsentCheck);

void PlainBoolRead(benchmark::State& state) {
    volatile bool flag = true;
    for (auto _ : state) benchmark::DoNotOptimize(flag);
}
BENCHMARK(PlainBoolRead);

}  // namespace
