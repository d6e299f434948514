#include "gamedata/balancing_key_check.h"

#include <optional>
#include <set>
#include <string>

#include "engine/reflect/json.h"
#include "gamedata/balancing_name_check.h"

namespace game::gamedata {
namespace {

// The id column of a table whose rows others name by it, or that the game keeps by it.
struct OwnId {
    std::string_view table;
    std::string_view column;
    // The columns, joined by "_", that the game reads instead of an id the row leaves out, and
    // with `orEmpty` instead of an empty one too.
    std::string_view readInstead[2] = {};
    bool orEmpty = false;
};

constexpr OwnId OWN_IDS[] = {
    {"skins/SKIN", "SKIN_ID"},
    {"game_data/SKIN", "SKIN_ID"},
    {"game_data/EMOJI", "ITEM_ID"},
    {"game_data/SHOP", "ITEM_ID"},
    {"game_data/MISSIONS_POOL", "MISSION_ID"},
    {"game_data/TOURNAMENT_DIVISIONS", "TOURNAMENT_DIVISION_ID"},
    {"game_data/TOURNAMENTS", "TOURNAMENT_ID"},
    {"game_data/EVENTS", "EVENT_ID"},
    {"live_ops/LIVE_OPS_EVENTS", "EVENT_ID"},
    {"game_data/CHEST", "ITEM_ID"},
    {"gadgets/GADGETS", "GADGET_ID"},
    // The tuning of a gadget, kept by its gadget's id.
    {"gadgets/GADGET_DATA", "GADGET_ID"},
    {"gadgets/GADGET_RARITIES", "RARITY_ID"},
    {"game_data/SO_PACKS", "OFFER_ID"},
    {"game_data/LEADERBOARD", "LB_ID"},
    {"game_data/RACES", "RACE_ID"},
    {"game_data/CUSTOM_RACES", "RACE_ID"},
    {"game_data/COACH_ICON", "ITEM_ID"},
    {"game_data/TRAINING", "ITEM_ID"},
    {"game_data/WHEEL", "ITEM_ID"},
    {"game_data/GAUGE_REWARD", "GAUGE_ID"},
    // The hall of fame's pages and frames, the events' slots and the training packs.
    {"hall_of_fame/GALLERIES", "GALLERY_ID"},
    {"hall_of_fame/FRAMES", "FRAME_ID"},
    {"game_data/EVENTS_SLOTS", "SLOT_ID"},
    {"game_data/TRAINING_PACKS", "CHEST_ID"},
    // The black market's layouts, whose slots are found by the layout's id; the slots the
    // offers rotate in; the resources the price centre prices, of which the look-up keeps the
    // first row and the prices the last; the categories the collection screens sort cards into.
    {"game_data/BM_LAYOUTS", "ITEM_ID"},
    {"game_data/SO_SLOTS", "SLOT_ID"},
    {"game_data/PRICE_CENTER", "RESOURCE_ID"},
    {"game_data/COLLECTION_CATEGORIES", "ID"},
    // The islands of the endless road, by which its levels find their gadgets; a popup, which
    // counts its openings under its id; the live events; a temporary currency, given its event
    // and conversion by the row of its id.
    {"game_data/ISLANDS", "ISLAND_ID"},
    {"live_ops/ADDRESSABLE_POPUPS", "ID"},
    {"live_ops/COMMUNITY_EVENTS", "EVENT_ID"},
    {"live_ops/SQUAD_EVENTS", "EVENT_ID"},
    {"live_ops/TEMPORARY_CURRENCIES", "ID"},
    // The slots of a wheel, which the live operations' slots of the same id replace, a slot
    // without id being its wheel's and number's; the extra rewards a tournament gives by id; the
    // seasons of missions, whose progress is saved under their id; the items XP points count for.
    {"game_data/WHEEL_CONTENT", "WHEEL_CONTENT_ID", {"WHEEL_ID", "NB"}, true},
    {"game_data/EXTRA_REWARDS", "EXTRA_REWARD_ID"},
    {"game_data/MISSION_SEASONS", "SEASON_ID"},
    {"game_data/XP_POINTS", "REWARD_ID"},
    // A league's step, which the players' online profiles and the server's races know by its
    // id, its league's when it leaves it out.
    {"game_data/LEAGUES", "SUB_LEAGUE_ID", {"ID"}},
};

// The id the game reads instead of the row's own; none when a column it is read from is not a
// text.
std::optional<std::string> ReadInstead(const OwnId& id, const engine::JsonValue& row) {
    std::string text;
    for (std::string_view column : id.readInstead) {
        if (column.empty()) continue;
        const engine::JsonValue* cell = row.Find(column);
        if (!cell || !cell->IsString()) return std::nullopt;
        text += (text.empty() ? "" : "_") + cell->Text();
    }
    return text;
}

// The id a row gives, as the game reads it; none for a row that leaves out an id it must give
// (refused with the columns it must give) or gives one of another kind.
std::optional<std::string> IdOf(const OwnId& id, const engine::JsonValue& row) {
    const engine::JsonValue* cell = row.IsObject() ? row.Find(id.column) : nullptr;
    if (!row.IsObject() || (!cell && id.readInstead[0].empty()) || (cell && !cell->IsString()))
        return std::nullopt;
    if (!cell || (id.orEmpty && cell->Text().empty())) return ReadInstead(id, row);
    return cell->Text();
}

// A table of the list, or the live operations' copy that the game merges into it: the copy's rows
// join the same rows by id, so that two rows of one id there keep one row as well.
bool ListedAs(std::string_view listed, std::string_view table) {
    return listed == table || MergedCopy(listed) == table;
}

// Tables whose rows the game keeps in one list by their ids, the earlier table's first: a row of
// the later table with an earlier one's id takes that row's place. The community and squad
// events are one list of live events.
struct SharedIds {
    std::string_view table;
    std::string_view column;
    std::string_view earlier;
};

constexpr SharedIds SHARED_IDS[] = {
    {"live_ops/SQUAD_EVENTS", "EVENT_ID", "live_ops/COMMUNITY_EVENTS"},
};

// The table before `table` whose rows the game keeps with its own under the id `id`; none when
// no such row is there.
std::string_view EarlierRowOf(BalancingCells& cells, std::string_view table,
                              std::string_view column, const std::string& id) {
    for (const SharedIds& shared : SHARED_IDS) {
        if (shared.table == table && shared.column == column &&
            cells.CachedKeys(shared.earlier, column).contains(id))
            return shared.earlier;
    }
    return {};
}

}  // namespace

void CheckOwnIds(BalancingCells& cells, const std::string& table, const engine::JsonValue& rows) {
    for (const OwnId& id : OWN_IDS) {
        if (!ListedAs(id.table, table)) continue;
        const std::string column(id.column);
        std::set<std::string> seen;
        for (size_t index = 0; index < rows.Size(); ++index) {
            const std::optional<std::string> text = IdOf(id, rows[index]);
            if (!text) continue;
            const engine::JsonValue cell(*text);
            if (text->empty()) {
                cells.Refuse(table, index, column, cell, "is empty: the game finds the row by it");
            } else if (const std::string_view earlier = EarlierRowOf(cells, table, column, *text);
                       !earlier.empty()) {
                cells.Refuse(table, index, column, cell,
                             "is the id of a row of " + std::string(earlier) +
                                 ", which the game keeps with this table's rows by id");
            } else if (!seen.insert(*text).second) {
                cells.Refuse(table, index, column, cell,
                             "is the id of an earlier row: an id is used once");
            }
        }
    }
}

bool OwnIdCheckReadsColumn(std::string_view table, std::string_view column) {
    for (const OwnId& id : OWN_IDS) {
        if (ListedAs(id.table, table) && id.column == column) return true;
    }
    return false;
}

bool OwnIdMustBeGiven(std::string_view table, std::string_view column) {
    for (const OwnId& id : OWN_IDS) {
        if (ListedAs(id.table, table) && id.column == column) return id.readInstead[0].empty();
    }
    return false;
}

}  // namespace game::gamedata
