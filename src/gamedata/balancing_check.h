#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/type_registry.h"

namespace engine {
class JsonValue;
}

namespace game::gamedata {

/// What a column of a balancing table means when its name does not tell it all: `Signed` lets
/// negative values through (-1 for no limit, a quantity taken away), `Divisor` asks for a value
/// above 0 (something divides by it), `ZeroMeansSomething` lets 0 through a count, duration or
/// rate that must otherwise be above 0 (`INTERVAL_DAYS` 0: runs back to back). `Currency` makes
/// a text column name a currency the game holds, by its name or its resource id, as an event's
/// fee does; an empty text names none. `TemporaryCurrency` makes it name, by its resource id, one
/// of the currencies the game holds for an event's time, as a temporary currency's row does.
/// `Counter` lets it name a currency the game holds or a counter that the inventory keeps by
/// itself, with no currency of its own, as a gauge's fill does (the friends the player referred).
enum class ColumnMeaning : uint8_t {
    Signed,
    Divisor,
    ZeroMeansSomething,
    Currency,
    TemporaryCurrency,
    Counter
};

/// Declares the meaning of a column of the rows of type `Row`, in the row's registration, for
/// the check of the balancing document.
void DeclareColumn(engine::TypeGetter rowType, std::string_view column, ColumnMeaning meaning);
template <class Row>
void DeclareColumn(std::string_view column, ColumnMeaning meaning) {
    DeclareColumn(&engine::TypeOf<Row>, column, meaning);
}

/// Declares the only texts a column of the rows of type `Row` may hold (the kinds that the
/// feature reading it knows); an empty text passes when the column is optional.
void DeclareColumnValues(engine::TypeGetter rowType, std::string_view column,
                         std::vector<std::string> values);
template <class Row>
void DeclareColumnValues(std::string_view column, std::vector<std::string> values) {
    DeclareColumnValues(&engine::TypeOf<Row>, column, std::move(values));
}

/// Declares that a row of type `Row` whose column `kindColumn` holds `kind` reads the name in
/// `column` once with each of `suffixes` appended, never alone: a power grind's gauge
/// "gauge_powergrind" is the gauges "gauge_powergrind_run", "gauge_powergrind_swim" and so on.
void DeclareColumnSuffixes(engine::TypeGetter rowType, std::string_view column,
                           std::string_view kindColumn, std::string kind,
                           std::vector<std::string> suffixes);
template <class Row>
void DeclareColumnSuffixes(std::string_view column, std::string_view kindColumn, std::string kind,
                           std::vector<std::string> suffixes) {
    DeclareColumnSuffixes(&engine::TypeOf<Row>, column, kindColumn, std::move(kind),
                          std::move(suffixes));
}

/// What the check knows of the currencies the game holds, answered by the inventory, which
/// holds them: whether a reward id of the kind "currency" gives one of them, whether a text
/// names one by its name or resource id, whether a resource id is that of a temporary one, and
/// whether a text names a currency or a counter that the inventory keeps by itself. Until the
/// answers are installed, no currency is checked.
struct BalancingCurrencies {
    bool (*givesCurrency)(std::string_view rewardId) = nullptr;
    bool (*namesCurrency)(std::string_view text) = nullptr;
    bool (*namesTemporaryCurrency)(std::string_view resourceId) = nullptr;
    bool (*namesCounter)(std::string_view text) = nullptr;
};

/// Installs the answers on currencies; a second install stops the program.
bool InstallBalancingCurrencies(BalancingCurrencies currencies);
#define QUORVANE_BALANCING_CURRENCIES(gives, names, temporary, counters) \
    static const bool balancingCurrencies_installed =                    \
        ::game::gamedata::InstallBalancingCurrencies({gives, names, temporary, counters})

/// One cell of a balancing table that the check refused, with what was wrong with it.
struct RefusedCell {
    std::string table;   // section and table, "game_data/PRICE_CENTER", or a section alone
    size_t row = 0;      // 1-based, as the table file counts its rows; 0 for a whole table
    std::string column;  // empty for a whole row
    std::string value;   // as written in the document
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
/// it, and answers every refused cell:
/// - every column that the row's type reads is there, unless its field is `Optional` (or a
///   `std::optional`);
/// - a section is a record of tables, a table a list of rows and a row a record, and every cell
///   is of its column's kind (`CellKindFault`): a number, a whole number, a text, a truth value,
///   a list or a record, and null only where the column is optional;
/// - every number is finite;
/// - a price, cost, fee, quantity, weight, duration, count, discount or decrease (a column
///   named with one of those words) is not below 0, unless the row's declaration gives the
///   column the meaning `Signed`; a `Divisor` column is above 0, and so is a count, a number of
///   players, a duration, a timer or a rate unless the row gives it `ZeroMeansSomething`;
/// - a discount is at most 1 (100%); a date lies between 1970 and 9999, and a window of dates
///   ends after it starts; a division promotes at most the players it holds;
/// - an id column names a row that exists (a requirement, a rarity, a pool, a gauge, an offer, a
///   chest, a skin, a list), a resource of a kind that a table lists, or one of the texts its
///   row declares (a price's currency, a mission type, an event type, an emotion); a reward
///   of the kind "currency" and a `Currency` column name a currency the game holds, a
///   `Counter` column one of those or a counter the inventory keeps by itself;
/// - an id is compared as the game reads it (lowercased, with the kind it may leave out, a
///   gadget by its number, among the rows of the live operations' tables that the game merges
///   in, with the suffixes its row declares), and an empty text names none unless the game
///   cannot do without it;
/// - a curve column, and the ADDITIONAL_VALUE of a community's progress requirement, name a
///   curve of the table the game reads it from, of two points at least, and a curve that the
///   game has no value to fall back on for is not left empty;
/// - the id by which the game keeps a row, or finds it for what names it, is given and not used
///   twice in its table;
/// - the level of a gadget upgrade lies within its rarity's range.
/// A section or table the document leaves out is not checked, and a row naming a row of one is
/// refused.
std::vector<RefusedCell> CheckBalancing(const engine::JsonValue& document,
                                        const std::vector<BalancingSection>& sections);

/// Whether `CheckBalancing` reads the column `column` of the table `table` ("section/TABLE") as
/// naming something (a row of a table, a resource, a requirement, a curve, a modifier, a
/// currency or one of the texts its row declares), or as the ids by which the rows that such a
/// column names are found or kept apart.
bool ChecksColumn(std::string_view table, std::string_view column);

class BalancingLoader;

/// The sections of the balancing document that the game reads, with their types: the game
/// data's own, and those that a feature above reads and registers with
/// `QUORVANE_BALANCING_SECTION`.
std::vector<BalancingSection> BalancingSections();

/// Adds a section that a feature reads from the balancing document to those checked; a second
/// registration of a key stops the program.
bool RegisterBalancingSection(const char* key, engine::TypeGetter type);
#define QUORVANE_BALANCING_SECTION(key, Type)   \
    static const bool balancingSection_##Type = \
        ::game::gamedata::RegisterBalancingSection(key, &::engine::TypeOf<Type>)

/// The document the balancing plays with: `document` once it passes `CheckBalancing`, else (its
/// refused cells logged once as errors) the last document that passed in this run, else the
/// shipped one. A feature that reads a section of the document itself reads it from here, so
/// that it plays with the same tables as the rest of the game. Throws `BalancingRefused` when
/// there is none to fall back on.
std::shared_ptr<const engine::JsonValue> CheckedDocument(
    std::shared_ptr<const engine::JsonValue> document);

/// Starts `loader` on `document` once it passes `CheckBalancing`. A document with refused
/// cells logs each as an error and changes nothing: the loader starts instead on the last
/// document that passed in this run, else on the shipped one of the remote settings' asset, so
/// that the game plays on with the balancing it had. A document that passes and whose tables
/// still cannot be built is logged and set aside the same way, and is no fallback for a later
/// refusal. Throws `BalancingRefused` (or `BalancingNotBuilt`) when there is none to fall back on.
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
