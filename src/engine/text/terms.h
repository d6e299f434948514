#pragma once

#include <cstdint>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T>
class Task;

/// The game's words: every assets/<feature>/terms.csv, read once on first use. A file's first
/// row names its columns, "key" and then one language code each ("en", "fr"); each further row
/// is a term and its texts, comma-separated, with double quotes around a text that holds a comma,
/// a quote (written twice) or a line break. A malformed file is logged with its name and line
/// and its well-formed rows are kept. A key defined again, in the same file or another, is an
/// error naming the file, the line and the key, and its first definition stays. Two keys that
/// differ only in case (or in a space for an underscore) are an error naming both files, since
/// a look-up that folds case would find either. Main thread only.
class Terms {
public:
    /// The text of `key` in the current language, or none when the key is unknown or has no
    /// text in that language.
    static std::optional<std::string> Find(std::string_view key);
    /// The text of `key` in the language of code `language`, whatever the current one is.
    static std::optional<std::string> Find(std::string_view key, std::string_view language);
    /// The same, or the empty text.
    static std::string Get(std::string_view key);
    static bool Has(std::string_view key) { return Find(key).has_value(); }
    /// The key that a look-up of `key` reads when case and spacing do not matter: `key`
    /// itself when a table defines it, otherwise the first key that is the same text once
    /// both are folded (spaces as underscores, then upper case), the downloaded source before
    /// the game's files; none when no key folds to it. So "COMMON" and "common" find a table's
    /// "Common", and an exact upper-case copy beside a mixed-case key keeps its own text.
    static std::optional<std::string> ResolveKey(std::string_view key);
    /// `key` folded as `ResolveKey` compares keys.
    static std::string FoldKey(std::string_view key);

    /// The language code texts are read in; "en" at start.
    static const std::string& Language();
    /// Switches the language; an unknown code is refused (false) and changes nothing.
    static bool SetLanguage(std::string_view code);
    /// The language codes of the loaded files, in the order first seen.
    static std::vector<std::string> Languages();
    /// Every key of the table: those of the game's files in the order read, then the
    /// downloaded keys they lack, in the order first imported.
    static std::vector<std::string> Keys();

    /// Imports a table into the downloaded source, which look-ups consult before the game's
    /// own files, merging: its terms are added or replaced, the others stay. The header names
    /// "key" and then one language a column, as "English [en]" or as a bare code ("en"); the
    /// rows hold up to 100,000 terms. `category` is kept with each term imported. Answers the
    /// error (naming the line) of a table that cannot be read, importing nothing of it, or the
    /// empty text.
    static std::string ImportCsv(std::string_view csv, std::string_view category);
    /// Empties the downloaded source: its terms and the languages only it named.
    static void ClearImported();
    /// How many terms the downloaded source holds.
    static size_t ImportedCount();
    /// The category a downloaded term was imported under, if it was.
    static std::optional<std::string> CategoryOf(std::string_view key);
    /// The code of a language by its name in an imported header ("English" gives "en").
    static std::optional<std::string> CodeOfLanguage(std::string_view name);

    /// The faults of the game's files, as loading logs them, and the keys of the tables the
    /// server hands out for import (CSV files under remote/ that begin with a "key" column)
    /// that differ only in case from another key; each names its file and line. Reads the
    /// files afresh and changes nothing that look-ups see.
    static std::vector<std::string> Check();

    /// Reads the game's files on a compute worker, so that the first look-up reads none: the
    /// first screen's texts are looked up inside its first frame. A look-up before the files
    /// have landed reads them itself, as always, and the worker's copy is then dropped; so is it
    /// after a `Reload` meanwhile. Ends at once when they are read already. Main thread only.
    static Task<void> ReadAheadAsync();
    /// Forgets what was read, so that the next look-up reads the files again; the language
    /// goes back to "en" (tests, a changed assets folder).
    static void Reload();
    /// Grows whenever a look-up may answer otherwise than before: a load, a new language, an
    /// import or its clearing. A cache of translations holds while it stays the same.
    static uint64_t Revision();
};

}  // namespace engine
