#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reflect/type_registry.h"

namespace engine {

/// A malformed document, or one that does not fit the record it is read into. The text names
/// the document and the line.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& what) : std::runtime_error(what) {}
};

/// A JSON document tree. Objects keep their members in the order they were read or set, and a
/// number keeps its text, so integers of any size and floats come back exactly as written.
/// Values read from YAML keep their source line and may be unquoted text that stands for a
/// number or a truth value.
class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : _type(Type::Bool), _bool(value) {}
    JsonValue(int value) : JsonValue(int64_t(value)) {}
    JsonValue(int64_t value);
    JsonValue(uint64_t value);
    JsonValue(double value);
    JsonValue(const char* text) : JsonValue(std::string(text)) {}
    JsonValue(std::string text) : _type(Type::String), _text(std::move(text)) {}
    JsonValue(std::string_view text) : JsonValue(std::string(text)) {}
    static JsonValue MakeArray();
    static JsonValue MakeObject();
    /// A number given by its text, which must be valid JSON number text.
    static JsonValue NumberFromText(std::string text);

    /// Parses a document; throws JsonError naming `source` and the line.
    static JsonValue Parse(std::string_view text, std::string_view source = "JSON text");

    Type GetType() const { return _type; }
    bool IsNull() const { return _type == Type::Null; }
    bool IsBool() const { return _type == Type::Bool; }
    bool IsNumber() const { return _type == Type::Number; }
    bool IsString() const { return _type == Type::String; }
    bool IsArray() const { return _type == Type::Array; }
    bool IsObject() const { return _type == Type::Object; }

    bool AsBool() const { return _bool; }
    /// The text of a string, or of a number as written.
    const std::string& Text() const { return _text; }
    std::optional<double> AsDouble() const;
    std::optional<int64_t> AsInt64() const;
    std::optional<uint64_t> AsUInt64() const;

    // Arrays
    size_t Size() const { return _items.size(); }
    const std::vector<JsonValue>& Items() const { return _items; }
    std::vector<JsonValue>& Items() { return _items; }
    const JsonValue& operator[](size_t index) const { return _items[index]; }
    void Push(JsonValue value) { _items.push_back(std::move(value)); }

    // Objects
    const std::vector<Member>& Members() const { return _members; }
    std::vector<Member>& Members() { return _members; }
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    /// Sets a member; replacing keeps its place.
    JsonValue& Set(std::string key, JsonValue value);
    bool Remove(std::string_view key);

    /// The compact text, or an indented one.
    std::string Write(bool indented = false) const;

    /// The line in the source the value came from (1-based), or 0.
    uint32_t Line() const { return _line; }
    void SetLine(uint32_t line) { _line = line; }
    /// Text that YAML gave without quotes, which may stand for a number or a truth value.
    bool IsPlainScalar() const { return _plain; }
    void SetPlainScalar(bool plain) { _plain = plain; }

    bool operator==(const JsonValue& other) const;

private:
    void WriteTo(std::string& out, bool indented, int depth) const;

    Type _type = Type::Null;
    bool _bool = false;
    bool _plain = false;
    uint32_t _line = 0;
    std::string _text;
    std::vector<JsonValue> _items;
    std::vector<Member> _members;
};

/// How a document is read into registered records.
struct JsonReadOptions {
    /// A name for errors ("assets/kit/popup.yaml").
    std::string source = "JSON text";
    /// Fills a reference field from its value (a path in a prefab); answers an error, or "".
    std::function<std::string(const FieldInfo& field, const JsonValue& value, void* slot)>
        resolveRef;
    /// Called for each record read, with the JSON it came from (prefab loaders note bindings).
    std::function<void(const TypeInfo& type, void* record, const JsonValue& json)> onRecord;
    /// A key that names no field of its record is an error, not skipped: assets are written by
    /// hand, where a misspelt name would otherwise load silently.
    bool rejectUnknownKeys = false;
};

/// Reads the members of `json` into the fields of `object`, a value of `type`: fields in
/// declaration order, absent keys left as they are, unknown keys ignored (unless the options
/// reject them), a field's former names accepted, and the after-read hook called. Throws
/// JsonError for a value that does not fit.
void ReadRecord(const JsonValue& json, const TypeInfo& type, void* object,
                const JsonReadOptions& options = {});
/// Reads one value of any registered type.
void ReadValue(const JsonValue& json, const TypeInfo& type, void* value,
               const JsonReadOptions& options = {});
/// Reads a document's text into one value of any registered type; the same as parsing it and
/// calling ReadValue, but records are filled as the text is read, without a whole tree.
void ReadJsonText(std::string_view text, const TypeInfo& type, void* value,
                  const JsonReadOptions& options = {});
/// Appends `text` to `out` as a JSON string: quoted, with quotes, backslashes and control
/// characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

/// Writes the fields of `object` in declaration order; absent text is written as "".
JsonValue WriteRecord(const void* object, const TypeInfo& type);
JsonValue WriteValue(const void* value, const TypeInfo& type);
/// Appends the compact text of one value, the very text of `WriteValue(...).Write()`, without
/// building its tree first.
void AppendJsonValue(std::string& out, const void* value, const TypeInfo& type);

/// The flat record reader and writer.
template <class T>
T FromJson(std::string_view text, std::string_view source = "JSON text") {
    T record{};
    ReadJsonText(text, TypeOf<T>(), &record, JsonReadOptions{std::string(source)});
    return record;
}

/// Reads `text` over an existing record: fields it does not name keep their values.
template <class T>
void FromJsonOverwrite(std::string_view text, T& record, std::string_view source = "JSON text") {
    ReadJsonText(text, TypeOf<T>(), &record, JsonReadOptions{std::string(source)});
}

/// No record for an empty text; an error text for a malformed one.
template <class T>
std::optional<T> TryFromJson(std::string_view text, std::string* error = nullptr,
                             std::string_view source = "JSON text") {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    try {
        return FromJson<T>(text, source);
    } catch (const JsonError& failure) {
        if (error) *error = failure.what();
        return std::nullopt;
    }
}

template <class T>
std::string ToJson(const T& record, bool indented = false) {
    if (indented) return WriteValue(&record, TypeOf<T>()).Write(true);
    std::string out;
    AppendJsonValue(out, &record, TypeOf<T>());
    return out;
}

}  // namespace engine
