#include "gamedata/balancing_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/reflect/json.h"
#include "engine/text/unicode.h"

namespace game::gamedata {
namespace {

struct DeclaredColumn {
    engine::TypeGetter rowType;
    std::string column;
    ColumnMeaning meaning;
};

std::vector<DeclaredColumn>& Declared() {
    static std::vector<DeclaredColumn> declared;
    return declared;
}

bool HasMeaning(const engine::TypeInfo& rowType, std::string_view column, ColumnMeaning meaning) {
    for (const DeclaredColumn& declared : Declared()) {
        if (declared.meaning == meaning && declared.column == column &&
            &declared.rowType() == &rowType)
            return true;
    }
    return false;
}

// Words of a column's name that make it a price, cost, quantity, weight, duration, count or
// decrease: none of these can be below 0 without paying the player or breaking a draw.
constexpr std::string_view NOT_NEGATIVE_WORDS[] = {"PRICE", "COST",   "QUANTITY", "WEIGHT",
                                                   "DURATION", "COUNT", "DECREASE", "SECONDS",
                                                   "HOURS", "DAYS",  "TIMER"};

bool NamesAnAmount(std::string_view column) {
    size_t start = 0;
    while (start <= column.size()) {
        size_t end = column.find('_', start);
        if (end == std::string_view::npos) end = column.size();
        const std::string_view word = column.substr(start, end - start);
        for (std::string_view amount : NOT_NEGATIVE_WORDS) {
            if (word == amount) return true;
        }
        start = end + 1;
    }
    return false;
}

bool IsNumberKind(const engine::TypeInfo& type) {
    const engine::TypeKind kind = type.Kind();
    if (kind == engine::TypeKind::Optional) return IsNumberKind(type.Element());
    return kind == engine::TypeKind::Int || kind == engine::TypeKind::UInt ||
           kind == engine::TypeKind::Float;
}

/// A column whose text names a row of another table; `target` is "section/TABLE". A rarity's
/// level curves are not among them: a rarity whose curve is missing has no steps, and plays on
/// at its starting level.
struct Reference {
    std::string_view table;
    std::string_view column;
    std::string_view target;
    std::string_view targetColumn;
    // A second table whose rows the column may name as well.
    std::string_view orTarget = {};
    std::string_view orTargetColumn = {};
};

constexpr Reference REFERENCES[] = {
    {"game_data/WIN_STREAK", "LIST_ID", "game_data/WIN_STREAK_LIST", "LIST_ID"},
    {"gadgets/GADGETS", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    {"gadgets/GADGET", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    {"game_data/TRAINING_PACKS", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    // A road level races generated opponents of a profile, or players made by hand.
    {"game_data/TROPHY_ROAD_LEVELS", "AI_PROFILE_ID", "game_data/AI_PROFILES", "PROFILE_ID",
     "game_data/AI_HANDMADE", "PROFILE_ID"},
    {"game_data/TROPHY_ROAD_LEVELS", "LEAGUE_ID", "game_data/LEAGUES", "ID"},
    {"game_data/TROPHY_ROAD_LEVELS", "LEADERBOARD_ID", "game_data/LEADERBOARD", "LB_ID"},
    {"game_data/LEADERBOARD_CONTENT", "LB_ID", "game_data/LEADERBOARD", "LB_ID"},
    {"game_data/WHEEL_CONTENT", "WHEEL_ID", "game_data/WHEEL", "ITEM_ID"},
    {"game_data/WHEEL_CONTENT", "REQUIREMENT", "game_data/REQUIREMENTS", "REQUIREMENT_ID"},
    {"game_data/CHEST_CONTENT", "ITEM_ID", "game_data/CHEST", "ITEM_ID"},
    {"game_data/GAUGE_REWARD_CONTENT", "GAUGE_ID", "game_data/GAUGE_REWARD", "GAUGE_ID"},
};

// Every REQUIREMENT_ID of these sections names a row of their requirement tables.
constexpr std::string_view REQUIREMENT_SECTIONS[] = {"game_data", "live_ops"};
constexpr std::string_view REQUIREMENT_TABLES[] = {"game_data/REQUIREMENTS",
                                                   "live_ops/REQUIREMENTS"};

class Checker {
public:
    Checker(const engine::JsonValue& document, const std::vector<BalancingSection>& sections)
        : _document(document), _sections(sections) {}

    std::vector<RefusedCell> Run() {
        for (const BalancingSection& section : _sections) CheckSection(section);
        CheckUpgradeLevels();
        CheckLevelCurves();
        return std::move(_refused);
    }

private:
    const engine::JsonValue* Table(std::string_view name) const {
        const size_t slash = name.find('/');
        const engine::JsonValue* section = _document.Find(name.substr(0, slash));
        const engine::JsonValue* table =
            section && section->IsObject() ? section->Find(name.substr(slash + 1)) : nullptr;
        return table && table->IsArray() ? table : nullptr;
    }

    std::set<std::string> Keys(std::string_view table, std::string_view column) const {
        std::set<std::string> keys;
        if (const engine::JsonValue* rows = Table(table)) {
            for (const engine::JsonValue& row : rows->Items()) {
                const engine::JsonValue* cell = row.IsObject() ? row.Find(column) : nullptr;
                if (cell && cell->IsString()) keys.insert(cell->Text());
            }
        }
        return keys;
    }

    void Refuse(std::string table, size_t row, std::string column, const engine::JsonValue& value,
                std::string reason) {
        std::string text = value.IsNumber() || value.IsString() ? value.Text() : value.Write();
        _refused.push_back(
            {std::move(table), row + 1, std::move(column), std::move(text), std::move(reason)});
    }

    void CheckSection(const BalancingSection& section) {
        const engine::JsonValue* json = _document.Find(section.key);
        if (!json || !json->IsObject() || !section.type) return;
        for (const engine::FieldInfo* field : section.type->Fields()) {
            const engine::TypeInfo& type = field->Type();
            if (type.Kind() != engine::TypeKind::List) continue;
            if (type.Element().Kind() != engine::TypeKind::Record) continue;
            const engine::JsonValue* rows = json->Find(field->name);
            if (!rows || !rows->IsArray()) continue;
            CheckTable(std::string(section.key) + "/" + field->name, type.Element(), *rows);
        }
    }

    void CheckTable(const std::string& table, const engine::TypeInfo& rowType,
                    const engine::JsonValue& rows) {
        const std::string_view section = std::string_view(table).substr(0, table.find('/'));
        bool checksRequirements = false;
        for (std::string_view name : REQUIREMENT_SECTIONS) checksRequirements |= name == section;
        for (std::string_view name : REQUIREMENT_TABLES) checksRequirements &= name != table;
        for (size_t index = 0; index < rows.Size(); ++index) {
            const engine::JsonValue& row = rows[index];
            if (!row.IsObject()) continue;
            for (const auto& [column, value] : row.Members()) {
                const engine::FieldInfo* field = rowType.FindField(column);
                if (field && value.IsNumber() && IsNumberKind(field->Type()))
                    CheckNumber(table, index, rowType, column, value);
            }
            if (checksRequirements) CheckRequirement(table, index, row);
        }
        for (const Reference& reference : REFERENCES) {
            if (reference.table == table) CheckReference(reference, rows);
        }
    }

    void CheckNumber(const std::string& table, size_t row, const engine::TypeInfo& rowType,
                     const std::string& column, const engine::JsonValue& value) {
        const std::optional<double> number = value.AsDouble();
        if (!number || !std::isfinite(*number)) {
            Refuse(table, row, column, value, "is not a finite number");
        } else if (*number < 0 && !HasMeaning(rowType, column, ColumnMeaning::Signed) &&
                   (NamesAnAmount(column) || HasMeaning(rowType, column, ColumnMeaning::Divisor))) {
            Refuse(table, row, column, value, "is below 0");
        } else if (*number <= 0 && HasMeaning(rowType, column, ColumnMeaning::Divisor)) {
            Refuse(table, row, column, value, "divides amounts: it must be above 0");
        }
    }

    void CheckRequirement(const std::string& table, size_t row, const engine::JsonValue& json) {
        const engine::JsonValue* cell = json.Find("REQUIREMENT_ID");
        if (!cell || !cell->IsString() || cell->Text().empty()) return;
        if (!_requirements) {
            _requirements.emplace();
            for (std::string_view name : REQUIREMENT_TABLES)
                _requirements->merge(Keys(name, "REQUIREMENT_ID"));
        }
        if (!_requirements->contains(cell->Text()))
            Refuse(table, row, "REQUIREMENT_ID", *cell, "names no requirement");
    }

    void CheckReference(const Reference& reference, const engine::JsonValue& rows) {
        if (!Table(reference.target)) return;
        std::set<std::string> keys = Keys(reference.target, reference.targetColumn);
        if (!reference.orTarget.empty())
            keys.merge(Keys(reference.orTarget, reference.orTargetColumn));
        for (size_t index = 0; index < rows.Size(); ++index) {
            const engine::JsonValue* cell =
                rows[index].IsObject() ? rows[index].Find(reference.column) : nullptr;
            if (!cell || !cell->IsString() || cell->Text().empty()) continue;
            if (keys.contains(cell->Text())) continue;
            Refuse(std::string(reference.table), index, std::string(reference.column), *cell,
                   "names no row of " + std::string(reference.target));
        }
    }

    // An upgrade row ("upgrade_rare_4") reaches a level that its rarity's steps must hold: above
    // the starting level and at most the starting level plus the number of steps, which is the
    // larger point count of the rarity's two level curves.
    void CheckUpgradeLevels() {
        const engine::JsonValue* rows = Table("game_data/XP_POINTS");
        if (!rows || !Table("gadgets/GADGET_RARITIES")) return;
        for (size_t index = 0; index < rows->Size(); ++index) {
            const engine::JsonValue* cell =
                (*rows)[index].IsObject() ? (*rows)[index].Find("REWARD_ID") : nullptr;
            if (!cell || !cell->IsString()) continue;
            const std::string& id = cell->Text();
            const size_t first = id.find('_');
            const size_t last = id.rfind('_');
            if (id.substr(0, first) != "upgrade" || first == last) continue;
            int32_t level = 0;
            const char* end = id.data() + id.size();
            if (std::from_chars(id.data() + last + 1, end, level).ptr != end) continue;
            const std::string rarity = engine::ToLower(id.substr(first + 1, last - first - 1));
            const auto range = RarityRange(rarity);
            if (!range) {
                Refuse("game_data/XP_POINTS", index, "REWARD_ID", *cell, "names no rarity");
            } else if (range->second > range->first &&  // a rarity without steps holds none
                       (level <= range->first || level > range->second)) {
                Refuse("game_data/XP_POINTS", index, "REWARD_ID", *cell,
                       "reaches a level outside its rarity's range (" +
                           std::to_string(range->first + 1) + " to " +
                           std::to_string(range->second) + ")");
            }
        }
    }

    // The points of a rarity's level curves are what each level step costs in gold and in
    // cards; the curves' table holds signed values (speeds, offsets), these are not.
    void CheckLevelCurves() {
        const engine::JsonValue* rarities = Table("gadgets/GADGET_RARITIES");
        const engine::JsonValue* points = Table("game_curves/GAME_CURVES");
        if (!rarities || !points) return;
        std::set<std::string> levelCurves;
        for (const engine::JsonValue& rarity : rarities->Items()) {
            for (const char* column : {"LEVEL_COST_CURVE_ID", "LEVEL_TOKEN_CURVE_ID"}) {
                const engine::JsonValue* curve = rarity.IsObject() ? rarity.Find(column) : nullptr;
                if (curve && curve->IsString() && !curve->Text().empty())
                    levelCurves.insert(curve->Text());
            }
        }
        for (size_t index = 0; index < points->Size(); ++index) {
            const engine::JsonValue& point = (*points)[index];
            const engine::JsonValue* id = point.IsObject() ? point.Find("CURVE_ID") : nullptr;
            if (!id || !id->IsString() || !levelCurves.contains(id->Text())) continue;
            const engine::JsonValue* y = point.Find("Y_AXIS");
            const std::optional<double> value = y && y->IsNumber() ? y->AsDouble() : std::nullopt;
            if (value && std::isfinite(*value) && *value < 0)
                Refuse("game_curves/GAME_CURVES", index, "Y_AXIS", *y,
                       "is below 0: it is a level step's price of the curve " + id->Text());
        }
    }

    std::optional<std::pair<int32_t, int32_t>> RarityRange(const std::string& rarity) const {
        for (const engine::JsonValue& row : Table("gadgets/GADGET_RARITIES")->Items()) {
            const engine::JsonValue* id = row.IsObject() ? row.Find("RARITY_ID") : nullptr;
            if (!id || !id->IsString() || engine::ToLower(id->Text()) != rarity) continue;
            const engine::JsonValue* start = row.Find("STARTING_LEVEL");
            const int32_t first = start ? int32_t(start->AsInt64().value_or(0)) : 0;
            const int32_t steps = std::max(CurvePoints(row, "LEVEL_COST_CURVE_ID"),
                                           CurvePoints(row, "LEVEL_TOKEN_CURVE_ID"));
            return std::pair{first, first + steps};
        }
        return std::nullopt;
    }

    int32_t CurvePoints(const engine::JsonValue& rarity, std::string_view column) const {
        const engine::JsonValue* curve = rarity.Find(column);
        const engine::JsonValue* points = Table("game_curves/GAME_CURVES");
        if (!curve || !curve->IsString() || !points) return 0;
        int32_t count = 0;
        for (const engine::JsonValue& point : points->Items()) {
            const engine::JsonValue* id = point.IsObject() ? point.Find("CURVE_ID") : nullptr;
            count += id && id->IsString() && id->Text() == curve->Text();
        }
        return count;
    }

    const engine::JsonValue& _document;
    const std::vector<BalancingSection>& _sections;
    std::vector<RefusedCell> _refused;
    std::optional<std::set<std::string>> _requirements;
};

std::string RefusalSummary(const std::vector<RefusedCell>& cells) {
    std::string text = "The balancing document was refused: " + std::to_string(cells.size()) +
                       (cells.size() == 1 ? " cell is wrong" : " cells are wrong");
    if (!cells.empty()) text += ", the first " + cells.front().Text();
    return text;
}

}  // namespace

void DeclareColumn(engine::TypeGetter rowType, std::string_view column, ColumnMeaning meaning) {
    Declared().push_back({rowType, std::string(column), meaning});
}

std::string RefusedCell::Text() const {
    return table + " row " + std::to_string(row) + " column " + column + ": " + value + " " +
           reason;
}

std::vector<RefusedCell> CheckBalancing(const engine::JsonValue& document,
                                        const std::vector<BalancingSection>& sections) {
    return Checker(document, sections).Run();
}

BalancingRefused::BalancingRefused(std::vector<RefusedCell> cells)
    : std::runtime_error(RefusalSummary(cells)), _cells(std::move(cells)) {}

}  // namespace game::gamedata
