/*
 * Finds which characters of the localised texts a font lacks, and tracks how the table's terms
 * change between imports. Each enabled checker sits in one shared list; a check gathers the
 * characters of its chosen languages, sorts them, tests each against the font and formats a
 * report. An import also stores the current terms as a baseline, against which the key report
 * lists added, changed and removed keys. The localization tool ties this to imports and exports:
 * it notes the import time and lets an export through only while that import is recent or the user
 * of the tool overrides the limit.
 */
#include "ui/flow/fonts/font_asset_checker.h"

#include <fmt/format.h>
#include <algorithm>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/font_asset.h"
#include "engine/text/font_library.h"
#include "engine/text/terms.h"
#include "engine/text/unicode.h"
#include "engine/text/utf.h"
#include "engine/time/clock.h"
#include "platform/localization.h"

namespace game::uiflow {
namespace {

// The table's inline tags: "{[NAME]}" parameters and "{[C=Red]}" styles; both are cut from
// their opening to the first "]".
constexpr std::string_view ParameterTagPrefix = "{[";
constexpr std::string_view StyleTagPrefix = "[";

// The state shared by all checkers. An unset `previousTermData` means that no baseline has been
// taken yet.
struct CheckerState {
    std::vector<engine::Ref<FontAssetChecker>> checkers;
    std::optional<std::vector<KeyTerms>> previousTermData;
};

CheckerState& State() {
    static CheckerState state;
    return state;
}

// Takes a snapshot with one text per language, in the order of the language codes. A missing
// translation is stored as an empty text so that the positions of two snapshots line up; a missing
// and an empty text therefore compare as equal.
std::vector<KeyTerms> CurrentTerms() {
    const std::vector<std::string> codes = engine::Terms::Languages();
    std::vector<KeyTerms> terms;
    for (const std::string& key : engine::Terms::Keys()) {
        KeyTerms term{key, {}};
        for (const std::string& code : codes)
            term.languages.push_back(engine::Terms::Find(key, code).value_or(""));
        terms.push_back(std::move(term));
    }
    return terms;
}

bool IsRightToLeft(std::string_view code) {
    return code == "ar" || code == "he" || code == "fa" || code == "ur";
}

std::string FontVersion(const engine::text::FontAsset& font) {
    engine::text::FontFile* file = font.File();
    return file ? file->Version() : std::string("not installed");
}

}  // namespace

// ToLanguageName uses the enum's numeric value as an index here, so the order of the names must
// follow that of the enum. GenerateCharSet compares these names with the ones the localization
// service gives for a code, so the spelling matters as well.
const std::vector<std::string>& CheckableLanguageExtension::Languages() {
    static const std::vector<std::string> names = {
        "English",           "French",     "German",  "Portuguese", "Portuguese (Brazil)",
        "Spanish",           "Russian",    "Chinese", "Japanese",   "Korean",
        "Turkish",           "Vietnamese", "Thai",    "Indonesian", "Arabic",
        "Simplified Chinese"};
    return names;
}

const std::string& CheckableLanguageExtension::ToLanguageName(CheckableLanguage language) {
    // A value outside the list makes `at` throw std::out_of_range.
    return Languages().at(static_cast<size_t>(language));
}

// Enabling a checker again leaves the list as it is, so each one is run once per check.
void FontAssetChecker::Enable() {
    auto& checkers = State().checkers;
    if (std::find(checkers.begin(), checkers.end(), engine::Ref<FontAssetChecker>(this)) ==
        checkers.end())
        checkers.emplace_back(this);
}

const std::vector<engine::Ref<FontAssetChecker>>& FontAssetChecker::FontCheckerSet() {
    return State().checkers;
}

void FontAssetChecker::Reset() { State() = CheckerState{}; }

void FontAssetChecker::CheckAllFont(bool isImport) {
    for (const engine::Ref<FontAssetChecker>& checker : State().checkers) {
        if (!checker) continue;
        // A failure in one checker, such as the exception GenerateCharSet throws when the table
        // has no language, is logged as a warning and the remaining checkers still run.
        try {
            engine::Log::Info(checker->CheckFont().report, "FontAssetChecker");
        } catch (const std::exception& error) {
            engine::Log::Warning(checker->Name() + ": " + error.what(), "FontAssetChecker");
        }
    }
    // Only an import moves the baseline; after an export check the key report still compares with
    // the earlier one.
    if (isImport) InitKeyReport();
}

void FontAssetChecker::InitKeyReport() {
    std::vector<KeyTerms> terms = CurrentTerms();
    // An empty table leaves the old baseline in place; storing it would make every key look added
    // in the next report.
    if (!terms.empty()) State().previousTermData = std::move(terms);
}

// Each baseline term is looked up in a working copy of the current terms and taken out when found,
// so what remains at the end is new. With a baseline of A and B and a table of B, reworded, and C,
// the report gives C as added, B as changed and A as removed.
std::string FontAssetChecker::UpdatedKeyReport() {
    const auto& baseline = State().previousTermData;
    // Without a baseline the result is empty; with one, the heading is returned even when nothing
    // has changed.
    if (!baseline) return "";
    std::vector<KeyTerms> work = CurrentTerms();
    std::vector<std::string> changed;
    std::vector<std::string> removed;
    for (const KeyTerms& previous : *baseline) {
        const auto found = std::find_if(work.begin(), work.end(), [&](const KeyTerms& term) {
            return term.term == previous.term;
        });
        if (found == work.end()) {
            removed.push_back(previous.term);
            continue;
        }
        // Texts are compared only when both snapshots have the same number of languages, so adding
        // a language does not mark every key as changed.
        if (!previous.languages.empty() && found->languages.size() == previous.languages.size() &&
            found->languages != previous.languages)
            changed.push_back(previous.term);
        work.erase(found);
    }
    std::string report = "<color=#C0FFFF>[Key Report] :</color>\n";
    for (const KeyTerms& added : work) report += "<color=#06EE0C>[+]</color> " + added.term + "\n";
    for (const std::string& key : changed) report += "<color=#EE7A06>[o]</color> " + key + "\n";
    for (const std::string& key : removed) report += "<color=#EE060C>[-]</color> " + key + "\n";
    return report;
}

// Cuts every closed tag that begins with the prefix, starting the search again after each cut. In
// "Hi {[NAME]}!" the tag starts at 3, its bracket is at 9 and the brace moves the end to 10, so
// eight characters go and "Hi !" is left.
std::string FontAssetChecker::RemoveTagsPrefix(std::string text, std::string_view prefix) {
    while (true) {
        const size_t start = text.find(prefix);
        if (start == std::string::npos) break;
        size_t end = text.find(']', start + prefix.size());
        // A tag that is never closed stays in the text, and so do any after it.
        if (end == std::string::npos) break;
        // A tag that opens with a brace, such as "{[NAME]}", closes with one too.
        if (prefix.starts_with('{') && end + 1 < text.size() && text[end + 1] == '}') ++end;
        text.erase(start, end - start + 1);
    }
    return text;
}

void FontAssetChecker::AppendToCharSet(std::u32string& set, std::string_view text,
                                       bool isRightToLeft, bool caseSensitive) {
    if (text.empty()) return;
    // The brace form goes first: cutting from "[" alone would turn "{[NAME]}" into "{}" and count
    // the braces as characters to be drawn.
    std::string plain = RemoveTagsPrefix(std::string(text), ParameterTagPrefix);
    plain = RemoveTagsPrefix(std::move(plain), StyleTagPrefix);
    // The text renderer shapes right-to-left scripts itself: the stored characters are the ones
    // drawn, so there is nothing to convert for `isRightToLeft`.
    (void)isRightToLeft;
    const auto add = [&set](std::string_view piece) {
        // NextCodePoint moves `at` forward itself, which is why these loops have no step of their
        // own.
        for (size_t at = 0; at < piece.size();) set.push_back(engine::NextCodePoint(piece, at));
    };
    if (caseSensitive) {
        add(plain);
        return;
    }
    // Both cases of each character are added, so text shown in capitals or small letters is
    // covered too: "a" gives "a" and "A". Repeats do no harm, as GenerateCharSet removes them.
    for (size_t at = 0; at < plain.size();) {
        const size_t begin = at;
        engine::NextCodePoint(plain, at);
        const std::string_view character(plain.data() + begin, at - begin);
        add(engine::ToLower(character));
        add(engine::ToUpper(character));
    }
}

std::string FontAssetChecker::GenerateCharSet() const {
    const std::vector<std::string> codes = engine::Terms::Languages();
    if (codes.empty()) throw std::runtime_error("No language can be accessed");
    std::vector<std::string> selected;
    // The table knows languages by code and the checker by name, so each code is translated to its
    // name first. If none of them matches, the set comes out empty and the report counts 0 of 0.
    for (const std::string& code : codes) {
        const std::string name = platform::Localization::GetLanguageFromCode(code);
        for (CheckableLanguage language : languages) {
            if (CheckableLanguageExtension::ToLanguageName(language) == name) {
                selected.push_back(code);
                break;
            }
        }
    }
    std::u32string set;
    for (const std::string& key : engine::Terms::Keys()) {
        for (const std::string& code : selected) {
            if (auto text = engine::Terms::Find(key, code))
                AppendToCharSet(set, *text, IsRightToLeft(code), false);
        }
    }
    // Sorted first because std::unique only drops equal neighbours; the report then lists missing
    // characters in code point order.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    std::string out;
    for (char32_t code : set) engine::AppendUtf8(out, code);
    return out;
}

// Without a font every character counts as missing. For a set of 120 with 3 missing, the full
// report says 117/120 included and 3 missing, while the short one gives the 3 and the characters
// themselves.
FontAssetReport FontAssetChecker::CreateReport(std::u32string_view charSet) const {
    FontAssetReport result;
    const std::string fontName = font ? font->Name() : std::string("(none)");
    int included = 0;
    std::string missingLines;
    std::string missing;
    for (char32_t code : charSet) {
        if (font && font->HasCharacter(code, false)) {
            ++included;
            continue;
        }
        std::string shown;
        // A line feed is shown as a space, so that it does not break the report's line; its ID and
        // hex value stay its own.
        engine::AppendUtf8(shown, code == U'\n' ? U' ' : code);
        missingLines += fmt::format(
            "ID: <color=#C0FFFF>{0:5}</color>       Hex: <color=#C0FFFF>{1:04X}</color>       "
            "Char [{2}]\n",
            static_cast<uint32_t>(code), static_cast<uint32_t>(code), shown);
        missing += shown;
    }
    const int total = static_cast<int>(charSet.size());
    result.fullReport = "Font: <color=#C0FFFF>" + fontName + "</color> Version: <color=#C0FFFF>" +
                        (font ? FontVersion(*font) : std::string()) + "</color>\n\n";
    result.fullReport +=
        fmt::format("Characters included: <color=#EFEF06>{0}/{1}</color>\n", included, total);
    result.fullReport +=
        fmt::format("Missing characters: <color=#EFEF06>{0}</color>\n\n", total - included);
    result.fullReport +=
        "<color=#EFEF06>Characters missing from font file:</color>\n"
        "----------------------------------------\n" +
        missingLines;
    result.report = "Font: <color=#C0FFFF>" + fontName + "</color> Missing:" +
                    fmt::format(" <color=#EFEF06>{0}</color> ", total - included) + missing;
    result.missingChar = total - included;
    result.totalChar = total;
    return result;
}

FontAssetReport FontAssetChecker::CheckFont() const {
    const std::string set = GenerateCharSet();
    std::u32string codes;
    // The set comes as UTF-8, while CreateReport tests and counts whole code points, so it is
    // decoded first.
    for (size_t at = 0; at < set.size();) codes.push_back(engine::NextCodePoint(set, at));
    return CreateReport(codes);
}

LocalizationTool& LocalizationTool::Instance() {
    static LocalizationTool tool;
    return tool;
}

void LocalizationTool::OnImport() {
    lastImport = engine::Clock::UtcNowTicks();
    FontAssetChecker::CheckAllFontOnImport();
}

// Stores the call but does not run it. On false it stays stored for KeepExporting, which runs it
// with the same update mode.
bool LocalizationTool::CheckExport(Export call, int updateMode) {
    exportCall = std::move(call);
    savedUpdateMode = updateMode;
    return CanExport();
}

// The division drops the started minute: with a limit of 10, an import 9 minutes 59 seconds old
// still passes and one of 10 minutes does not. With no import recorded the answer is no, unless
// overridden.
bool LocalizationTool::CanExport() const {
    if (exportWarningOverride) return true;
    if (!lastImport) return false;
    const int64_t minutes =
        (engine::Clock::UtcNowTicks() - *lastImport) / (engine::Clock::TicksPerSecond * 60);
    return minutes < importMinutesLimit;
}

void LocalizationTool::KeepExporting() {
    // Set while the call runs, so that a CanExport made inside it answers yes whatever the
    // import's age.
    exportWarningOverride = true;
    if (Export call = std::move(exportCall)) call(savedUpdateMode);
    // Cleared after the run, which also discards a call that was stored while this one ran.
    exportCall = nullptr;
    exportWarningOverride = false;
}

void LocalizationTool::OnExport() {
    // Ends the override here too, so that it does not carry over to a later export.
    exportWarningOverride = false;
    FontAssetChecker::CheckAllFontOnExport();
}

// These are the names reflection uses, and they differ in places from the display names above, as
// with "PortugueseBR" and "Portuguese (Brazil)".
REGISTER_TYPE(CheckableLanguage) {
    type.Value("English", CheckableLanguage::English);
    type.Value("French", CheckableLanguage::French);
    type.Value("German", CheckableLanguage::German);
    type.Value("Portuguese", CheckableLanguage::Portuguese);
    type.Value("PortugueseBR", CheckableLanguage::PortugueseBR);
    type.Value("Spanish", CheckableLanguage::Spanish);
    type.Value("Russian", CheckableLanguage::Russian);
    type.Value("Chinese", CheckableLanguage::Chinese);
    type.Value("Japanese", CheckableLanguage::Japanese);
    type.Value("Korean", CheckableLanguage::Korean);
    type.Value("Turkish", CheckableLanguage::Turkish);
    type.Value("Vietnamese", CheckableLanguage::Vietnamese);
    type.Value("Thai", CheckableLanguage::Thai);
    type.Value("Indonesian", CheckableLanguage::Indonesian);
    type.Value("Arabic", CheckableLanguage::Arabic);
    type.Value("SimplifiedChinese", CheckableLanguage::SimplifiedChinese);
}

// A checker's data is just the languages whose texts are gathered and the font they are tested
// against.
REGISTER_TYPE(FontAssetChecker, engine::Object) {
    type.Field("languages", &FontAssetChecker::languages);
    type.Field("font", &FontAssetChecker::font);
}

}  // namespace game::uiflow
