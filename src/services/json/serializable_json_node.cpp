/*
 * Turns stored text into a JSON tree and back. Text that comes in as a string goes through
 * SetJson, which keeps it as it stands and has ParseStringResult build the tree. A ready tree
 * takes the other way: it is written out as text and then kept. Reading a stored object back ends
 * in the same parser.
 */
#include "services/json/serializable_json_node.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/reflect/type_registry.h"
#include "services/logging/zem_log.h"

namespace pellwick::json {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// from_chars takes no leading "+", so one is dropped here; "+7" is read as 7.
std::string_view WithoutPlus(std::string_view text) {
    return !text.empty() && text.front() == '+' ? text.substr(1) : text;
}

// Reads a number only if it fills the whole trimmed text. For "1.5" the int64_t read stops at the
// dot and gives nothing, so the caller's double read gets its turn; an integer too large for
// int64_t goes the same way.
template <class N>
std::optional<N> Whole(std::string_view text) {
    text = WithoutPlus(Trim(text));
    if (text.empty()) return std::nullopt;
    N value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> Truth(std::string_view text) {
    text = Trim(text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

}  // namespace

SerializableJSONNode SerializableJSONNode::FromJSONNode(engine::JsonValue node) {
    SerializableJSONNode made;
    // The text has to be written first, as the next line moves the tree out of node.
    made._json = node.Write();
    made._cachedJSON = std::move(node);
    return made;
}

SerializableJSONNode SerializableJSONNode::FromText(std::optional<std::string> text) {
    SerializableJSONNode made;
    made.SetJson(std::move(text));
    return made;
}

void SerializableJSONNode::SetJson(std::optional<std::string> text) {
    _json = std::move(text);
    _cachedJSON = ParseStringResult(_json);
}

engine::JsonValue SerializableJSONNode::ParseStringResult(const std::optional<std::string>& text) {
    if (!text) return engine::JsonValue();
    if (!text->empty() && (text->front() == '{' || text->front() == '[')) {
        try {
            return engine::JsonValue::Parse(*text, "stored JSON node");
        } catch (const engine::JsonError& error) {
            logging::ZemLog::Error("SerializableJSONNode", error.what());
            return engine::JsonValue();
        }
    }
    // Text without an opening bracket is tried from the narrowest form to the widest: " 42 " gives
    // 42, "TRUE" gives true, and what fits nothing, the empty text included, becomes a string with
    // its spaces kept.
    if (const auto whole = Whole<int64_t>(*text)) return engine::JsonValue(double(*whole));
    // Hexadecimal, infinities and NaN are not JSON numbers; from_chars takes none of them here.
    if (const auto number = Whole<double>(*text)) return engine::JsonValue(*number);
    if (const auto truth = Truth(*text)) return engine::JsonValue(*truth);
    return engine::JsonValue(*text);
}

// Only the text is registered; the hook rebuilds the tree from it after each read.
REGISTER_TYPE(SerializableJSONNode) {
    type.Field("_json", &SerializableJSONNode::_json)
        .AfterRead(&SerializableJSONNode::OnAfterDeserialize);
}

}  // namespace pellwick::json
