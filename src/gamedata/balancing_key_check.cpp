#include "gamedata/balancing_key_check.h"

#include <set>
#include <utility>

#include "engine/reflect/json.h"
#include "gamedata/balancing_name_check.h"

namespace game::gamedata {
namespace {

// The id columns of tables whose rows others name by it, or that the game keeps by it.
constexpr std::pair<std::string_view, std::string_view> OWN_IDS[] = {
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
};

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
    for (const auto& [listed, column] : OWN_IDS) {
        if (!ListedAs(listed, table)) continue;
        std::set<std::string> seen;
        for (size_t index = 0; index < rows.Size(); ++index) {
            // A row that leaves its id out is refused with the columns it must give.
            const engine::JsonValue* cell =
                rows[index].IsObject() ? rows[index].Find(column) : nullptr;
            if (!cell || !cell->IsString()) continue;
            if (cell->Text().empty()) {
                cells.Refuse(table, index, std::string(column), *cell,
                             "is empty: the game finds the row by it");
            } else if (const std::string_view earlier =
                           EarlierRowOf(cells, table, column, cell->Text());
                       !earlier.empty()) {
                cells.Refuse(table, index, std::string(column), *cell,
                             "is the id of a row of " + std::string(earlier) +
                                 ", which the game keeps with this table's rows by id");
            } else if (!seen.insert(cell->Text()).second) {
                cells.Refuse(table, index, std::string(column), *cell,
                             "is the id of an earlier row: an id is used once");
            }
        }
    }
}

bool OwnIdCheckReadsColumn(std::string_view table, std::string_view column) {
    for (const auto& [listed, name] : OWN_IDS) {
        if (ListedAs(listed, table) && name == column) return true;
    }
    return false;
}

}  // namespace game::gamedata
