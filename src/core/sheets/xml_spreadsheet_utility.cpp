/*
 * Converts sheets to an XML workbook and back. Writing goes through XmlSpreadsheetBuilder, whose
 * stack of open tags supplies both the indentation and the closing names, so each AppendTag needs
 * its own CloseTag in reverse order. Reading loads the whole document into a tree, collects
 * worksheets, rows and data elements by name with FindChilds, and pairs cells with header columns
 * by position. Types do not survive the round trip: numbers and booleans come back as texts, and
 * empty values come back as absent keys.
 */
#include "core/sheets/xml_spreadsheet_utility.h"

#include <algorithm>
#include <cctype>

#include "engine/text/number_parse.h"
#include "engine/text/xml.h"

namespace game::utils {
namespace {

using pellwick::extensions::SpreadSheetData;

// A missing field and a JSON null both become an empty text; arrays and objects fall through to
// the end and are stored in the cell as their JSON text.
std::string CellText(const engine::JsonValue* field) {
    if (!field || field->IsNull()) return {};
    if (field->IsString() || field->IsNumber()) return field->Text();
    if (field->IsBool()) return field->AsBool() ? "True" : "False";
    return field->Write();
}

/// Plain decimal notation: digits with an optional sign, point and group separators, but no
/// exponent and none of the words for infinities.
bool IsDecimal(std::string_view text) {
    // Refuses texts such as "1e5" or "inf", which a floating-point parser may accept. The cast
    // matters because std::isalpha is undefined for negative char values, as the bytes of UTF-8
    // letters can be.
    if (std::ranges::any_of(text,
                            [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return false;
    return engine::TryParseNumber<double>(text).has_value();
}

// Appends pointers into the tree of `node`, so the results are valid only while that tree lives
// and is not changed.
void FindInto(const engine::XmlNode& node, std::string_view name,
              std::vector<const engine::XmlNode*>& found) {
    for (const engine::XmlNode& child : node.children) {
        if (child.kind != engine::XmlNode::Kind::Element) continue;
        if (child.name == name) {
            found.push_back(&child);
        } else {
            FindInto(child, name, found);
        }
    }
}

/// The text of the element's first child, or none when it has no child.
const std::string* FirstChildValue(const engine::XmlNode& element) {
    if (element.children.empty()) return nullptr;
    return &element.children.front().value;
}

}  // namespace

void XmlSpreadsheetBuilder::AppendTag(std::string_view name, std::string_view attributes) {
    // Indented before the tag is pushed, so the element sits at its parent's depth plus one;
    // CloseTag pops before indenting and therefore lines up with it.
    stringBuilder += BuildTabulation();
    stringBuilder += '<';
    stringBuilder += name;
    if (!attributes.empty()) {
        stringBuilder += ' ';
        stringBuilder += attributes;
    }
    stringBuilder += ">\n";
    openedTags.emplace_back(name);
}

void XmlSpreadsheetBuilder::PushCell(std::string_view type, std::string_view value) {
    AppendTag(XmlSpreadsheetUtility::CELL);
    // The Data element is written by hand, since AppendTag ends its line after the opening tag and
    // that line break would become part of the cell's text.
    stringBuilder += BuildTabulation();
    stringBuilder += "<Data ss:Type=\"";
    stringBuilder += type;
    stringBuilder += "\">";
    stringBuilder += engine::XmlEscape(value);
    stringBuilder += "</Data>\n";
    CloseTag();
}

void XmlSpreadsheetBuilder::CloseTag() {
    if (openedTags.empty()) return;
    const std::string name = std::move(openedTags.back());
    openedTags.pop_back();
    stringBuilder += BuildTabulation();
    stringBuilder += "</" + name + ">\n";
}

std::string XmlSpreadsheetBuilder::BuildTabulation() const {
    return std::string(openedTags.size(), '\t');
}

std::string XmlSpreadsheetUtility::JsonToXml(const Sheets& sheets) {
    XmlSpreadsheetBuilder builder;
    builder.stringBuilder += HEADER;
    builder.AppendTag(WORKBOOK, WORKBOOK_PARAM);
    builder.stringBuilder += '\n';
    for (const auto& [name, sheet] : sheets) {
        builder.AppendTag(WORKSHEET,
                          std::string(NAME_PARAM) + "=\"" + engine::XmlEscape(name) + "\"");
        builder.AppendTag(TABLE);
        builder.AppendTag(ROW);
        for (const std::string& column : sheet.columns()) builder.PushCell(STRING_PARAM, column);
        builder.CloseTag();
        for (const engine::JsonValue& row : sheet.rows().Items()) {
            builder.AppendTag(ROW);
            for (const std::string& column : sheet.columns()) {
                // A column the row lacks, or a row that is not an object, still yields a cell with
                // empty text. Leaving the cell out would shift the later values one column to the
                // left when the row is read back by position.
                const std::string text = CellText(row.IsObject() ? row.Find(column) : nullptr);
                // The choice rests on the text and not on the JSON type, so the string "42" is
                // written as a Number too.
                builder.PushCell(IsDecimal(text) ? NUMBER_PARAM : STRING_PARAM, text);
            }
            builder.CloseTag();
        }
        // Closes the table, then the worksheet.
        builder.CloseTag();
        builder.CloseTag();
        builder.stringBuilder += '\n';
    }
    builder.CloseTag();
    // A member is not moved implicitly on return, so without std::move the whole text would be
    // copied.
    return std::move(builder.stringBuilder);
}

XmlSpreadsheetUtility::Sheets XmlSpreadsheetUtility::XmlToJson(const std::filesystem::path& path) {
    const std::string file = path.string();
    // Declared outside the try block because the node pointers collected below point into it.
    engine::XmlNode document;
    try {
        document = engine::XmlReader::Load(path);
    } catch (const engine::XmlError& error) {
        throw XmlSpreadsheetError(error.what());
    }
    Sheets sheets;
    for (const engine::XmlNode* worksheet : FindChilds(document, WORKSHEET)) {
        // Takes the value of the first attribute whatever its name, which is where JsonToXml
        // writes ss:Name; a worksheet without attributes gets an empty name.
        const std::string name =
            worksheet->attributes.empty() ? std::string() : worksheet->attributes.front().second;
        if (sheets.contains(name)) {
            throw XmlSpreadsheetError(file + ": two worksheets are named \"" + name + "\"");
        }
        const auto rows = FindChilds(*worksheet, ROW);
        if (rows.empty())
            throw XmlSpreadsheetError(file + ": worksheet \"" + name + "\" has no row");
        std::vector<std::string> columns;
        for (const engine::XmlNode* data : FindChilds(*rows.front(), DATA)) {
            const std::string* value = FirstChildValue(*data);
            if (!value) {
                throw XmlSpreadsheetError(file + ": worksheet \"" + name +
                                          "\" has an empty header cell");
            }
            columns.push_back(*value);
        }
        engine::JsonValue objects = engine::JsonValue::MakeArray();
        // Row 0 is the header, so data starts at 1, and the error below adds 1 to count rows from
        // one: r = 1 is reported as row 2.
        for (size_t r = 1; r < rows.size(); ++r) {
            const auto cells = FindChilds(*rows[r], DATA);
            if (cells.size() > columns.size()) {
                throw XmlSpreadsheetError(file + ": row " + std::to_string(r + 1) +
                                          " of worksheet \"" + name +
                                          "\" has more cells than its header");
            }
            engine::JsonValue object = engine::JsonValue::MakeObject();
            for (size_t i = 0; i < cells.size(); ++i) {
                const std::string* value = FirstChildValue(*cells[i]);
                // Empty cells set no key, and a row shorter than the header simply lacks its last
                // columns.
                if (value && !value->empty()) object.Set(columns[i], engine::JsonValue(*value));
            }
            objects.Push(std::move(object));
        }
        sheets.emplace(name, SpreadSheetData(name, std::move(objects), std::move(columns)));
    }
    return sheets;
}

std::vector<const engine::XmlNode*> XmlSpreadsheetUtility::FindChilds(const engine::XmlNode& node,
                                                                      std::string_view name) {
    std::vector<const engine::XmlNode*> found;
    FindInto(node, name, found);
    return found;
}

}  // namespace game::utils
