/*
 * Checks the conversion of sheets to spreadsheet XML text and back, partly against exact text and
 * partly by round trips. Sheets are built in memory by the helpers or exported from the xlsx
 * fixture, turned into text by JsonToXml, written to disk, and read again by XmlToJson, which
 * takes a path. The files share one folder for the whole process, so the tests keep their file
 * names distinct. The last test leaves files aside and checks the node search on a parsed tree.
 */
#include "core/sheets/xml_spreadsheet_utility.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/project_root.h"
#include "engine/text/xml.h"
#include "extensions/export/excel_to_json.h"

namespace game::utils {
namespace {

using engine::JsonValue;
using pellwick::extensions::SpreadSheetData;
namespace fs = std::filesystem;

// Creates the folder but not the file, which the absent-file check relies on. The process id keeps
// test processes running side by side out of each other's files, and repeated calls are fine
// because create_directories accepts a folder that exists.
fs::path TempFile(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("qv-xml-sheets-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder / name;
}

fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = TempFile(name);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a reader gets the path. Binary mode keeps line ends as they are.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A field left out is absent from the object, not null; several tests depend on that to get empty
// cells.
JsonValue Row(std::initializer_list<std::pair<const char*, JsonValue>> fields) {
    JsonValue row = JsonValue::MakeObject();
    for (const auto& [key, value] : fields) row.Set(key, value);
    return row;
}

// The name serves both as the map key and as the sheet's own name.
XmlSpreadsheetUtility::Sheets OneSheet(const std::string& name, std::vector<std::string> columns,
                                       std::vector<JsonValue> rows) {
    JsonValue array = JsonValue::MakeArray();
    for (JsonValue& row : rows) array.Push(std::move(row));
    XmlSpreadsheetUtility::Sheets sheets;
    sheets.emplace(name, SpreadSheetData(name, std::move(array), std::move(columns)));
    return sheets;
}

TEST(XmlSpreadsheet, WritesAHeaderRowOfTextsThenTypedCells) {
    // The row has no "level" although the column is listed, which produces the empty cell checked
    // below.
    const std::string xml = XmlSpreadsheetUtility::JsonToXml(
        OneSheet("champs", {"id", "name", "level"}, {Row({{"id", 1}, {"name", "a"}})}));
    EXPECT_TRUE(xml.starts_with(XmlSpreadsheetUtility::HEADER));
    EXPECT_NE(xml.find("<Worksheet ss:Name=\"champs\">\n\t\t<Table>\n\t\t\t<Row>\n"
                       "\t\t\t\t<Cell>\n\t\t\t\t\t<Data ss:Type=\"String\">id</Data>\n"
                       "\t\t\t\t</Cell>\n"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Data ss:Type=\"Number\">1</Data>"), std::string::npos);
    EXPECT_NE(xml.find("<Data ss:Type=\"String\">a</Data>"), std::string::npos);
    EXPECT_NE(xml.find("<Data ss:Type=\"String\"></Data>"), std::string::npos)
        << "an absent field is an empty text cell";
    EXPECT_TRUE(xml.ends_with("</Worksheet>\n\n</Workbook>\n")) << xml;
}

TEST(XmlSpreadsheet, AnEmptySetOfSheetsIsThePrologueAndAnEmptyWorkbook) {
    const std::string xml = XmlSpreadsheetUtility::JsonToXml({});
    EXPECT_EQ(xml, std::string(XmlSpreadsheetUtility::HEADER) + "<Workbook " +
                       std::string(XmlSpreadsheetUtility::WORKBOOK_PARAM) + ">\n\n</Workbook>\n");
    // A workbook without sheets reads back as an empty map instead of throwing.
    const auto read = XmlSpreadsheetUtility::XmlToJson(Write("empty.xml", xml));
    EXPECT_TRUE(read.empty());
}

TEST(XmlSpreadsheet, ReadsBackTheSameTextsEscapedOrNotAndNumbersStayTexts) {
    // Holds the characters XML must escape in text; the sheet name below does the same for an
    // attribute value.
    const std::string tricky = "fish & chips <b> \"quoted\"";
    const auto written =
        OneSheet("A&B <sheet>", {"id", "name", "note"},
                 {Row({{"id", 1}, {"name", tricky}, {"note", 2.5}}), Row({{"id", "x"}})});
    const auto read = XmlSpreadsheetUtility::XmlToJson(
        Write("tricky.xml", XmlSpreadsheetUtility::JsonToXml(written)));
    ASSERT_EQ(read.size(), 1u);
    const SpreadSheetData& sheet = read.at("A&B <sheet>");
    EXPECT_EQ(sheet.sheetName(), "A&B <sheet>");
    EXPECT_EQ(sheet.columns(), (std::vector<std::string>{"id", "name", "note"}));
    ASSERT_EQ(sheet.rows().Size(), 2u);
    const JsonValue& first = sheet.rows()[0];
    EXPECT_EQ(*first.Find("id"), JsonValue("1")) << "a number comes back as a text";
    EXPECT_EQ(*first.Find("name"), JsonValue(tricky));
    EXPECT_EQ(*first.Find("note"), JsonValue("2.5"));
    // The writer still emits a cell for a missing field, and the reader drops it, so the field is
    // missing again after the trip.
    EXPECT_EQ(sheet.rows()[1].Find("name"), nullptr) << "an empty cell adds no field";
}

TEST(XmlSpreadsheet, TheBalancingWorkbookSurvivesTheTripThroughXml) {
    const auto exported = pellwick::extensions::ExcelToJson::ExportToJson(
        (engine::ProjectRoot() / "tests/extensions/fixtures/balancing.xlsx").string());
    ASSERT_TRUE(exported.has_value());
    const auto read = XmlSpreadsheetUtility::XmlToJson(
        Write("balancing.xml", XmlSpreadsheetUtility::JsonToXml(*exported)));
    // Equal sizes, together with at() throwing on an unknown name, prove that both maps hold the
    // same sheet names.
    ASSERT_EQ(read.size(), exported->size());
    size_t compared = 0;
    for (const auto& [name, original] : *exported) {
        const SpreadSheetData& back = read.at(name);
        EXPECT_EQ(back.columns(), original.columns()) << name;
        // Must stop the test on a mismatch, because the loop indexes both row arrays with the same
        // r.
        ASSERT_EQ(back.rows().Size(), original.rows().Size()) << name;
        for (size_t r = 0; r < original.rows().Size(); ++r) {
            for (const std::string& column : original.columns()) {
                const JsonValue* before = original.rows()[r].Find(column);
                const JsonValue* after = back.rows()[r].Find(column);
                // Only texts and numbers are compared; fields that are absent or of another kind
                // are skipped.
                if (!before || !(before->IsString() || before->IsNumber())) continue;
                ASSERT_NE(after, nullptr) << name << " row " << r << " " << column;
                // Compares text forms because numbers return as texts: 2.5 comes back as "2.5".
                EXPECT_EQ(after->Text(), before->Text()) << name << " row " << r << " " << column;
                ++compared;
            }
        }
    }
    // Keeps the test from passing without a single comparison, as it would if the export held no
    // sheets or every field were skipped.
    EXPECT_GT(compared, 0u);
}

TEST(XmlSpreadsheet, RefusesDocumentsItCannotTurnIntoSheetsNamingTheFile) {
    const std::string head = std::string(XmlSpreadsheetUtility::HEADER) + "<Workbook>";
    const auto cell = [](const char* text) {
        return std::string("<Cell><Data ss:Type=\"String\">") + text + "</Data></Cell>";
    };
    // In order: a worksheet never closed, a table without a header row, a header cell without
    // text, a row of two cells under the single column "id", and two worksheets both named "a",
    // which one map cannot hold under the same key.
    const std::pair<const char*, std::string> cases[] = {
        {"malformed.xml", head + "<Worksheet ss:Name=\"a\">"},
        {"no_row.xml", head + "<Worksheet ss:Name=\"a\"><Table/></Worksheet></Workbook>"},
        {"empty_header.xml",
         head + "<Worksheet ss:Name=\"a\"><Table><Row><Cell><Data/></Cell></Row></Table>"
                "</Worksheet></Workbook>"},
        {"long_row.xml", head + "<Worksheet ss:Name=\"a\"><Table><Row>" + cell("id") +
                             "</Row><Row>" + cell("1") + cell("2") +
                             "</Row></Table></Worksheet></Workbook>"},
        {"twice.xml", head + "<Worksheet ss:Name=\"a\"><Table><Row>" + cell("id") +
                          "</Row></Table></Worksheet><Worksheet ss:Name=\"a\"><Table><Row>" +
                          cell("id") + "</Row></Table></Worksheet></Workbook>"},
    };
    for (const auto& [name, text] : cases) {
        const fs::path path = Write(name, text);
        try {
            XmlSpreadsheetUtility::XmlToJson(path);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << name << " was read";
        } catch (const XmlSpreadsheetError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    // No test writes this name, so a missing file must raise the same exception type as bad
    // content.
    EXPECT_THROW(XmlSpreadsheetUtility::XmlToJson(TempFile("absent.xml")), XmlSpreadsheetError);
}

// Row 1 matches, so the "inner" row inside it is not reported; T does not match, so the search
// goes into it and finds row 2 before moving on to row 3. Four Row elements thus give three
// results, in document order.
TEST(XmlSpreadsheet, FindsMatchesDepthFirstWithoutLookingInsideThem) {
    const engine::XmlNode root = engine::XmlReader::Parse(
        "<W><Row id=\"1\"><Row id=\"inner\"/></Row><T><Row id=\"2\"/></T><Row id=\"3\"/></W>");
    const auto rows = XmlSpreadsheetUtility::FindChilds(root, "Row");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(*rows[0]->Attribute("id"), "1");
    EXPECT_EQ(*rows[1]->Attribute("id"), "2");
    EXPECT_EQ(*rows[2]->Attribute("id"), "3");
}

}  // namespace
}  // namespace game::utils
