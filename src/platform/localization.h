#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// How a text is read from the table.
struct TranslationOptions {
    /// Right-to-left scripts made ready for display. The text renderer orders bidirectional
    /// runs itself, so the stand-in has nothing to reorder; the flag is kept for a renderer
    /// that would not.
    bool fixForRightToLeft = true;
    /// 0 adds no line breaks.
    int maxLineLengthForRightToLeft = 0;
    bool ignoreNumbersInRightToLeft = true;
    /// Language name ("English"); empty reads the active language.
    std::string overrideLanguage;
};

/// The game's localisation table: its terms by "Category/Term" key, its languages by name
/// ("English") and code ("en"), the active language and the player's choice of it, kept in the
/// preferences under "Localization.Language" so that the next start reads in it. The texts are
/// the engine's terms files; the game's own files form the category "LOCALIZATION", and a term
/// downloaded under a category is found under that category too. Main thread only.
class Localization {
public:
    static constexpr const char* SAVED_LANGUAGE_KEY = "Localization.Language";

    /// The text of `key` with carriage returns removed, or none when the table lacks it or
    /// has no text for it in the language read.
    static std::optional<std::string> GetTranslation(std::string_view key,
                                                     const TranslationOptions& options = {});

    /// The active language's code ("en") and name ("English").
    static std::string CurrentLanguageCode();
    static std::string CurrentLanguage();
    /// Makes `code` the active language and saves the choice; an unknown code changes nothing
    /// and answers false.
    static bool SetCurrentLanguageCode(std::string_view code);

    /// The codes of the table's languages, in the table's order.
    static std::vector<std::string> GetAllLanguagesCode();
    /// Their names, in the same order.
    static std::vector<std::string> GetAllLanguages();
    /// The name of a code ("fr" gives "French"), or the code itself for a code the package
    /// has no name for.
    static std::string GetLanguageFromCode(std::string_view code);
    /// The code of a name, or none for a name of no language of the table.
    static std::optional<std::string> GetLanguageCode(std::string_view name);

    /// Activates the saved language, when the table has it (called once at start).
    static void RestoreSavedLanguage();
};

}  // namespace platform
