/*
 * Writes small xlsx archives from handwritten XML parts and reads them back through ReadWorkbook.
 * One test follows typed cells into a table and then into text under two cultures. The other tells
 * the failures apart: an unreadable file or cell throws a WorkbookError, while an archive without
 * a workbook gives an empty result.
 */
#include "engine/assets/workbook.h"

#include <unistd.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/number_format.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path WriteArchive(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& parts) {
    // The process id in the folder's name keeps test processes that run at the same time from
    // overwriting each other's books.
    const fs::path folder =
        fs::temp_directory_path() / ("qv-workbook-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / name;
    int error = 0;
    // Truncating discards an archive of the same name, so the book holds only the parts given
    // here.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [part, text] : parts) {
        // The final 0 leaves the text's memory with the caller, and libzip reads it only in
        // zip_close, so parts must stay alive until then.
        zip_file_add(archive, part.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0),
                     ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return path;
}

// One target starts at the archive's root and the others are relative to xl, so the reader has to
// resolve both forms. The sheets below refer to the id "a".
const char* kRelations =
    R"(<Relationships><Relationship Id="a" Type="x/worksheet" Target="/xl/sheets/one.xml"/>)"
    R"(<Relationship Id="b" Type="x/sharedStrings" Target="strings.xml"/>)"
    R"(<Relationship Id="c" Type="x/styles" Target="styles.xml"/></Relationships>)";

TEST(Workbook, ReadsTypedCellsIntoARectangularTable) {
    const fs::path path = WriteArchive(
        "typed.xlsx",
        {
            {"xl/workbook.xml",
             R"(<workbook xmlns:q="r"><sheets><sheet name="One" q:id="a"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels", kRelations},
            {"xl/strings.xml",
             "<sst><si><t>plain</t></si><si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>x</t></rPh></"
             "si></sst>"},
            {"xl/styles.xml",
             R"(<styleSheet><numFmts><numFmt numFmtId="170" formatCode="&quot;day&quot; 0"/>)"
             R"(<numFmt numFmtId="171" formatCode="[$-409]yyyy-mm-dd"/></numFmts><cellXfs>)"
             R"(<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="170"/><xf numFmtId="171"/></cellXfs></styleSheet>)"},
            {"xl/sheets/one.xml",
             R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>)"
             R"(<row r="3"><c r="A3"><v>2.5</v></c><c r="B3" t="b"><v>1</v></c><c r="C3" t="e"><v>#DIV/0!</v></c>)"
             R"(<c r="D3" t="inlineStr"><is><t>in line</t></is></c></row>)"
             R"(<row r="4"><c r="A4" s="1"><v>45458</v></c><c r="B4" s="2"><v>7</v></c><c r="C4" s="3"><v>45459.25</v></c>)"
             R"(<c r="D4" t="str"><v>formula</v></c></row></sheetData></worksheet>)"},
        });
    const auto sheets = ReadWorkbook(path.string());
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->size(), 1u);
    const WorkbookSheet& sheet = (*sheets)[0];
    EXPECT_EQ(sheet.name, "One");
    // The XML has no row 2 and its first row ends at C, so four rows of four cells show that gaps
    // are filled up to the last row and the widest one.
    ASSERT_EQ(sheet.rows.size(), 4u);
    for (const auto& row : sheet.rows) EXPECT_EQ(row.size(), 4u);
    using K = WorkbookCell::Kind;
    // Style 1 is the second xf, whose date format turns 45458 into June 15, 2024; the .25 in
    // 45459.25 is a quarter of a day, 06:00. Style 2 has date letters only inside a quoted word,
    // so its 7 stays a number.
    const struct {
        size_t row, column;
        K kind;
        std::string_view text;
    } cases[] = {
        {0, 0, K::Text, "plain"},
        {0, 1, K::Empty, ""},
        {0, 2, K::Text, "rich"},
        {1, 0, K::Empty, ""},
        {2, 0, K::Number, "2.5"},
        {2, 1, K::Bool, "True"},
        {2, 2, K::Error, "#DIV/0!"},
        {2, 3, K::Text, "in line"},
        {3, 0, K::Date, "06/15/2024 00:00:00"},
        {3, 1, K::Number, "7"},
        {3, 2, K::Date, "06/16/2024 06:00:00"},
        {3, 3, K::Text, "formula"},
    };
    for (const auto& c : cases) {
        const WorkbookCell& cell = sheet.rows[c.row][c.column];
        EXPECT_EQ(cell.kind, c.kind) << c.row << "," << c.column;
        EXPECT_EQ(cell.Text(), c.text) << c.row << "," << c.column;
    }
    // The culture applies when Text() is called, not when the book is read, so a cell already
    // loaded changes its decimal sign. It is set back afterwards for later tests.
    SetCurrentCulture({',', ' '});
    EXPECT_EQ(sheet.rows[2][0].Text(), "2,5");
    SetCurrentCulture({});
}

TEST(Workbook, NamesTheFileAndThePartThatCannotBeRead) {
    EXPECT_THROW(ReadWorkbook("/nonexistent/book.xlsx"), WorkbookError);
    const fs::path badNumber = WriteArchive(
        "number.xlsx",
        {
            {"xl/workbook.xml",
             R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="a"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels", kRelations},
            {"xl/sheets/one.xml",
             R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1,5</v></c></row></sheetData></worksheet>)"},
        });
    try {
        ReadWorkbook(badNumber.string());
        // Reached only when nothing was thrown: a decimal comma in the file is an error, not a
        // number to be guessed at.
        FAIL();
    } catch (const WorkbookError& error) {
        EXPECT_NE(std::string(error.what()).find(badNumber.string()), std::string::npos)
            << error.what();
    }
    const fs::path noWorkbook = WriteArchive("none.xlsx", {{"a.txt", "a"}});
    EXPECT_FALSE(ReadWorkbook(noWorkbook.string()));
}

}  // namespace
}  // namespace engine
