/*
 * Turns "Category/Term" keys into texts and language names into codes, and back, on top of the
 * engine's term table. It holds no state of its own: the terms and the active language live in
 * `engine::Terms`, and the player's choice in the preferences, written by `SetCurrentLanguageCode`
 * and read back by `RestoreSavedLanguage`. Lookups in another language than the active one go
 * through the same name-to-code search that callers can use.
 */
#include "platform/localization.h"

#include <algorithm>
#include <utility>

#include "engine/storage/preferences.h"
#include "engine/text/terms.h"

namespace platform {
namespace {

constexpr std::string_view kGameCategory = "LOCALIZATION";

/// The names the table's languages go by, as translators' tools write them.
constexpr std::pair<std::string_view, std::string_view> kLanguageNames[] = {
    {"en", "English"},
    {"fr", "French"},
    {"de", "German"},
    {"es", "Spanish"},
    {"it", "Italian"},
    {"pt", "Portuguese"},
    {"pt-BR", "Portuguese (Brazil)"},
    {"nl", "Dutch"},
    {"pl", "Polish"},
    {"ru", "Russian"},
    {"tr", "Turkish"},
    {"ar", "Arabic"},
    {"he", "Hebrew"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"zh", "Chinese"},
    {"zh-CN", "Chinese (Simplified)"},
    {"zh-TW", "Chinese (Traditional)"},
    {"th", "Thai"},
    {"vi", "Vietnamese"},
    {"id", "Indonesian"},
};

// Exact and case-sensitive: "pt-BR" has its own entry, and "en-GB" finds none rather than falling
// back to "en".
std::optional<std::string_view> BuiltInName(std::string_view code) {
    for (const auto& [known, name] : kLanguageNames) {
        if (known == code) return name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Localization::GetTranslation(std::string_view key,
                                                        const TranslationOptions& options) {
    // The first slash divides: "Shop/Menu/TITLE" is the term "Menu/TITLE" in "Shop". A key without
    // a slash skips the category test below.
    const size_t slash = key.find('/');
    std::string_view written = key;
    if (slash != std::string_view::npos) written = key.substr(slash + 1);
    // The game writes its keys in upper case with underscores, while a table may spell a key
    // in any case: the table's own spelling is read, an exact one first.
    const std::optional<std::string> resolved = engine::Terms::ResolveKey(written);
    if (!resolved) return std::nullopt;
    // A view into `resolved`, which must outlive it.
    const std::string_view term = *resolved;
    if (slash != std::string_view::npos) {
        const std::string_view category = key.substr(0, slash);
        // A downloaded term belongs to the category it came under; the game's own files
        // are the category "LOCALIZATION".
        const std::optional<std::string> importedUnder = engine::Terms::CategoryOf(term);
        // A term imported under "Shop" is found as "Shop/X" and "LOCALIZATION/X" but not as
        // "Menu/X"; one imported under an empty category is found under any; one that was not
        // imported, under "LOCALIZATION" alone.
        const bool reachable = importedUnder ? (*importedUnder == category ||
                                                importedUnder->empty() || category == kGameCategory)
                                             : category == kGameCategory;
        if (!reachable) return std::nullopt;
    }
    std::optional<std::string> text;
    if (options.overrideLanguage.empty()) {
        text = engine::Terms::Find(term);
    } else {
        // The option carries a name, not a code. An unknown name gives no text instead of the
        // active language's.
        const std::optional<std::string> code = GetLanguageCode(options.overrideLanguage);
        if (!code) return std::nullopt;
        text = engine::Terms::Find(term, *code);
    }
    if (!text) return std::nullopt;
    std::erase(*text, '\r');
    return text;
}

std::string Localization::CurrentLanguageCode() { return engine::Terms::Language(); }

std::string Localization::CurrentLanguage() { return GetLanguageFromCode(CurrentLanguageCode()); }

bool Localization::SetCurrentLanguageCode(std::string_view code) {
    // Left before the preferences are touched, so a refused code never replaces the saved choice.
    if (!engine::Terms::SetLanguage(code)) return false;
    engine::Preferences::SetString(SAVED_LANGUAGE_KEY, code);
    engine::Preferences::Save();
    return true;
}

std::vector<std::string> Localization::GetAllLanguagesCode() { return engine::Terms::Languages(); }

std::vector<std::string> Localization::GetAllLanguages() {
    std::vector<std::string> names;
    for (const std::string& code : engine::Terms::Languages())
        names.push_back(GetLanguageFromCode(code));
    return names;
}

std::string Localization::GetLanguageFromCode(std::string_view code) {
    if (const auto name = BuiltInName(code)) return std::string(*name);
    return std::string(code);
}

std::optional<std::string> Localization::GetLanguageCode(std::string_view name) {
    // Names are compared as `GetLanguageFromCode` gives them, so a language without a built-in
    // name is found by its code. Names that come with imported terms are tried after these.
    for (const std::string& code : engine::Terms::Languages()) {
        if (GetLanguageFromCode(code) == name) return code;
    }
    if (auto imported = engine::Terms::CodeOfLanguage(name)) return imported;
    return std::nullopt;
}

void Localization::RestoreSavedLanguage() {
    const std::string saved = engine::Preferences::GetString(SAVED_LANGUAGE_KEY);
    // Goes to the table directly, as the choice is already saved. The result is ignored: a code
    // the table refuses is no error at start.
    if (!saved.empty()) engine::Terms::SetLanguage(saved);
}

}  // namespace platform
