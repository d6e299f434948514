/*
 * Expands composite formats by walking the text once: literal characters are copied, and each hole
 * is parsed, matched to its argument and padded to its alignment. An argument's text comes from
 * `FormatArg::ToString`, which switches on the kind set by the constructor and hands numbers to
 * number_format and objects to their stored function. A syntax error or a bad index throws in
 * mid-walk, so the caller gets no partial text.
 */
#include "engine/text/format.h"

#include <stdexcept>

#include "engine/text/utf.h"

namespace engine {

std::string FormatArg::ToString(std::string_view format, NumberCulture culture) const {
    switch (_kind) {
        case Kind::Signed:
            // The width test keeps the shift below 64, where it would be undefined; 64-bit values
            // go to `FormatInteger`, which writes their two's complement itself. An int8_t of -1
            // has `_bits` 8 and mask 0xFF, so "X" gives "FF" rather than sixteen digits.
            if (!format.empty() && (format[0] == 'X' || format[0] == 'x') && _bits < 64) {
                // Hexadecimal writes the bits of the argument's own width.
                const uint64_t mask = (uint64_t{1} << _bits) - 1;
                return FormatUnsigned(static_cast<uint64_t>(_signed) & mask, format, culture);
            }
            return FormatInteger(_signed, format, culture);
        case Kind::Unsigned:
            return FormatUnsigned(_unsigned, format, culture);
        case Kind::Bool:
            return _unsigned ? "True" : "False";
        case Kind::Char:
            return std::string(1, static_cast<char>(_unsigned));
        case Kind::Float:
            // The float was widened for storage, and narrowing gives the same float back.
            // Formatted as a double, 0.1f would show the digits of its widened value instead of
            // "0.1".
            return FormatFloat(static_cast<float>(_double), format, culture);
        case Kind::Double:
            return FormatDouble(_double, format, culture);
        case Kind::Text:
            return std::string(_text);
        case Kind::Object:
            // The object's own `ToString` gets the format but not the culture.
            return _toString(_object, format);
    }
    return {};
}

namespace {

[[noreturn]] void Malformed(std::string_view composite, std::string_view why) {
    throw std::invalid_argument("bad composite format \"" + std::string(composite) +
                                "\": " + std::string(why));
}

}  // namespace

std::string FormatComposite(std::string_view composite, std::span<const FormatArg> args,
                            NumberCulture culture) {
    std::string out;
    out.reserve(composite.size() + 16);
    for (size_t i = 0; i < composite.size();) {
        const char c = composite[i];
        if (c == '}') {
            if (i + 1 < composite.size() && composite[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            Malformed(composite, "lone '}'");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < composite.size() && composite[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        size_t at = i + 1;
        size_t index = 0;
        const size_t indexStart = at;
        while (at < composite.size() && composite[at] >= '0' && composite[at] <= '9') {
            index = index * 10 + static_cast<size_t>(composite[at] - '0');
            // Testing after each digit stops a long run of digits before `index` can overflow.
            if (index > 1'000'000) Malformed(composite, "index too large");
            ++at;
        }
        if (at == indexStart) Malformed(composite, "hole without an index");
        while (at < composite.size() && composite[at] == ' ') ++at;
        long alignment = 0;
        if (at < composite.size() && composite[at] == ',') {
            ++at;
            while (at < composite.size() && composite[at] == ' ') ++at;
            const bool left = at < composite.size() && composite[at] == '-';
            if (left) ++at;
            const size_t alignStart = at;
            while (at < composite.size() && composite[at] >= '0' && composite[at] <= '9') {
                alignment = alignment * 10 + (composite[at] - '0');
                if (alignment > 100'000) Malformed(composite, "alignment too large");
                ++at;
            }
            if (at == alignStart) Malformed(composite, "alignment without digits");
            if (left) alignment = -alignment;
            while (at < composite.size() && composite[at] == ' ') ++at;
        }
        std::string format;
        if (at < composite.size() && composite[at] == ':') {
            ++at;
            // The format runs to the closing brace; "}}" and "{{" inside it are braces.
            while (true) {
                if (at >= composite.size()) Malformed(composite, "unclosed hole");
                const char f = composite[at];
                if (f == '}' || f == '{') {
                    // A doubled brace is taken before a closing one, so "{0:0}}}" has the format
                    // "0}", while "{0:0}}" never closes and throws.
                    if (at + 1 < composite.size() && composite[at + 1] == f) {
                        format += f;
                        at += 2;
                        continue;
                    }
                    if (f == '{') Malformed(composite, "'{' inside a format");
                    break;
                }
                format += f;
                ++at;
            }
        }
        if (at >= composite.size() || composite[at] != '}') Malformed(composite, "unclosed hole");
        if (index >= args.size()) Malformed(composite, "index past the arguments");
        const std::string text = args[index].ToString(format, culture);
        const auto width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // The width is measured in UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one
        // unit, so "{0,3}" puts two spaces before it. Text longer than the width is kept whole,
        // and the `length < width` tests also keep the unsigned subtraction from wrapping.
        const size_t length = Utf16Length(text);
        if (alignment > 0 && length < width) out.append(width - length, ' ');
        out += text;
        if (alignment < 0 && length < width) out.append(width - length, ' ');
        i = at + 1;
    }
    return out;
}

}  // namespace engine
