#include "engine/assets/parsed_files.h"

#include <sys/stat.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/asset_database.h"
#include "engine/async/workers.h"
#include "engine/reflect/json.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

thread_local uint64_t parsesOnThisThread = 0;

std::unordered_map<std::string, ParsedFile>& Kept() {
    static std::unordered_map<std::string, ParsedFile> kept;
    return kept;
}

/// The addresses that nodes of `value` extend, at any depth.
void CollectBases(const JsonValue& value, std::vector<std::string>& bases) {
    if (value.IsArray()) {
        for (const JsonValue& item : value.Items()) CollectBases(item, bases);
        return;
    }
    if (!value.IsObject()) return;
    for (const auto& [key, member] : value.Members()) {
        if (key == "extends" && member.IsString()) {
            bases.push_back(member.Text());
        } else {
            CollectBases(member, bases);
        }
    }
}

}  // namespace

// One stat gives both the time and the size.
FileStamp FileStamp::Of(const fs::path& file) {
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const int64_t nanoseconds = int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return {nanoseconds, uintmax_t(info.st_size)};
}

ParsedFile ParsedFiles::Parse(const fs::path& file) {
    ++parsesOnThisThread;
    ParsedFile parsed{file, FileStamp::Of(file), nullptr};
    parsed.document = std::make_shared<const JsonValue>(AssetDatabase::ReadYaml(file));
    return parsed;
}

std::vector<ParsedFile> ParsedFiles::ParseWithBases(const fs::path& file) {
    std::vector<ParsedFile> all;
    std::unordered_set<std::string> seen{file.string()};
    all.push_back(Parse(file));
    // Bases are read until none is new; an unknown base is left for the build to report.
    for (size_t next = 0; next < all.size(); ++next) {
        std::vector<std::string> bases;
        CollectBases(*all[next].document, bases);
        for (const std::string& base : bases) {
            const auto baseFile = AssetDatabase::FileOf(base);
            if (!baseFile || !seen.insert(baseFile->string()).second) continue;
            all.push_back(Parse(*baseFile));
        }
    }
    return all;
}

namespace {

/// The texts of `value`, at any depth, that may be addresses: no spaces, one slash at least.
void CollectAddresses(const JsonValue& value, std::vector<std::string>& addresses) {
    if (value.IsArray()) {
        for (const JsonValue& item : value.Items()) CollectAddresses(item, addresses);
    } else if (value.IsObject()) {
        for (const auto& [key, member] : value.Members()) CollectAddresses(member, addresses);
    } else if (value.IsString() && value.Text().find('/') != std::string::npos &&
               value.Text().find(' ') == std::string::npos) {
        addresses.push_back(value.Text());
    }
}

/// `file` with its bases, then every prefab their texts name, with theirs, until none is new;
/// `seen` names the files kept already, which are not read again. A file of `file`'s own
/// chain that cannot be read fails the whole read, as `ParseWithBases`; a named one is passed
/// by, left for the build that uses it to report. Any thread.
std::vector<ParsedFile> ParseWithNamed(const fs::path& file, std::unordered_set<std::string> seen) {
    std::vector<ParsedFile> all = ParsedFiles::ParseWithBases(file);
    for (ParsedFile& one : all) {
        one.chain = true;
        seen.insert(one.file.string());
    }
    const auto add = [&](const std::string& address) {
        const auto named = AssetDatabase::FileOf(address);
        if (!named || named->extension() != ".yaml" || !seen.insert(named->string()).second) return;
        try {
            all.push_back(ParsedFiles::Parse(*named));
        } catch (const std::exception&) {
        }
    };
    for (size_t next = 0; next < all.size(); ++next) {
        std::vector<std::string> names;
        CollectBases(*all[next].document, names);
        CollectAddresses(*all[next].document, names);
        for (const std::string& name : names) add(name);
    }
    return all;
}

}  // namespace

Task<std::vector<ParsedFile>> ParsedFiles::ReadWithNamedAsync(fs::path file) {
    // A kept file changed on disk since is read again by `Get`, as any other.
    std::unordered_set<std::string> kept;
    for (const auto& [name, parsed] : Kept()) kept.insert(name);
    std::vector<ParsedFile> parsed = co_await Workers::Run<std::vector<ParsedFile>>(
        WorkerPool::Compute, [file, kept = std::move(kept)] { return ParseWithNamed(file, kept); });
    Keep(parsed);
    // The named files are only kept: the answer is `file`'s own chain, its bases after it.
    std::erase_if(parsed, [&](const ParsedFile& one) { return !one.chain; });
    co_return parsed;
}

Task<std::vector<ParsedFile>> ParsedFiles::ReadAsync(fs::path file) {
    std::vector<ParsedFile> parsed = co_await Workers::Run<std::vector<ParsedFile>>(
        WorkerPool::Compute, [file] { return ParseWithBases(file); });
    Keep(parsed);
    co_return parsed;
}

const ParsedFile& ParsedFiles::Get(const fs::path& file) {
    auto& kept = Kept();
    const auto found = kept.find(file.string());
    if (found != kept.end() && found->second.stamp == FileStamp::Of(file)) return found->second;
    ParsedFile parsed = Parse(file);
    return kept.insert_or_assign(file.string(), std::move(parsed)).first->second;
}

void ParsedFiles::Keep(std::vector<ParsedFile> parsed) {
    for (ParsedFile& one : parsed) {
        const std::string key = one.file.string();
        Kept().insert_or_assign(key, std::move(one));
    }
}

void ParsedFiles::Clear() { Kept().clear(); }

uint64_t ParsedFiles::ParsesOnThisThread() { return parsesOnThisThread; }

}  // namespace engine
