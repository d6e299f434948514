/*
 * Keeps each secret in its own file under the data folder, with the name as file name. Load, Save
 * and Delete all go through PathOf, which throws on a malformed name and gives no path while the
 * data folder is closed. File errors are caught, logged by name and turned into an empty or false
 * result.
 */
#include "platform/credential_store.h"

#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"

#include <fmt/format.h>

#include <stdexcept>

namespace platform {
namespace {

constexpr const char* kEmitter = "CredentialStore";
constexpr const char* kFolder = "credentials";
constexpr size_t kLongestName = 64;
constexpr size_t kLongestSecret = 8192;

// The name is checked first, so a malformed one throws even with no folder open. Separators and a
// leading dot are refused, which keeps the path inside the folder: "a.b_1" passes, while "a/b" and
// ".." throw.
std::optional<std::filesystem::path> PathOf(std::string_view name) {
    const bool wellFormed =
        !name.empty() && name.size() <= kLongestName && name.front() != '.' &&
        name.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._") ==
            std::string_view::npos;
    if (!wellFormed)
        throw std::invalid_argument(fmt::format("Not a credential name: \"{}\"", name));
    if (!engine::DataFolder::IsOpen()) return std::nullopt;
    return engine::DataFolder::Path() / kFolder / std::string(name);
}

}  // namespace

std::optional<std::string> CredentialStore::Load(std::string_view name) {
    const auto path = PathOf(name);
    if (!path) return std::nullopt;
    try {
        std::optional<std::string> secret = engine::Files::Read(*path);
        // A secret of 8192 bytes is accepted and one of 8193 ignored; the file itself is left as
        // it is.
        if (secret && (secret->empty() || secret->size() > kLongestSecret)) {
            engine::Log::Warning(
                fmt::format("The credential \"{}\" is malformed and is ignored", name), kEmitter);
            return std::nullopt;
        }
        return secret;
    } catch (const engine::FileError& error) {
        engine::Log::Warning(
            fmt::format("The credential \"{}\" cannot be read: {}", name, error.what()), kEmitter);
        return std::nullopt;
    }
}

bool CredentialStore::Save(std::string_view name, std::string_view secret) {
    // An empty secret is never written, since Load would take an empty file for a malformed one.
    if (secret.empty()) {
        Delete(name);
        return true;
    }
    const auto path = PathOf(name);
    // Checked before writing, so an oversized secret leaves the old one untouched.
    if (!path || secret.size() > kLongestSecret) return false;
    try {
        engine::Files::WriteAtomic(*path, secret);
        return true;
    } catch (const engine::FileError& error) {
        engine::Log::Warning(
            fmt::format("The credential \"{}\" cannot be kept: {}", name, error.what()), kEmitter);
        return false;
    }
}

bool CredentialStore::Delete(std::string_view name) {
    const auto path = PathOf(name);
    // False also stands for a closed data folder or a failed deletion, not just for a missing
    // secret.
    if (!path) return false;
    try {
        return engine::Files::Delete(*path);
    } catch (const engine::FileError& error) {
        engine::Log::Warning(
            fmt::format("The credential \"{}\" cannot be deleted: {}", name, error.what()),
            kEmitter);
        return false;
    }
}

}  // namespace platform
