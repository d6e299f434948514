// The cost of the data tooling's and the snapshot reader's text work, beside plain alternatives.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/helpers/csv_parser.h"
#include "core/sheets/xml_spreadsheet_utility.h"
#include "engine/text/xml.h"

namespace {

const std::string kLine = "1042,\"Mia, the fast\",312,7,run,swim,climb,fly,0.25,\"a \"\"b\"\"\"";

void SplitASnapshotLine(benchmark::State& state) {
    size_t fields = 0;
    for (auto _ : state) {
        game::CSVParser::ParseLine(kLine,
                                   [&](const std::vector<std::string>& f) { fields += f.size(); });
    }
    benchmark::DoNotOptimize(fields);
}
BENCHMARK(SplitASnapshotLine);

/// The plain alternative: a split at every comma, which reads no quoted field right.
void SplitALineAtEveryComma(benchmark::State& state) {
    size_t fields = 0;
    for (auto _ : state) {
        std::vector<std::string> f;
        size_t at = 0;
        for (size_t comma; (comma = kLine.find(',', at)) != std::string::npos; at = comma + 1)
            f.push_back(kLine.substr(at, comma - at));
        f.push_back(kLine.substr(at));
        fields += f.size();
    }
    benchmark::DoNotOptimize(fields);
}
BENCHMARK(SplitALineAtEveryComma);

/// A sheet of 1000 rows of 8 columns written as a workbook document.
void WriteAThousandRowSheet(benchmark::State& state) {
    engine::JsonValue rows = engine::JsonValue::MakeArray();
    std::vector<std::string> columns{"id", "name", "a", "b", "c", "d", "e", "f"};
    for (int r = 0; r < 1000; ++r) {
        engine::JsonValue row = engine::JsonValue::MakeObject();
        for (const std::string& column : columns) row.Set(column, column + std::to_string(r));
        row.Set("id", r);
        rows.Push(std::move(row));
    }
    game::utils::XmlSpreadsheetUtility::Sheets sheets;
    sheets.emplace("rows", pellwick::extensions::SpreadSheetData("rows", rows, columns));
    size_t length = 0;
    for (auto _ : state) length += game::utils::XmlSpreadsheetUtility::JsonToXml(sheets).size();
    benchmark::DoNotOptimize(length);
    state.SetLabel(std::to_string(game::utils::XmlSpreadsheetUtility::JsonToXml(sheets).size()) +
                   " bytes");
}
BENCHMARK(WriteAThousandRowSheet)->Unit(benchmark::kMillisecond);

}  // namespace
