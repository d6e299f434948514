#include "engine/text/terms.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Table {
    bool loaded = false;
    std::string language = "en";
    std::vector<std::string> languages;
    // key -> language -> text
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> texts;
};

Table& TheTable() {
    static Table table;
    return table;
}

/// One record of a CSV text from `position` on; false at the end of the text. Throws a
/// std::runtime_error for a quote left open.
bool ReadRecord(std::string_view text, size_t& position, int& line,
                std::vector<std::string>& fields) {
    fields.clear();
    if (position >= text.size()) return false;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    const int startLine = line;
    while (position < text.size()) {
        const char c = text[position++];
        if (quoted) {
            if (c == '"') {
                if (position < text.size() && text[position] == '"') {
                    field += '"';
                    ++position;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\n') {
            ++line;
            break;
        } else if (c != '\r') {
            field += c;
        }
    }
    if (quoted) throw std::runtime_error(std::to_string(startLine) + ": a quote is never closed");
    fields.push_back(std::move(field));
    return true;
}

void ReadFile(Table& table, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    size_t position = 0;
    int line = 1;
    std::vector<std::string> header;
    std::vector<std::string> fields;
    try {
        if (!ReadRecord(text, position, line, header) || header.empty() || header[0] != "key") {
            Log::Error(file.string() + ":1: a terms file begins with a 'key' column", "Terms");
            return;
        }
        for (size_t i = 1; i < header.size(); ++i) {
            if (std::find(table.languages.begin(), table.languages.end(), header[i]) ==
                table.languages.end())
                table.languages.push_back(header[i]);
        }
        for (int rowLine = line; ReadRecord(text, position, line, fields); rowLine = line) {
            if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
            if (fields.size() != header.size()) {
                Log::Error(file.string() + ":" + std::to_string(rowLine) + ": " +
                               std::to_string(fields.size()) + " columns where the header has " +
                               std::to_string(header.size()),
                           "Terms");
                continue;
            }
            auto& texts = table.texts[fields[0]];
            if (!texts.empty()) continue;  // the first file that defines a key keeps it
            for (size_t i = 1; i < header.size(); ++i) {
                if (!fields[i].empty()) texts[header[i]] = fields[i];
            }
        }
    } catch (const std::runtime_error& error) {
        Log::Error(file.string() + ":" + error.what(), "Terms");
    }
}

Table& Loaded() {
    Table& table = TheTable();
    if (table.loaded) return table;
    table.loaded = true;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(AssetDatabase::Root(), error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().filename() == "terms.csv")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) ReadFile(table, file);
    return table;
}

}  // namespace

std::optional<std::string> Terms::Find(std::string_view key) {
    Table& table = Loaded();
    const auto term = table.texts.find(std::string(key));
    if (term == table.texts.end()) return std::nullopt;
    const auto text = term->second.find(table.language);
    if (text == term->second.end()) return std::nullopt;
    return text->second;
}

std::string Terms::Get(std::string_view key) { return Find(key).value_or(std::string()); }

const std::string& Terms::Language() { return Loaded().language; }

bool Terms::SetLanguage(std::string_view code) {
    Table& table = Loaded();
    if (std::find(table.languages.begin(), table.languages.end(), code) == table.languages.end())
        return false;
    table.language = std::string(code);
    return true;
}

std::vector<std::string> Terms::Languages() { return Loaded().languages; }

void Terms::Reload() { TheTable() = Table(); }

}  // namespace engine
