#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Unicode rules for UTF-8 text: case mapping, case-blind comparison, collation and character
// categories.
// Every rule is Unicode's own (through ICU), never the machine's locale. A language, when given,
// is a code such as "tr" or "tr-TR"; it changes the few letters whose case depends on it (the
// Turkish and Azeri dotted and dotless i, Lithuanian dots, Greek final sigma), and the empty
// language is the invariant rule.

/// Full case mapping: "Straße" upper-cases to "STRASSE"; "ΣΑΣ" lower-cases to "σας";
/// "TITLE" lower-cases to "tıtle" in Turkish.
std::string ToLower(std::string_view text, std::string_view language = {});
std::string ToUpper(std::string_view text, std::string_view language = {});

/// Whether the texts are equal after Unicode case folding ("Straße" equals "STRASSE").
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

/// The byte offset in `text` of the first occurrence of `part` at or after byte `from`, comparing
/// character by character under simple case folding, or npos. An empty part is found at `from`.
size_t FindIgnoreCase(std::string_view text, std::string_view part, size_t from = 0);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
/// Every occurrence of `part` (as `FindIgnoreCase` finds them, left to right, not overlapping)
/// replaced by `replacement`. An empty part replaces nothing.
std::string ReplaceIgnoreCase(std::string_view text, std::string_view part,
                              std::string_view replacement);

/// Culture-aware order of texts, as people sort names in that language (the empty language is
/// the root order of the Unicode collation algorithm): below zero when a goes first, zero when
/// the texts sort equal, above zero otherwise. Fit for `StableSort`.
int CompareText(std::string_view a, std::string_view b, std::string_view language = {});

/// Whether the character is a currency symbol (general category Sc: "$", "€", "£", "¥", ...).
bool IsCurrencySymbol(char32_t codePoint);

}  // namespace engine
