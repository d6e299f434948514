#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine::text {
class FontAsset;
}

namespace game::uiflow {

/// A language whose texts a font is checked against; `ToLanguageName` gives its name in the
/// table.
enum class CheckableLanguage {
    English = 0,
    French = 1,
    German = 2,
    Portuguese = 3,
    PortugueseBR = 4,
    Spanish = 5,
    Russian = 6,
    Chinese = 7,
    Japanese = 8,
    Korean = 9,
    Turkish = 10,
    Vietnamese = 11,
    Thai = 12,
    Indonesian = 13,
    Arabic = 14,
    SimplifiedChinese = 15,
};

struct CheckableLanguageExtension {
    static const std::vector<std::string>& Languages();
    static const std::string& ToLanguageName(CheckableLanguage language);
};

/// A term's texts, one per language of the table, as they were at a moment.
struct KeyTerms {
    std::string term;
    std::vector<std::string> languages;
};

/// What a font lacks of a character set.
struct FontAssetReport {
    std::string report;      // one line
    std::string fullReport;  // several lines, one per missing character
    int missingChar = 0;
    int totalChar = 0;
};

/// Checks a font against the characters that the table's texts of some languages use, and
/// keeps the key report of what the last import of the table added, changed and removed.
/// A data asset; the checkers in use are those loaded (enabled) so far.
class FontAssetChecker : public engine::Object {
public:
    /// Registers the checker among those `CheckAllFont` walks; once is enough.
    void Enable();

    static void CheckAllFontOnImport() { CheckAllFont(true); }
    static void CheckAllFontOnExport() { CheckAllFont(false); }
    /// Logs each enabled checker's report; after an import, takes the table as the new
    /// baseline of the key report.
    static void CheckAllFont(bool isImport);
    /// Takes the table's terms as the baseline, when the table has any.
    static void InitKeyReport();
    /// The terms added, changed and removed since the baseline; empty without one.
    static std::string UpdatedKeyReport();

    FontAssetReport CheckFont() const;
    /// The distinct characters of the texts of the checker's languages, sorted by code, as
    /// UTF-8. Throws std::runtime_error "No language can be accessed" without a table.
    std::string GenerateCharSet() const;
    FontAssetReport CreateReport(std::u32string_view charSet) const;
    /// Adds the characters of a text without its inline tags; unless case-sensitive, each
    /// character as its lower- and upper-case forms instead.
    static void AppendToCharSet(std::u32string& set, std::string_view text, bool isRightToLeft,
                                bool caseSensitive);
    /// The text without its inline tags that begin with `prefix`: each runs to the next "]",
    /// and a tag that opens with a brace also takes the "}" that closes it.
    static std::string RemoveTagsPrefix(std::string text, std::string_view prefix);

    const std::vector<CheckableLanguage>& CheckedLanguages() const { return languages; }
    static const std::vector<engine::Ref<FontAssetChecker>>& FontCheckerSet();
    /// Forgets the enabled checkers and the baseline (tests).
    static void Reset();

private:
    REFLECT(FontAssetChecker);

    std::vector<CheckableLanguage> languages;
    engine::Ref<engine::text::FontAsset> font;
};

/// Guards the export of the table: an export more than `importMinutesLimit` minutes after the
/// last import (or with no import) waits for the user's confirmation.
class LocalizationTool {
public:
    using Export = std::function<void(int updateMode)>;

    static LocalizationTool& Instance();

    void OnImport();
    /// Keeps the export and its mode; true when it may run now.
    bool CheckExport(Export exportCall, int updateMode);
    bool CanExport() const;
    /// The user confirms despite the warning: runs the kept export.
    void KeepExporting();
    void OnExport();

    /// UTC ticks of the wall clock; none before the first import.
    std::optional<int64_t> LastImport() const { return lastImport; }

private:
    std::optional<int64_t> lastImport;
    int savedUpdateMode = 0;
    Export exportCall;
    bool exportWarningOverride = false;
    int importMinutesLimit = 10;
};

}  // namespace game::uiflow
