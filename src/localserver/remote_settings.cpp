/*
 * Serves settings documents from a folder, either a JSON file as it stands or one document put
 * together from a folder of files. Values given to SetValue are kept in a list and laid over an
 * assembled document, in the order they came, each time it is built; the files on disk are not
 * changed. Serve and ValueAt build the document in the same way, so a value read back matches what
 * a client gets for that folder. The lock guards the list of values, not the reading of files.
 */
#include "localserver/remote_settings.h"
#include "localserver/json_text.h"

#include "engine/base/log.h"
#include "localserver/content_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace localserver {
namespace {

using json = nlohmann::ordered_json;

// Sets a value at a dotted path, making the objects on the way and replacing whatever was not one.
// A list's element by its position: "0" to "9999", and only one that the list holds.
std::optional<size_t> ListIndex(const json& node, const std::string& key) {
    // At most four digits, so stoul below cannot overflow. For a list of three, "2" gives 2, while
    // "3" and "x" give none.
    if (!node.is_array() || key.empty() || key.size() > 4) return std::nullopt;
    if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const size_t index = std::stoul(key);
    return index < node.size() ? std::optional<size_t>(index) : std::nullopt;
}

// Walks down one key at a time. In {"a":[1,2]}, "a.1" replaces the 2, but "a.5" is no position of
// the list, so the list itself gives way to the object {"5": value}. "b.c" makes b first and then
// c within it.
void SetAtPath(json& document, const std::string& dottedPath, const json& value) {
    json* node = &document;
    size_t start = 0;
    for (;;) {
        const size_t dot = dottedPath.find('.', start);
        // Without a further dot the count is larger than what is left, and substr then stops at
        // the end of the text, giving the last key.
        const std::string key = dottedPath.substr(start, dot - start);
        if (const auto index = ListIndex(*node, key)) {
            if (dot == std::string::npos) {
                (*node)[*index] = value;
                return;
            }
            node = &(*node)[*index];
            start = dot + 1;
            continue;
        }
        // A number, text, null or list standing in the way is replaced, and its old content is
        // lost.
        if (!node->is_object()) *node = json::object();
        if (dot == std::string::npos) {
            (*node)[key] = value;
            return;
        }
        node = &(*node)[key];
        start = dot + 1;
    }
}

// The entries of a folder in name order, each at its real place. An entry that a link takes
// out of the root is left out with a warning: the documents are put together only from the
// settings folder, never from whatever readable file a link points at.
std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& root,
                                                 const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Names that begin with a dot are passed over silently, whether file or folder.
        if (name.empty() || name[0] == '.') continue;
        if (!RealPathInside(root, entry.path())) {
            engine::Log::Warning(
                fmt::format("Remote settings: {} leads out of the settings folder and is skipped",
                            entry.path().string()),
                "LocalServer");
            continue;
        }
        // The entry's own path is kept, not the target of a link, since AssembleDocument takes the
        // member's name from it.
        entries.push_back(entry.path());
    }
    // A directory is read in no fixed order. The json type here keeps members in the order of
    // insertion, so without the sort the same files could give different bytes and another entity
    // tag.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Throws for a file that cannot be read or parsed, naming it. Serve turns that into a 500, ValueAt
// into no value.
json ReadJsonFile(const std::filesystem::path& file) {
    const auto text = ReadWhole(file);
    if (!text) throw std::runtime_error(fmt::format("{} cannot be read", file.string()));
    json value = ParseJson(*text);
    if (value.is_discarded())
        throw std::runtime_error(fmt::format("{} is not valid JSON", file.string()));
    return value;
}

// Every SECTION.json of the folder is a member; every folder SECTION/ an object of its TABLE.json.
json AssembleDocument(const std::filesystem::path& root, const std::filesystem::path& folder) {
    // With ads.json and shop/prices.json in the folder the result is
    // {"ads":...,"shop":{"prices":...}}. Folders are followed one level down, and other file types
    // are ignored. If both shop/ and shop.json exist, the file sorts later and replaces the
    // folder's object.
    json document = json::object();
    for (const auto& entry : SortedEntries(root, folder)) {
        const std::string name = entry.filename().string();
        if (std::filesystem::is_directory(entry)) {
            json section = json::object();
            for (const auto& table : SortedEntries(root, entry)) {
                if (table.extension() == ".json")
                    section[table.stem().string()] = ReadJsonFile(table);
            }
            document[name] = std::move(section);
        } else if (entry.extension() == ".json") {
            document[entry.stem().string()] = ReadJsonFile(entry);
        }
    }
    return document;
}

}  // namespace

Response RemoteSettings::Serve(const Request& request) const {
    if (request.method != "GET" && request.method != "HEAD")
        return Response::Text(405, "Method not allowed");
    const auto file = ResolveInside(_root, request, 1);
    if (!file) return Response::Text(404, "Not found");
    std::string bytes;
    std::error_code error;
    // An existing file wins over a folder of the same name and is sent byte for byte, without the
    // values of SetValue.
    if (std::filesystem::is_regular_file(*file, error)) {
        auto text = ReadWhole(*file);
        if (!text) return Response::Text(404, "Not found");
        bytes = std::move(*text);
    } else {
        const auto root = std::filesystem::canonical(_root, error);
        // For prod.json, which is not a file, the folder prod/ beside it is tried. It is checked
        // against the root again, because dropping the extension makes a new path that could be a
        // link.
        const auto folder =
            error ? std::nullopt
                  : RealPathInside(root, std::filesystem::path(*file).replace_extension());
        // Without the test of the extension, a request for plain "prod" would find the folder too.
        if (file->extension() != ".json" || !folder ||
            !std::filesystem::is_directory(*folder, error)) {
            return Response::Text(404, "Not found");
        }
        json document;
        // One bad file fails the whole document; the client gets no partial settings.
        try {
            document = AssembleDocument(root, *folder);
        } catch (const std::exception& failure) {
            const std::string message = fmt::format("Remote settings: {}", failure.what());
            engine::Log::Error(message, "LocalServer");
            return Response::Text(500, message);
        }
        {
            std::lock_guard lock(_lock);
            // Later values win, as they are applied last: "a.b" set to 1 and then "a" set to {}
            // leaves a empty, while the reverse order leaves b at 1.
            for (const auto& [path, value] : _values) SetAtPath(document, path, ParseJson(value));
        }
        bytes = document.dump();
    }
    // Made from the final bytes, so a changed file or value that alters the document gives a new
    // tag, and a client with the old one gets the full answer instead of a 304.
    const std::string tag = EntityTag(bytes);
    if (IfNoneMatch(request, tag)) return Response{304, "", "", {{"ETag", tag}}};
    Response response = Response::Json(200, std::move(bytes));
    response.headers.emplace_back("ETag", tag);
    return response;
}

void RemoteSettings::SetValue(const std::string& dottedPath, const std::string& value) {
    // Refuses empty steps such as ".a", "a." and "a..b", for which SetAtPath would create members
    // with an empty name.
    if (dottedPath.empty() || dottedPath.front() == '.' || dottedPath.back() == '.' ||
        dottedPath.find("..") != std::string::npos) {
        throw std::invalid_argument(
            fmt::format("Malformed remote-settings path \"{}\"", dottedPath));
    }
    // Checked here, before it is stored, because Serve and ValueAt parse the stored text again
    // without testing the result.
    const json parsed = ParseJson(value);
    if (parsed.is_discarded()) {
        throw std::invalid_argument(
            fmt::format("The value for {} is not JSON: {}", dottedPath, value));
    }
    std::lock_guard lock(_lock);
    // Appended even if the path is already in the list; the earlier entry stays and is overwritten
    // when the values are applied.
    _values.emplace_back(dottedPath, parsed.dump());
}

std::optional<std::string> RemoteSettings::ValueAt(const std::string& folder,
                                                   const std::string& dottedPath) const {
    std::error_code error;
    const auto root = std::filesystem::canonical(_root, error);
    // The folder is resolved against the real root, so a name that leads out of it gives no value.
    const auto place = error ? std::nullopt : RealPathInside(root, root / folder);
    if (!place || !std::filesystem::is_directory(*place, error)) return std::nullopt;
    json document;
    try {
        document = AssembleDocument(root, *place);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    {
        std::lock_guard lock(_lock);
        for (const auto& [path, value] : _values) SetAtPath(document, path, ParseJson(value));
    }
    const json* node = &document;
    size_t start = 0;
    // Follows the path as SetAtPath does, with the same rule for list positions, but creates
    // nothing: a step that is not there ends the search without a value.
    while (start <= dottedPath.size()) {
        const size_t dot = dottedPath.find('.', start);
        const std::string key = dottedPath.substr(start, dot - start);
        if (const auto index = ListIndex(*node, key)) {
            node = &(*node)[*index];
        } else if (node->is_object() && node->contains(key)) {
            node = &(*node)[key];
        } else {
            return std::nullopt;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // The result is JSON text, so a string comes back with its quotes, and a path that ends at an
    // object gives the whole object.
    return node->dump();
}

void RemoteSettings::Clear() {
    std::lock_guard lock(_lock);
    // Documents built from now on show the files alone.
    _values.clear();
}

}  // namespace localserver
