/*
 * Turns a workbook into JSON, sheet by sheet, merging rows that share an id into one nested
 * element. The header row gives the column names, and Level sorts them by their markers into id,
 * array and map columns. ConvertSheet makes a flat object of each row and passes it to
 * AggregateIntoArray, which finds or makes the element; FillNested then returns to the Aggregate
 * functions with a longer prefix for each deeper level. Cleaning out empty values is a separate
 * step that ExportToJson does not run.
 */
#include "extensions/export/excel_to_json.h"

#include <unordered_map>
#include <vector>

#include "engine/assets/workbook.h"
#include "engine/base/log.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"

namespace pellwick::extensions {
namespace {

using engine::JsonValue;
using Columns = std::vector<std::string>;
using Groups = engine::OrderedMap<std::string, Columns>;

// An element with an id stores it twice: under this fixed name and under the field named by its
// own column.
constexpr std::string_view kPrimaryKey = "primary_key";

bool IsComment(std::string_view name) {
    return name.starts_with(ExcelToJson::IGNORE_PREFIX) ||
           name.starts_with(ExcelToJson::IGNORE_PREFIX_BIS);
}

std::string RemoveAll(std::string text, std::string_view part) {
    // An empty part would be found at the same place forever.
    if (part.empty()) return text;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

// Returns at least one part even for an empty text, so callers may take the first without a check.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(ExcelToJson::SEPARATOR); at != std::string_view::npos;
         at = text.find(ExcelToJson::SEPARATOR, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

/// A number, 0 included, reads as true; false is a boolean false or a text that reads as one.
bool ReadsAsFalse(const JsonValue& value) {
    if (value.IsBool()) return !value.AsBool();
    if (value.IsString()) return engine::ParseBool(value.Text()) == std::optional<bool>(false);
    // Null counts as false, and a text that is no boolean as true, so ordinary text ids pass.
    return value.IsNull();
}

/// A field set to no value, or to an empty text, changes nothing.
void SetField(JsonValue& object, const std::string& field, const JsonValue* value) {
    if (!value || value->IsNull()) return;
    if (value->IsString() && value->Text().empty()) return;
    object.Set(field, *value);
}

/// A child array or object of a parent, made only once something goes into it.
class LazyChild {
public:
    LazyChild(JsonValue& parent, std::string name, JsonValue::Type type)
        : _parent(parent), _name(std::move(name)), _type(type) {}

    // A member of another type counts as missing, and Make then sets a new child under that name.
    JsonValue* Find() const {
        JsonValue* found = _parent.Find(_name);
        return found && found->GetType() == _type ? found : nullptr;
    }
    JsonValue& Make() {
        if (JsonValue* found = Find()) return *found;
        return _parent.Set(_name, _type == JsonValue::Type::Array ? JsonValue::MakeArray()
                                                                  : JsonValue::MakeObject());
    }

private:
    // Only the parent and the name are kept, and the child is looked up on each call, so no
    // pointer to it goes stale when the parent gains members. The parent must outlive this object.
    JsonValue& _parent;
    std::string _name;
    JsonValue::Type _type;
};

// The columns of one nesting level, sorted by the markers that follow its prefix. idColumn points
// into the list given to the constructor and is later compared by address, so that list must
// outlive the Level and stay unchanged.
struct Level {
    std::string idMarker, arrayMarker, mapMarker;
    const std::string* idColumn = nullptr;
    Groups arrays, objects;

    Level(const Columns& columns, const std::string& prefix)
        : idMarker(prefix + std::string(ExcelToJson::ID_PREFIX)),
          arrayMarker(prefix + std::string(ExcelToJson::ARRAY_PREFIX)),
          mapMarker(prefix + std::string(ExcelToJson::MAP_PREFIX)) {
        for (const std::string& column : columns) {
            if (column.starts_with(idMarker)) {
                idColumn = &column;
                break;
            }
        }
        // Groups columns by the name after the marker but stores them in full, since the cells of
        // a row are looked up by the full name. A map column needs a second part to name its
        // field; without one it joins no group.
        for (const std::string& column : columns) {
            if (column.starts_with(arrayMarker)) {
                arrays[Split(RemoveAll(column, arrayMarker))[0]].push_back(column);
            } else if (column.starts_with(mapMarker)) {
                const std::vector<std::string> parts = Split(RemoveAll(column, mapMarker));
                if (parts.size() > 1) objects[parts[0]].push_back(column);
            }
        }
    }

    // Call only when idColumn is set.
    std::string IdField() const { return RemoveAll(*idColumn, idMarker); }
    // Does not cover the id column, which callers must test for first.
    bool IsStructured(const std::string& column) const {
        return column.starts_with(arrayMarker) || column.starts_with(mapMarker) ||
               IsComment(column);
    }
};

/// Where the elements of the top-level array stand by id, so that a sheet of many rows does not
/// search the whole array for each.
using IdIndex = std::unordered_map<std::string, size_t>;

// The type goes in front so that ids of different types never share a key, even when they are
// written alike.
std::string IndexKey(const JsonValue& id) {
    return std::to_string(int(id.GetType())) + ":" + id.Write();
}

// Declared ahead because FillNested and the Aggregate functions call each other, going one level
// deeper each round.
void FillNested(JsonValue& target, const JsonValue& row, const Level& level);
void AggregateIntoObject(LazyChild object, const JsonValue& row, const Columns& columns,
                         const std::string& prefix);

// Adds one row to an array. If two rows have id 7, the first makes the element with its plain
// fields and the second adds only its nested groups to it. Without an id column, each row makes a
// new element.
void AggregateIntoArray(LazyChild array, const JsonValue& row, const Columns& columns,
                        const std::string& prefix, IdIndex* index) {
    const Level level(columns, prefix);
    const JsonValue* id = level.idColumn ? row.Find(*level.idColumn) : nullptr;
    // Where the level has an id column, a row without a usable id is skipped along with its nested
    // cells.
    if (level.idColumn && (!id || ReadsAsFalse(*id))) return;
    const std::string idField = level.idColumn ? level.IdField() : std::string();

    JsonValue* target = nullptr;
    if (id && index) {
        const auto found = index->find(IndexKey(*id));
        // Find cannot be null here: an index entry is made only after Make has created the array.
        if (found != index->end()) target = &array.Find()->Items()[found->second];
    } else if (id) {
        if (JsonValue* existing = array.Find()) {
            for (JsonValue& element : existing->Items()) {
                const JsonValue* elementId = element.IsObject() ? element.Find(idField) : nullptr;
                if (elementId && *elementId == *id) {
                    target = &element;
                    break;
                }
            }
        }
    }
    if (!target) {
        JsonValue& elements = array.Make();
        elements.Push(JsonValue::MakeObject());
        // Points into the array's own storage, so it is good only until the next element is pushed
        // to this array.
        target = &elements.Items().back();
        for (const std::string& column : columns) {
            // Compared by address, since idColumn points at an element of this same list.
            if (&column == level.idColumn) {
                SetField(*target, std::string(kPrimaryKey), id);
                SetField(*target, idField, id);
            } else if (!level.IsStructured(column)) {
                const std::string field =
                    prefix.empty() ? column : RemoveAll(RemoveAll(column, prefix), "#");
                SetField(*target, field, row.Find(column));
            }
        }
        if (index && id) {
            // The id is read back from the element because a plain column with the same field name
            // may have replaced it in the loop above.
            if (const JsonValue* stored = target->Find(idField)) {
                index->emplace(IndexKey(*stored), elements.Size() - 1);
            }
        }
    }
    FillNested(*target, row, level);
}

// Adds one row to a single object. Once that object has a usable id, later rows leave its plain
// fields alone and fill only its nested groups. Without an id column, later filled cells overwrite
// earlier ones: "A" then "B" leaves "B", and an empty cell changes nothing.
void AggregateIntoObject(LazyChild object, const JsonValue& row, const Columns& columns,
                         const std::string& prefix) {
    const Level level(columns, prefix);
    const JsonValue* id = level.idColumn ? row.Find(*level.idColumn) : nullptr;
    const std::string idField = level.idColumn ? level.IdField() : std::string();
    if (level.idColumn) {
        if (!id || ReadsAsFalse(*id)) return;
        JsonValue* existing = object.Find();
        const JsonValue* existingId = existing ? existing->Find(idField) : nullptr;
        if (existingId && !ReadsAsFalse(*existingId)) {
            FillNested(*existing, row, level);
            return;
        }
    }
    for (const std::string& column : columns) {
        if (&column == level.idColumn) {
            if (id) {
                object.Make().Set(std::string(kPrimaryKey), *id);
                object.Make().Set(idField, *id);
            }
        } else if (!level.IsStructured(column)) {
            const JsonValue* value = row.Find(column);
            // Checked before the call because Make, evaluated as an argument, would already have
            // created an empty object.
            if (value && !value->IsNull() && !(value->IsString() && value->Text().empty())) {
                SetField(object.Make(), RemoveAll(column, prefix), value);
            }
        }
    }
    // Nested groups go only into an object that exists by now, made by this row or an earlier one.
    if (JsonValue* made = object.Find()) FillNested(*made, row, level);
}

void FillNested(JsonValue& target, const JsonValue& row, const Level& level) {
    for (const auto& [name, columns] : level.arrays) {
        // A column that is just marker and name, with no field after it, makes an array of plain
        // values. Each row then appends its cell, duplicates included: 1, 2, 2 gives [1, 2, 2].
        const std::string plain = level.arrayMarker + name;
        LazyChild array(target, name, JsonValue::Type::Array);
        if (std::find(columns.begin(), columns.end(), plain) != columns.end()) {
            const JsonValue* value = row.Find(plain);
            if (value && !value->IsNull()) array.Make().Push(*value);
        } else {
            // The index covers only the top-level array, so nested arrays are searched element by
            // element.
            AggregateIntoArray(array, row, columns, plain + ExcelToJson::SEPARATOR, nullptr);
        }
    }
    for (const auto& [name, columns] : level.objects) {
        AggregateIntoObject(LazyChild(target, name, JsonValue::Type::Object), row, columns,
                            level.mapMarker + name + ExcelToJson::SEPARATOR);
    }
}

/// The JSON value of a cell, or nothing for an empty one.
std::optional<JsonValue> CellValue(const engine::WorkbookCell& cell) {
    using Kind = engine::WorkbookCell::Kind;
    const std::string text = cell.Text();
    if (text.empty()) return std::nullopt;
    switch (cell.kind) {
        case Kind::Number:
            // Decided by the cell's text, not its value: a number shown as 2.50 becomes a JSON
            // string, one shown as 3 a JSON number.
            if (text.find_first_of(",.") != std::string::npos)
                return JsonValue(engine::ShortestText(cell.number));
            return JsonValue::NumberFromText(engine::ShortestText(cell.number));
        case Kind::Bool:
            return JsonValue(cell.boolean);
        default:
            return JsonValue(text);
    }
}

SpreadSheetData ConvertSheet(const engine::WorkbookSheet& sheet) {
    // Runs in step with columns: kept[k] is the cell position of columns[k]. With a commented
    // second header out of three, it holds 0 and 2.
    std::vector<size_t> kept;
    Columns columns;
    if (!sheet.rows.empty()) {
        const auto& header = sheet.rows[0];
        for (size_t c = 0; c < header.size(); ++c) {
            const std::string name = header[c].Text();
            if (name.empty() || IsComment(name)) continue;
            kept.push_back(c);
            columns.push_back(name);
        }
    }
    if (sheet.rows.empty() || kept.empty())
        return SpreadSheetData(sheet.name, JsonValue::MakeArray(), {});

    // LazyChild needs a parent object, so the rows sit in a temporary one. Setting the array at
    // once means a sheet without usable rows still ends with an empty array.
    JsonValue holder = JsonValue::MakeObject();
    holder.Set("rows", JsonValue::MakeArray());
    IdIndex index;
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        JsonValue row = JsonValue::MakeObject();
        for (size_t k = 0; k < kept.size(); ++k) {
            const auto value = CellValue(sheet.rows[r][kept[k]]);
            if (value) row.Set(columns[k], *value);
        }
        AggregateIntoArray(LazyChild(holder, "rows", JsonValue::Type::Array), row, columns, "",
                           &index);
    }
    // Appended only after the last row, so that it is reported as a column but never read as one
    // from the sheet.
    columns.emplace_back(kPrimaryKey);
    return SpreadSheetData(sheet.name, std::move(*holder.Find("rows")), std::move(columns));
}

// Cleans a container before judging it, so emptiness spreads upwards: in {"a": {"b": ""}} b goes
// first and then a. Numbers and booleans stay, 0 and false included.
bool IsEmptyAfterCleaning(JsonValue& value) {
    switch (value.GetType()) {
        case JsonValue::Type::Null:
            return true;
        case JsonValue::Type::String:
            return value.Text().empty();
        case JsonValue::Type::Array:
            return ExcelToJson::CleanArray(value).Size() == 0;
        case JsonValue::Type::Object:
            ExcelToJson::CleanObject(value);
            return value.Members().empty();
        default:
            return false;
    }
}

}  // namespace

// No value means the workbook could not be read; one whose sheets are all commented out gives an
// empty map instead.
std::optional<engine::OrderedMap<std::string, SpreadSheetData>> ExcelToJson::ExportToJson(
    const std::string& path) {
    const auto sheets = engine::ReadWorkbook(path);
    if (!sheets) {
        engine::Log::Error("[ExcelExporter] Failed to process file: " + path);
        return std::nullopt;
    }
    engine::OrderedMap<std::string, SpreadSheetData> result;
    for (const engine::WorkbookSheet& sheet : *sheets) {
        if (IsComment(sheet.name)) continue;
        result.insert_or_assign(sheet.name, ConvertSheet(sheet));
    }
    return result;
}

void ExcelToJson::CleanObject(JsonValue& object) {
    auto& members = object.Members();
    // Goes from the back so that erasing does not shift members still to be visited; testing
    // before the decrement stops the unsigned index at 0.
    for (size_t i = members.size(); i-- > 0;) {
        if (IsEmptyAfterCleaning(members[i].second))
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Works in place and returns the same array. Later items move up: [1, "", 2] becomes [1, 2], so
// positions noted before cleaning may no longer hold.
JsonValue& ExcelToJson::CleanArray(JsonValue& array) {
    auto& items = array.Items();
    for (size_t i = items.size(); i-- > 0;) {
        if (IsEmptyAfterCleaning(items[i]))
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return array;
}

}  // namespace pellwick::extensions
