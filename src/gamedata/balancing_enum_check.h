#pragma once

#include <string>
#include <string_view>

#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_race_check.h"

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// Declares that the game parses the column `column` of the rows of type `Row` as the name of a
/// value of the enumeration `Enum`, in any case (a live event's page, "SquadEventPage"). The
/// names are read from the enumeration's registration when a document is checked; an empty text
/// passes when the column is optional.
void DeclareColumnEnum(engine::TypeGetter rowType, std::string_view column,
                       engine::TypeGetter enumType);
template <class Row, class Enum>
void DeclareColumnEnum(std::string_view column) {
    DeclareColumnEnum(&engine::TypeOf<Row>, column, &engine::TypeOf<Enum>);
}

/// Checks the cells of `table`, whose rows are of type `rowType`, that its rows declare with
/// `DeclareColumnEnum`.
void CheckEnumColumns(BalancingCells& cells, const std::string& table,
                      const engine::TypeInfo& rowType, const engine::JsonValue& rows);

/// Whether the rows of type `rowType` declare the column with `DeclareColumnEnum`.
bool EnumCheckReadsColumn(const engine::TypeInfo& rowType, std::string_view column);

}  // namespace game::gamedata
