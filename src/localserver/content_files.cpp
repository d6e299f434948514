/*
 * Serves files from a folder over HTTP, with entity tags and single byte ranges, and supplies the
 * path and tag helpers this needs. ServeContent turns the request path into a resolved path under
 * the root, checks that it is a regular file, answers 304 when the client's tag still matches, and
 * only then reads the file and cuts out a range. Containment is judged on resolved paths, so that
 * a link cannot lead out of the root. No state is kept between requests.
 */
#include "localserver/content_files.h"

#include <openssl/sha.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace localserver {
namespace {

Response NotModified(const std::string& tag) {
    Response response{304, "", "", {{"ETag", tag}}};
    return response;
}

std::string ContentTypeOf(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".json", "application/json"},
        {".csv", "text/csv; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".yaml", "application/yaml"},
    };
    // Lower-cased first, so ".PNG" finds the same type as ".png".
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    for (const auto& [ending, type] : kTypes) {
        if (extension == ending) return type;
    }
    return "application/octet-stream";
}

}  // namespace

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits the header at commas, trims blanks and drops the weak mark "W/" before comparing. With
// the header W/"a", "b" the pieces tested are "a" and "b", quotes included, so the tag must be
// passed with its quotes.
bool IfNoneMatch(const Request& request, const std::string& tag) {
    const auto header = request.Header("if-none-match");
    if (!header) return false;
    if (*header == "*") return true;
    std::stringstream list(*header);
    std::string one;
    while (std::getline(list, one, ',')) {
        one.erase(0, one.find_first_not_of(" \t"));
        one.erase(one.find_last_not_of(" \t") + 1);
        if (one.rfind("W/", 0) == 0) one.erase(0, 2);
        if (one == tag) return true;
    }
    return false;
}

std::string EntityTag(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    std::string tag = "\"";
    // Half of the 32 digest bytes: 32 digits, or 34 characters with the quotes.
    for (int i = 0; i < 16; ++i) tag += fmt::format("{:02x}", digest[i]);
    return tag + "\"";
}

namespace {

// Compares the text of the paths without touching the disk, so both must be resolved already.
// Under /srv/c, the path /srv/c/a.txt becomes "a.txt" and passes, while /srv/x becomes "../x" and
// fails. The root itself becomes "." and passes.
bool LiesUnder(const std::filesystem::path& canonicalRoot, const std::filesystem::path& path) {
    const auto relative = path.lexically_relative(canonicalRoot);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::optional<std::filesystem::path> RealPathInside(const std::filesystem::path& canonicalRoot,
                                                    const std::filesystem::path& path) {
    std::error_code error;
    auto real = std::filesystem::canonical(path, error);
    if (error || !LiesUnder(canonicalRoot, real)) return std::nullopt;
    return real;
}

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   const Request& request, size_t firstSegment) {
    if (!request.safePath || request.segments.size() <= firstSegment || root.empty())
        return std::nullopt;
    std::filesystem::path path = root;
    for (size_t i = firstSegment; i < request.segments.size(); ++i) {
        // Refuses "..", "." and hidden names alike by their leading dot, in folders on the way as
        // well as in the file's own name.
        if (request.segments[i].empty() || request.segments[i][0] == '.') return std::nullopt;
        path /= request.segments[i];
    }
    std::error_code error;
    const auto canonicalRoot = std::filesystem::canonical(root, error);
    if (error) return std::nullopt;
    // Unlike canonical, this accepts a path whose last parts do not exist, so a result does not
    // prove that the file is there; ServeContent finds that out with stat.
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    if (error) return std::nullopt;
    if (!LiesUnder(canonicalRoot, canonical)) return std::nullopt;
    return canonical;
}

Response ServeContent(const std::filesystem::path& root, const Request& request) {
    if (request.method != "GET" && request.method != "HEAD")
        return Response::Text(405, "Method not allowed");
    const auto file = ResolveInside(root, request, 1);
    struct stat info{};
    if (!file || ::stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Response::Text(404, "Not found");
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    // Built from size and modification time in nanoseconds, so a tag can be checked without
    // reading the file.
    const std::string tag = fmt::format("\"{:x}-{:x}\"", size,
                                        static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000ull +
                                            static_cast<uint64_t>(info.st_mtim.tv_nsec));
    if (IfNoneMatch(request, tag)) return NotModified(tag);
    auto bytes = ReadWhole(*file);
    if (!bytes) return Response::Text(404, "Not found");
    Response response{200, ContentTypeOf(*file), {}, {{"ETag", tag}, {"Accept-Ranges", "bytes"}}};
    auto range = request.Header("range");
    // A resumed download names the version it holds; once the file changed it gets it whole.
    if (const auto ifRange = request.Header("if-range"); range && ifRange && *ifRange != tag)
        range.reset();
    // Other units and lists of several ranges are passed over, and the whole file goes out with
    // 200.
    if (range && range->rfind("bytes=", 0) == 0 && range->find(',') == std::string::npos) {
        const std::string spec = range->substr(6);
        const size_t dash = spec.find('-');
        const std::string first = spec.substr(0, dash);
        const std::string last = dash == std::string::npos ? "" : spec.substr(dash + 1);
        // At least one end must be given, so "bytes=-" is malformed. At most 18 digits fit in 64
        // bits, so the std::stoull calls below cannot throw.
        const bool digits = dash != std::string::npos &&
                            first.find_first_not_of("0123456789") == std::string::npos &&
                            last.find_first_not_of("0123456789") == std::string::npos &&
                            (!first.empty() || !last.empty()) && first.size() < 19 &&
                            last.size() < 19;
        if (!digits) return Response::Text(400, "Malformed Range header");
        uint64_t from = 0;
        uint64_t to = size == 0 ? 0 : size - 1;
        // No first number means the last so many bytes: of 1000 bytes, "-200" starts at 800 and
        // "-5000" at 0. For "-0" the start is set to the size, so that the check below refuses it.
        if (first.empty()) {
            const uint64_t suffix = std::stoull(last);
            from = suffix >= size ? 0 : size - suffix;
            if (suffix == 0) from = size;
        } else {
            from = std::stoull(first);
            // An end beyond the file is cut to its last byte: "900-5000" of 1000 bytes becomes 900
            // to 999.
            if (!last.empty()) to = std::min<uint64_t>(to, std::stoull(last));
        }
        // The last number is read again because "to" may have been cut. An empty file has no valid
        // start, so each well-formed range on it ends here.
        if (from >= size || (!first.empty() && !last.empty() && std::stoull(last) < from)) {
            Response refused = Response::Text(416, "Range not satisfiable");
            refused.headers.emplace_back("Content-Range", fmt::format("bytes */{}", size));
            return refused;
        }
        response.status = 206;
        response.headers.emplace_back("Content-Range",
                                      fmt::format("bytes {}-{}/{}", from, to, size));
        // Both ends are inclusive, hence the one added: 900 to 999 is 100 bytes.
        response.body = bytes->substr(from, to - from + 1);
        return response;
    }
    response.body = std::move(*bytes);
    return response;
}

}  // namespace localserver
