#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// What a check of the balancing document's tables reads of the document, and how it refuses a
/// cell. The balancing check answers it for the document it checks; the answers live as long as
/// that check.
class BalancingCells {
public:
    virtual ~BalancingCells() = default;

    /// The rows of a table ("section/TABLE"), or null when the document leaves it out.
    virtual const engine::JsonValue* Table(std::string_view name) const = 0;
    /// The texts of a column of a table, as written; empty for a table left out.
    virtual const std::set<std::string>& CachedKeys(std::string_view table,
                                                    std::string_view column) = 0;
    /// Whether the text names a rarity of the gadgets' rarities, in any case.
    virtual bool IsRarity(std::string_view id) const = 0;
    /// Refuses the cell of a 0-based row.
    virtual void Refuse(std::string table, size_t row, std::string column,
                        const engine::JsonValue& value, std::string reason) = 0;
};

/// Checks the cells of `table` that choose what a race is and who races it, beyond the ids that
/// name one row of another table: the modifiers of levels, races and pools of modifiers, read as
/// the game reads each; what a ban list bans; the kind and value of a restriction; a week's
/// level overridden twice; a race made by hand that hides a generated one.
void CheckRaceTable(BalancingCells& cells, const std::string& table, const engine::JsonValue& rows);

/// Whether `CheckRaceTable` reads the column of `table` as naming something, or as the ids that
/// what it checks are found among.
bool RaceTableChecksColumn(std::string_view table, std::string_view column);

}  // namespace game::gamedata
