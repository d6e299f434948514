/*
 * Answers GET and HEAD requests from two trees of files: plain files with byte ranges, and JSON
 * documents that lie on disk whole or are assembled from a folder. Both paths turn the request's
 * segments after the first into a path held inside the root, work out an entity tag, and answer
 * 304 when the client names that tag. A static file's tag comes from its size and modification
 * time, so a match is answered without reading it; a settings document must be built first, since
 * its tag hashes its bytes. Edits wait in memory under a lock and are laid over assembled
 * documents at each request.
 */
#include "localserver/files.h"

#include "engine/base/log.h"

#include <openssl/sha.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace localserver {
namespace {

using json = nlohmann::ordered_json;

// None means the file could not be opened; an empty file answers an empty string instead, and
// callers must keep the two apart.
std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splitting at commas works because the tags made in this code hold just hexadecimal digits, a
// hyphen and quotes. The comparison is a weak one: W/"ab" in the header matches the tag "ab".
bool IfNoneMatch(const Request& request, const std::string& tag) {
    const auto header = request.Header("if-none-match");
    if (!header) return false;
    if (*header == "*") return true;
    std::stringstream list(*header);
    std::string one;
    while (std::getline(list, one, ',')) {
        one.erase(0, one.find_first_not_of(" \t"));
        // For a blank item the search finds nothing, and npos + 1 wraps to 0, so the erase clears
        // an already empty string instead of failing.
        one.erase(one.find_last_not_of(" \t") + 1);
        if (one.rfind("W/", 0) == 0) one.erase(0, 2);
        if (one == tag) return true;
    }
    return false;
}

Response NotModified(const std::string& tag) {
    Response response{304, "", "", {{"ETag", tag}}};
    return response;
}

std::string ContentTypeOf(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".json", "application/json"}, {".csv", "text/csv; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"}, {".png", "image/png"}, {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"}, {".svg", "image/svg+xml"}, {".yaml", "application/yaml"},
    };
    std::string extension = file.extension().string();
    // Lowered first, so that "MAP.PNG" finds the entry for ".png".
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    for (const auto& [ending, type] : kTypes) {
        if (extension == ending) return type;
    }
    return "application/octet-stream";
}

// Sets a value at a dotted path, making the objects on the way and replacing whatever was not one.
void SetAtPath(json& document, const std::string& dottedPath, const json& value) {
    // With the path "a.b", the value 1 and the document {"a":5}, the 5 gives way to an object and
    // the result is {"a":{"b":1}}.
    json* node = &document;
    size_t start = 0;
    for (;;) {
        const size_t dot = dottedPath.find('.', start);
        // At the last key `dot` is npos, so the length is far too large and substr clips it to the
        // end of the path.
        const std::string key = dottedPath.substr(start, dot - start);
        if (!node->is_object()) *node = json::object();
        if (dot == std::string::npos) {
            (*node)[key] = value;
            return;
        }
        node = &(*node)[key];
        start = dot + 1;
    }
}

// A directory iterator promises no order. Sorting gives an unchanged folder the same member order,
// hence the same bytes and the same entity tag, on every request.
std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Throws for an unreadable or malformed file; RemoteSettings::Serve turns that into a 500 whose
// message names the file.
json ReadJsonFile(const std::filesystem::path& file) {
    const auto text = ReadWhole(file);
    if (!text) throw std::runtime_error(fmt::format("{} cannot be read", file.string()));
    json value = json::parse(*text, nullptr, false);
    if (value.is_discarded()) throw std::runtime_error(fmt::format("{} is not valid JSON", file.string()));
    return value;
}

// Every SECTION.json of the folder is a member; every folder SECTION/ an object of its TABLE.json.
json AssembleDocument(const std::filesystem::path& folder) {
    // When "shop/" and "shop.json" both exist, "shop" sorts first and the file's value then
    // replaces the folder's section.
    json document = json::object();
    for (const auto& entry : SortedEntries(folder)) {
        const std::string name = entry.filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (std::filesystem::is_directory(entry)) {
            json section = json::object();
            for (const auto& table : SortedEntries(entry)) {
                if (table.extension() == ".json") section[table.stem().string()] = ReadJsonFile(table);
            }
            document[name] = std::move(section);
        } else if (entry.extension() == ".json") {
            document[entry.stem().string()] = ReadJsonFile(entry);
        }
    }
    return document;
}

}  // namespace

// Keeps 16 of the digest's 32 bytes, so a tag is 32 hexadecimal digits between quotes. The quotes
// belong to the value, which lets it be compared with a header item as it stands.
std::string EntityTag(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    std::string tag = "\"";
    for (int i = 0; i < 16; ++i) tag += fmt::format("{:02x}", digest[i]);
    return tag + "\"";
}

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   const Request& request, size_t firstSegment) {
    // `firstSegment` counts the leading segments that belong to the route: with 1,
    // /content/maps/a.json becomes maps/a.json under the root, while /content alone names nothing.
    if (!request.safePath || request.segments.size() <= firstSegment || root.empty()) return std::nullopt;
    std::filesystem::path path = root;
    for (size_t i = firstSegment; i < request.segments.size(); ++i) {
        // Refusing a leading dot rules out "." and ".." as well as hidden files.
        if (request.segments[i].empty() || request.segments[i][0] == '.') return std::nullopt;
        path /= request.segments[i];
    }
    std::error_code error;
    const auto canonicalRoot = std::filesystem::canonical(root, error);
    if (error) return std::nullopt;
    // The weak form accepts a path whose end does not exist. RemoteSettings::Serve needs this,
    // because shop.json may stand for a folder "shop" with no such file on disk.
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    if (error) return std::nullopt;
    // Both sides have their links resolved by now, so a link that leads out of the root shows up
    // as a relative path starting with "..".
    const auto relative = canonical.lexically_relative(canonicalRoot);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return canonical;
}

Response ServeContent(const std::filesystem::path& root, const Request& request) {
    if (request.method != "GET" && request.method != "HEAD") return Response::Text(405, "Method not allowed");
    const auto file = ResolveInside(root, request, 1);
    struct stat info {};
    if (!file || ::stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Response::Text(404, "Not found");
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    // Size and modification time in nanoseconds, both in hexadecimal: a file of 255 bytes gets a
    // tag starting with "ff-. Rewriting the file changes the tag without its content being hashed.
    const std::string tag = fmt::format("\"{:x}-{:x}\"", size,
                                        static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000ull +
                                            static_cast<uint64_t>(info.st_mtim.tv_nsec));
    if (IfNoneMatch(request, tag)) return NotModified(tag);
    auto bytes = ReadWhole(*file);
    if (!bytes) return Response::Text(404, "Not found");
    Response response{200, ContentTypeOf(*file), {}, {{"ETag", tag}, {"Accept-Ranges", "bytes"}}};
    const auto range = request.Header("range");
    // Another unit or a list of several ranges skips this block, and the whole file is answered
    // with 200.
    if (range && range->rfind("bytes=", 0) == 0 && range->find(',') == std::string::npos) {
        const std::string spec = range->substr(6);
        const size_t dash = spec.find('-');
        const std::string first = spec.substr(0, dash);
        const std::string last = dash == std::string::npos ? "" : spec.substr(dash + 1);
        // At most 18 digits are let through, so std::stoull below can neither overflow nor meet a
        // character it cannot read.
        const bool digits = dash != std::string::npos &&
                            first.find_first_not_of("0123456789") == std::string::npos &&
                            last.find_first_not_of("0123456789") == std::string::npos &&
                            (!first.empty() || !last.empty()) && first.size() < 19 && last.size() < 19;
        if (!digits) return Response::Text(400, "Malformed Range header");
        uint64_t from = 0;
        uint64_t to = size == 0 ? 0 : size - 1;
        // A suffix range asks for the last bytes: of 1000 bytes, "bytes=-200" gives 800 to 999. A
        // suffix longer than the file gives all of it, and a suffix of 0 is moved to the end so
        // that the test below refuses it.
        if (first.empty()) {
            const uint64_t suffix = std::stoull(last);
            from = suffix >= size ? 0 : size - suffix;
            if (suffix == 0) from = size;
        } else {
            from = std::stoull(first);
            if (!last.empty()) to = std::min<uint64_t>(to, std::stoull(last));
        }
        // Refuses a start at or past the end, which covers every range of an empty file, and a
        // reversed range such as "bytes=5-2".
        if (from >= size || (!first.empty() && !last.empty() && std::stoull(last) < from)) {
            Response refused = Response::Text(416, "Range not satisfiable");
            refused.headers.emplace_back("Content-Range", fmt::format("bytes */{}", size));
            return refused;
        }
        response.status = 206;
        response.headers.emplace_back("Content-Range", fmt::format("bytes {}-{}/{}", from, to, size));
        // Both ends are inclusive, hence the + 1: 800 to 999 is 200 bytes.
        response.body = bytes->substr(from, to - from + 1);
        return response;
    }
    response.body = std::move(*bytes);
    return response;
}

Response RemoteSettings::Serve(const Request& request) const {
    if (request.method != "GET" && request.method != "HEAD") return Response::Text(405, "Method not allowed");
    const auto file = ResolveInside(_root, request, 1);
    if (!file) return Response::Text(404, "Not found");
    std::string bytes;
    std::error_code error;
    // A document that exists as a file wins over a folder of the same name and is sent as it is,
    // without the edits.
    if (std::filesystem::is_regular_file(*file, error)) {
        auto text = ReadWhole(*file);
        if (!text) return Response::Text(404, "Not found");
        bytes = std::move(*text);
    } else {
        const auto folder = std::filesystem::path(*file).replace_extension();
        if (file->extension() != ".json" || !std::filesystem::is_directory(folder, error)) {
            return Response::Text(404, "Not found");
        }
        json document;
        try {
            document = AssembleDocument(folder);
        } catch (const std::exception& failure) {
            const std::string message = fmt::format("Remote settings: {}", failure.what());
            engine::Log::Error(message, "LocalServer");
            return Response::Text(500, message);
        }
        {
            // The files are already read here, so the lock is held just while the edits are
            // applied. They go in the order they were set, so the later of two edits to one path
            // wins. The parse cannot fail, since SetValue stores text it has dumped itself.
            std::lock_guard lock(_lock);
            for (const auto& [path, value] : _values) SetAtPath(document, path, json::parse(value));
        }
        bytes = document.dump();
    }
    // Taken after the edits, so setting or clearing a value changes the tag and a client's cached
    // copy stops matching.
    const std::string tag = EntityTag(bytes);
    if (IfNoneMatch(request, tag)) return NotModified(tag);
    Response response = Response::Json(200, std::move(bytes));
    response.headers.emplace_back("ETag", tag);
    return response;
}

void RemoteSettings::SetValue(const std::string& dottedPath, const std::string& value) {
    // An empty segment, as in "a..b" or ".a", would make SetAtPath create a member with an empty
    // name.
    if (dottedPath.empty() || dottedPath.front() == '.' || dottedPath.back() == '.' ||
        dottedPath.find("..") != std::string::npos) {
        throw std::invalid_argument(fmt::format("Malformed remote-settings path \"{}\"", dottedPath));
    }
    const json parsed = json::parse(value, nullptr, false);
    if (parsed.is_discarded()) {
        throw std::invalid_argument(fmt::format("The value for {} is not JSON: {}", dottedPath, value));
    }
    std::lock_guard lock(_lock);
    // Appended even when the path was set before; the order of the list decides which value shows.
    _values.emplace_back(dottedPath, parsed.dump());
}

void RemoteSettings::Clear() {
    std::lock_guard lock(_lock);
    _values.clear();
}

}  // namespace localserver
