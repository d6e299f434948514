#include "localserver/snapshot_routes.h"

#include <string>
#include <string_view>

#include "localserver/content_files.h"

namespace localserver {
namespace {

constexpr size_t kMaxNameLength = 200;

bool IsSnapshotName(std::string_view name) {
    constexpr std::string_view kExtension = ".csv";
    if (name.size() <= kExtension.size() || name.size() > kMaxNameLength) return false;
    if (name.front() == '.' || !name.ends_with(kExtension)) return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

Response ServeSnapshot(const std::filesystem::path& contentRoot, const Request& request) {
    if (request.method != "GET" && request.method != "HEAD")
        return Response::Text(405, "Method not allowed");
    if (!request.safePath || request.segments.size() != 2 || !IsSnapshotName(request.segments[1]))
        return Response::Text(404, "Not found");
    const std::filesystem::path folder = contentRoot / "snapshots";
    std::error_code error;
    const auto root = std::filesystem::canonical(folder, error);
    if (error) return Response::Text(404, "Not found");
    const auto file = RealPathInside(root, folder / request.segments[1]);
    if (!file || !std::filesystem::is_regular_file(*file, error))
        return Response::Text(404, "Not found");
    auto body = ReadWhole(*file);
    if (!body) return Response::Text(404, "Not found");
    Response response{200, "text/csv; charset=utf-8", std::move(*body), {}};
    // A snapshot is refreshed on the server between races; the game asks for it again each time.
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}

}  // namespace localserver
