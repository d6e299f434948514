#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/json.h"
#include "engine/time/date_time.h"

namespace pellwick::analytics {

/// An enumeration value carried by its member name.
struct EnumName {
    std::string name;
    bool operator==(const EnumName&) const = default;
};

/// One value of an analytics parameter set. `std::monostate` is an absent value, which the hub
/// drops before sending.
using ParamValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                                EnumName, engine::DateTimeOffset>;

/// A parameter set as callers build it: text keys in insertion order; overwriting a key keeps
/// its place. A key is looked up as the text it is given, so that writing a key the set already
/// holds (`set["current_trophy_count"] = 3`) makes no text of it. The entries lie in one block
/// that keeps its room when the set is emptied: a reference to a value lasts only until the next
/// key is added.
class AnalyticsParameters
    : public tsl::ordered_map<std::string, ParamValue, engine::OrderedHash<std::string>,
                              engine::OrderedEqual<std::string>,
                              std::allocator<std::pair<std::string, ParamValue>>,
                              std::vector<std::pair<std::string, ParamValue>>> {
public:
    using Map = tsl::ordered_map<std::string, ParamValue, engine::OrderedHash<std::string>,
                                 engine::OrderedEqual<std::string>,
                                 std::allocator<std::pair<std::string, ParamValue>>,
                                 std::vector<std::pair<std::string, ParamValue>>>;
    using Map::Map;
    AnalyticsParameters() = default;
    // A copy holds the entries only, not the room kept for keys.
    AnalyticsParameters(const AnalyticsParameters& other) : Map(other) {}
    AnalyticsParameters& operator=(const AnalyticsParameters& other) {
        Map::operator=(other);
        return *this;
    }
    AnalyticsParameters(AnalyticsParameters&&) noexcept = default;
    AnalyticsParameters& operator=(AnalyticsParameters&&) noexcept = default;

    /// The value under `key`; a new absent one at the end when the set has none, its key made
    /// in the room of one that `Recycle` kept.
    ParamValue& operator[](std::string_view key);
    /// Empties the set, keeping the room of its entries and of its keys' texts for the keys
    /// added next, and that of a few of its values' texts for `TextParameter`: a set filled
    /// again and again with the same keys then takes no new room.
    void Recycle();
    /// Makes room for `entries` entries and their keys now, and for a few texts of ids and
    /// names, for a set kept for reports whose first may come in a frame that must not allocate
    /// (a fresh game's first finish).
    void KeepRoom(size_t entries);

private:
    friend std::string& TextParameter(AnalyticsParameters& set, std::string_view key);

    std::vector<std::string> _spareKeys;
    std::vector<std::string> _spareTexts;
};

/// The text under `key`, made in the room of the text held there before (an absent value or one
/// of another kind becomes an empty text first, in the room of one the set kept, if any): a
/// value rebuilt for every event takes no new room once it has had its longest.
std::string& TextParameter(AnalyticsParameters& set, std::string_view key);

/// A JSON value as a parameter value: null absent, numbers written as integers as 32- or 64-bit
/// integers, other numbers as doubles, texts as texts; arrays and objects as their JSON text.
ParamValue FromJson(const engine::JsonValue& value);

/// A value a screen or sorter keeps untyped (text, flag or number) as a parameter value; none
/// for a kind that cannot be sent.
std::optional<ParamValue> FromAny(const std::any& value);

/// The text a value travels as: no locale, booleans "True" or "False", floats in their shortest
/// round-trip form, enumerations by member name, dates as MM/dd/yyyy HH:mm:ss zzz. Absent for an
/// absent value.
std::optional<std::string> ToInvariantText(const ParamValue& value);
/// The same text into `out`, whose room is kept; false, with `out` as it was, for an absent
/// value.
bool AssignInvariantText(std::string& out, const ParamValue& value);

/// The same text as a view: a text or an enumeration's name as it is held, any other value
/// written into `scratch`, whose room is kept. Absent for an absent value.
std::optional<std::string_view> InvariantText(const ParamValue& value, std::string& scratch);

/// One key-value pair of a record, both texts; the value may be absent.
struct AnalyticsAttribute {
    std::string Key;
    std::optional<std::string> Value;

    bool operator==(const AnalyticsAttribute&) const = default;
};

using AttributeList = std::vector<AnalyticsAttribute>;

/// How `AddParameter` treats a key that is already there.
enum class MODE { KEEP_EXISTING = 0, KEEP_NEW = 1 };

/// The parameter names that the hub and the providers write themselves.
struct EventParametersKeys {
    static constexpr std::string_view EVENT_OCC = "occurence";
    static constexpr std::string_view ID = "id";
    static constexpr std::string_view IS_PELLWICKER = "is_pellwicker";
    static constexpr std::string_view SYSTEM_SESSION_ID = "system_session_id";
    static constexpr std::string_view IS_FRESH_INSTALL = "is_fresh_install";
    static constexpr std::string_view IS_EARLY_EVENT = "is_early_event";
    static constexpr std::string_view PROD_ID = "product_id";
    static constexpr std::string_view CURR_CODE = "currency_code";
    static constexpr std::string_view QTY = "quantity";
    static constexpr std::string_view U_PRICE = "unit_price";
    static constexpr std::string_view FUNNEL_ID = "funnel_id";

    static const std::vector<std::string_view>& EventReservedKeys();
    static const std::vector<std::string_view>& IapEventReservedKeys();
};

/// Operations on a record's attribute list.
namespace ParametersListExtensions {

/// Adds `key` = the text of `value`. An absent value changes nothing. An existing key keeps its
/// value under KEEP_EXISTING unless that value is absent or empty; under KEEP_NEW a different
/// text replaces it and the key moves to the end. True when the list changed. `collision` is
/// accepted for callers that pass it and changes nothing.
bool AddParameter(AttributeList& list, std::string_view key, const ParamValue& value,
                  MODE mode = MODE::KEEP_EXISTING, bool collision = false);
/// The same for a text, which is not copied into a value first.
bool AddText(AttributeList& list, std::string_view key, std::string_view text,
             MODE mode = MODE::KEEP_EXISTING);
inline bool AddParameter(AttributeList& list, std::string_view key, const std::string& text,
                         MODE mode = MODE::KEEP_EXISTING, bool /*collision*/ = false) {
    return AddText(list, key, text, mode);
}
template <size_t N>
bool AddParameter(AttributeList& list, std::string_view key, const char (&text)[N],
                  MODE mode = MODE::KEEP_EXISTING, bool /*collision*/ = false) {
    return AddText(list, key, std::string_view(text), mode);
}
/// An attribute with this key and text (none when `text` is absent), made in the room of one
/// that `GiveBack` took in on this thread, if any: the attributes of a record made again and
/// again cost no allocation once their texts fit. One made anew has room for the texts most
/// records hold, however short its own.
AnalyticsAttribute TakeAttribute(std::string_view key, std::optional<std::string_view> text);
/// Empties the list, keeping its room and, for `TakeAttribute`, that of its attributes.
void GiveBack(AttributeList& list);
/// True when an attribute has exactly this key (ordinal comparison).
bool ContainsParameter(const AttributeList& list, std::string_view key);
void RemoveNullValues(AttributeList& list);

}  // namespace ParametersListExtensions

/// Normalises event names and parameter keys to lower_snake_case.
namespace StringHarmonization {

/// A text of lower-case ASCII letters, digits and underscores stands as it is; any other has its
/// spaces made "_" and is lower-cased by Unicode's invariant rule. Nothing else is replaced:
/// "2ndIAP" gives "2ndiap" and "a-b.c" stays. No text, or an empty one, comes back empty.
std::string ToLowerSnakeCase(std::string_view text);
std::string ToLowerSnakeCase(std::string_view text, bool& changed);
/// The same in place: a text that stands as it is is left untouched, without a copy.
void MakeLowerSnakeCase(std::string& text);

}  // namespace StringHarmonization

}  // namespace pellwick::analytics
