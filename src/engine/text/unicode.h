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

/// The text in compatibility form with its case folded and the characters that draw nothing
/// dropped (Unicode's NFKC_Casefold): "ＡＤＭＩＮ", "Admin" and "ad" U+200D "min" all give
/// "admin". The form in which two texts that read alike compare equal.
std::string FoldCompatible(std::string_view text);

/// The text's folded confusable skeleton: `FoldCompatible` of Unicode's skeleton (UTS #39) of
/// `FoldCompatible(text)`, so that letters of other scripts that look alike, and look-alike
/// sequences, give the same text: "admin" and "аdmin" with a Cyrillic "а" give one skeleton.
/// Meant for comparing, never for showing. Thread-safe.
std::string ConfusableSkeleton(std::string_view text);

/// What a character is, by its Unicode general category, in the classes that text rules tell
/// apart. A character that draws nothing (default-ignorable: zero-width spaces and joiners,
/// direction marks, variation selectors, the Hangul fillers) is `Invisible` whatever its
/// category says.
enum class CharacterKind {
    Letter,       // L*: letters of any script
    Mark,         // Mn, Mc: combining marks, which belong to the character before them
    Digit,        // Nd: decimal digits of any script
    Number,       // Nl, No: other numerals ("Ⅻ", "²")
    Space,        // Zs: " ", the no-break space, the ideographic space, ...
    Punctuation,  // P*
    Symbol,       // S*: emoji among them
    Invisible,    // Cf and the default-ignorable characters
    Control,      // Cc, Zl, Zp: controls and line or paragraph separators
    Other,        // Me, Co, Cs, Cn: enclosing marks, private use, surrogates, unassigned
};
CharacterKind KindOf(char32_t codePoint);

/// Whether the character is a currency symbol (general category Sc: "$", "€", "£", "¥", ...).
bool IsCurrencySymbol(char32_t codePoint);

}  // namespace engine
