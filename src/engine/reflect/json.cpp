/*
 * Reads and writes JSON in two ways that share one recursive-descent scanner. Parser turns text
 * into a JsonValue tree, while RecordReader reuses the same scanning methods to fill registered
 * values through their TypeInfo, building small trees just for the parts that go through
 * ReadValue. ReadJsonText picks between them according to the callbacks in the options. Numbers
 * stay as text from reading to writing and are converted when an As... method is called. The
 * scanner keeps a byte offset and a line count, and a failure leaves it as a JsonError carrying
 * the source name and that line.
 */
#include "engine/reflect/json.h"

#include "engine/reflect/json_number_text.h"
#include "engine/reflect/json_parses.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace json_detail {

std::string NumberText(double value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Kept apart from the double version because the shortest text depends on the type: 0.1f gives
// "0.1" here, but widened to double it would give "0.10000000149011612".
std::string FloatText(float value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

}  // namespace json_detail

using json_detail::NumberText;

namespace {

// Counts documents started, not finished: both places that add to it do so before reading, so
// malformed text counts too. Being per thread, it needs no lock.
thread_local uint64_t documentsParsedOnThisThread = 0;

// Writes one code point as one to four UTF-8 bytes, six payload bits to each trailing byte. For
// 0x20AC the three-byte branch gives E2, 82, AC. It does not check for surrogates; String replaces
// those before calling.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over text it does not own. Each reading method starts at the first character of its
// item and stops just after the last one; the space between items is skipped by the callers.
class Parser {
public:
    Parser(std::string_view text, std::string_view source) : _text(text), _source(source) {}

    JsonValue Document() {
        SkipSpace();
        JsonValue value = Value(0);
        SkipSpace();
        // One document takes the whole text, so "1 2" fails here, while trailing blanks and
        // newlines are accepted.
        if (_at != _text.size()) Fail("unexpected text after the document");
        return value;
    }

protected:
    [[noreturn]] void Fail(const std::string& what) const {
        throw JsonError(std::string(_source) + ":" + std::to_string(_line) +
                        ": malformed JSON: " + what);
    }

    // The one place where lines are counted. That suffices because a raw newline can legally stand
    // only between tokens: inside a string it is refused as a control character.
    void SkipSpace() {
        while (_at < _text.size()) {
            const char c = _text[_at];
            if (c == '\n') {
                ++_line;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++_at;
        }
    }

    // The end of the text reads as '\0', which matches no JSON syntax character, so callers can
    // test the next character without a separate end check.
    char Peek() const { return _at < _text.size() ? _text[_at] : '\0'; }

    void Expect(char c) {
        if (Peek() != c) Fail(std::string("expected '") + c + "'");
        ++_at;
    }

    JsonValue Value(int depth) {
        JsonValue value;
        ValueInto(value, depth);
        return value;
    }

    /// Parses in place, so that nested values are never moved while the tree grows.
    void ValueInto(JsonValue& value, int depth) {
        // The outermost value has depth 0, and each array or object adds one. The limit bounds the
        // recursion, so deeply nested text ends in a JsonError instead of exhausting the stack.
        if (depth > 512) Fail("nested too deeply");
        // Taken before parsing, since an array or object may run over many lines and should report
        // the one it starts on. It is stored after the switch because the assignments there
        // replace the whole value, line included.
        const uint32_t line = _line;
        switch (Peek()) {
            case '{':
                ObjectInto(value, depth);
                break;
            case '[':
                ArrayInto(value, depth);
                break;
            case '"':
                value = JsonValue(String());
                break;
            case 't':
                Word("true");
                value = JsonValue(true);
                break;
            case 'f':
                Word("false");
                value = JsonValue(false);
                break;
            case 'n':
                // Nothing is assigned, so the result is null only because callers pass a newly
                // made JsonValue.
                Word("null");
                break;
            default:
                // Whatever starts no other kind of value lands here, the end of the text included,
                // and SkipNumber then reports "expected a value".
                value = Number();
                break;
        }
        value.SetLine(line);
    }

    void Word(std::string_view word) {
        if (_text.substr(_at, word.size()) != word) Fail("unknown word");
        _at += word.size();
    }

    /// Checks a value as `Value` reads it and moves past it, building nothing: how an unknown
    /// member of a record is passed over.
    void SkipValue(int depth) {
        // The same limit as in ValueInto, so text nested too deeply is refused whether its value
        // is kept or skipped.
        if (depth > 512) Fail("nested too deeply");
        switch (Peek()) {
            case '{':
                ForEachMember([&](const std::string&) { SkipValue(depth + 1); });
                return;
            case '[':
                ForEachItem([&] { SkipValue(depth + 1); });
                return;
            case '"':
                SkipString();
                return;
            case 't':
                Word("true");
                return;
            case 'f':
                Word("false");
                return;
            case 'n':
                Word("null");
                return;
            default:
                SkipNumber();
                return;
        }
    }

    // SkipNumber checks the form and finds the end; the characters between are kept unconverted.
    // "1.50" therefore keeps its last zero, and an integer too large for 64 bits keeps all its
    // digits.
    JsonValue Number() {
        const size_t start = _at;
        SkipNumber();
        return JsonValue::NumberFromText(std::string(_text.substr(start, _at - start)));
    }

    // Moves over an optional minus, digits, an optional fraction and an optional exponent. A point
    // or an exponent mark must be followed by digits, so "1." and "2e+" fail, and so does a lone
    // "-".
    void SkipNumber() {
        if (Peek() == '-') ++_at;
        if (!IsDigit(Peek())) Fail("expected a value");
        while (IsDigit(Peek())) ++_at;
        if (Peek() == '.') {
            ++_at;
            if (!IsDigit(Peek())) Fail("expected digits after '.'");
            while (IsDigit(Peek())) ++_at;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++_at;
            if (Peek() == '+' || Peek() == '-') ++_at;
            if (!IsDigit(Peek())) Fail("expected an exponent");
            while (IsDigit(Peek())) ++_at;
        }
    }

    // Reads exactly four hex digits in either case, shifting the earlier ones up by four bits each
    // time: "20AC" grows through 0x2, 0x20, 0x20A to 0x20AC.
    uint32_t Hex4() {
        if (_at + 4 > _text.size()) Fail("short \\u escape");
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = _text[_at++];
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= uint32_t(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= uint32_t(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= uint32_t(c - 'A' + 10);
            } else {
                Fail("bad \\u escape");
            }
        }
        return code;
    }

    std::string String() {
        Expect('"');
        std::string out;
        for (;;) {
            const size_t run = _at;
            // The scan stops at a quote, a backslash or a control character, so ordinary text is
            // appended in whole runs. The cast matters where char is signed: UTF-8 bytes from 0x80
            // up would otherwise be negative and count as control characters.
            while (_at < _text.size() && _text[_at] != '"' && _text[_at] != '\\' &&
                   static_cast<unsigned char>(_text[_at]) >= 0x20) {
                ++_at;
            }
            out.append(_text.substr(run, _at - run));
            if (_at >= _text.size()) Fail("unterminated string");
            const char c = _text[_at++];
            if (c == '"') return out;
            // The run can stop for four reasons; with the end of the text, the closing quote and
            // the backslash dealt with, only a raw control character is left.
            if (c != '\\') Fail("control character in a string");
            if (_at >= _text.size()) Fail("unterminated string");
            const char escape = _text[_at++];
            switch (escape) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t code = Hex4();
                    if (code >= 0xD800 && code < 0xDC00 && _text.substr(_at, 2) == "\\u") {
                        _at += 2;
                        const uint32_t low = Hex4();
                        if (low >= 0xDC00 && low < 0xE000) {
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            // The second escape did not complete the pair. The lone high half
                            // becomes the replacement character U+FFFD, and the second escape,
                            // already consumed, goes on as a code of its own.
                            AppendUtf8(out, 0xFFFD);
                            code = low;
                        }
                    }
                    // Catches a surrogate left without its partner, such as a low half standing
                    // first, which has no valid UTF-8 form.
                    if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    Fail("bad escape");
            }
        }
    }

    // Must accept and refuse the same strings as String, so the escape list below has to match the
    // cases of its switch. Surrogates need no pairing here, because String replaces unpaired ones
    // and does not fail on them.
    void SkipString() {
        Expect('"');
        for (;;) {
            while (_at < _text.size() && _text[_at] != '"' && _text[_at] != '\\' &&
                   static_cast<unsigned char>(_text[_at]) >= 0x20) {
                ++_at;
            }
            if (_at >= _text.size()) Fail("unterminated string");
            const char c = _text[_at++];
            if (c == '"') return;
            if (c != '\\') Fail("control character in a string");
            if (_at >= _text.size()) Fail("unterminated string");
            const char escape = _text[_at++];
            if (escape == 'u') {
                Hex4();
            } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
                Fail("bad escape");
            }
        }
    }

    /// Reads the items of an array, calling `item` with the reader at the start of each.
    template <class Item>
    void ForEachItem(Item&& item) {
        Expect('[');
        SkipSpace();
        // The empty array is handled apart because the loop demands an item after '[' and after
        // each comma. That also refuses a trailing comma: in "[1,]" the item callback meets ']'
        // and fails.
        if (Peek() == ']') {
            ++_at;
            return;
        }
        for (;;) {
            SkipSpace();
            item();
            SkipSpace();
            if (Peek() != ',') break;
            ++_at;
        }
        Expect(']');
    }

    /// Reads the members of an object, calling `member` with each key and the reader at the
    /// start of its value.
    template <class Member>
    void ForEachMember(Member&& member) {
        Expect('{');
        SkipSpace();
        if (Peek() == '}') {
            ++_at;
            return;
        }
        for (;;) {
            SkipSpace();
            // A key must be a quoted string, so a comma before '}' fails here. Repeated keys are
            // not checked: the callback gets each in turn.
            std::string key = String();
            SkipSpace();
            Expect(':');
            SkipSpace();
            member(std::move(key));
            SkipSpace();
            if (Peek() != ',') break;
            ++_at;
        }
        Expect('}');
    }

    void ArrayInto(JsonValue& array, int depth) {
        array = JsonValue::MakeArray();
        // The reference to the new item stays valid during the nested parse, because that parse
        // adds only to the item itself and the next emplace_back comes after it returns.
        ForEachItem([&] { ValueInto(array.Items().emplace_back(), depth + 1); });
    }

    void ObjectInto(JsonValue& object, int depth) {
        object = JsonValue::MakeObject();
        ForEachMember([&](std::string key) {
            // Members are appended without looking for an equal key, so a repeated key is stored
            // twice and Find returns the first.
            ValueInto(object.Members().emplace_back(std::move(key), JsonValue()).second, depth + 1);
        });
    }

    // Both views point into the caller's memory, which must outlive the parser. Strings, keys and
    // numbers are copied out, so the finished tree does not depend on it.
    std::string_view _text;
    std::string_view _source;
    // A byte offset that never passes the end of the text; the substr calls rely on this, as they
    // throw for a start beyond it.
    size_t _at = 0;
    uint32_t _line = 1;
};

/// Reads a document straight into registered values, without building the whole tree: records,
/// lists, maps and optionals are walked as they are read and unknown members are skipped. Each
/// scalar, and anything this walk does not know, is read as a small tree through ReadValue, so
/// both paths convert values the same way.
class RecordReader : private Parser {
public:
    RecordReader(std::string_view text, const JsonReadOptions& options)
        : Parser(text, options.source), _options(options) {}

    void Document(const TypeInfo& type, void* value) {
        SkipSpace();
        Read(type, value, 0);
        SkipSpace();
        if (_at != _text.size()) Fail("unexpected text after the document");
    }

private:
    // Chooses by the registered kind and the next character together. When the two do not fit, as
    // with a number where a record is expected, the switch falls through and ReadValue decides
    // what to do with it.
    void Read(const TypeInfo& type, void* value, int depth) {
        if (depth > 512) Fail("nested too deeply");
        const char next = Peek();
        switch (type.Kind()) {
            case TypeKind::Record:
                if (next == '{') return ReadRecordHere(type, value, depth);
                break;
            case TypeKind::List:
                if (next == '[') return ReadListHere(type, value, depth);
                break;
            case TypeKind::Map:
                if (next == '{') return ReadMapHere(type, value, depth);
                break;
            case TypeKind::Optional:
                // Only null starts with 'n', so any other character means a value is present: the
                // optional is filled first and its content read in place. The step counts towards
                // the depth limit although the text nests no deeper.
                if (next != 'n') {
                    Read(type.Element(), type.OptionalValue().emplace(value), depth + 1);
                    return;
                }
                break;
            default:
                break;
        }
        ReadValue(Value(depth), type, value, _options);
    }

    // Current names are tried over all fields before any former name. A key that is one field's
    // name and another's former name therefore goes to the field that bears it now.
    const FieldInfo* FieldNamed(const TypeInfo& type, std::string_view key) const {
        const auto& fields = type.Fields();
        for (const FieldInfo* field : fields) {
            if (field->name == key) return field;
        }
        for (const FieldInfo* field : fields) {
            for (const std::string& former : field->formerNames) {
                if (former == key) return field;
            }
        }
        return nullptr;
    }

    // Fields are set in the order of the text, and those it does not name keep their values.
    // Reading writes straight into the object, so after an error the members already read stay
    // changed and the after-read hook is not called.
    void ReadRecordHere(const TypeInfo& type, void* object, int depth) {
        ForEachMember([&](const std::string& key) {
            const FieldInfo* field = FieldNamed(type, key);
            if (!field) {
                SkipValue(depth + 1);
                return;
            }
            const TypeKind kind = field->Type().Kind();
            // ReadJsonText sends documents with a reference resolver down the tree path, so here
            // nothing could turn the JSON value into a reference.
            if (kind == TypeKind::Ref ||
                (kind == TypeKind::List && field->Type().Element().Kind() == TypeKind::Ref)) {
                Fail("reference field '" + field->name + "' cannot be read here");
            }
            try {
                Read(field->Type(), field->In(object), depth + 1);
            } catch (const JsonError& error) {
                // Each enclosing record adds its own note as the error passes out, so a nested
                // failure lists its fields from the innermost to the outermost.
                throw JsonError(std::string(error.what()) + " (field '" + field->name + "' of " +
                                type.Name() + ")");
            }
        });
        type.AfterRead(object);
    }

    void ReadListHere(const TypeInfo& type, void* list, int depth) {
        // Emptied first, so the list ends up with exactly the items of the text, and "[]" leaves
        // it empty.
        type.List().resize(list, 0);
        size_t count = 0;
        ForEachItem([&] {
            type.List().resize(list, count + 1);
            // The element's address is asked for after each resize, since growing a list may move
            // its elements.
            Read(type.Element(), type.List().at(list, count++), depth + 1);
        });
    }

    void ReadMapHere(const TypeInfo& type, void* map, int depth) {
        // Old entries are dropped, so the map is replaced by what the text holds, unlike a record,
        // whose unnamed fields are kept.
        type.Map().clear(map);
        ForEachMember([&](const std::string& key) {
            Read(type.Element(), type.Map().insert(map, key), depth + 1);
        });
    }

    // A reference, as is the source name held by the base class: the options must outlive the
    // reader.
    const JsonReadOptions& _options;
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // The start of the run not yet written. For a"b the quote at index 1 first flushes "a", then
    // moves this to 2, and the append after the loop writes "b".
    size_t plain = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
        // Runs without anything to escape go in whole.
        out.append(text.data() + plain, at - plain);
        plain = at + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default: {
                char buffer[8];
                std::snprintf(buffer, sizeof(buffer), "\\u%04x", unsigned(c));
                out += buffer;
            }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

void ReadJsonText(std::string_view text, const TypeInfo& type, void* value,
                  const JsonReadOptions& options) {
    // The parser has no rule for a byte-order mark, so it has to go before RecordReader sees the
    // text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Both callbacks are handed a JsonValue, which the direct walk does not build for records, so
    // either one calls for the whole tree. Parse counts the document itself, hence the return
    // before the counter below.
    if (options.resolveRef || options.onRecord) {
        ReadValue(JsonValue::Parse(text, options.source), type, value, options);
        return;
    }
    ++documentsParsedOnThisThread;
    RecordReader(text, options).Document(type, value);
}

// Integers are stored as decimal text, so 64-bit values beyond the exact range of a double lose no
// digits.
JsonValue::JsonValue(int64_t value) : _type(Type::Number), _text(std::to_string(value)) {}
JsonValue::JsonValue(uint64_t value) : _type(Type::Number), _text(std::to_string(value)) {}
JsonValue::JsonValue(double value) : _type(Type::Number), _text(NumberText(value)) {}

JsonValue JsonValue::MakeArray() {
    JsonValue value;
    value._type = Type::Array;
    return value;
}

JsonValue JsonValue::MakeObject() {
    JsonValue value;
    value._type = Type::Object;
    return value;
}

// The text is not checked, and WriteTo copies it out unchanged, so the caller answers for its
// being a valid number.
JsonValue JsonValue::NumberFromText(std::string text) {
    JsonValue value;
    value._type = Type::Number;
    value._text = std::move(text);
    return value;
}

JsonValue JsonValue::Parse(std::string_view text, std::string_view source) {
    // A byte-order mark is allowed before a document.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    ++documentsParsedOnThisThread;
    return Parser(text, source).Document();
}

uint64_t JsonDocumentsParsedOnThisThread() { return documentsParsedOnThisThread; }

std::optional<double> JsonValue::AsDouble() const {
    if (_type != Type::Number) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(_text.data(), _text.data() + _text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return _text[0] == '-' ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc()) return std::nullopt;
    return value;
}

// The whole text has to be an integer in range. "1.0" and "1e3" give nothing although their values
// are whole, because from_chars stops at the '.' or the 'e'.
std::optional<int64_t> JsonValue::AsInt64() const {
    if (_type != Type::Number) return std::nullopt;
    int64_t value = 0;
    const auto result = std::from_chars(_text.data(), _text.data() + _text.size(), value);
    if (result.ec != std::errc() || result.ptr != _text.data() + _text.size()) return std::nullopt;
    return value;
}

std::optional<uint64_t> JsonValue::AsUInt64() const {
    // A leading minus is refused outright, so even "-0" gives nothing here, while AsInt64 reads it
    // as 0.
    if (_type != Type::Number || _text.empty() || _text[0] == '-') return std::nullopt;
    uint64_t value = 0;
    const auto result = std::from_chars(_text.data(), _text.data() + _text.size(), value);
    if (result.ec != std::errc() || result.ptr != _text.data() + _text.size()) return std::nullopt;
    return value;
}

// A linear search in stored order; among repeated keys the first one wins.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const Member& member : _members) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    for (Member& member : _members) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

JsonValue& JsonValue::Set(std::string key, JsonValue value) {
    // A value of another type is discarded and becomes an empty object, losing its source line as
    // well.
    if (_type != Type::Object) *this = MakeObject();
    if (JsonValue* existing = Find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    _members.emplace_back(std::move(key), std::move(value));
    // The reference is good until another member is added or removed, since either may move the
    // members.
    return _members.back().second;
}

bool JsonValue::Remove(std::string_view key) {
    // Takes out every member with this key, repeated ones included, and answers whether there was
    // any.
    return std::erase_if(_members, [key](const Member& member) { return member.first == key; }) > 0;
}

// Compares content only: the source line and the plain-scalar mark play no part.
bool JsonValue::operator==(const JsonValue& other) const {
    if (_type != other._type) return false;
    switch (_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return _bool == other._bool;
        case Type::Number:
            // Equal text settles it without conversion; otherwise the double values decide, so
            // "1.0" equals "1".
            return _text == other._text || AsDouble() == other.AsDouble();
        case Type::String:
            return _text == other._text;
        case Type::Array:
            return _items == other._items;
        case Type::Object:
            // Members are compared in stored order, so two objects with the same members in a
            // different order are not equal.
            return _members == other._members;
    }
    return false;
}

std::string JsonValue::Write(bool indented) const {
    std::string out;
    WriteTo(out, indented, 0);
    return out;
}

void JsonValue::WriteTo(std::string& out, bool indented, int depth) const {
    // Does nothing for compact output, which lets both forms share the code below. Otherwise it
    // starts a line with two spaces for each level.
    const auto newline = [&](int level) {
        if (!indented) return;
        out += '\n';
        out.append(size_t(level) * 2, ' ');
    };
    switch (_type) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += _bool ? "true" : "false";
            break;
        case Type::Number:
            out += _text;
            break;
        case Type::String:
            AppendJsonString(out, _text);
            break;
        case Type::Array:
            out += '[';
            for (size_t i = 0; i < _items.size(); ++i) {
                if (i) out += ',';
                newline(depth + 1);
                _items[i].WriteTo(out, indented, depth + 1);
            }
            // The closing bracket goes on its own line at the outer level, but an empty array
            // stays "[]" even when indented. Objects below follow the same rule.
            if (!_items.empty()) newline(depth);
            out += ']';
            break;
        case Type::Object:
            out += '{';
            for (size_t i = 0; i < _members.size(); ++i) {
                if (i) out += ',';
                newline(depth + 1);
                AppendJsonString(out, _members[i].first);
                out += indented ? ": " : ":";
                _members[i].second.WriteTo(out, indented, depth + 1);
            }
            if (!_members.empty()) newline(depth);
            out += '}';
            break;
    }
}

}  // namespace engine
