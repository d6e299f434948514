// The extension library's costs, each beside the plain alternative.
#include <unistd.h>
#include <zip.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/workbook.h"
#include "engine/time/random.h"
#include "extensions/export/excel_to_json.h"
#include "extensions/random/weighted_randomizer.h"

namespace {

using namespace pellwick::extensions;

// Times a weighted random pick and a workbook export, with a baseline for each. The two picks draw
// over the same 1,000 weights with generators of the same seed, so the gap between them is what
// the pool adds. The export and the bare read share one generated file, made by whichever runs
// first before its timed loop begins, so neither figure includes making it.
constexpr int kEntries = 1000;

void WeightedPickOf1000Entries(benchmark::State& state) {
    WeightedRandomizer<int> pool;
    // Weights run from 1 to 7 over and over: 142 full rounds of 28 and a last 1 to 6 total 3997.
    for (int i = 0; i < kEntries; ++i) pool.Add(1 + i % 7, i);
    engine::SubtractiveRandom random(1);
    for (auto _ : state) benchmark::DoNotOptimize(pool.RandomElement(&random));
}
BENCHMARK(WeightedPickOf1000Entries)->Unit(benchmark::kNanosecond);

// The same walk over a plain array of weights, with nothing shared.
void HandLoopPickOf1000Entries(benchmark::State& state) {
    std::vector<double> weights;
    std::vector<int> items;
    for (int i = 0; i < kEntries; ++i) {
        weights.push_back(1 + i % 7);
        items.push_back(i);
    }
    engine::SubtractiveRandom random(1);
    for (auto _ : state) {
        // Summed anew for each pick, so the figure includes this first pass over the weights.
        double sum = 0;
        for (const double weight : weights) sum += weight;
        double dice = random.NextDouble() * static_cast<float>(sum);
        // Stands when rounding in the subtractions leaves the dice at or above the last weight, so
        // that some item is still picked.
        int picked = items.back();
        for (size_t i = 0; i < weights.size(); ++i) {
            // A dice of 4.5 passes the weights 1 and 2, which leaves 1.5; that is under 3, so item
            // 2 is picked.
            if (dice < weights[i]) {
                picked = items[i];
                break;
            }
            dice -= weights[i];
        }
        benchmark::DoNotOptimize(picked);
    }
}
BENCHMARK(HandLoopPickOf1000Entries)->Unit(benchmark::kNanosecond);

/// A workbook of 10,000 rows: an id, a name, a number, a fraction, a nested array and object.
const std::string& LargeWorkbook() {
    // Built on the first call only; the process id in the name keeps two runs at once from writing
    // the same file.
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() /
                          ("qv-bench-" + std::to_string(::getpid()) + ".xlsx");
        std::string sheet = "<worksheet><sheetData>";
        sheet +=
            R"(<row r="1"><c r="A1" t="inlineStr"><is><t>#id</t></is></c>)"
            R"(<c r="B1" t="inlineStr"><is><t>name</t></is></c><c r="C1" t="inlineStr"><is><t>power</t></is></c>)"
            R"(<c r="D1" t="inlineStr"><is><t>speed</t></is></c><c r="E1" t="inlineStr"><is><t>$tags</t></is></c>)"
            R"(<c r="F1" t="inlineStr"><is><t>&amp;stats.hp</t></is></c></row>)";
        // Row 1 is the header, so the data ends at row 10,001. Ids come in pairs: rows 2 and 3
        // both get 1.
        for (int r = 2; r <= 10'001; ++r) {
            const std::string n = std::to_string(r);
            sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(r / 2) +
                     "</v></c>" + "<c r=\"B" + n + "\" t=\"inlineStr\"><is><t>champ " + n +
                     "</t></is></c>" + "<c r=\"C" + n + "\"><v>" + n + "</v></c><c r=\"D" + n +
                     "\"><v>" + n + ".25</v></c>" + "<c r=\"E" + n +
                     "\" t=\"inlineStr\"><is><t>tag" + n + "</t></is></c><c r=\"F" + n +
                     "\"><v>7</v></c></row>";
        }
        sheet += "</sheetData></worksheet>";
        // The sheet is found by its relationship id "a", whose target is relative to xl/, so these
        // names must change together.
        const std::pair<std::string, std::string> parts[] = {
            {"xl/workbook.xml",
             R"(<workbook xmlns:r="r"><sheets><sheet name="Big" r:id="a"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             R"(<Relationships><Relationship Id="a" Type="x/worksheet" Target="big.xml"/></Relationships>)"},
            {"xl/big.xml", sheet},
        };
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto& [name, text] : parts) {
            // With a last argument of 0, libzip neither copies nor frees the text and reads it in
            // zip_close, so `parts` must live until then.
            zip_file_add(archive, name.c_str(),
                         zip_source_buffer(archive, text.data(), text.size(), 0), ZIP_FL_OVERWRITE);
        }
        zip_close(archive);
        return file.string();
    }();
    return path;
}

void ExportWorkbookOf10000Rows(benchmark::State& state) {
    const std::string& path = LargeWorkbook();
    for (auto _ : state) benchmark::DoNotOptimize(ExcelToJson::ExportToJson(path));
}
BENCHMARK(ExportWorkbookOf10000Rows)->Unit(benchmark::kMillisecond);

// Only reading the cells, without building any JSON.
void ReadWorkbookOf10000Rows(benchmark::State& state) {
    const std::string& path = LargeWorkbook();
    for (auto _ : state) benchmark::DoNotOptimize(engine::ReadWorkbook(path));
}
BENCHMARK(ReadWorkbookOf10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
