/*
 * Reads a spreadsheet workbook, a zip archive of XML parts, into sheets of typed cells. The
 * relations are read first because they say which part holds the shared texts, the styles and each
 * sheet; texts and styles come next because cells refer to them only by index. Each sheet then
 * becomes a rectangular grid in which gaps are empty cells. An archive without the main workbook
 * part answers nullopt, while one that cannot be opened or has malformed content throws
 * WorkbookError.
 */
#include "engine/assets/workbook.h"

#include <zip.h>

#include <cmath>
#include <memory>
#include <unordered_map>

#include <pugixml.hpp>

#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"

namespace engine {
namespace {

// zip_discard closes the archive without writing anything back, which is all that a read-only
// archive needs.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

class WorkbookFile {
public:
    explicit WorkbookFile(std::string path) : _path(std::move(path)) {
        int error = 0;
        _archive.reset(zip_open(_path.c_str(), ZIP_RDONLY, &error));
        if (!_archive) {
            // With no archive there is no handle to ask for the reason, so the bare code is turned
            // into a zip_error_t. The message is copied into a string before zip_error_fini, which
            // may free the text it points to.
            zip_error_t details;
            zip_error_init_with_code(&details, error);
            const std::string reason = zip_error_strerror(&details);
            zip_error_fini(&details);
            throw WorkbookError("cannot open the workbook " + _path + ": " + reason);
        }
    }

    bool Has(const std::string& part) const {
        return zip_name_locate(_archive.get(), part.c_str(), 0) >= 0;
    }

    /// Parses a part; an absent part gives an empty document.
    pugi::xml_document Xml(const std::string& part) const {
        pugi::xml_document document;
        const zip_int64_t index = zip_name_locate(_archive.get(), part.c_str(), 0);
        if (index < 0) return document;
        zip_stat_t stat;
        zip_stat_init(&stat);
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            zip_fopen_index(_archive.get(), static_cast<zip_uint64_t>(index), 0), &zip_fclose);
        // The entry's handle and its size are both needed; if either call failed, the part counts
        // as unreadable.
        if (zip_stat_index(_archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !file) {
            throw WorkbookError("cannot read " + part + " in the workbook " + _path);
        }
        std::string bytes(static_cast<size_t>(stat.size), '\0');
        const zip_int64_t read = zip_fread(file.get(), bytes.data(), bytes.size());
        // One comparison covers both failures: a short read gives fewer bytes than the entry's
        // size, and an error gives -1.
        if (read != static_cast<zip_int64_t>(bytes.size())) {
            throw WorkbookError("cannot read " + part + " in the workbook " + _path);
        }
        // load_buffer parses a copy of its own, so `bytes` may go out of scope while the document
        // lives on.
        const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
        if (!result) {
            throw WorkbookError("malformed " + part + " in the workbook " + _path + ": " +
                                result.description());
        }
        return document;
    }

    const std::string& Path() const { return _path; }

private:
    std::string _path;
    Archive _archive;
};

/// The text of a string item: its own <t>, or the runs' <t> joined; phonetic hints left out.
std::string ItemText(const pugi::xml_node& item) {
    // A text split by formatting, such as a run "Hel" followed by a run "lo", comes out as
    // "Hello".
    std::string text;
    for (const pugi::xml_node& node : item.children()) {
        const std::string_view name = node.name();
        if (name == "t") text += node.text().get();
        if (name == "r") text += node.child("t").text().get();
    }
    return text;
}

/// Whether a number format shows a date or a time: the built-in date formats, or a custom code
/// with a date or time letter outside quotes, escapes and brackets.
bool IsDateFormat(int id, const std::string& code) {
    // These ids answer by themselves, whatever the code says. Any other id depends on its code,
    // and without one, as with id 0, it shows no date.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58)) {
        return true;
    }
    if (code.empty()) return false;
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // Each of these makes the next character a literal, a width or a filler, so it is stepped
        // over: in `0\d` the d is plain text and the format stays a number.
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        // Bracketed parts hold colours and conditions, whose letters must not count: the d in
        // `[Red]0` would otherwise make a date of it.
        if (c == '[') ++bracket;
        if (c == ']') --bracket;
        if (bracket > 0) continue;
        if (c == ';') break;  // the positive section decides
        switch (c) {
            case 'd':
            case 'D':
            case 'm':
            case 'M':
            case 'y':
            case 'Y':
            case 'h':
            case 'H':
            case 's':
            case 'S':
                return true;
            default:
                break;
        }
    }
    return false;
}

/// Which cell styles show dates, by style index.
std::vector<bool> DateStyles(const pugi::xml_document& styles) {
    const pugi::xml_node root = styles.child("styleSheet");
    // The custom codes are gathered first, because the styles below name a format only by its id.
    std::unordered_map<int, std::string> codes;
    for (const pugi::xml_node& format : root.child("numFmts").children("numFmt")) {
        codes[format.attribute("numFmtId").as_int()] = format.attribute("formatCode").value();
    }
    std::vector<bool> dates;
    for (const pugi::xml_node& xf : root.child("cellXfs").children("xf")) {
        const int id = xf.attribute("numFmtId").as_int();
        const auto code = codes.find(id);
        // One entry is added for every xf, date or not, since a cell's style number is a position
        // in this list.
        dates.push_back(IsDateFormat(id, code == codes.end() ? std::string() : code->second));
    }
    return dates;
}

/// The zero-based column of a reference such as "AB12", or -1.
int ColumnOf(std::string_view reference) {
    int column = 0;
    size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        // Letters are digits of base 26 running from 1 to 26, with no zero. For "AB12", A gives 1,
        // B gives 1 * 26 + 2 = 28, and taking off 1 answers column 27. The row digits end the
        // loop; a reference that does not start with a capital letter answers -1.
        column = column * 26 + (reference[i] - 'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

// The whole part of a serial counts days and the fraction is the time of day: 61.5 is noon on 1
// March 1900. In the 1904 system day 0 is 1 January 1904, which lies 1462 days after the epoch
// used here.
DateTime FromSerial(double serial, bool base1904) {
    // Day 0 is 30 December 1899, which absorbs the calendar's missing 29 February 1900.
    const double days = serial + (base1904 ? 1462.0 : 0.0);
    const DateTime epoch(1899, 12, 30);
    // Rounded to whole milliseconds, because a fraction such as 1/3 has no exact binary form and
    // could otherwise fall just short of 08:00:00.
    const auto ticks =
        static_cast<int64_t>(std::llround(days * 86'400'000.0)) * kTicksPerMillisecond;
    return DateTime(epoch.Ticks() + ticks);
}

// Turns a relation's target into a name inside the archive, where names have no leading slash.
// "/xl/worksheets/sheet1.xml" only loses its slash, and "worksheets/sheet1.xml" is taken as
// relative to xl/; both give the same part.
std::string ResolveTarget(const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    return "xl/" + target;
}

}  // namespace

std::string WorkbookCell::Text() const {
    switch (kind) {
        case Kind::Empty:
            return {};
        case Kind::Number:
            // "R" writes a number so that reading it back gives the same double; the culture
            // decides how it is punctuated.
            return FormatDouble(number, "R", CurrentCulture());
        case Kind::Text:
        case Kind::Error:
            return text;
        case Kind::Bool:
            return std::string(BoolText(boolean));
        case Kind::Date:
            // The time is written even at midnight, so 5 March 2024 gives "03/05/2024 00:00:00".
            return date.ToString("MM/dd/yyyy HH:mm:ss");
    }
    return {};
}

std::optional<std::vector<WorkbookSheet>> ReadWorkbook(const std::string& path) {
    const WorkbookFile file(path);
    if (!file.Has("xl/workbook.xml")) return std::nullopt;
    const pugi::xml_document workbook = file.Xml("xl/workbook.xml");
    const pugi::xml_document relations = file.Xml("xl/_rels/workbook.xml.rels");
    const pugi::xml_node root = workbook.child("workbook");
    const bool base1904 = root.child("workbookPr").attribute("date1904").as_bool();

    std::unordered_map<std::string, std::string> targets;
    // The usual names serve when no relation names these parts. If the part is absent as well, Xml
    // answers an empty document, which leaves no shared texts or no date styles.
    std::string sharedPart = "xl/sharedStrings.xml";
    std::string stylesPart = "xl/styles.xml";
    for (const pugi::xml_node& relation :
         relations.child("Relationships").children("Relationship")) {
        const std::string type = relation.attribute("Type").value();
        const std::string target = ResolveTarget(relation.attribute("Target").value());
        targets[relation.attribute("Id").value()] = target;
        // Only the end of the type is compared, since it is a long URI whose front part differs
        // between variants of the format.
        if (type.ends_with("/sharedStrings")) sharedPart = target;
        if (type.ends_with("/styles")) stylesPart = target;
    }

    std::vector<std::string> shared;
    const pugi::xml_document strings = file.Xml(sharedPart);
    for (const pugi::xml_node& item : strings.child("sst").children("si"))
        shared.push_back(ItemText(item));
    const std::vector<bool> dateStyles = DateStyles(file.Xml(stylesPart));

    std::vector<WorkbookSheet> sheets;
    for (const pugi::xml_node& entry : root.child("sheets").children("sheet")) {
        WorkbookSheet sheet;
        sheet.name = entry.attribute("name").value();
        std::string relation;
        for (const pugi::xml_attribute& attribute : entry.attributes()) {
            // The attribute is matched by its ending because the namespace prefix is the file's
            // choice, commonly "r:id". The plain `sheetId` has no colon and does not match.
            if (std::string_view(attribute.name()).ends_with(":id")) relation = attribute.value();
        }
        const auto target = targets.find(relation);
        if (target == targets.end()) {
            throw WorkbookError("the sheet " + sheet.name + " of the workbook " + path +
                                " has no part");
        }
        const pugi::xml_document part = file.Xml(target->second);
        size_t width = 0;
        for (const pugi::xml_node& row :
             part.child("worksheet").child("sheetData").children("row")) {
            // A row without a number follows the last one held: after four rows it is row 5.
            const int rowNumber =
                row.attribute("r").as_int(static_cast<int>(sheet.rows.size()) + 1);
            // Checked before the resize and the cast below, which need a number of at least 1; the
            // upper bound is the row limit of the sheet format.
            if (rowNumber < 1 || rowNumber > 1'048'576) {
                throw WorkbookError("bad row number in " + sheet.name + " of the workbook " + path);
            }
            // Only ever grows, so rows may come in any order. Row 5 after row 2 leaves rows 3 and
            // 4 in place as empty ones.
            sheet.rows.resize(std::max(sheet.rows.size(), static_cast<size_t>(rowNumber)));
            std::vector<WorkbookCell>& cells = sheet.rows[static_cast<size_t>(rowNumber - 1)];
            for (const pugi::xml_node& c : row.children("c")) {
                const pugi::xml_attribute reference = c.attribute("r");
                // A cell without a reference goes right after the last cell of its row.
                const int column =
                    reference ? ColumnOf(reference.value()) : static_cast<int>(cells.size());
                if (column < 0 || column >= 16'384) {
                    throw WorkbookError("bad cell reference in " + sheet.name +
                                        " of the workbook " + path);
                }
                if (cells.size() <= static_cast<size_t>(column))
                    cells.resize(static_cast<size_t>(column) + 1);
                WorkbookCell& cell = cells[static_cast<size_t>(column)];
                const std::string_view type = c.attribute("t").value();
                const pugi::xml_node value = c.child("v");
                // Tested before the missing value, because an inline text lies in <is> and has no
                // <v>.
                if (type == "inlineStr") {
                    cell.kind = WorkbookCell::Kind::Text;
                    cell.text = ItemText(c.child("is"));
                } else if (!value) {
                    // A cell that carries only formatting stays Empty, yet its column already
                    // counts towards the width of the row.
                    continue;
                } else if (type == "s") {
                    // An empty <v> reads as the largest number, so it fails the range check
                    // instead of passing as text 0.
                    const auto index = static_cast<size_t>(value.text().as_ullong(~0ull));
                    if (index >= shared.size()) {
                        throw WorkbookError("a cell of " + sheet.name + " in the workbook " + path +
                                            " names a missing shared text");
                    }
                    cell.kind = WorkbookCell::Kind::Text;
                    cell.text = shared[index];
                } else if (type == "str") {
                    cell.kind = WorkbookCell::Kind::Text;
                    cell.text = value.text().get();
                } else if (type == "b") {
                    cell.kind = WorkbookCell::Kind::Bool;
                    cell.boolean = value.text().as_int() != 0;
                } else if (type == "e") {
                    cell.kind = WorkbookCell::Kind::Error;
                    cell.text = value.text().get();
                } else {
                    const auto number = TryParseNumber<double>(value.text().get(), Groups::Refused);
                    if (!number) {
                        throw WorkbookError("a malformed number in " + sheet.name +
                                            " of the workbook " + path);
                    }
                    cell.number = *number;
                    // A cell without a style attribute uses style 0, and a style number beyond the
                    // list means a plain number.
                    const auto style = static_cast<size_t>(c.attribute("s").as_uint());
                    const bool isDate = style < dateStyles.size() && dateStyles[style];
                    cell.kind = isDate ? WorkbookCell::Kind::Date : WorkbookCell::Kind::Number;
                    // The serial stays in `number` too, so a date cell carries both forms.
                    if (isDate) cell.date = FromSerial(cell.number, base1904);
                }
            }
            width = std::max(width, cells.size());
        }
        // Done once the widest row is known. With rows of 2 and 5 cells each row ends up with 5,
        // the skipped ones included, so one column index is valid in every row.
        for (auto& cells : sheet.rows) cells.resize(width);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace engine
