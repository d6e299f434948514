/*
 * Answers look-ups of translated texts from one shared table, filled from the terms.csv files
 * under the asset root and from CSV text imported at run time. Look-ups reach the table through
 * `Loaded`, which reads the files on first use unless a read-ahead has already put a finished
 * table in place. Imported texts are tried before those of the files, language by language. Loads,
 * language switches, imports, clearing and reloading raise a revision number that caches can
 * compare. The shared state has no lock: the worker of the read-ahead fills a table of its own,
 * which is moved in after the await.
 */
#include "engine/text/terms.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/assets/asset_database.h"
#include "engine/async/task.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/text/unicode.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Holds both sources, their folded indexes and the current language, so that assigning a new
// `Table` forgets all of it at once. `languages` mixes the codes of the files and of the imports.
struct Table {
    bool loaded = false;
    std::string language = "en";
    std::vector<std::string> languages;
    // key -> language -> text
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> texts;
    // The downloaded source, consulted first.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> imported;
    // Key -> the category of the last import that carried it.
    std::unordered_map<std::string, std::string> importedCategory;
    // Folded key -> the first key of its source that folds to it.
    std::unordered_map<std::string, std::string> foldedTexts;
    std::unordered_map<std::string, std::string> foldedImported;
    // One code may stand here under several names, as "English" and "en" both for "en".
    std::vector<std::pair<std::string, std::string>> importedLanguages;  // name, code
    std::vector<std::string> order;          // the files' keys, as first read
    std::vector<std::string> importedOrder;  // the downloaded keys, as first imported
};

constexpr size_t kMaxImportedTerms = 100000;

Table& TheTable() {
    static Table table;
    return table;
}

// Kept outside `Table` so that replacing the table never sets the number back; a cache could
// otherwise meet a number it has seen and keep stale texts.
uint64_t& TheRevision() {
    static uint64_t revision = 0;
    return revision;
}

/// One record of a CSV text from `position` on; false at the end of the text. Throws a
/// std::runtime_error for a quote left open.
bool ReadRecord(std::string_view text, size_t& position, int& line,
                std::vector<std::string>& fields) {
    fields.clear();
    // A line break at the very end of the text therefore adds no empty record after the last row.
    if (position >= text.size()) return false;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    // An open quote swallows the rest of the text, so the error names the line where the record
    // began, not the last line.
    const int startLine = line;
    while (position < text.size()) {
        const char c = text[position++];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one: the field "say ""hi""" reads as say "hi".
                if (position < text.size() && text[position] == '"') {
                    field += '"';
                    ++position;
                } else {
                    quoted = false;
                }
            } else {
                // Breaks inside quotes count too, or the line numbers of the later rows would be
                // too low.
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its very start; in 5" pipe it is an ordinary
        // character. `wasQuoted` keeps a field that opened and closed empty from opening again.
        if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\n') {
            ++line;
            // The carriage return of a CRLF ending is dropped below when it is outside quotes, so
            // both kinds of line ending read alike.
            break;
        } else if (c != '\r') {
            field += c;
        }
    }
    if (quoted) throw std::runtime_error(std::to_string(startLine) + ": a quote is never closed");
    // The last field has no comma after it. A blank line thus gives one empty field, which is what
    // callers test for.
    fields.push_back(std::move(field));
    return true;
}

// Binary mode leaves the bytes as they are. A file that cannot be opened reads as empty text,
// which `ReadFile` reports as lacking its 'key' column.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

/// Where each key was first read, by its folded form: a look-up cannot tell apart two keys that
/// fold alike, so a second spelling is a fault of the files that names both places.
using KeyOrigins = std::unordered_map<std::string, std::pair<std::string, std::string>>;

void NoteKey(KeyOrigins& origins, const std::string& key, const std::string& where,
             std::vector<std::string>& faults) {
    // `try_emplace` leaves an existing entry alone, so the first spelling and its place remain the
    // reference. After "Main menu", the key "MAIN_MENU" is a fault, while "Main menu" again is not
    // one here: `ReadFile` looks for exact repeats itself.
    const auto [found, added] = origins.try_emplace(Terms::FoldKey(key), key, where);
    if (added || found->second.first == key) return;
    faults.push_back(where + ": the key '" + key + "' differs only in case or spacing from '" +
                     found->second.first + "' of " + found->second.second +
                     ", and a look-up cannot tell them apart");
}

void ReadFile(Table& table, const fs::path& file, KeyOrigins& origins,
              std::vector<std::string>& faults) {
    const std::string text = ReadText(file);
    size_t position = 0;
    int line = 1;
    std::vector<std::string> header;
    std::vector<std::string> fields;
    try {
        if (!ReadRecord(text, position, line, header) || header.empty() || header[0] != "key") {
            faults.push_back(file.string() + ":1: a terms file begins with a 'key' column");
            return;
        }
        for (size_t i = 1; i < header.size(); ++i) {
            if (std::find(table.languages.begin(), table.languages.end(), header[i]) ==
                table.languages.end())
                table.languages.push_back(header[i]);
        }
        for (int rowLine = line; ReadRecord(text, position, line, fields); rowLine = line) {
            if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
            const std::string where = file.string() + ":" + std::to_string(rowLine);
            if (fields.size() != header.size()) {
                faults.push_back(where + ": " + std::to_string(fields.size()) +
                                 " columns where the header has " + std::to_string(header.size()));
                continue;
            }
            if (const auto first = origins.find(Terms::FoldKey(fields[0]));
                first != origins.end() && first->second.first == fields[0]) {
                // The first definition stays: a second would change a text unseen.
                faults.push_back(where + ": the key '" + fields[0] + "' is defined again; " +
                                 first->second.second + " keeps it");
                continue;
            }
            // This only reports: a key that differs in case from an earlier one is still stored
            // below and can be found by its exact spelling.
            NoteKey(origins, fields[0], where, faults);
            auto& texts = table.texts[fields[0]];
            table.order.push_back(fields[0]);
            // The first spelling read keeps the folded form, so the answer of `ResolveKey` does
            // not shift when later files are read.
            table.foldedTexts.try_emplace(Terms::FoldKey(fields[0]), fields[0]);
            for (size_t i = 1; i < header.size(); ++i) {
                // An empty cell is not stored, so `Find` answers none for it instead of an empty
                // text.
                if (!fields[i].empty()) texts[header[i]] = fields[i];
            }
        }
    } catch (const std::runtime_error& error) {
        // The message already begins with its line number. Rows read before the open quote stay in
        // the table; the rest of this file is skipped, and the other files are still read.
        faults.push_back(file.string() + ":" + error.what());
    }
}

/// Reads every assets/<feature>/terms.csv, in path order, into `table`.
void ReadFiles(Table& table, KeyOrigins& origins, std::vector<std::string>& faults) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(AssetDatabase::Root(), error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().filename() == "terms.csv")
            files.push_back(it->path());
    }
    // Directory order is unspecified. Sorting fixes which file defines a key first, and the order
    // of keys and languages, whatever the file system.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) ReadFile(table, file, origins, faults);
}

/// Checks the keys of a table that the server hands out for import (a CSV under remote/ whose
/// first column is "key"): the game reads its terms and the game's files' through one look-up.
void CheckServedTable(const fs::path& file, KeyOrigins origins, std::vector<std::string>& faults) {
    const std::string text = ReadText(file);
    size_t position = 0;
    int line = 1;
    std::vector<std::string> fields;
    try {
        if (!ReadRecord(text, position, line, fields) || fields.empty() ||
            (fields[0] != "key" && fields[0] != "Key"))
            return;  // not a table of terms
        for (int rowLine = line; ReadRecord(text, position, line, fields); rowLine = line) {
            // Only the key matters here, so the number of columns is not compared with the header.
            if (fields.empty() || fields[0].empty()) continue;
            NoteKey(origins, fields[0], file.string() + ":" + std::to_string(rowLine), faults);
        }
    } catch (const std::runtime_error& error) {
        faults.push_back(file.string() + ":" + error.what());
    }
}

Table& Loaded() {
    Table& table = TheTable();
    if (table.loaded) return table;
    // Set before reading, so the files are tried once even when they are missing or faulty; only
    // `Reload` makes them be read again.
    table.loaded = true;
    ++TheRevision();
    KeyOrigins origins;
    std::vector<std::string> faults;
    ReadFiles(table, origins, faults);
    for (const std::string& fault : faults) Log::Error(fault, "Terms");
    return table;
}

}  // namespace

std::optional<std::string> Terms::Find(std::string_view key) {
    return Find(key, Loaded().language);
}

std::optional<std::string> Terms::Find(std::string_view key, std::string_view language) {
    Table& table = Loaded();
    const std::string code(language);
    // An imported term without a text in this language does not hide the files' text. If "play" is
    // imported in "fr" alone, a look-up in "en" goes on to the files.
    if (const auto imported = table.imported.find(std::string(key));
        imported != table.imported.end()) {
        const auto text = imported->second.find(code);
        if (text != imported->second.end()) return text->second;
    }
    const auto term = table.texts.find(std::string(key));
    if (term == table.texts.end()) return std::nullopt;
    const auto text = term->second.find(code);
    if (text == term->second.end()) return std::nullopt;
    return text->second;
}

std::optional<std::string> Terms::ResolveKey(std::string_view key) {
    const Table& table = Loaded();
    const std::string exact(key);
    // Exact spellings in either source go before any folded match. With "common" imported and
    // "Common" in a file, "Common" answers itself, while "COMMON" folds and finds the imported
    // "common".
    if (table.imported.contains(exact) || table.texts.contains(exact)) return exact;
    const std::string folded = FoldKey(key);
    if (const auto found = table.foldedImported.find(folded); found != table.foldedImported.end())
        return found->second;
    if (const auto found = table.foldedTexts.find(folded); found != table.foldedTexts.end())
        return found->second;
    return std::nullopt;
}

std::string Terms::FoldKey(std::string_view key) {
    std::string spaced(key);
    // Replacing single bytes is fine in UTF-8, where a space byte is never part of a longer
    // character. "Main menu" becomes "Main_menu", then "MAIN_MENU".
    for (char& c : spaced) {
        if (c == ' ') c = '_';
    }
    return ToUpper(spaced);
}

std::string Terms::Get(std::string_view key) { return Find(key).value_or(std::string()); }

// The reference points into the shared table, so a later `SetLanguage` changes what it reads; copy
// the text to keep it.
const std::string& Terms::Language() { return Loaded().language; }

bool Terms::SetLanguage(std::string_view code) {
    Table& table = Loaded();
    if (std::find(table.languages.begin(), table.languages.end(), code) == table.languages.end())
        return false;
    // Choosing the current language again leaves the revision alone, so caches are not emptied for
    // nothing.
    if (table.language != code) ++TheRevision();
    table.language = std::string(code);
    return true;
}

std::vector<std::string> Terms::Languages() { return Loaded().languages; }

std::vector<std::string> Terms::Keys() {
    const Table& table = Loaded();
    std::vector<std::string> keys = table.order;
    for (const std::string& key : table.importedOrder) {
        if (!table.texts.contains(key)) keys.push_back(key);
    }
    return keys;
}

// Works in two steps: the whole CSV is parsed into `languages` and `rows`, and only then is the
// table changed. Every error returns during the first step, so a table refused halfway leaves no
// terms behind; keep new checks above the merge.
std::string Terms::ImportCsv(std::string_view csv, std::string_view category) {
    Table& table = Loaded();
    size_t position = 0;
    int line = 1;
    std::vector<std::string> header;
    std::vector<std::string> fields;
    std::vector<std::pair<std::string, std::string>> languages;
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    try {
        if (!ReadRecord(csv, position, line, header) || header.empty() ||
            (header[0] != "key" && header[0] != "Key"))
            return "line 1: a table begins with a 'key' column";
        for (size_t i = 1; i < header.size(); ++i) {
            const std::string& column = header[i];
            // For "English [en]" the bracket is at 8 and the size is 12, so the code is the 2
            // characters from 9, "en", and the name "English " loses its trailing space.
            const size_t open = column.rfind('[');
            if (open != std::string::npos && column.ends_with(']')) {
                std::string name = column.substr(0, open);
                while (!name.empty() && name.back() == ' ') name.pop_back();
                languages.emplace_back(name, column.substr(open + 1, column.size() - open - 2));
            } else {
                // A bare code serves as its own name, so `CodeOfLanguage` finds "en" by "en".
                languages.emplace_back(column, column);
            }
            // Catches an empty header cell as well as "English []".
            if (languages.back().second.empty())
                return "line 1: column " + std::to_string(i + 1) + " names no language";
        }
        for (int rowLine = line; ReadRecord(csv, position, line, fields); rowLine = line) {
            if (fields.size() == 1 && fields[0].empty()) continue;
            if (fields.size() != header.size())
                return "line " + std::to_string(rowLine) + ": " + std::to_string(fields.size()) +
                       " columns where the header has " + std::to_string(header.size());
            if (fields[0].empty()) return "line " + std::to_string(rowLine) + ": a term has no key";
            // Tested before adding, so exactly 100,000 rows pass. Rows are counted, not distinct
            // keys.
            if (rows.size() >= kMaxImportedTerms) return "over 100,000 terms";
            // The key is left out of the texts, so that `texts[i]` belongs to `languages[i]` in
            // the merge.
            rows.emplace_back(fields[0],
                              std::vector<std::string>(fields.begin() + 1, fields.end()));
        }
    } catch (const std::runtime_error& error) {
        return std::string("line ") + error.what();
    }
    for (const auto& [name, code] : languages) {
        if (std::find(table.languages.begin(), table.languages.end(), code) ==
            table.languages.end())
            table.languages.push_back(code);
        if (std::find(table.importedLanguages.begin(), table.importedLanguages.end(),
                      std::pair{name, code}) == table.importedLanguages.end())
            table.importedLanguages.emplace_back(name, code);
    }
    for (auto& [key, texts] : rows) {
        table.foldedImported.try_emplace(Terms::FoldKey(key), key);
        // Must come before the `operator[]` below, which creates the entry and would make every
        // key look as if it were imported already.
        if (!table.imported.contains(key)) table.importedOrder.push_back(key);
        auto& term = table.imported[key];
        for (size_t i = 0; i < languages.size(); ++i) {
            // An empty cell leaves the text of an earlier import standing, so a later table can
            // fill in one language without wiping others.
            if (!texts[i].empty()) term[languages[i].second] = std::move(texts[i]);
        }
        table.importedCategory[key] = std::string(category);
    }
    ++TheRevision();
    return "";
}

void Terms::ClearImported() {
    Table& table = Loaded();
    table.imported.clear();
    table.importedOrder.clear();
    table.importedCategory.clear();
    table.foldedImported.clear();
    table.importedLanguages.clear();
    // A code stays when at least one term of the files has a text in it. If only an import brought
    // "de", it goes; "en" with texts in the files stays, and the order is kept.
    std::vector<std::string> own;
    for (const std::string& code : table.languages) {
        for (const auto& [key, texts] : table.texts) {
            if (texts.contains(code)) {
                own.push_back(code);
                break;
            }
        }
    }
    table.languages = own;
    // The current language may have gone with the import; the first one left takes over. When none
    // is left, the old code stands.
    if (std::find(own.begin(), own.end(), table.language) == own.end() && !own.empty())
        table.language = own.front();
    ++TheRevision();
}

size_t Terms::ImportedCount() { return Loaded().imported.size(); }

std::optional<std::string> Terms::CategoryOf(std::string_view key) {
    const Table& table = Loaded();
    const auto found = table.importedCategory.find(std::string(key));
    if (found == table.importedCategory.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> Terms::CodeOfLanguage(std::string_view name) {
    // Names are compared exactly and the earliest import wins: after "English [en]" and a later
    // "English [en-GB]", "English" gives "en".
    for (const auto& [languageName, code] : Loaded().importedLanguages) {
        if (languageName == name) return code;
    }
    return std::nullopt;
}

Task<void> Terms::ReadAheadAsync() {
    if (TheTable().loaded) co_return;
    // Carries the faults back with the table, so that they are logged after the await and not on
    // the worker.
    struct Read {
        Table table;
        std::vector<std::string> faults;
    };
    // A `Reload` during the read leaves `loaded` false, so only a changed revision shows that the
    // worker's copy may be out of date.
    const uint64_t revision = TheRevision();
    Read read = co_await Workers::Run<Read>(WorkerPool::Compute, [] {
        // The worker touches only this local table, never the shared one, which the game may be
        // reading at the same time.
        Read files;
        KeyOrigins origins;
        ReadFiles(files.table, origins, files.faults);
        return files;
    });
    // Read on the game's thread meanwhile, or forgotten: what stands then stays.
    if (TheTable().loaded || TheRevision() != revision) co_return;
    read.table.loaded = true;
    // Replacing the whole table loses no import or language choice: both go through `Loaded`,
    // which would have set `loaded` and ended this above.
    TheTable() = std::move(read.table);
    ++TheRevision();
    // Logged only when the copy is taken; had a look-up read the files meanwhile, it would have
    // logged the same faults already.
    for (const std::string& fault : read.faults) Log::Error(fault, "Terms");
}

void Terms::Reload() {
    // Drops the imported terms too, and clears `loaded`. No file is read here; the next look-up
    // does that and raises the revision once more.
    TheTable() = Table();
    ++TheRevision();
}

uint64_t Terms::Revision() { return TheRevision(); }

std::vector<std::string> Terms::Check() {
    // A table of its own, thrown away at the end, leaves the shared table and its revision as they
    // were.
    Table scratch;
    KeyOrigins origins;
    std::vector<std::string> faults;
    ReadFiles(scratch, origins, faults);
    std::vector<fs::path> served;
    std::error_code error;
    // Without a remote folder the iterator only sets `error`, the loop does not run and no fault
    // is added.
    for (fs::recursive_directory_iterator it(AssetDatabase::Root() / "remote", error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".csv") served.push_back(it->path());
    }
    std::sort(served.begin(), served.end());
    // `origins` is passed by value, so each served table is compared with the game's files and
    // with its own rows, but not with the other served tables.
    for (const fs::path& file : served) CheckServedTable(file, origins, faults);
    return faults;
}

}  // namespace engine
