#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/type_registry.h"

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// What a number column of a balancing table means when its name does not tell it all:
/// `Signed` lets negative values through (-1 for no limit, a quantity taken away), `Divisor`
/// asks for a value above 0 (something divides by it).
enum class ColumnMeaning : uint8_t { Signed, Divisor };

/// Declares the meaning of a column of the rows of type `Row`, in the row's registration, for
/// the check of the balancing document.
void DeclareColumn(engine::TypeGetter rowType, std::string_view column, ColumnMeaning meaning);
template <class Row>
void DeclareColumn(std::string_view column, ColumnMeaning meaning) {
    DeclareColumn(&engine::TypeOf<Row>, column, meaning);
}

/// One cell of a balancing table that the check refused, with what was wrong with it.
struct RefusedCell {
    std::string table;  // section and table, "game_data/PRICE_CENTER"
    size_t row = 0;     // 1-based, as the table file counts its rows
    std::string column;
    std::string value;  // as written in the document
    std::string reason;

    /// "game_data/PRICE_CENTER row 7 column HC_PRICE: -1 is below 0".
    std::string Text() const;
};

/// A section of the balancing document and the type its tables are read into.
struct BalancingSection {
    const char* key;
    const engine::TypeInfo* type;
};

/// Checks the tables of a balancing document by what their columns mean, before anything reads
/// it, and answers every refused cell in document order:
/// - every number is finite;
/// - a price, cost, quantity, weight, duration, count or decrease (a column named with one of
///   those words) is not below 0, unless the row's declaration gives the column the meaning
///   `Signed`; a `Divisor` column is above 0;
/// - an id column names a row that exists (a requirement, a rarity, a list, a chest);
/// - the level of a gadget upgrade lies within its rarity's range.
/// A section or table the document leaves out is not checked.
std::vector<RefusedCell> CheckBalancing(const engine::JsonValue& document,
                                        const std::vector<BalancingSection>& sections);

class BalancingLoader;

/// The sections of the balancing document that the game reads, with their types.
std::vector<BalancingSection> BalancingSections();

/// Starts `loader` on `document` once it passes `CheckBalancing`. A document with refused
/// cells logs each as an error and changes nothing: the loader starts instead on the last
/// document that passed in this run, else on the shipped one of the remote settings' asset, so
/// that the game plays on with the balancing it had. Throws `BalancingRefused` when there is
/// none to fall back on.
void StartCheckedOrKeepPrevious(BalancingLoader& loader, const engine::JsonValue& document);

/// A balancing document with refused cells; each was logged as an error before it was thrown.
class BalancingRefused : public std::runtime_error {
public:
    explicit BalancingRefused(std::vector<RefusedCell> cells);

    const std::vector<RefusedCell>& Cells() const { return _cells; }

private:
    std::vector<RefusedCell> _cells;
};

}  // namespace game::gamedata
