#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// The shipped balancing document as the asset check reads it for the sprite names its tables
/// lead screens to, and the faults found so far: each names the table, row and column that
/// holds the bad name.
class TableSprites {
public:
    explicit TableSprites(const engine::JsonValue& document) : _document(document) {}

    /// The rows of `table` in `section`, or null when the document has no such list.
    const engine::JsonValue* Rows(const char* section, const char* table) const;
    /// The text of a row's cell, or an empty text when the cell is missing or not a text.
    static std::string Text(const engine::JsonValue& row, const char* column);

    /// Notes a fault unless a picture holds the sprite `address`, which `value` written at
    /// `where` leads to.
    void Need(const std::string& where, const std::string& value, const std::string& address);
    void Fault(std::string fault) { _faults.push_back(std::move(fault)); }
    std::vector<std::string> TakeFaults() { return std::move(_faults); }

private:
    const engine::JsonValue& _document;
    std::vector<std::string> _faults;
};

/// The sprite checks of the tables that a feature's screens show: the asset check runs them, by
/// name, after the gadgets' tags on the same document. A feature registers its check from its
/// own source while the program starts:
///
///     QUORVANE_TABLE_SPRITES_CHECK("lobby modifiers", &CheckModifierSprites);
///
/// A name registered twice stops the program with an error naming it.
class TableSpriteChecks {
public:
    using Check = void (*)(TableSprites& tables);

    static void Register(std::string_view name, Check check);
    /// Every registered check on `tables`, in the order of their names.
    static void RunAll(TableSprites& tables);
};

#define QUORVANE_TABLE_SPRITES_JOIN2(a, b) a##b
#define QUORVANE_TABLE_SPRITES_JOIN(a, b) QUORVANE_TABLE_SPRITES_JOIN2(a, b)
/// Makes `check` (a function of the `TableSprites`) one of the asset check's table checks.
#define QUORVANE_TABLE_SPRITES_CHECK(name, check)                                               \
    [[maybe_unused]] static const bool QUORVANE_TABLE_SPRITES_JOIN(qvTableSprites_, __LINE__) = \
        (::game::gamedata::TableSpriteChecks::Register(name, check), true)

}  // namespace game::gamedata
