#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "engine/reflect/json.h"
#include "extensions/export/spreadsheet_data.h"

namespace pellwick::extensions {

/// Turns a workbook of balancing tables into JSON, one array of row objects per sheet, for the
/// data tooling. The first row of a sheet names its columns, and markers in the names shape
/// the JSON:
///
///   "#name"        identifies the element at its level; rows with the same id aggregate into
///                  one element, and the id is also written as "primary_key"
///   "$list"        a column whose values make the array "list"
///   "$list.field"  a field of the objects of the array "list" (which may nest markers again)
///   "&obj.field"   a field of the nested object "obj"
///   "~", "£"       a comment: the sheet or column is left out
///
/// A fractional number is written as a JSON text in the invariant culture, and an empty cell
/// adds no field.
class ExcelToJson {
public:
    static constexpr std::string_view ID_PREFIX = "#";
    static constexpr std::string_view ARRAY_PREFIX = "$";
    static constexpr std::string_view MAP_PREFIX = "&";
    static constexpr std::string_view IGNORE_PREFIX = "~";
    static constexpr std::string_view IGNORE_PREFIX_BIS = "£";
    static constexpr char SEPARATOR = '.';
    static constexpr std::string_view IGNORE_REGEX = "^(~|£).*$";

    /// The sheets by name, in workbook order. Throws engine::WorkbookError, naming the file,
    /// when it cannot be opened or read; logs an error and answers nothing when the file holds
    /// no workbook. Either way nothing is half converted.
    static std::optional<engine::OrderedMap<std::string, SpreadSheetData>> ExportToJson(
        const std::string& path);

    /// Removes, from the last field to the first, the fields that are null, empty texts, arrays
    /// empty once cleaned, or objects with no field left once cleaned.
    static void CleanObject(engine::JsonValue& object);
    /// The same for the elements of an array; answers the array.
    static engine::JsonValue& CleanArray(engine::JsonValue& array);
};

}  // namespace pellwick::extensions
