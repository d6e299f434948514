#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "extensions/export/spreadsheet_data.h"

namespace engine {
struct XmlNode;
}

namespace game::utils {

/// A workbook document that cannot be read back into sheets; the text names the file.
class XmlSpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes an XML element tree with one tab of indentation per open element.
struct XmlSpreadsheetBuilder {
    std::string stringBuilder;
    std::vector<std::string> openedTags;

    /// Opens an element, with `attributes` written as given after a space when not empty.
    void AppendTag(std::string_view name, std::string_view attributes = {});
    /// One "Cell" holding a "Data" of `type` with `value` (escaped) on a single line.
    void PushCell(std::string_view type, std::string_view value);
    void CloseTag();
    std::string BuildTabulation() const;
};

/// The data tooling's bridge between converted sheets and workbooks in the XML spreadsheet
/// format that office programs open and save. The game itself never calls it.
class XmlSpreadsheetUtility {
public:
    using Sheets = engine::OrderedMap<std::string, pellwick::extensions::SpreadSheetData>;

    static constexpr std::string_view HEADER =
        "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n";
    static constexpr std::string_view WORKBOOK = "Workbook";
    static constexpr std::string_view WORKBOOK_PARAM =
        "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        "\t\t  xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
        "\t\t  xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
        "\t\t  xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        "\t\t  xmlns:html=\"http://www.w3.org/TR/REC-html40\"";
    static constexpr std::string_view WORKSHEET = "Worksheet";
    static constexpr std::string_view TABLE = "Table";
    static constexpr std::string_view ROW = "Row";
    static constexpr std::string_view CELL = "Cell";
    static constexpr std::string_view DATA = "Data";
    static constexpr std::string_view NAME_PARAM = "ss:Name";
    static constexpr std::string_view TYPE_PARAM = "ss:Type";
    static constexpr std::string_view STRING_PARAM = "String";
    static constexpr std::string_view NUMBER_PARAM = "Number";
    static constexpr std::string_view TAB = "\t";

    /// One worksheet per sheet, in map order: a header row of the column names, then one row
    /// per row object, each cell a "Number" when its text reads as a decimal number.
    static std::string JsonToXml(const Sheets& sheets);
    /// The sheets of a document; every value read back is a text. Throws XmlSpreadsheetError,
    /// naming the file, when it is not well-formed, a worksheet has no row, a header cell is
    /// empty, a row has more cells than the header, or two worksheets share a name.
    static Sheets XmlToJson(const std::filesystem::path& path);
    /// The elements named `name` below `node`, depth first in document order; the children of
    /// a match are not searched.
    static std::vector<const engine::XmlNode*> FindChilds(const engine::XmlNode& node,
                                                          std::string_view name);
};

}  // namespace game::utils
