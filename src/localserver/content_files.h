#pragma once

#include "localserver/http_message.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace localserver {

/// Serves a static file under /content/ with its size, an ETag (304 on If-None-Match) and a
/// single byte range (206, or 416 when it lies outside the file). A range with an If-Range tag
/// that no longer matches is ignored and the whole file is sent.
Response ServeContent(const std::filesystem::path& root, const Request& request);

/// The file that a request's path names under a root folder, from its segment `firstSegment`
/// on: none when the path is unsafe, leaves the root through a link, or names a hidden file.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   const Request& request, size_t firstSegment);

/// The real location of an existing file or folder when it lies under `canonicalRoot` (itself
/// already resolved), following every link on the way; none when it lies outside or is absent.
std::optional<std::filesystem::path> RealPathInside(const std::filesystem::path& canonicalRoot,
                                                    const std::filesystem::path& path);

/// Whether an If-None-Match header of the request names this entity tag (or "*").
bool IfNoneMatch(const Request& request, const std::string& tag);

/// The whole of a file, or none when it cannot be read.
std::optional<std::string> ReadWhole(const std::filesystem::path& file);

/// The quoted entity tag of a text: the start of its SHA-256, in hexadecimal.
std::string EntityTag(std::string_view bytes);

}  // namespace localserver
