/*
 * Turns the catalogue's JSON into checked bundle records, works out which bundles a key needs, and
 * reads assets out of the zip archives. Parse validates names, hashes and sizes through ReadBundle
 * and throws at the first fault, so a catalogue it returns has unique bundle names and no unknown
 * dependency. Locations and Dependencies hand out pointers into that catalogue's own list, which
 * hold only while it is neither replaced nor destroyed. ContentBundle::Open collects the entry
 * names once; EntryOf searches them for an address, and Read fetches the bytes by entry name.
 */
#include "engine/assets/content_catalog.h"

#include <zip.h>

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/reflect/json.h"

namespace engine {
namespace {

constexpr size_t kMaxCatalogBytes = 8u << 20;
constexpr size_t kMaxBundles = 10000;
constexpr size_t kMaxAddresses = 100000;
constexpr int64_t kMaxEntries = 10000;
constexpr zip_uint64_t kMaxEntryBytes = 64u << 20;

// Plain range tests keep the answer independent of the locale, and no slash or backslash passes,
// so a segment cannot hide a separator.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool IsSafeSegment(std::string_view segment) {
    if (segment.empty() || segment.size() > 128) return false;
    // The leading-dot test refuses "." and hidden names; the search refuses two dots in a row
    // anywhere, so "a.b" passes and "a..b" does not.
    if (segment[0] == '.' || segment.find("..") != std::string_view::npos) return false;
    return std::all_of(segment.begin(), segment.end(), IsNameCharacter);
}

// Being marked noreturn lets callers dereference a pointer right after the check that calls this.
[[noreturn]] void Malformed(std::string_view source, std::string_view what) {
    throw ContentError(fmt::format("The content catalogue is malformed: {}: {}", source, what));
}

std::vector<std::string> TextList(const JsonValue& bundle, std::string_view key,
                                  std::string_view source, bool (*check)(std::string_view)) {
    std::vector<std::string> texts;
    const JsonValue* list = bundle.Find(key);
    // An absent list means an empty one; a value of another type is an error, not an empty list.
    if (!list) return texts;
    if (!list->IsArray()) Malformed(source, fmt::format("\"{}\" is not a list", key));
    for (const JsonValue& item : list->Items()) {
        if (!item.IsString() || !check(item.Text()))
            Malformed(source, fmt::format("an unsafe or empty entry in \"{}\"", key));
        texts.push_back(item.Text());
    }
    return texts;
}

// Looser than IsSafeSegment: a label may begin with a dot, as it is only compared with keys here
// and not made into a path.
bool IsLabel(std::string_view label) {
    return !label.empty() && label.size() <= 128 &&
           std::all_of(label.begin(), label.end(), IsNameCharacter);
}

// Upper-case digits are refused rather than folded, because hashes are later compared as plain
// text.
bool IsHash(std::string_view hash) {
    return hash.size() == 64 && std::all_of(hash.begin(), hash.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

CatalogBundle ReadBundle(const JsonValue& item, std::string_view source) {
    if (!item.IsObject()) Malformed(source, "a bundle is not an object");
    CatalogBundle bundle;
    const JsonValue* name = item.Find("name");
    // The name is checked first so that the messages for the later fields can quote it.
    if (!name || !name->IsString() || !ContentCatalog::IsSafeName(name->Text()))
        Malformed(source, "a bundle name is missing or would leave the content folder");
    bundle.name = name->Text();
    const JsonValue* hash = item.Find("hash");
    if (!hash || !hash->IsString() || !IsHash(hash->Text()))
        Malformed(source, fmt::format("bundle {} has no SHA-256 hash", bundle.name));
    bundle.hash = hash->Text();
    const JsonValue* size = item.Find("size");
    const auto bytes = size ? size->AsInt64() : std::nullopt;
    // The accepted range is 0 to 2^34 bytes (17,179,869,184, or 16 GiB), both ends included.
    if (!bytes || *bytes < 0 || *bytes > (int64_t(1) << 34))
        Malformed(source, fmt::format("bundle {} has no valid size", bundle.name));
    bundle.size = *bytes;
    // Only the form of the dependency names is checked here; Parse checks that they exist once it
    // has read the whole list.
    bundle.dependencies = TextList(item, "dependencies", source, ContentCatalog::IsSafeName);
    bundle.addresses = TextList(item, "addresses", source, ContentCatalog::IsSafeAddress);
    bundle.labels = TextList(item, "labels", source, IsLabel);
    return bundle;
}

}  // namespace

bool CatalogBundle::Holds(std::string_view key) const {
    return std::find(addresses.begin(), addresses.end(), key) != addresses.end() ||
           std::find(labels.begin(), labels.end(), key) != labels.end();
}

bool ContentCatalog::IsSafeName(std::string_view name) {
    // The limit of 64 is tighter than the segment's own 128; an empty name is refused by
    // IsSafeSegment.
    return name.size() <= 64 && IsSafeSegment(name);
}

bool ContentCatalog::IsSafeAddress(std::string_view address) {
    if (address.empty() || address.size() > 512) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = address.find('/', start);
        // For "kit/popup" the first pass takes 3 characters, "kit"; in the second no slash is
        // found, and substr clips the huge count to the end, giving "popup". A leading, trailing
        // or doubled slash yields an empty segment and is refused.
        if (!IsSafeSegment(address.substr(start, slash - start))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

ContentCatalog ContentCatalog::Parse(std::string_view json, std::string_view source) {
    if (json.size() > kMaxCatalogBytes) Malformed(source, "over 8 MiB");
    JsonValue document;
    try {
        document = JsonValue::Parse(json, source);
    } catch (const std::exception& error) {
        throw ContentError(
            fmt::format("The content catalogue is not valid JSON: {}", error.what()));
    }
    if (!document.IsObject()) Malformed(source, "the document is not an object");
    const JsonValue* format = document.Find("format");
    // AsInt64 gives an optional, and an empty one also differs from 1, so a format that is not a
    // number is refused too.
    if (!format || format->AsInt64() != 1) Malformed(source, "unknown \"format\" (expected 1)");
    ContentCatalog catalog;
    // The id, base URL and timestamp are optional: a missing one, or one of the wrong type, leaves
    // the default.
    if (const JsonValue* id = document.Find("id"); id && id->IsString()) catalog._id = id->Text();
    if (const JsonValue* base = document.Find("baseUrl"); base && base->IsString())
        catalog._baseUrl = base->Text();
    if (const JsonValue* stamp = document.Find("timestamp"))
        catalog._timestamp = stamp->AsInt64().value_or(0);
    const JsonValue* bundles = document.Find("bundles");
    if (!bundles || !bundles->IsArray()) Malformed(source, "\"bundles\" is not a list");
    if (bundles->Size() > kMaxBundles) Malformed(source, "over 10,000 bundles");
    size_t addresses = 0;
    std::unordered_set<std::string> names;
    for (const JsonValue& item : bundles->Items()) {
        CatalogBundle bundle = ReadBundle(item, source);
        // The count runs across all bundles, so the limit holds for the catalogue as a whole and
        // not for each bundle.
        addresses += bundle.addresses.size();
        if (addresses > kMaxAddresses) Malformed(source, "over 100,000 addresses");
        if (!names.insert(bundle.name).second)
            Malformed(source, fmt::format("bundle {} is listed twice", bundle.name));
        catalog._bundles.push_back(std::move(bundle));
    }
    // A second pass, because a bundle may depend on one listed after it. Cycles are accepted here;
    // Dependencies copes with them.
    for (const CatalogBundle& bundle : catalog._bundles) {
        for (const std::string& dependency : bundle.dependencies) {
            if (!names.contains(dependency))
                Malformed(source, fmt::format("bundle {} depends on unknown bundle {}", bundle.name,
                                              dependency));
        }
    }
    return catalog;
}

const CatalogBundle* ContentCatalog::Find(std::string_view name) const {
    for (const CatalogBundle& bundle : _bundles) {
        if (bundle.name == name) return &bundle;
    }
    return nullptr;
}

std::vector<const CatalogBundle*> ContentCatalog::Locations(std::string_view key) const {
    std::vector<const CatalogBundle*> found;
    for (const CatalogBundle& bundle : _bundles) {
        // A bundle is added once even when the key is both one of its addresses and one of its
        // labels.
        if (bundle.Holds(key)) found.push_back(&bundle);
    }
    return found;
}

std::vector<const CatalogBundle*> ContentCatalog::Dependencies(
    const std::vector<std::string>& keys) const {
    std::vector<const CatalogBundle*> ordered;
    // `seen` holds what is already in `ordered` and is shared by all keys, while `onPath`, made
    // anew for each root, holds what is still on the stack.
    std::unordered_set<const CatalogBundle*> seen;
    // Depth first with an explicit stack, so that a cycle in the catalogue cannot recurse.
    auto add = [&](const CatalogBundle* root) {
        std::vector<std::pair<const CatalogBundle*, size_t>> stack{{root, 0}};
        std::unordered_set<const CatalogBundle*> onPath{root};
        if (seen.contains(root)) return;
        while (!stack.empty()) {
            // These are references into the stack's top element, which push_back may move. The
            // index is therefore advanced before the push, and the loop goes round to bind them
            // again.
            auto& [bundle, next] = stack.back();
            if (next < bundle->dependencies.size()) {
                const CatalogBundle* dependency = Find(bundle->dependencies[next++]);
                // A dependency already on the path is skipped, which breaks cycles: if X and Y
                // need each other, starting from X gives Y, X.
                if (dependency && !seen.contains(dependency) && onPath.insert(dependency).second)
                    stack.push_back({dependency, 0});
                continue;
            }
            // A bundle is added once its dependencies are done. If A needs B and C, and B needs C,
            // the order is C, B, A.
            if (seen.insert(bundle).second) ordered.push_back(bundle);
            onPath.erase(bundle);
            stack.pop_back();
        }
    };
    for (const std::string& key : keys) {
        const auto locations = Locations(key);
        if (locations.empty())
            throw ContentError("no content bundle holds the key \"" + key + "\"");
        for (const CatalogBundle* bundle : locations) add(bundle);
    }
    return ordered;
}

// ---- bundles --------------------------------------------------------------------------------

std::unique_ptr<ContentBundle> ContentBundle::Open(const std::filesystem::path& file) {
    int code = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks, so an inconsistent archive fails
    // here and not at a later read.
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ContentError(fmt::format("the bundle {} is damaged: {}", file.string(), reason));
    }
    std::unique_ptr<ContentBundle> bundle(new ContentBundle());
    bundle->_file = file;
    // From here the bundle owns the handle, so each throw below closes the archive through the
    // destructor.
    bundle->_archive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > kMaxEntries)
        throw ContentError(fmt::format("the bundle {} holds too many entries", file.string()));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !stat.name)
            throw ContentError(fmt::format("the bundle {} is damaged", file.string()));
        const std::string_view name = stat.name;
        // Folder entries carry no bytes; they also end in an empty segment, which the name check
        // would refuse.
        if (name.ends_with('/')) continue;
        if (!ContentCatalog::IsSafeAddress(name))
            throw ContentError(fmt::format("the bundle {} holds an unsafe entry name \"{}\"",
                                           file.string(), name));
        // Read allocates a buffer of the size the archive states, so this limit bounds that
        // allocation.
        if (stat.size > kMaxEntryBytes)
            throw ContentError(
                fmt::format("the bundle {} holds an entry over 64 MiB: {}", file.string(), name));
        bundle->_entries.emplace_back(name);
    }
    return bundle;
}

ContentBundle::~ContentBundle() {
    // Discarding closes the archive without writing anything back to the file.
    if (_archive) zip_discard(static_cast<zip_t*>(_archive));
}

std::optional<std::string> ContentBundle::EntryOf(std::string_view address) const {
    for (const std::string& entry : _entries) {
        // "texts/en" finds "texts/en.csv" but not "texts/en_gb.csv", whose next character is no
        // dot. The search for a slash keeps "a/b" from matching "a/b.c/d.txt". The first match in
        // archive order wins.
        if (entry.size() > address.size() && entry.starts_with(address) &&
            entry[address.size()] == '.' && entry.find('/', address.size()) == std::string::npos)
            return entry;
    }
    return std::nullopt;
}

std::string ContentBundle::Read(std::string_view entry) const {
    auto* archive = static_cast<zip_t*>(_archive);
    // libzip needs a terminated string, which a string_view does not promise.
    const std::string name(entry);
    zip_stat_t stat;
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0)
        throw ContentError(fmt::format("the bundle {} has no entry {}", _file.string(), name));
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (!file)
        throw ContentError(fmt::format("cannot read {} in the bundle {}", name, _file.string()));
    std::string bytes(size_t(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    // The entry is closed before the result is judged, so the throw below leaves no handle open.
    zip_fclose(file);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        throw ContentError(
            fmt::format("the entry {} of the bundle {} is damaged", name, _file.string()));
    return bytes;
}

}  // namespace engine
