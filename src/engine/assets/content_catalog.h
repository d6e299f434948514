#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Downloadable content that cannot be used: a malformed catalogue, a bundle whose hash does not
/// match or whose archive is damaged, a key that no bundle holds. The text names what failed.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

/// One downloadable bundle as the catalogue lists it. Its file is "<name>.zip" on the content
/// server and among the shipped bundles.
struct CatalogBundle {
    std::string name;
    /// SHA-256 of the bundle file, 64 lower-case hexadecimal digits.
    std::string hash;
    int64_t size = 0;
    /// Bundles that must be present for this one to be used, by name.
    std::vector<std::string> dependencies;
    /// The addresses of the assets it holds ("texts/en", "sprites/splash_sunrise").
    std::vector<std::string> addresses;
    /// The labels it carries; a label is a key that names every bundle carrying it.
    std::vector<std::string> labels;

    std::string FileName() const { return name + ".zip"; }
    bool Holds(std::string_view key) const;
};

/// The list of downloadable bundles, read from JSON:
///
///     {"format": 1, "id": "quorvane", "timestamp": 1766880000,
///      "baseUrl": "http://quorvane.localhost/content",
///      "bundles": [{"name": "fonts_latin", "hash": "...", "size": 1234,
///                   "dependencies": [], "addresses": ["fonts/quicksand"],
///                   "labels": ["font_latin"]}]}
///
/// Names are checked before they are used in a path: a bundle name is 1 to 64 characters of
/// a-z, 0-9, "_", "-" and ".", starting with a letter or digit and holding no "..", and an
/// address is "/"-separated segments of the same characters. At most 10,000 bundles and
/// 100,000 addresses; a document over 8 MiB is refused.
class ContentCatalog {
public:
    /// Throws ContentError naming `source` and what is wrong.
    static ContentCatalog Parse(std::string_view json, std::string_view source);

    const std::string& Id() const { return _id; }
    int64_t Timestamp() const { return _timestamp; }
    /// Where newer catalogues and the bundles are downloaded from; may be empty.
    const std::string& BaseUrl() const { return _baseUrl; }
    const std::vector<CatalogBundle>& Bundles() const { return _bundles; }
    const CatalogBundle* Find(std::string_view name) const;

    /// The bundles that hold a key (an address or a label), in catalogue order.
    std::vector<const CatalogBundle*> Locations(std::string_view key) const;
    /// The bundles that the keys need: those holding each key, then their dependencies, each
    /// once, dependencies first. Throws ContentError for a key that no bundle holds.
    std::vector<const CatalogBundle*> Dependencies(const std::vector<std::string>& keys) const;

    static bool IsSafeName(std::string_view name);
    static bool IsSafeAddress(std::string_view address);

private:
    std::string _id;
    int64_t _timestamp = 0;
    std::string _baseUrl;
    std::vector<CatalogBundle> _bundles;
};

/// A bundle file opened for reading: a zip archive whose entries are the assets, named by their
/// address and extension ("texts/en.csv"). Opening checks the whole archive: an entry name that
/// is absolute or climbs out with "..", over 10,000 entries, an entry over 64 MiB or a damaged
/// archive is refused with a ContentError naming the file.
class ContentBundle {
public:
    static std::unique_ptr<ContentBundle> Open(const std::filesystem::path& file);
    ~ContentBundle();

    /// The entry names, in archive order.
    const std::vector<std::string>& Entries() const { return _entries; }
    /// The entry of an address: the one named by the address with any extension.
    std::optional<std::string> EntryOf(std::string_view address) const;
    bool Contains(std::string_view address) const { return EntryOf(address).has_value(); }
    /// The bytes of an entry; throws ContentError when it cannot be read.
    std::string Read(std::string_view entry) const;

private:
    ContentBundle() = default;
    std::filesystem::path _file;
    void* _archive = nullptr;
    std::vector<std::string> _entries;
};

}  // namespace engine
