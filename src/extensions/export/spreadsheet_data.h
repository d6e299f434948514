#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/json.h"

namespace pellwick::extensions {

/// One converted sheet: its name, its rows as a JSON array of row objects, and its kept column
/// names followed by "primary_key".
class SpreadSheetData {
public:
    SpreadSheetData(std::string sheetName, engine::JsonValue rows, std::vector<std::string> columns)
        : _sheetName(std::move(sheetName)), _rows(std::move(rows)), _columns(std::move(columns)) {}

    const std::string& sheetName() const { return _sheetName; }
    const engine::JsonValue& rows() const { return _rows; }
    const std::vector<std::string>& columns() const { return _columns; }

private:
    std::string _sheetName;
    engine::JsonValue _rows;
    std::vector<std::string> _columns;
};

/// A data asset and the JSON node it was made from, for the import tooling.
class ScriptableRef {
public:
    ScriptableRef(engine::Ref<engine::Object> scriptable, engine::JsonValue node)
        : _scriptable(std::move(scriptable)), _node(std::move(node)) {}

    const engine::Ref<engine::Object>& scriptable() const { return _scriptable; }
    const engine::JsonValue& node() const { return _node; }

private:
    engine::Ref<engine::Object> _scriptable;
    engine::JsonValue _node;
};

}  // namespace pellwick::extensions
