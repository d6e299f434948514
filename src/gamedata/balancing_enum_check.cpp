/*
 * Keeps one program-wide list of declarations, each tying a column of a row type to an
 * enumeration, and refuses the cells whose text names no value of it. A declaration counts only
 * for checks that run after it.
 */
#include "gamedata/balancing_enum_check.h"

#include <vector>

#include "engine/reflect/json.h"
#include "engine/text/unicode.h"

namespace game::gamedata {
namespace {

// Types are held as getters, called only when a check or look-up needs them.
struct DeclaredEnum {
    engine::TypeGetter rowType;
    std::string column;
    engine::TypeGetter enumType;
};

std::vector<DeclaredEnum>& DeclaredEnums() {
    // Built on first use, so a declaration made during another file's static initialisation finds
    // the list ready.
    static std::vector<DeclaredEnum> declared;
    return declared;
}

bool NamesValue(const engine::TypeInfo& enumType, std::string_view text) {
    for (const auto& value : enumType.EnumValues()) {
        if (engine::EqualsIgnoreCase(value.name, text)) return true;
    }
    return false;
}

void CheckColumn(BalancingCells& cells, const std::string& table, const engine::TypeInfo& rowType,
                 const DeclaredEnum& declared, const engine::JsonValue& rows) {
    const engine::FieldInfo* field = rowType.FindField(declared.column);
    // A column that the row type has no field for counts as required.
    const bool optional = field && engine::HasFlag(field->flags, engine::FieldFlags::Optional);
    const engine::TypeInfo& enumType = declared.enumType();
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue& row = rows[index];
        const engine::JsonValue* cell = row.IsObject() ? row.Find(declared.column) : nullptr;
        // Only texts are judged here: a missing cell or one of another kind is passed over. An
        // empty text in a required column goes on to the name look-up.
        if (!cell || !cell->IsString() || (cell->Text().empty() && optional)) continue;
        if (!NamesValue(enumType, cell->Text()))
            cells.Refuse(table, index, declared.column, *cell,
                         "is not one the game knows (a value of " + enumType.Name() + ")");
    }
}

}  // namespace

void DeclareColumnEnum(engine::TypeGetter rowType, std::string_view column,
                       engine::TypeGetter enumType) {
    DeclaredEnums().push_back({rowType, std::string(column), enumType});
}

void CheckEnumColumns(BalancingCells& cells, const std::string& table,
                      const engine::TypeInfo& rowType, const engine::JsonValue& rows) {
    for (const DeclaredEnum& declared : DeclaredEnums()) {
        // Types are matched by the address of their `TypeInfo`. A column declared with two
        // enumerations is checked against each, so its text must name a value of both.
        if (&declared.rowType() == &rowType) CheckColumn(cells, table, rowType, declared, rows);
    }
}

bool EnumCheckReadsColumn(const engine::TypeInfo& rowType, std::string_view column) {
    for (const DeclaredEnum& declared : DeclaredEnums()) {
        if (declared.column == column && &declared.rowType() == &rowType) return true;
    }
    return false;
}

}  // namespace game::gamedata
