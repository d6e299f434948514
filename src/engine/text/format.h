#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/number_format.h"

namespace engine {

// Composite formats, the form the game's terms and texts are written in:
//
//     Format("{0:#0}{1} {2:#00}{3}", 5, "m", 7, "s")   ->  "5m 07s"
//     Format("{0:0.##} {1}", 0.125, "km")              ->  "0.13 km"
//     Format("{{{0}}} {1,4}|{2,-3}|", true, 7, "a")     ->  "{True}    7|a  |"
//
// A hole is {index[,alignment][:format]}; "{{" and "}}" write a brace. Numbers take the formats of
// number_format.h, booleans write "True" and "False", texts are written as they are, and any type
// with a member `std::string ToString(std::string_view format) const` (dates, spans, GUIDs) is
// formatted by it. A positive alignment pads on the left, a negative one on the right, to that
// many UTF-16 units.
// A malformed format or an index past the arguments throws std::invalid_argument.

/// One argument of a composite format; it refers to the value, which must outlive the call.
class FormatArg {
public:
    template <typename T>
        requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T value) {
        if constexpr (std::signed_integral<T>) {
            _kind = Kind::Signed;
            _signed = value;
        } else {
            _kind = Kind::Unsigned;
            _unsigned = value;
        }
        _bits = sizeof(T) * 8;
    }
    FormatArg(bool value) : _kind(Kind::Bool), _unsigned(value) {}
    FormatArg(char value) : _kind(Kind::Char), _unsigned(static_cast<unsigned char>(value)) {}
    FormatArg(float value) : _kind(Kind::Float), _double(value) {}
    FormatArg(double value) : _kind(Kind::Double), _double(value) {}
    FormatArg(const char* text) : _kind(Kind::Text), _text(text ? text : "") {}
    FormatArg(std::string_view text) : _kind(Kind::Text), _text(text) {}
    FormatArg(const std::string& text) : _kind(Kind::Text), _text(text) {}
    template <typename T>
        requires requires(const T& value, std::string_view format) {
            { value.ToString(format) } -> std::convertible_to<std::string>;
        }
    FormatArg(const T& value)
        : _kind(Kind::Object),
          _object(&value),
          _toString([](const void* object, std::string_view format) {
              return std::string(static_cast<const T*>(object)->ToString(format));
          }) {}

    FormatArg(const FormatArg&) = default;
    FormatArg& operator=(const FormatArg&) = delete;

    /// The argument's text under `format` (empty for the default form).
    std::string ToString(std::string_view format, NumberCulture culture = {}) const;

private:
    enum class Kind : uint8_t { Signed, Unsigned, Bool, Char, Float, Double, Text, Object };

    Kind _kind;
    int _bits = 64;
    union {
        int64_t _signed;
        uint64_t _unsigned;
        double _double;
        const void* _object;
    };
    std::string_view _text;
    std::string (*_toString)(const void*, std::string_view) = nullptr;
};

/// Writes `composite` with its holes filled from `args`.
std::string FormatComposite(std::string_view composite, std::span<const FormatArg> args,
                            NumberCulture culture = {});

template <typename... Args>
std::string Format(std::string_view composite, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatComposite(composite, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatComposite(composite, list);
    }
}

}  // namespace engine
