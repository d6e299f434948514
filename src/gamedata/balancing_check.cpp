#include "gamedata/balancing_check.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/reflect/json.h"
#include "engine/text/unicode.h"
#include "gamedata/balancing_biome_check.h"
#include "gamedata/balancing_cell_kinds.h"
#include "gamedata/balancing_curve_columns.h"
#include "gamedata/balancing_enum_check.h"
#include "gamedata/balancing_key_check.h"
#include "gamedata/balancing_level_check.h"
#include "gamedata/balancing_name_check.h"
#include "gamedata/balancing_race_check.h"
#include "gamedata/balancing_references.h"
#include "gamedata/live_ops.h"
#include "gamedata/tables/xp_tables.h"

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

struct DeclaredValues {
    engine::TypeGetter rowType;
    std::string column;
    std::vector<std::string> values;
};

std::vector<DeclaredValues>& DeclaredTexts() {
    static std::vector<DeclaredValues> declared;
    return declared;
}

BalancingCurrencies& Currencies() {
    static BalancingCurrencies currencies;
    return currencies;
}

// The kind of the resource ids that name a currency of their own ("currency_softcurrency").
constexpr std::string_view CURRENCY_PREFIX = "currency_";

const std::vector<std::string>* ValuesOf(const engine::TypeInfo& rowType, std::string_view column) {
    for (const DeclaredValues& declared : DeclaredTexts()) {
        if (declared.column == column && &declared.rowType() == &rowType) return &declared.values;
    }
    return nullptr;
}

bool HasMeaning(const engine::TypeInfo& rowType, std::string_view column, ColumnMeaning meaning) {
    for (const DeclaredColumn& declared : Declared()) {
        if (declared.meaning == meaning && declared.column == column &&
            &declared.rowType() == &rowType)
            return true;
    }
    return false;
}

// Words of a column's name that make it a price, cost, fee, quantity, weight, duration, count,
// discount or decrease: none of these can be below 0 without paying the player or breaking a
// draw.
constexpr std::string_view NOT_NEGATIVE_WORDS[] = {
    "PRICE",   "COST",  "FEE",  "QUANTITY", "WEIGHT",  "DURATION", "COUNT",   "DECREASE",
    "SECONDS", "HOURS", "DAYS", "TIMER",    "PLAYERS", "RATE",     "DISCOUNT"};

// Words of a column's name that make it a count, a number of players, a duration, a timer or a
// rate: at 0 a mission is done for nothing, a race has no one to race or a rate converts
// nothing, so these are above 0 unless the row says what 0 means.
constexpr std::string_view POSITIVE_WORDS[] = {"COUNT", "PLAYERS", "DURATION", "TIMER", "RATE"};

// A ratio of players is a share, which may be none.
constexpr std::string_view RATIO_WORDS[] = {"RATIO"};

template <size_t N>
bool HasWord(std::string_view column, const std::string_view (&words)[N]) {
    size_t start = 0;
    while (start <= column.size()) {
        size_t end = column.find('_', start);
        if (end == std::string_view::npos) end = column.size();
        const std::string_view word = column.substr(start, end - start);
        for (std::string_view listed : words) {
            if (word == listed) return true;
        }
        start = end + 1;
    }
    return false;
}

bool NamesAnAmount(std::string_view column) { return HasWord(column, NOT_NEGATIVE_WORDS); }

bool IsDiscount(std::string_view column) {
    return column == "DISCOUNT" || column.ends_with("_DISCOUNT");
}

bool IsDate(std::string_view column) { return column.ends_with("_DATE"); }

// The dates of the tables are seconds since 1970; the calendar ends with 9999.
constexpr double LAST_DATE = 253402300799.0;

bool IsOptionalField(const engine::FieldInfo& field) {
    return engine::HasFlag(field.flags, engine::FieldFlags::Optional) ||
           field.Type().Kind() == engine::TypeKind::Optional;
}

bool IsNumberKind(const engine::TypeInfo& type) {
    const engine::TypeKind kind = type.Kind();
    if (kind == engine::TypeKind::Optional) return IsNumberKind(type.Element());
    return kind == engine::TypeKind::Int || kind == engine::TypeKind::UInt ||
           kind == engine::TypeKind::Float;
}

// A column that names a resource: its id's kind, the text before its first "_", says which
// table lists it. A kind that no table lists (a currency, a counter) is not checked here.
struct ResourceKindTable {
    std::string_view prefix;  // "chest_"
    std::string_view table;
    std::string_view column;
    // The id read without its kind ("pool_pool_gems" names the pool "pool_gems").
    bool withoutPrefix = false;
    // "gadget_rare": a draw of the rarity's kind.
    bool orRarity = false;
};

constexpr ResourceKindTable RESOURCE_KINDS[] = {
    {"chest_", "game_data/CHEST", "ITEM_ID"},
    {"trainingpack_", "game_data/CHEST", "ITEM_ID"},
    {"skin_", "skins/SKIN", "SKIN_ID"},
    {"emoji_", "game_data/EMOJI", "ITEM_ID", false, true},
    {"gadget_", "gadgets/GADGETS", "GADGET_ID", false, true},
    {"newgadget_", "gadgets/GADGETS", "GADGET_ID", false, true},
    {"pool_", "game_data/LOOT_POOLS", "POOL_ID", true},
    {"lb_", "game_data/LEADERBOARD", "LB_ID"},
    {"wheel_", "game_data/WHEEL", "ITEM_ID"},
    {"coachicon_", "game_data/COACH_ICON", "ITEM_ID"},
};

// A column that names a resource the player is given or holds. `readOtherwise` answers the texts
// that its table reads as naming something else than one resource.
struct ResourceColumn {
    std::string_view table;
    std::string_view column;
    bool (*readOtherwise)(const std::string& text) = nullptr;
};

// The live operations hold tables of the game data's kinds, merged into them: theirs are read
// alike.
constexpr ResourceColumn RESOURCE_COLUMNS[] = {
    {"game_data/SHOP", "REWARD_ID"},
    {"game_data/LOOT_POOLS", "REWARD_ID"},
    {"game_data/SO_CONTENT", "REWARD_ID"},
    {"game_data/SO_SHARED", "REWARD_ID"},
    {"game_data/WHEEL_CONTENT", "REWARD_ID"},
    {"game_data/LEADERBOARD_CONTENT", "REWARD_ID"},
    {"game_data/XP_LEVELS", "REWARD_ID"},
    {"game_data/EXTRA_REWARDS", "REWARD_ID"},
    {"game_data/DAILY_GIFT", "REWARD_ID"},
    {"game_data/GAUGE_REWARD_CONTENT", "RESOURCE_ID"},
    {"game_data/EVENTS_LEVELS", "REWARD_ID"},
    {"game_data/DAILY_LEVELS", "REWARD_ID"},
    {"game_data/ENDLESS_ISLANDS_LEVELS", "REWARD_ID"},
    {"game_data/ENDLESS_CYCLE_REWARDS", "REWARD_ID"},
    {"game_data/LEVEL_ROTATION_OVERRIDES", "REWARD_ID"},
    {"game_data/TROPHY_ROAD_LEVELS", "REWARD_ID"},
    {"game_data/MISSION_REWARD_LIST", "FREE_REWARD_ID"},
    {"game_data/MISSION_REWARD_LIST", "PREMIUM_REWARD_ID"},
    {"hall_of_fame/FRAMES", "REWARD_ID"},
    {"hall_of_fame/FRAME_ITEMS", "REVEAL_REWARD_ID"},
    // What an event's own currency turns into once the event ends.
    {"live_ops/TEMPORARY_CURRENCIES", "CONVERSION_ITEM_ID"},
    // The collectible a frame of the hall of fame shows, a line of a chest's information panel,
    // and the resource a redirection tells where to find.
    {"hall_of_fame/FRAME_ITEMS", "ITEM_ID"},
    {"game_data/CHEST_INFO_CONTENT", "ITEM_ID"},
    {"game_data/REDIRECTIONS", "RESOURCE_ID"},
    // What the price centre prices, and whose start value it gives the player.
    {"game_data/PRICE_CENTER", "RESOURCE_ID"},
    // The resource whose quantity the player holds an opponent's power is drawn from.
    {"game_data/AI_PROFILES", "POWER_RESOURCE_ID"},
    // The item that XP points are counted for, unless the row counts them for more.
    {"game_data/XP_POINTS", "REWARD_ID", &XpConfig::CountsForMoreThanAnItem},
};

// The columns of those whose id must be of a kind that a table lists: a frame's collectible of
// any other kind is never owned, and its silhouette never revealed.
constexpr std::pair<std::string_view, std::string_view> LISTED_KIND_COLUMNS[] = {
    {"hall_of_fame/FRAME_ITEMS", "ITEM_ID"},
};

// The columns besides REQUIREMENT_ID that name a requirement. The availability pools name, in
// DEFAULT_POOL, EVENT_POOL and OFFER_POOL, the requirement under which a collectible comes new
// from the game's own sources, from events and from offers.
constexpr std::string_view REQUIREMENT_COLUMNS[] = {
    "REQUIREMENT_ID",      "REQUIREMENT",
    "REQUIREMENTS",        "REQUIREMENT_START",
    "AI_REQUIREMENT",      "TROPHY_ROAD_RECOMMENDED_REQUIREMENT",
    "HIDE_REQUIREMENT_ID", "DOWNLOAD_REQUIREMENT_ID",
    "SHOW_REQUIREMENT",    "SHOW_REQUIREMENTS",
    "DEFAULT_POOL",        "EVENT_POOL",
    "OFFER_POOL"};

// Every requirement column of these sections names a row of their requirement tables.
constexpr std::string_view REQUIREMENT_SECTIONS[] = {"game_data", "live_ops", "hall_of_fame",
                                                     "skins", "gadgets"};
// The requirements' factory reads the news' requirements after the game data's.
constexpr std::string_view REQUIREMENT_TABLES[] = {"game_data/REQUIREMENTS",
                                                   "live_ops/REQUIREMENTS", "news/REQUIREMENTS"};

// The requirement of a community's progress, and the curves that it reads the progress from.
constexpr std::string_view COMMUNITY_PROGRESSION = "Community Progression";
constexpr std::string_view COMMUNITY_CURVES = "live_ops/LONG_GAME_CURVES";

constexpr const char* NO_CURRENCY = "names no currency the game holds";

// A table the document leaves out reads as empty: what names one of its rows names nothing.
constexpr const char* LEFT_OUT = ", which the document leaves out";

constexpr std::string_view SECTION_SHAPE = "a section is a record of tables";
constexpr std::string_view TABLE_SHAPE = "a table is a list of rows";
constexpr std::string_view ROW_SHAPE = "a row is a record of cells";

constexpr std::string_view LIVE_OPS = "live_ops/";

// Whether `table` is the game data's table `listed`, or the live operations' of its name.
bool IsTableOrLiveOpsCopy(std::string_view listed, std::string_view table) {
    return listed == table || (table.starts_with(LIVE_OPS) && LiveOpsCopy(listed) == table);
}

class Checker : public BalancingCells {
public:
    Checker(const engine::JsonValue& document, const std::vector<BalancingSection>& sections)
        : _document(document), _sections(sections) {}

    std::vector<RefusedCell> Run() {
        for (const BalancingSection& section : _sections) CheckSection(section);
        for (RefusedCell& cell : CheckRarityLevels(_document)) _refused.push_back(std::move(cell));
        return std::move(_refused);
    }

private:
    const engine::JsonValue* Table(std::string_view name) const override {
        return BalancingTable(_document, name);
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
                std::string reason) override {
        std::string text = value.IsNumber() || value.IsString() ? value.Text() : value.Write();
        RefuseText(std::move(table), row, std::move(column), std::move(text), std::move(reason));
    }

    void RefuseText(std::string table, size_t row, std::string column, std::string value,
                    std::string reason) {
        _refused.push_back(
            {std::move(table), row + 1, std::move(column), std::move(value), std::move(reason)});
    }

    // The record reader stops at a section that is not a record of tables, a table that is not
    // a list of rows and a row that is not a record; null reads as none.
    void RefuseShape(std::string place, std::optional<size_t> row, const engine::JsonValue& value,
                     std::string_view holds) {
        _refused.push_back({std::move(place), row ? *row + 1 : 0, "", value.Write(),
                            "is " + std::string(KindOf(value)) + ": " + std::string(holds)});
    }

    void CheckSection(const BalancingSection& section) {
        const engine::JsonValue* json = _document.Find(section.key);
        if (!json || json->IsNull() || !section.type) return;
        if (!json->IsObject()) return RefuseShape(section.key, {}, *json, SECTION_SHAPE);
        for (const engine::FieldInfo* field : section.type->Fields()) {
            const engine::TypeInfo& type = field->Type();
            if (type.Kind() != engine::TypeKind::List) continue;
            if (type.Element().Kind() != engine::TypeKind::Record) continue;
            const engine::JsonValue* rows = json->Find(field->name);
            if (!rows || rows->IsNull()) continue;
            const std::string table = std::string(section.key) + "/" + field->name;
            if (!rows->IsArray()) {
                RefuseShape(table, {}, *rows, TABLE_SHAPE);
                continue;
            }
            CheckTable(table, type.Element(), *rows);
        }
    }

    void CheckTable(const std::string& table, const engine::TypeInfo& rowType,
                    const engine::JsonValue& rows) {
        const std::string_view section = std::string_view(table).substr(0, table.find('/'));
        bool checksRequirements = false;
        for (std::string_view name : REQUIREMENT_SECTIONS) checksRequirements |= name == section;
        bool readsRequirements = false;
        for (std::string_view name : REQUIREMENT_TABLES) readsRequirements |= name == table;
        checksRequirements &= !readsRequirements;
        for (size_t index = 0; index < rows.Size(); ++index) {
            const engine::JsonValue& row = rows[index];
            if (!row.IsObject()) {
                RefuseShape(table, index, row, ROW_SHAPE);
                continue;
            }
            CheckColumnsPresent(table, index, rowType, row);
            for (const auto& [column, value] : row.Members()) {
                const engine::FieldInfo* field = rowType.FindField(column);
                if (!field) continue;
                if (const std::optional<std::string> fault = CellKindFault(*field, value)) {
                    RefuseText(table, index, column, value.Write(), *fault);
                    continue;
                }
                if (value.IsNumber() && IsNumberKind(field->Type()))
                    CheckNumber(table, index, rowType, column, value);
                if (value.IsString()) {
                    CheckDeclaredText(table, index, rowType, *field, value);
                    CheckCurrencyName(table, index, rowType, column, value);
                    CheckCurve(table, index, column, value);
                }
            }
            CheckDateWindow(table, index, row);
            CheckPromotion(table, index, row);
            if (checksRequirements) CheckRequirements(table, index, row);
            if (readsRequirements) CheckCommunityCurve(table, index, row);
        }
        for (const Reference& reference : REFERENCES) {
            if (reference.table == table || MergedCopy(reference.table) == table)
                CheckReference(reference, table, rows);
        }
        for (const ResourceColumn& resources : RESOURCE_COLUMNS) {
            if (IsTableOrLiveOpsCopy(resources.table, table))
                CheckResources(table, resources, rows);
        }
        CheckOwnIds(*this, table, rows);
        CheckRaceTable(*this, table, rows);
        CheckNamedRows(*this, table, rowType, rows);
        CheckBiomes(*this, table, rows);
        CheckEnumColumns(*this, table, rowType, rows);
    }

    // The record reader leaves a column that is not there at its default, which reads as 0 or
    // an empty text: a price of nothing, a count done at once. A row leaves out only the columns
    // its type marks optional, and never the id the game finds it by.
    void CheckColumnsPresent(const std::string& table, size_t row, const engine::TypeInfo& rowType,
                             const engine::JsonValue& json) {
        for (const engine::FieldInfo* field : rowType.Fields()) {
            if (json.Find(field->name)) continue;
            if (IsOptionalField(*field) && !OwnIdMustBeGiven(table, field->name)) continue;
            RefuseText(table, row, field->name, "", "is missing: the row must give it");
        }
    }

    void CheckNumber(const std::string& table, size_t row, const engine::TypeInfo& rowType,
                     const std::string& column, const engine::JsonValue& value) {
        const std::optional<double> number = value.AsDouble();
        const bool isSigned = HasMeaning(rowType, column, ColumnMeaning::Signed);
        const bool isDivisor = HasMeaning(rowType, column, ColumnMeaning::Divisor);
        if (!number || !std::isfinite(*number)) {
            Refuse(table, row, column, value, "is not a finite number");
        } else if (*number < 0 && !isSigned && (NamesAnAmount(column) || isDivisor)) {
            Refuse(table, row, column, value, "is below 0");
        } else if (*number <= 0 && isDivisor) {
            Refuse(table, row, column, value, "divides amounts: it must be above 0");
        } else if (*number == 0 && !isSigned && HasWord(column, POSITIVE_WORDS) &&
                   !HasWord(column, RATIO_WORDS) &&
                   !HasMeaning(rowType, column, ColumnMeaning::ZeroMeansSomething)) {
            Refuse(table, row, column, value, "must be above 0");
        } else if (IsDiscount(column) && *number > 1) {
            Refuse(table, row, column, value, "is a discount over 100% (1 is the whole price)");
        } else if (IsDate(column) && (*number < 0 || *number > LAST_DATE)) {
            Refuse(table, row, column, value, "is not a date between 1970 and 9999");
        }
    }

    // A kind the feature reading the column knows, as its row declares them.
    void CheckDeclaredText(const std::string& table, size_t row, const engine::TypeInfo& rowType,
                           const engine::FieldInfo& field, const engine::JsonValue& value) {
        const std::vector<std::string>* values = ValuesOf(rowType, field.name);
        if (!values) return;
        const std::string& text = value.Text();
        if (text.empty() && IsOptionalField(field)) return;
        if (std::find(values->begin(), values->end(), text) != values->end()) return;
        std::string known;
        for (const std::string& listed : *values) known += (known.empty() ? "" : ", ") + listed;
        Refuse(table, row, field.name, value, "is not one the game knows (" + known + ")");
    }

    // A fee charged in a currency that the game does not hold can never be paid; a temporary
    // currency's row that names no temporary currency is skipped, and its event's currency
    // never converts; a gauge filled by nothing the game counts never fills.
    void CheckCurrencyName(const std::string& table, size_t row, const engine::TypeInfo& rowType,
                           const std::string& column, const engine::JsonValue& value) {
        if (value.Text().empty()) return;
        const auto names = Currencies().namesCurrency;
        if (names && HasMeaning(rowType, column, ColumnMeaning::Currency) && !names(value.Text()))
            Refuse(table, row, column, value, NO_CURRENCY);
        const auto temporary = Currencies().namesTemporaryCurrency;
        if (temporary && HasMeaning(rowType, column, ColumnMeaning::TemporaryCurrency) &&
            !temporary(value.Text()))
            Refuse(table, row, column, value, "names no temporary currency the game holds");
        const auto counters = Currencies().namesCounter;
        if (counters && HasMeaning(rowType, column, ColumnMeaning::Counter) &&
            !counters(value.Text()))
            Refuse(table, row, column, value, "names no currency or counter the game holds");
    }

    void CheckCurve(const std::string& table, size_t row, const std::string& column,
                    const engine::JsonValue& value) {
        const std::optional<CurveColumn> curve = CurveColumnOf(table, column);
        if (!curve) return;
        if (value.Text().empty()) {
            if (curve->required)
                Refuse(table, row, column, value,
                       "is empty: the game reads its values from this curve");
        } else {
            CheckCurveNamed(table, row, column, value, curve->curves);
        }
    }

    // The game reads a curve's value between two of its points: a curve it cannot find, or one
    // of a single point, reads as 0, with an error that names neither the table nor the row.
    void CheckCurveNamed(const std::string& table, size_t row, const std::string& column,
                         const engine::JsonValue& value, std::string_view curves) {
        if (!Table(curves)) {
            Refuse(table, row, column, value, "names a curve of " + std::string(curves) + LEFT_OUT);
            return;
        }
        if (!CachedKeys(curves, "CURVE_ID").contains(value.Text())) {
            Refuse(table, row, column, value, "names no curve of " + std::string(curves));
            return;
        }
        size_t points = 0;
        for (const engine::JsonValue& point : Table(curves)->Items()) {
            const engine::JsonValue* id = point.IsObject() ? point.Find("CURVE_ID") : nullptr;
            points += id && id->IsString() && id->Text() == value.Text();
        }
        if (points < 2)
            Refuse(table, row, column, value,
                   "names a curve of " + std::string(curves) + " with " + std::to_string(points) +
                       " point: a curve is read between two points at least");
    }

    // A community's progress is read from the live operations' long curve that the requirement's
    // ADDITIONAL_VALUE names, as written.
    void CheckCommunityCurve(const std::string& table, size_t row, const engine::JsonValue& json) {
        const engine::JsonValue* kind = json.Find("REQUIREMENT_TYPE");
        const engine::JsonValue* curve = json.Find("ADDITIONAL_VALUE");
        if (!kind || !kind->IsString() || kind->Text() != COMMUNITY_PROGRESSION) return;
        if (!curve || !curve->IsString()) return;
        if (curve->Text().empty())
            Refuse(table, row, "ADDITIONAL_VALUE", *curve,
                   "is empty: a community's progress is read from the curve it names");
        else
            CheckCurveNamed(table, row, "ADDITIONAL_VALUE", *curve, COMMUNITY_CURVES);
    }

    void CheckDateWindow(const std::string& table, size_t row, const engine::JsonValue& json) {
        const engine::JsonValue* start = json.Find("START_DATE");
        const engine::JsonValue* end = json.Find("END_DATE");
        if (!start || !end || !start->IsNumber() || !end->IsNumber()) return;
        const std::optional<double> from = start->AsDouble();
        const std::optional<double> to = end->AsDouble();
        if (from && to && *to <= *from)
            Refuse(table, row, "END_DATE", *end,
                   "does not come after the window's START_DATE " + start->Text());
    }

    void CheckPromotion(const std::string& table, size_t row, const engine::JsonValue& json) {
        const engine::JsonValue* total = json.Find("TOTAL_PLAYERS");
        const engine::JsonValue* promoted = json.Find("PROMOTED_PLAYERS");
        if (!total || !promoted || !total->IsNumber() || !promoted->IsNumber()) return;
        const std::optional<double> holds = total->AsDouble();
        const std::optional<double> promotes = promoted->AsDouble();
        if (holds && promotes && *promotes > *holds)
            Refuse(table, row, "PROMOTED_PLAYERS", *promoted,
                   "promotes more players than the division holds (" + total->Text() + ")");
    }

    void CheckRequirements(const std::string& table, size_t row, const engine::JsonValue& json) {
        for (std::string_view column : REQUIREMENT_COLUMNS) {
            const engine::JsonValue* cell = json.Find(column);
            if (!cell || !cell->IsString() || cell->Text().empty()) continue;
            if (!_requirements) {
                _requirements.emplace();
                for (std::string_view name : REQUIREMENT_TABLES)
                    _requirements->merge(Keys(name, "REQUIREMENT_ID"));
            }
            if (!_requirements->contains(cell->Text()))
                Refuse(table, row, std::string(column), *cell, "names no requirement");
        }
    }

    bool IsRarity(std::string_view id) const override {
        return RarityLevels(_document, engine::ToLower(id)).has_value();
    }

    bool NamesResource(const std::string& id) {
        for (const ResourceKindTable& kind : RESOURCE_KINDS) {
            if (!id.starts_with(kind.prefix)) continue;
            const std::string rest = id.substr(kind.prefix.size());
            // A row of the live operations' table of the kind is merged into the game data's.
            for (const std::string& table : {std::string(kind.table), LiveOpsCopy(kind.table)}) {
                if (table.empty()) continue;
                const std::set<std::string>& keys = CachedKeys(table, kind.column);
                if (keys.contains(id) || (kind.withoutPrefix && keys.contains(rest))) return true;
            }
            return kind.orRarity && Table("gadgets/GADGET_RARITIES") && IsRarity(rest);
        }
        return true;
    }

    // Why a resource names no row of the table that lists its kind, which the document may
    // leave out, with the live operations' copy of it.
    std::string NoListedRow(const std::string& id) const {
        for (const ResourceKindTable& kind : RESOURCE_KINDS) {
            if (!id.starts_with(kind.prefix)) continue;
            const std::string copy = LiveOpsCopy(kind.table);
            if (!Table(kind.table) && (copy.empty() || !Table(copy)))
                return "names a row of " + std::string(kind.table) + LEFT_OUT;
        }
        return "names no row of the table that lists its kind";
    }

    // A currency that the game does not hold is granted to no counter and shown nowhere.
    static bool GivesCurrency(const std::string& id) {
        const auto gives = Currencies().givesCurrency;
        return !gives || !engine::ToLower(id).starts_with(CURRENCY_PREFIX) || gives(id);
    }

    static bool OfListedKind(std::string_view id) {
        for (const ResourceKindTable& kind : RESOURCE_KINDS) {
            if (id.starts_with(kind.prefix)) return true;
        }
        return false;
    }

    static std::string ListedKinds() {
        std::string kinds;
        for (const ResourceKindTable& kind : RESOURCE_KINDS)
            kinds += (kinds.empty() ? "" : ", ") + std::string(kind.prefix);
        return kinds;
    }

    void CheckResources(const std::string& table, const ResourceColumn& resources,
                        const engine::JsonValue& rows) {
        const std::string column(resources.column);
        bool listedKindOnly = false;
        for (const auto& [listed, name] : LISTED_KIND_COLUMNS)
            listedKindOnly |= IsTableOrLiveOpsCopy(listed, table) && name == column;
        for (size_t index = 0; index < rows.Size(); ++index) {
            const engine::JsonValue* cell =
                rows[index].IsObject() ? rows[index].Find(column) : nullptr;
            if (!cell || !cell->IsString() || cell->Text().empty()) continue;
            if (resources.readOtherwise && resources.readOtherwise(cell->Text())) continue;
            if (!GivesCurrency(cell->Text()))
                Refuse(table, index, std::string(column), *cell, NO_CURRENCY);
            else if (listedKindOnly && !OfListedKind(cell->Text()))
                Refuse(table, index, std::string(column), *cell,
                       "is of a kind that no table lists (" + ListedKinds() + ")");
            else if (!NamesResource(cell->Text()))
                Refuse(table, index, std::string(column), *cell, NoListedRow(cell->Text()));
        }
    }

    const std::set<std::string>& CachedKeys(std::string_view table,
                                            std::string_view column) override {
        const std::string key = std::string(table) + "/" + std::string(column);
        auto found = _keys.find(key);
        if (found == _keys.end()) found = _keys.emplace(key, Keys(table, column)).first;
        return found->second;
    }

    // `table` is the reference's own table or the live operations' copy of it, which the game
    // merges into it.
    void CheckReference(const Reference& reference, const std::string& table,
                        const engine::JsonValue& rows) {
        const std::vector<std::pair<std::string, std::string_view>> targets =
            TargetsRead(reference, table != reference.table);
        std::set<std::string> keys;
        std::string named;
        // A table the document leaves out reads as empty: a row that names one of its rows
        // names nothing.
        bool leftOut = true;
        std::vector<std::string_view> tables;
        for (const auto& [name, column] : targets) {
            leftOut &= !Table(name);
            keys.merge(TargetKeys(name, column, reference.reading));
            if (std::find(tables.begin(), tables.end(), name) == tables.end())
                tables.push_back(name);
        }
        for (size_t target = 0; target < tables.size(); ++target) {
            if (target > 0) named += target + 1 == tables.size() ? " or " : ", ";
            named += tables[target];
        }
        for (size_t index = 0; index < rows.Size(); ++index) {
            const engine::JsonValue* cell =
                rows[index].IsObject() ? rows[index].Find(reference.column) : nullptr;
            if (!cell && reference.reading.required && rows[index].IsObject()) {
                RefuseText(table, index, std::string(reference.column), "",
                           "is missing: it must name a row of " + named);
                continue;
            }
            const std::optional<std::string> id = cell ? ReadId(reference, *cell) : std::nullopt;
            if (!id) continue;
            if (id->empty()) {
                Refuse(table, index, std::string(reference.column), *cell,
                       "is empty: it must name a row of " + named);
            } else if (leftOut) {
                Refuse(table, index, std::string(reference.column), *cell,
                       "names a row of " + named + LEFT_OUT);
            } else if (!keys.contains(*id)) {
                Refuse(table, index, std::string(reference.column), *cell,
                       "names no row of " + named);
            }
        }
    }

    // The tables, with their columns, whose rows a reference may name once the live operations
    // are merged, the first first: a merged table is read with the live operations' rows, or
    // with those of the referring row's own section alone.
    static std::vector<std::pair<std::string, std::string_view>> TargetsRead(
        const Reference& reference, bool fromLiveOps) {
        std::vector<std::pair<std::string, std::string_view>> targets;
        const auto add = [&](std::string table, std::string_view column) {
            for (const auto& listed : targets) {
                if (listed.first == table && listed.second == column) return;
            }
            targets.emplace_back(std::move(table), column);
        };
        const std::pair<std::string_view, std::string_view> listed[] = {
            {reference.target, reference.targetColumn},
            {reference.orTarget, reference.orTargetColumn},
            {reference.orThirdTarget, reference.orThirdTargetColumn}};
        for (const auto& [target, column] : listed) {
            if (target.empty()) continue;
            const std::string copy = MergedCopy(target);
            if (!reference.ownSection || copy.empty() || !fromLiveOps)
                add(std::string(target), column);
            if (!copy.empty() && (!reference.ownSection || fromLiveOps)) add(copy, column);
        }
        return targets;
    }

    // The id a cell names as the game reads it; none for an empty text or a 0 that names none,
    // and an empty text for one that must name a row.
    static std::optional<std::string> ReadId(const Reference& reference,
                                             const engine::JsonValue& cell) {
        const Reading& reading = reference.reading;
        if (reading.numeric) {
            const std::optional<int64_t> number = cell.IsNumber() ? cell.AsInt64() : std::nullopt;
            if (!number || *number == 0) return std::nullopt;
            return std::to_string(*number);
        }
        if (!cell.IsString()) return std::nullopt;
        std::string id = reference.lowercased ? engine::ToLower(cell.Text()) : cell.Text();
        if (id.empty()) return reading.required ? std::optional<std::string>(id) : std::nullopt;
        if (!id.starts_with(reading.prefix)) id = std::string(reading.prefix) + id;
        return id;
    }

    // The ids of a table's column: its texts, or for a numeric reading its whole numbers.
    std::set<std::string> TargetKeys(std::string_view table, std::string_view column,
                                     const Reading& reading) const {
        if (!reading.numeric) return Keys(table, column);
        std::set<std::string> keys;
        if (const engine::JsonValue* rows = Table(table)) {
            for (const engine::JsonValue& row : rows->Items()) {
                const engine::JsonValue* cell = row.IsObject() ? row.Find(column) : nullptr;
                const std::optional<int64_t> number =
                    cell && cell->IsNumber() ? cell->AsInt64() : std::nullopt;
                if (number) keys.insert(std::to_string(*number));
            }
        }
        return keys;
    }

    const engine::JsonValue& _document;
    const std::vector<BalancingSection>& _sections;
    std::vector<RefusedCell> _refused;
    std::optional<std::set<std::string>> _requirements;
    std::map<std::string, std::set<std::string>> _keys;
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

bool InstallBalancingCurrencies(BalancingCurrencies currencies) {
    if (Currencies().givesCurrency || Currencies().namesCurrency ||
        Currencies().namesTemporaryCurrency || Currencies().namesCounter)
        throw std::logic_error("the balancing check's currencies are installed twice");
    Currencies() = currencies;
    return true;
}

std::string RefusedCell::Text() const {
    return table + (row ? " row " + std::to_string(row) : "") +
           (column.empty() ? "" : " column " + column) + ": " + (value.empty() ? "" : value + " ") +
           reason;
}

void DeclareColumnValues(engine::TypeGetter rowType, std::string_view column,
                         std::vector<std::string> values) {
    DeclaredTexts().push_back({rowType, std::string(column), std::move(values)});
}

std::vector<RefusedCell> CheckBalancing(const engine::JsonValue& document,
                                        const std::vector<BalancingSection>& sections) {
    return Checker(document, sections).Run();
}

bool ChecksColumn(std::string_view table, std::string_view column) {
    const size_t slash = table.find('/');
    const std::string_view section = table.substr(0, slash);
    const engine::TypeInfo* rowType = nullptr;
    for (const BalancingSection& listed : BalancingSections()) {
        if (listed.key != section || !listed.type) continue;
        const engine::FieldInfo* field = listed.type->FindField(table.substr(slash + 1));
        if (field && field->Type().Kind() == engine::TypeKind::List)
            rowType = &field->Type().Element();
    }
    if (!rowType || !rowType->FindField(column)) return false;
    if (ValuesOf(*rowType, column) || HasMeaning(*rowType, column, ColumnMeaning::Currency) ||
        HasMeaning(*rowType, column, ColumnMeaning::TemporaryCurrency) ||
        HasMeaning(*rowType, column, ColumnMeaning::Counter) ||
        EnumCheckReadsColumn(*rowType, column))
        return true;
    if (CurveColumnOf(table, column) || (HoldsCurves(table) && column == "CURVE_ID")) return true;
    const auto readsTable = [&](std::string_view listed) {
        return !listed.empty() && (listed == table || MergedCopy(listed) == table);
    };
    for (const Reference& reference : REFERENCES) {
        if (readsTable(reference.table) && reference.column == column) return true;
        if ((readsTable(reference.target) && reference.targetColumn == column) ||
            (readsTable(reference.orTarget) && reference.orTargetColumn == column) ||
            (readsTable(reference.orThirdTarget) && reference.orThirdTargetColumn == column))
            return true;
    }
    for (const ResourceColumn& resources : RESOURCE_COLUMNS) {
        if (IsTableOrLiveOpsCopy(resources.table, table) && resources.column == column) return true;
    }
    for (const ResourceKindTable& kind : RESOURCE_KINDS) {
        if (IsTableOrLiveOpsCopy(kind.table, table) && kind.column == column) return true;
    }
    if (OwnIdCheckReadsColumn(table, column)) return true;
    for (std::string_view listed : REQUIREMENT_TABLES) {
        if (listed == table && column == "REQUIREMENT_ID") return true;
    }
    const bool requirementSection =
        std::find(std::begin(REQUIREMENT_SECTIONS), std::end(REQUIREMENT_SECTIONS), section) !=
        std::end(REQUIREMENT_SECTIONS);
    if (requirementSection &&
        std::find(std::begin(REQUIREMENT_COLUMNS), std::end(REQUIREMENT_COLUMNS), column) !=
            std::end(REQUIREMENT_COLUMNS))
        return true;
    return RaceTableChecksColumn(table, column) || RarityLevelsCheckColumn(table, column) ||
           NameCheckReadsColumn(table, column) || BiomeCheckReadsColumn(table, column);
}

BalancingRefused::BalancingRefused(std::vector<RefusedCell> cells)
    : std::runtime_error(RefusalSummary(cells)), _cells(std::move(cells)) {}

}  // namespace game::gamedata
