#include "analytics/analytics_parameters.h"

#include <algorithm>
#include <climits>

#include "engine/text/number_format.h"
#include "engine/text/unicode.h"

namespace pellwick::analytics {

namespace {

struct TextOf {
    std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
    std::optional<std::string> operator()(bool value) const { return value ? "True" : "False"; }
    std::optional<std::string> operator()(int32_t value) const {
        return engine::FormatNumber(value);
    }
    std::optional<std::string> operator()(int64_t value) const {
        return engine::FormatNumber(value);
    }
    std::optional<std::string> operator()(float value) const { return engine::FormatNumber(value); }
    std::optional<std::string> operator()(double value) const {
        return engine::FormatNumber(value);
    }
    std::optional<std::string> operator()(const std::string& value) const { return value; }
    std::optional<std::string> operator()(const EnumName& value) const { return value.name; }
    std::optional<std::string> operator()(const engine::DateTimeOffset& value) const {
        return value.ToString();
    }
};

struct AssignText {
    std::string& out;
    bool operator()(std::monostate) const { return false; }
    bool operator()(bool value) const {
        out.assign(value ? "True" : "False");
        return true;
    }
    bool operator()(const std::string& value) const {
        out.assign(value);
        return true;
    }
    bool operator()(const EnumName& value) const {
        out.assign(value.name);
        return true;
    }
    template <class T>
    bool operator()(const T& value) const {
        // Numbers are short enough for a text's own room.
        out.assign(*TextOf{}(value));
        return true;
    }
};

// The attributes given back on this thread, their texts' room kept for the next record.
std::vector<AnalyticsAttribute>& Spares() {
    thread_local std::vector<AnalyticsAttribute> spares;
    return spares;
}
constexpr size_t kMostSpares = 4096;

// The room that the texts of a record fit in: a key is a short name, a value at most a funnel
// id (two GUIDs and a time). An attribute takes it when it is made, not when a record first
// reaches for it: spares go from one kind of record to the next, and a fresh process's first
// race ends with longer texts than any record before it.
constexpr size_t kKeyRoom = 32;
// The values' texts a set keeps for `TextParameter`, each with room for an id or a name: the
// few a report writes beyond those its template holds.
constexpr size_t kSpareTexts = 4;
constexpr size_t kTextRoom = 64;
constexpr size_t kValueRoom = 96;

std::string WithRoom(std::string_view text, size_t room) {
    std::string made;
    made.reserve(std::max(text.size(), room));
    made.assign(text);
    return made;
}

// A spare's text that must grow still (a longer text, or a spare that came from a copy) takes
// room for the longer texts it will hold in later records too.
void AssignRoomy(std::string& into, std::string_view text, size_t room) {
    if (text.size() > into.capacity())
        into.reserve(std::max({text.size(), 2 * into.capacity(), room}));
    into.assign(text);
}

// The text of a value that is being added, in room kept on this thread.
std::string& Scratch() {
    thread_local std::string scratch;
    return scratch;
}

bool IsLowerSnakeCase(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

std::optional<ParamValue> FromAny(const std::any& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    if (const auto* text = std::any_cast<const char*>(&value)) return std::string(*text);
    if (const auto* flag = std::any_cast<bool>(&value)) return *flag;
    if (const auto* number = std::any_cast<int32_t>(&value)) return *number;
    if (const auto* number = std::any_cast<int64_t>(&value)) return *number;
    if (const auto* number = std::any_cast<float>(&value)) return *number;
    if (const auto* number = std::any_cast<double>(&value)) return *number;
    return std::nullopt;
}

ParamValue FromJson(const engine::JsonValue& value) {
    switch (value.GetType()) {
        case engine::JsonValue::Type::Null:
            return std::monostate{};
        case engine::JsonValue::Type::Bool:
            return value.AsBool();
        case engine::JsonValue::Type::String:
            return value.Text();
        case engine::JsonValue::Type::Number:
            if (value.Text().find_first_of(".eE") == std::string::npos) {
                if (const std::optional<int64_t> whole = value.AsInt64()) {
                    if (*whole >= INT32_MIN && *whole <= INT32_MAX)
                        return static_cast<int32_t>(*whole);
                    return *whole;
                }
            }
            return value.AsDouble().value_or(0);
        default:
            return value.Write();
    }
}

std::optional<std::string> ToInvariantText(const ParamValue& value) {
    return std::visit(TextOf{}, value);
}

bool AssignInvariantText(std::string& out, const ParamValue& value) {
    return std::visit(AssignText{out}, value);
}

std::optional<std::string_view> InvariantText(const ParamValue& value, std::string& scratch) {
    if (const auto* text = std::get_if<std::string>(&value)) return std::string_view(*text);
    if (const auto* name = std::get_if<EnumName>(&value)) return std::string_view(name->name);
    if (!AssignInvariantText(scratch, value)) return std::nullopt;
    return std::string_view(scratch);
}

ParamValue& AnalyticsParameters::operator[](std::string_view key) {
    if (auto found = find(key); found != end()) return found.value();
    if (_spareKeys.empty()) return try_emplace(std::string(key)).first.value();
    std::string spare = std::move(_spareKeys.back());
    _spareKeys.pop_back();
    AssignRoomy(spare, key, kKeyRoom);
    return try_emplace(std::move(spare)).first.value();
}

void AnalyticsParameters::KeepRoom(size_t entries) {
    reserve(entries);
    if (_spareKeys.capacity() < entries) _spareKeys.reserve(entries);
    while (size() + _spareKeys.size() < entries) {
        std::string key;
        key.reserve(kKeyRoom);
        _spareKeys.push_back(std::move(key));
    }
    if (_spareTexts.capacity() < kSpareTexts) _spareTexts.reserve(kSpareTexts);
    while (_spareTexts.size() < kSpareTexts) {
        std::string text;
        text.reserve(kTextRoom);
        _spareTexts.push_back(std::move(text));
    }
}

void AnalyticsParameters::Recycle() {
    const size_t kept = _spareKeys.size() + size();
    if (_spareKeys.capacity() < kept) _spareKeys.reserve(std::max<size_t>(kept, 32));
    // Last first, so that the keys written again in the same order take back their own texts.
    for (auto entry = values_container().rbegin(); entry != values_container().rend(); ++entry) {
        // The entries are dropped right after; their keys may be taken from under the index.
        _spareKeys.push_back(std::move(const_cast<std::string&>(entry->first)));
        // Texts whose room lies outside the string itself, as many as the set keeps.
        auto* text = std::get_if<std::string>(&const_cast<ParamValue&>(entry->second));
        if (text && text->capacity() > std::string().capacity() &&
            _spareTexts.size() < _spareTexts.capacity())
            _spareTexts.push_back(std::move(*text));
    }
    clear();
}

std::string& TextParameter(AnalyticsParameters& set, std::string_view key) {
    ParamValue& value = set[key];
    if (std::holds_alternative<std::string>(value)) return std::get<std::string>(value);
    std::vector<std::string>& spares = set._spareTexts;
    if (spares.empty()) return value.emplace<std::string>();
    // The roomiest, which the longest of the texts to come fits.
    auto roomiest =
        std::max_element(spares.begin(), spares.end(),
                         [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    std::string& text = value.emplace<std::string>(std::move(*roomiest));
    spares.erase(roomiest);
    text.clear();
    return text;
}

const std::vector<std::string_view>& EventParametersKeys::EventReservedKeys() {
    static const std::vector<std::string_view> keys{EVENT_OCC};
    return keys;
}

const std::vector<std::string_view>& EventParametersKeys::IapEventReservedKeys() {
    static const std::vector<std::string_view> keys{PROD_ID, CURR_CODE, QTY, U_PRICE, FUNNEL_ID};
    return keys;
}

namespace ParametersListExtensions {

bool AddText(AttributeList& list, std::string_view key, std::string_view text, MODE mode) {
    const auto existing = std::find_if(list.begin(), list.end(),
                                       [&](const AnalyticsAttribute& a) { return a.Key == key; });
    if (existing == list.end()) {
        list.push_back(TakeAttribute(key, text));
        return true;
    }
    const bool emptyBefore = !existing->Value || existing->Value->empty();
    if (emptyBefore) mode = MODE::KEEP_NEW;
    if (mode == MODE::KEEP_EXISTING) return false;
    if (existing->Value && *existing->Value == text) return false;
    // The key moves to the end with its new text.
    std::rotate(existing, existing + 1, list.end());
    AnalyticsAttribute& moved = list.back();
    if (moved.Value) {
        moved.Value->assign(text);
    } else {
        moved.Value.emplace(text);
    }
    return true;
}

bool AddParameter(AttributeList& list, std::string_view key, const ParamValue& value, MODE mode,
                  bool /*collision*/) {
    std::string& text = Scratch();
    if (!AssignInvariantText(text, value)) return false;
    return AddText(list, key, text, mode);
}

AnalyticsAttribute TakeAttribute(std::string_view key, std::optional<std::string_view> text) {
    std::vector<AnalyticsAttribute>& spares = Spares();
    if (spares.empty()) {
        return {WithRoom(key, kKeyRoom),
                text ? std::optional<std::string>(WithRoom(*text, kValueRoom)) : std::nullopt};
    }
    AnalyticsAttribute attribute = std::move(spares.back());
    spares.pop_back();
    AssignRoomy(attribute.Key, key, kKeyRoom);
    if (!text) {
        attribute.Value.reset();
    } else if (!attribute.Value) {
        attribute.Value.emplace(WithRoom(*text, kValueRoom));
    } else {
        AssignRoomy(*attribute.Value, *text, kValueRoom);
    }
    return attribute;
}

void GiveBack(AttributeList& list) {
    std::vector<AnalyticsAttribute>& spares = Spares();
    if (spares.capacity() == 0) spares.reserve(kMostSpares);
    // Last first, so that a list made again in the same order takes back the room of each of
    // its attributes.
    for (auto attribute = list.rbegin(); attribute != list.rend(); ++attribute) {
        if (spares.size() == kMostSpares) break;
        spares.push_back(std::move(*attribute));
    }
    list.clear();
}

bool ContainsParameter(const AttributeList& list, std::string_view key) {
    return std::any_of(list.begin(), list.end(),
                       [&](const AnalyticsAttribute& a) { return a.Key == key; });
}

void RemoveNullValues(AttributeList& list) {
    std::erase_if(list, [](const AnalyticsAttribute& a) { return !a.Value.has_value(); });
}

}  // namespace ParametersListExtensions

namespace StringHarmonization {

std::string ToLowerSnakeCase(std::string_view text, bool& changed) {
    changed = false;
    if (text.empty()) return {};
    if (IsLowerSnakeCase(text)) return std::string(text);
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), ' ', '_');
    changed = true;
    const bool ascii = std::all_of(spaced.begin(), spaced.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return engine::ToLower(spaced);
    // ASCII letters lower-case alike under every rule, without the Unicode tables.
    for (char& c : spaced) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return spaced;
}

std::string ToLowerSnakeCase(std::string_view text) {
    bool changed = false;
    return ToLowerSnakeCase(text, changed);
}

void MakeLowerSnakeCase(std::string& text) {
    if (IsLowerSnakeCase(text)) return;
    text = ToLowerSnakeCase(text);
}

}  // namespace StringHarmonization

}  // namespace pellwick::analytics
