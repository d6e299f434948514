#pragma once

#include <optional>
#include <string>

#include "engine/reflect/json.h"
#include "engine/reflect/reflect.h"

namespace pellwick::json {

/// A JSON tree kept in a stored field: the text is what is saved, the parsed tree sits beside
/// it for use at run time and is rebuilt whenever the text is read back.
class SerializableJSONNode {
public:
    SerializableJSONNode() { SetJson(std::nullopt); }

    static SerializableJSONNode FromJSONNode(engine::JsonValue node);
    /// Stores the text and parses it: an object or array when it opens with "{" or "[", else a
    /// number, a truth value, or the whole text as a string.
    static SerializableJSONNode FromText(std::optional<std::string> text);

    const engine::JsonValue& ToJSONNode() const { return _cachedJSON; }
    bool IsNull() const { return _cachedJSON.IsNull(); }
    std::string ToString() const { return _json.value_or(""); }

    /// The tree of a stored text. A text that opens like an object or array but does not parse
    /// is logged with the text and gives null.
    static engine::JsonValue ParseStringResult(const std::optional<std::string>& text);

private:
    REFLECT(SerializableJSONNode);
    void SetJson(std::optional<std::string> text);
    void OnAfterDeserialize() { _cachedJSON = ParseStringResult(_json); }

    std::optional<std::string> _json;
    engine::JsonValue _cachedJSON;
};

}  // namespace pellwick::json
