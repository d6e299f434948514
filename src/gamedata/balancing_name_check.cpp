#include "gamedata/balancing_name_check.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/balancing_check.h"
#include "gamedata/live_ops.h"

namespace game::gamedata {

constexpr std::string_view GAME_DATA = "game_data/";
constexpr std::string_view LIVE_OPS = "live_ops/";

std::string LiveOpsCopy(std::string_view table) {
    if (!table.starts_with(GAME_DATA)) return {};
    return std::string(LIVE_OPS) + std::string(table.substr(GAME_DATA.size()));
}

std::string MergedCopy(std::string_view table) {
    const std::string copy = LiveOpsCopy(table);
    return !copy.empty() && LiveOps::MergesTable(table.substr(GAME_DATA.size())) ? copy
                                                                                 : std::string();
}

namespace {

struct DeclaredSuffixes {
    engine::TypeGetter rowType;
    std::string column;
    std::string kindColumn;
    std::string kind;
    std::vector<std::string> suffixes;
};

std::vector<DeclaredSuffixes>& DeclaredSuffixLists() {
    static std::vector<DeclaredSuffixes> declared;
    return declared;
}

// Where the game finds the rows that a name gives: a column of a table, joined by the live
// operations' table of its name where the game merges the two, and lower-cased where the game
// keeps its ids so.
struct NameSource {
    std::string_view table;
    std::string_view column;
    bool lowered = false;
};

// A column whose text names a row of one of `sources`. An empty text names none unless
// `required`. `withLiveOps` reads the live operations' table of `table`'s name alike, which the
// game merges into it; `lowered`, the game lower-cases the text before it looks; a row whose
// `whenColumn` holds another text than `whenText` names nothing there. `alsoIn` lists further
// tables whose rows read the column alike.
struct NameReference {
    std::string_view table;
    std::string_view column;
    NameSource sources[3];
    bool withLiveOps = false;
    bool lowered = false;
    bool required = false;
    std::string_view whenColumn = {};
    std::string_view whenText = {};
    std::string_view alsoIn[3] = {};
};

// The game events are kept by id, those of the game data lower-cased, those of the live
// operations' calendar as written.
constexpr NameSource GAME_EVENTS = {"game_data/EVENTS", "EVENT_ID", true};
constexpr NameSource DATED_EVENTS = {"live_ops/LIVE_OPS_EVENTS", "EVENT_ID"};
// The live operations take a dated event off the calendar, and put it on, by its calendar row
// alone: its levels stand for it meanwhile, for what names it with them.
constexpr NameSource OFF_CALENDAR_EVENTS = {"live_ops/EVENTS_LEVELS", "EVENT_ID", true};
constexpr NameSource GAUGES = {"game_data/GAUGE_REWARD", "GAUGE_ID"};
constexpr NameSource EVENT_POPUPS = {"game_data/EVENTS_POPUP", "POPUP_ID"};
constexpr NameSource EVENT_RULES = {"game_data/EVENT_RULES", "RULES_ID"};
constexpr NameSource EVENT_NOTIFS = {"game_data/EVENT_NOTIFS", "ID"};
constexpr NameSource EVENT_BANNERS = {"game_data/EVENT_SPECIAL_BANNERS", "BANNER_ID"};
// The slots are the game data's alone.
constexpr NameSource EVENT_SLOTS = {"game_data/EVENTS_SLOTS", "SLOT_ID"};
constexpr NameSource CHESTS = {"game_data/CHEST", "ITEM_ID"};
constexpr NameSource EMOJIS = {"game_data/EMOJI", "ITEM_ID"};
constexpr NameSource COACH_ICONS = {"game_data/COACH_ICON", "ITEM_ID"};
constexpr NameSource ISLANDS = {"game_data/ISLANDS", "ISLAND_ID"};
constexpr NameSource SQUAD_EVENT_THEMES = {"live_ops/SQUAD_EVENTS_THEMES", "EVENT_ID"};
// The skins that the collection holds are those of the skins' own section.
constexpr NameSource SKINS = {"skins/SKIN", "SKIN_ID"};
constexpr NameSource COLLECTION_CATEGORIES = {"game_data/COLLECTION_CATEGORIES", "ID"};

// Where a redirection of a kind leads: the row that its target names.
constexpr NameReference RedirectionTo(std::string_view kind, NameSource source,
                                      NameSource orSource = {}, NameSource orThird = {}) {
    NameReference reference{"game_data/REDIRECTIONS", "TARGET_ID", {source, orSource, orThird}};
    reference.whenColumn = "REDIRECTION_TYPE";
    reference.whenText = kind;
    return reference;
}

// The events of the live operations: those of their calendar, and their community and squad
// events.
constexpr std::string_view CALENDAR_EVENT_ROWS = "live_ops/LIVE_OPS_EVENTS";
constexpr std::string_view COMMUNITY_EVENT_ROWS = "live_ops/COMMUNITY_EVENTS";
constexpr std::string_view SQUAD_EVENT_ROWS = "live_ops/SQUAD_EVENTS";

// A column that the game data's events, with the live operations' rows of their table, and the
// events of the live operations' calendar read alike; with `liveEvents`, their community and
// squad events too.
constexpr NameReference EventsRead(std::string_view column, NameSource source,
                                   bool required = false, bool liveEvents = false) {
    NameReference reference{"game_data/EVENTS", column, {source}, true};
    reference.required = required;
    reference.alsoIn[0] = CALENDAR_EVENT_ROWS;
    if (liveEvents) {
        reference.alsoIn[1] = COMMUNITY_EVENT_ROWS;
        reference.alsoIn[2] = SQUAD_EVENT_ROWS;
    }
    return reference;
}

// A column that the community and the squad events read alike.
constexpr NameReference LiveEventsRead(std::string_view column, NameSource source) {
    NameReference reference{COMMUNITY_EVENT_ROWS, column, {source}};
    reference.alsoIn[0] = SQUAD_EVENT_ROWS;
    return reference;
}

constexpr NameReference NAME_REFERENCES[] = {
    // The cosmetics that the availability pools hand out, the emoji a situation sends by
    // itself and the coach icon a league gives.
    {"game_data/SKIN_POOLS", "ITEM_ID", {SKINS}},
    {"game_data/EMOJI_POOLS", "ITEM_ID", {EMOJIS}},
    {"game_data/ICON_POOLS", "ITEM_ID", {COACH_ICONS}},
    {"game_data/EMOJI_AUTO_TRIGGER_SLOTS", "DEFAULT_EMOJI_ID", {EMOJIS}},
    {"game_data/LEAGUES", "COACH_ICON_ID", {COACH_ICONS}},
    // The category of the collection page that shows a gadget, a skin or an emoji: a card of no
    // category is left off the page.
    {.table = "gadgets/GADGETS",
     .column = "COLLECTION_CATEGORY",
     .sources = {COLLECTION_CATEGORIES},
     .required = true},
    {.table = "skins/SKIN",
     .column = "COLLECTION_CATEGORY",
     .sources = {COLLECTION_CATEGORIES},
     .required = true},
    {.table = "game_data/EMOJI",
     .column = "COLLECTION_CATEGORY",
     .sources = {COLLECTION_CATEGORIES},
     .withLiveOps = true,
     .required = true},
    // The hall of fame: a frame's page and an item's frame.
    {"hall_of_fame/FRAMES", "GALLERY_ID", {{"hall_of_fame/GALLERIES", "GALLERY_ID"}}},
    {"hall_of_fame/FRAME_ITEMS", "FRAME_ID", {{"hall_of_fame/FRAMES", "FRAME_ID"}}},
    // The event of a level of the game data, a ticket price and a daily gift. An event's own
    // currency names its event past the event's end, when the event may have left the document:
    // the currency turns into the one it converts to then.
    {"game_data/EVENTS_LEVELS", "EVENT_ID", {GAME_EVENTS, DATED_EVENTS}, false, true},
    {"game_data/DAILY_LEVELS", "EVENT_ID", {GAME_EVENTS, DATED_EVENTS}, false, true},
    {"game_data/EVENTS_SPECIALCOST", "EVENT_ID", {GAME_EVENTS, DATED_EVENTS}, false, true},
    {"game_data/DAILY_GIFT", "EVENT_ID", {GAME_EVENTS, DATED_EVENTS, OFF_CALENDAR_EVENTS}, true},
    // An event's gauge, slot (which every event sits in), popup, rules, notifications and the
    // banner that gathers it with others.
    EventsRead("EVENTREWARD_ITEM", GAUGES),
    EventsRead("SLOT", EVENT_SLOTS, true),
    EventsRead("POPUP_ID", EVENT_POPUPS),
    LiveEventsRead("RULES_POPUP_ID", EVENT_POPUPS),
    EventsRead("RULES_ID", EVENT_RULES),
    EventsRead("NOTIFS", EVENT_NOTIFS, false, true),
    {"game_data/EVENTS", "SPECIAL_BANNER_ID", {EVENT_BANNERS}, true},
    {CALENDAR_EVENT_ROWS, "BANNER_ID", {EVENT_BANNERS}},
    // The island of an endless level, which finds its gadgets by it, and the screens a squad
    // event is shown in, found by its id: a squad event without them opens none. A set of
    // screens may outlive its event, which the live operations take off alone.
    {.table = "game_data/ENDLESS_ISLANDS_LEVELS",
     .column = "ISLAND_ID",
     .sources = {ISLANDS},
     .required = true},
    {"live_ops/SQUAD_EVENTS", "EVENT_ID", {SQUAD_EVENT_THEMES}},
    // A training pack's chest, the chest of an information panel, and where a redirection
    // leads by its kind (an offer, a wheel or a daily race is found without its target).
    {"game_data/TRAINING_PACKS", "CHEST_ID", {CHESTS}},
    {"game_data/CHEST_INFO_CONTENT", "CHEST_ID", {CHESTS}, true},
    RedirectionTo("league", {"game_data/LEAGUES", "ID"}),
    RedirectionTo("chest", CHESTS),
    RedirectionTo("event", GAME_EVENTS, DATED_EVENTS, OFF_CALENDAR_EVENTS),
};

// Whether the rows of `table` read the column of `reference`.
bool ReadsRowsOf(const NameReference& reference, std::string_view table) {
    if (reference.table == table) return true;
    if (reference.withLiveOps && LiveOpsCopy(reference.table) == table) return true;
    for (std::string_view also : reference.alsoIn) {
        if (!also.empty() && also == table) return true;
    }
    return false;
}

std::set<std::string> NamesIn(BalancingCells& cells, const NameSource& source) {
    std::set<std::string> names;
    const std::string copy = MergedCopy(source.table);
    for (std::string_view table : {source.table, std::string_view(copy)}) {
        if (table.empty()) continue;
        for (const std::string& key : cells.CachedKeys(table, source.column))
            names.insert(source.lowered ? engine::ToLower(key) : key);
    }
    return names;
}

// The suffixes that a row of `rowType` reads the name in `column` with, as `row` is of the
// kind its declaration names; none for a name read as it stands.
const std::vector<std::string>* SuffixesOf(const engine::TypeInfo& rowType, std::string_view column,
                                           const engine::JsonValue& row) {
    for (const DeclaredSuffixes& declared : DeclaredSuffixLists()) {
        if (declared.column != column || &declared.rowType() != &rowType) continue;
        const engine::JsonValue* kind = row.Find(declared.kindColumn);
        if (kind && kind->IsString() && kind->Text() == declared.kind) return &declared.suffixes;
    }
    return nullptr;
}

void CheckNames(BalancingCells& cells, const std::string& table, const engine::TypeInfo& rowType,
                const NameReference& reference, const engine::JsonValue& rows) {
    std::set<std::string> names;
    std::string named;
    // A table the document leaves out reads as empty; where it leaves out every one, the name
    // is refused naming them all.
    std::string needed;
    for (const NameSource& source : reference.sources) {
        if (source.table.empty()) continue;
        needed += (needed.empty() ? "" : " or ") + std::string(source.table);
        if (!cells.Table(source.table)) continue;
        names.merge(NamesIn(cells, source));
        named += (named.empty() ? "" : " or ") + std::string(source.table);
    }
    for (size_t index = 0; index < rows.Size(); ++index) {
        const engine::JsonValue& row = rows[index];
        const engine::JsonValue* cell = row.IsObject() ? row.Find(reference.column) : nullptr;
        if (!cell || !cell->IsString()) continue;
        if (!reference.whenColumn.empty()) {
            const engine::JsonValue* kind = row.Find(reference.whenColumn);
            if (!kind || !kind->IsString() || kind->Text() != reference.whenText) continue;
        }
        if (cell->Text().empty()) {
            if (reference.required)
                cells.Refuse(table, index, std::string(reference.column), *cell,
                             "is empty: it must name a row of " + named);
            continue;
        }
        if (named.empty()) {
            cells.Refuse(table, index, std::string(reference.column), *cell,
                         "names a row of " + needed + ", which the document leaves out");
            continue;
        }
        const std::string text = reference.lowered ? engine::ToLower(cell->Text()) : cell->Text();
        const std::vector<std::string>* suffixes = SuffixesOf(rowType, reference.column, row);
        if (!suffixes) {
            if (!names.contains(text))
                cells.Refuse(table, index, std::string(reference.column), *cell,
                             "names no row of " + named);
            continue;
        }
        for (const std::string& suffix : *suffixes) {
            if (names.contains(text + suffix)) continue;
            cells.Refuse(table, index, std::string(reference.column), *cell,
                         "is read as " + text + suffix + ", which names no row of " + named);
            break;
        }
    }
}

}  // namespace

bool NameCheckReadsColumn(std::string_view table, std::string_view column) {
    for (const NameReference& reference : NAME_REFERENCES) {
        if (ReadsRowsOf(reference, table) && reference.column == column) return true;
        for (const NameSource& source : reference.sources) {
            const bool read = !source.table.empty() &&
                              (source.table == table || MergedCopy(source.table) == table);
            if (read && source.column == column) return true;
        }
    }
    return false;
}

void DeclareColumnSuffixes(engine::TypeGetter rowType, std::string_view column,
                           std::string_view kindColumn, std::string kind,
                           std::vector<std::string> suffixes) {
    DeclaredSuffixLists().push_back({rowType, std::string(column), std::string(kindColumn),
                                     std::move(kind), std::move(suffixes)});
}

void CheckNamedRows(BalancingCells& cells, const std::string& table,
                    const engine::TypeInfo& rowType, const engine::JsonValue& rows) {
    for (const NameReference& reference : NAME_REFERENCES) {
        if (ReadsRowsOf(reference, table)) CheckNames(cells, table, rowType, reference, rows);
    }
}

}  // namespace game::gamedata
