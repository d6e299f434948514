#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Strings are UTF-8 everywhere in the game. Lengths, cuts and hashes that players or stored data
// see are counted in UTF-16 code units, as the data was written: "é" is one unit, an emoji
// outside the basic plane is two. A byte that is not valid UTF-8 counts as one unit (it reads as
// U+FFFD).

/// The number of UTF-16 code units of the text.
size_t Utf16Length(std::string_view utf8);

/// The longest prefix of at most `units` UTF-16 units; a character is never split, so a cut
/// inside a surrogate pair leaves the whole pair out.
std::string_view Utf16Prefix(std::string_view utf8, size_t units);

/// Conversions; invalid UTF-8 and lone surrogates become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
/// Appends one code point as UTF-8 (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

/// Reads the code point that starts at `at` and moves `at` past it; U+FFFD for an invalid byte,
/// which is skipped alone.
char32_t NextCodePoint(std::string_view utf8, size_t& at);

/// Whether the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view text);

/// A hash of the text's UTF-16 units that never changes between runs or machines, for seeds.
/// Units feed two accumulators in turn (each from 5381: times 33, then xor the unit) until a zero
/// unit, and the result is h1 + h2 * 1566083941, wrapping at 32 bits; "abc" hashes to 1099313834
/// and "" to 371857150.
int32_t StableUtf16Hash(std::string_view utf8);

}  // namespace engine
