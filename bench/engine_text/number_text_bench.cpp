// Number and date text beside the plain alternatives: fmt alone, which rounds the binary value
// half to even and knows no composite formats, and to_chars/from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include <fmt/format.h>

#include "engine/text/format.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"
#include "engine/time/date_time.h"

namespace engine {
namespace {

// Microbenchmarks of turning numbers and dates into text and back, most of them in pairs: the
// engine's function, then its counterpart on matching input. The number formatters cycle through
// these eight values, and the countdowns count seconds up from 0. Each result goes to
// DoNotOptimize, so that the compiler can't drop the work.
const double kValues[] = {0.125, 1234.5678, 0.1, 99.995, 3.0, 1e-7, 123456789.25, 2.675};

void FixedTwoDecimals(benchmark::State& state) {
    size_t i = 0;
    // The 8 has to match the number of entries in kValues, or the index would run past the end or
    // skip some.
    for (auto _ : state) benchmark::DoNotOptimize(FormatDouble(kValues[i++ % 8], "F2"));
}
BENCHMARK(FixedTwoDecimals);

void FixedTwoDecimalsWithFmt(benchmark::State& state) {
    size_t i = 0;
    // 0.125 lies exactly halfway and comes out as 0.12; 2.675 is stored slightly below its decimal
    // value and comes out as 2.67.
    for (auto _ : state) benchmark::DoNotOptimize(fmt::format("{:.2f}", kValues[i++ % 8]));
}
BENCHMARK(FixedTwoDecimalsWithFmt);

void ShortestFloat(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShortestText(static_cast<float>(kValues[i++ % 8])));
    }
}
BENCHMARK(ShortestFloat);

void ShortestFloatWithToChars(benchmark::State& state) {
    size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        // 32 characters hold the shortest text of any float, so the error code isn't read.
        const auto end =
            std::to_chars(buffer, buffer + 32, static_cast<float>(kValues[i++ % 8])).ptr;
        // to_chars writes no terminator, so the string is built from the end pointer.
        benchmark::DoNotOptimize(std::string(buffer, end));
    }
}
BENCHMARK(ShortestFloatWithToChars);

void CompositeCountdown(benchmark::State& state) {
    int seconds = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Format("{0:#0}{1} {2:#00}{3}", seconds / 60, "m", seconds % 60, "s"));
        ++seconds;
    }
}
BENCHMARK(CompositeCountdown);

void CompositeCountdownWithFmt(benchmark::State& state) {
    int seconds = 0;
    for (auto _ : state) {
        // 65 seconds gives "1m 05s".
        benchmark::DoNotOptimize(fmt::format("{}{} {:02}{}", seconds / 60, "m", seconds % 60, "s"));
        ++seconds;
    }
}
BENCHMARK(CompositeCountdownWithFmt);

void ParseFloatWithGroups(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ParseNumber<float>(" 1,234.5678 "));
}
BENCHMARK(ParseFloatWithGroups);

void ParseFloatWithFromChars(benchmark::State& state) {
    // No blanks or comma here, unlike the text above: from_chars skips no leading blanks and would
    // stop at the comma, giving 1.
    const std::string text = "1234.5678";
    for (auto _ : state) {
        float value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ParseFloatWithFromChars);

void DateRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        // The result is dereferenced untested, so a changed literal must still parse.
        const auto date = DateTime::Parse("2024-06-15T14:03:09.1234567Z", ZoneRule::RoundTrip);
        benchmark::DoNotOptimize(date->ToString("O"));
    }
}
BENCHMARK(DateRoundTrip);

}  // namespace
}  // namespace engine
