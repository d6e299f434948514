/*
 * Runs the workbook export on a fixture and on small archives built on the spot, and compares the
 * resulting sheets as JSON. The fixture covers sheet selection, column prefixes and grouping by
 * id, while the built files cover input that cannot be read. Unreadable files end in an exception,
 * but an archive without a workbook gives an empty result and a logged error. The last test cleans
 * a JSON value directly.
 */
#include "extensions/export/excel_to_json.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/workbook.h"
#include "engine/base/log.h"
#include "engine/base/project_root.h"

namespace pellwick::extensions {
namespace {

using engine::JsonValue;
namespace fs = std::filesystem;

const std::string kFixture =
    (engine::ProjectRoot() / "tests/extensions/fixtures/balancing.xlsx").string();

// The process id in the folder name keeps test runs going on at the same time from overwriting
// each other's files.
fs::path TempFile(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("qv-excel-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder / name;
}

/// An archive holding the given parts, for workbooks the fixture cannot show.
fs::path WriteArchive(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& parts) {
    const fs::path path = TempFile(name);
    fs::remove(path);
    int error = 0;
    // The checks here are EXPECT and not ASSERT, because ASSERT can only be used in a function
    // returning void.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [part, text] : parts) {
        // The last argument 0 tells libzip not to free the text, and it does not copy it either.
        // The strings in parts must therefore live until zip_close, which is when the data is read
        // and written.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        zip_file_add(archive, part.c_str(), source, ZIP_FL_OVERWRITE);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return path;
}

void ExpectJson(const JsonValue& actual, std::string_view expected) {
    EXPECT_EQ(actual, JsonValue::Parse(expected)) << actual.Write(true);
}

TEST(ExcelToJson, ExportsEverySheetButTheCommentedOnesInWorkbookOrder) {
    const auto sheets = ExcelToJson::ExportToJson(kFixture);
    ASSERT_TRUE(sheets);
    std::vector<std::string> names;
    for (const auto& [name, data] : *sheets) names.push_back(name);
    // Sheets left out as comments do not appear at all, and a sheet with only a header is still
    // exported.
    EXPECT_EQ(names, (std::vector<std::string>{"Champs", "Items", "Plain", "HeaderOnly"}));
}

TEST(ExcelToJson, AggregatesRowsByIdIntoNestedArraysAndObjects) {
    const auto sheets = ExcelToJson::ExportToJson(kFixture);
    ASSERT_TRUE(sheets);
    const SpreadSheetData& champs = sheets->at("Champs");
    // The header keeps its raw names with their prefixes, and "primary_key" is added behind the
    // last column.
    EXPECT_EQ(champs.columns(),
              (std::vector<std::string>{"#id", "name", "$tags", "&stats.hp", "&stats.atk",
                                        "&broken", "speed", "born", "shy", "primary_key"}));
    // The id 0 is aggregated like any other; the row without an id and the comment columns are
    // gone; "&broken" has no field part and is ignored; 2.5 is a text and 9 a number.
    ExpectJson(champs.rows(), R"([
        {"primary_key": 1, "id": 1, "name": "Bolt", "speed": "2.5", "born": "06/15/2024 12:00:00",
         "shy": false, "tags": ["quick", "tiny"], "stats": {"hp": 12, "atk": 3}},
        {"primary_key": 0, "id": 0, "name": "Zero", "speed": 2, "shy": true, "stats": {"hp": 1, "atk": 1}},
        {"primary_key": 2, "id": 2, "name": "Dash", "speed": 4}
    ])");

    // Grouping also works one level down: the entries under id 1 have their own key and get their
    // own "primary_key".
    ExpectJson(sheets->at("Items").rows(), R"([
        {"primary_key": 1, "id": 1, "items": [
            {"primary_key": "k1", "key": "k1", "count": 2},
            {"primary_key": "k2", "key": "k2", "count": 3}]}
    ])");
    // Without an id column nothing is merged, so both rows named "a" stay and no "primary_key" is
    // added.
    ExpectJson(sheets->at("Plain").rows(),
               R"([{"name": "a", "value": 1}, {"name": "a", "value": 2}])");

    const SpreadSheetData& headerOnly = sheets->at("HeaderOnly");
    // No data rows give an empty array rather than null, and the columns are still reported.
    EXPECT_EQ(headerOnly.rows(), JsonValue::MakeArray());
    EXPECT_EQ(headerOnly.columns(), (std::vector<std::string>{"#id", "label", "primary_key"}));
}

TEST(ExcelToJson, AFileThatCannotBeReadGivesAnErrorNamingItAndNoResult) {
    const std::string missing = TempFile("missing.xlsx").string();
    try {
        ExcelToJson::ExportToJson(missing);
        FAIL() << "a missing file was exported";
    } catch (const engine::WorkbookError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }

    const fs::path garbage = TempFile("garbage.xlsx");
    std::ofstream(garbage) << "this is not a workbook";
    EXPECT_THROW(ExcelToJson::ExportToJson(garbage.string()), engine::WorkbookError);

    // The archive and its workbook part are sound, but the sheet's XML breaks off inside a cell
    // tag. The error must name that part, so that the faulty sheet can be found.
    const fs::path broken = WriteArchive(
        "broken.xlsx",
        {
            {"xl/workbook.xml",
             R"(<workbook xmlns:r="r"><sheets><sheet name="A" r:id="rId1"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             R"(<Relationships><Relationship Id="rId1" Target="worksheets/a.xml"/></Relationships>)"},
            {"xl/worksheets/a.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\""},
        });
    try {
        ExcelToJson::ExportToJson(broken.string());
        FAIL() << "a malformed sheet was exported";
    } catch (const engine::WorkbookError& error) {
        EXPECT_NE(std::string(error.what()).find("xl/worksheets/a.xml"), std::string::npos)
            << error.what();
    }

    std::vector<std::string> errors;
    // The sink writes into the local errors by reference, so it has to be removed before that
    // vector goes out of scope.
    const int sink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    const fs::path empty = WriteArchive("empty.xlsx", {{"readme.txt", "no workbook here"}});
    // A readable archive that holds no workbook does not throw: the result is empty and exactly
    // one error is logged.
    EXPECT_FALSE(ExcelToJson::ExportToJson(empty.string()));
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, (std::vector<std::string>{"[ExcelExporter] Failed to process file: " +
                                                empty.string()}));
}

TEST(ExcelToJson, CleaningDropsEmptyValuesFromTheInsideOut) {
    JsonValue value = JsonValue::Parse(R"({
        "keep": 0, "none": null, "blank": "", "list": [null, "", [], {"a": null}],
        "nested": {"inner": {"x": ""}}, "mixed": [1, "", {"b": 2, "c": []}], "flag": false})");
    // Children are cleaned before their parent is judged: {"a": null} becomes empty and is
    // dropped, which leaves "list" empty, so it goes too. The values 0 and false count as content
    // and stay.
    ExcelToJson::CleanObject(value);
    ExpectJson(value, R"({"keep": 0, "mixed": [1, {"b": 2}], "flag": false})");
}

}  // namespace
}  // namespace pellwick::extensions
