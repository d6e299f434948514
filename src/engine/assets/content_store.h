#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/content_catalog.h"
#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace engine {

class WebRequest;

/// Names a label of the content catalogue: every bundle that carries it.
struct AssetLabelReference {
    std::string labelString;

    bool RuntimeKeyIsValid() const { return !labelString.empty(); }
    bool operator==(const AssetLabelReference&) const = default;
};

/// Where downloadable content comes from and where it is kept.
struct ContentSettings {
    /// The content server's folder: "<baseUrl>/catalog.json", "<baseUrl>/catalog.hash" (the
    /// catalogue's SHA-256 in hexadecimal) and "<baseUrl>/<bundle>.zip". Empty: the shipped
    /// catalogue's own `baseUrl`.
    std::string baseUrl;
    /// The device's cache of downloaded bundles and of the newest catalogue.
    std::filesystem::path cacheFolder;
    /// What ships with the game: its first catalogue.json and the bundles a first start needs.
    std::filesystem::path shippedFolder;
    /// Real seconds that one bundle's transfer may take before it is cut (and later resumed).
    int transferTimeoutSeconds = 600;
    /// Real seconds for the catalogue check and update.
    int catalogTimeoutSeconds = 15;
};

/// A text or other plain file read from a bundle (a table, a list): its bytes as they are.
class TextAsset : public Object {
public:
    const std::string& Text() const { return _text; }

private:
    friend class Content;
    template <class T, class... Args>
    friend T& New(Args&&...);
    explicit TextAsset(std::string text) : _text(std::move(text)) {}
    std::string _text;
};

enum class ContentStatus : uint8_t { InProgress, Succeeded, Failed };

/// One download of bundles, side by side, each resumed where an earlier attempt stopped and
/// checked by its SHA-256 before it joins the cache; it fails with the first failed bundle in
/// the catalogue's order once every bundle has ended. The handle goes away (its Refs test
/// false) when released, or by itself after it ended when it was started with auto-release.
/// Releasing a running download cuts its transfer; the bytes that arrived stay for a resume.
class ContentDownload : public Object {
public:
    ContentStatus Status() const { return _status; }
    bool IsDone() const { return _status != ContentStatus::InProgress; }
    /// Bytes on the device of the bundles this download fetches, the current one included.
    int64_t DownloadedBytes() const;
    /// Bytes of the bundles that were missing when it started.
    int64_t TotalBytes() const { return _totalBytes; }
    /// 0 to 1; 1 for a download with nothing to fetch.
    float PercentComplete() const;
    /// Empty unless it failed: names the bundle and the reason.
    const std::string& Error() const { return _error; }
    /// Ends when the download ends; fails with a ContentError carrying `Error()`.
    Task<void> Completion();

    /// Stops the download when it runs and destroys the handle.
    void Release();
    /// The error of a download released before it ended.
    static constexpr std::string_view ReleasedError = "the download was released before it ended";

private:
    friend class Content;
    template <class T, class... Args>
    friend T& New(Args&&...);
    ContentDownload() = default;
    void OnDestroyed() override;
    Task<void> Run(std::vector<CatalogBundle> bundles, bool autoRelease);
    /// Fetches the bundle, its bytes on the device counted in `_doneBytes[slot]` and its
    /// transfer under way kept in `_requests[slot]`.
    Task<void> Fetch(CatalogBundle bundle, size_t slot);

    ContentStatus _status = ContentStatus::InProgress;
    int64_t _totalBytes = 0;
    std::vector<int64_t> _doneBytes;  // of each bundle, what its part held when its transfer began
    std::string _error;
    std::vector<std::shared_ptr<WebRequest>> _requests;
    std::vector<std::shared_ptr<CompletionSource<void>>> _waiters;
};

/// The engine's downloadable content: the catalogue of bundles, their cache on the device and
/// reading assets out of them. The address layer (Addressables) falls back to it for addresses
/// that are not among the built-in assets. Main thread only; transfers and hashing run on
/// workers.
///
/// A bundle is used only after its file's SHA-256 matched the catalogue: a mismatch, a damaged
/// archive or an unsafe entry name removes the file from the cache and is reported as a
/// ContentError; shipped bundles are never removed.
class Content {
public:
    /// Reads the shipped catalogue and, when newer or as new, the cached one. A cached
    /// catalogue that does not parse is logged and removed. Throws ContentError when the
    /// shipped catalogue is missing or malformed.
    static void Configure(ContentSettings settings);
    static bool IsConfigured();
    static const ContentSettings& Settings();
    static const ContentCatalog& Catalog();
    /// SHA-256 of the current catalogue's text, in hexadecimal.
    static const std::string& CatalogHash();

    /// Asks the server whether a newer catalogue exists: answers {"catalog"} when its hash
    /// differs from ours, else nothing. A failure is logged as an error ("Unable to load the
    /// catalogue hash from ...") and answers nothing.
    static Task<std::vector<std::string>> CheckForCatalogUpdates();
    /// Downloads and installs the catalogues named; answers those installed. A failure is
    /// logged as an error ("Unable to load the content catalogue from ...", "The content
    /// catalogue is malformed: ...") and keeps the current one.
    static Task<std::vector<std::string>> UpdateCatalogs(std::vector<std::string> ids);

    /// Bytes still to download for the keys (addresses or labels) and their dependencies: 0
    /// when everything is on the device. Throws ContentError for a key no bundle holds.
    static int64_t DownloadSize(const std::vector<std::string>& keys);
    /// Starts downloading what the keys need. Throws ContentError for a key no bundle holds.
    static Ref<ContentDownload> DownloadDependencies(const std::vector<std::string>& keys,
                                                     bool autoRelease);
    /// Whether the bundle's checked file is in the cache or among the shipped bundles.
    static bool IsOnDevice(const CatalogBundle& bundle);

    /// Whether some bundle of the catalogue holds the address.
    static bool Knows(std::string_view address);
    /// The asset at an address read from its bundle: the entry's name and bytes. None when no
    /// bundle holds the address. Throws ContentError when its bundle is not on the device, or
    /// is refused (and then removed) by its check.
    struct Entry {
        std::string name;
        std::string bytes;
    };
    static std::optional<Entry> Load(std::string_view address);
    /// The asset at an address as an object, made once and kept until `UnloadAll`: a data
    /// asset for a .yaml entry (its `type` names the class), a sprite for .svg, a TextAsset for
    /// anything else. Null when no bundle holds the address; throws ContentError as `Load`
    /// does, and for a malformed data asset.
    static Object* LoadAsset(std::string_view address);
    /// The asset at an address of an opened bundle, made as `LoadAsset` makes it and kept the
    /// same way; null when the bundle lacks the address.
    static Object* LoadAsset(const ContentBundle& bundle, std::string_view address);
    /// Destroys the object `LoadAsset` made for the address, if any.
    static void Unload(std::string_view address);
    /// Whether `LoadAsset` holds the asset of the address.
    static bool IsLoaded(std::string_view address);
    /// Every address that the bundles of a label hold, in catalogue order.
    static std::vector<std::string> AddressesOf(std::string_view key);

    /// Removes the cached bundles that the keys need (not the shipped ones).
    static void ClearDependencyCache(const std::vector<std::string>& keys);
    /// Removes every cached bundle and partial download; the catalogue stays.
    static void ClearAll();
    /// Closes every opened bundle and destroys the objects made from it, so that the next load
    /// opens it again (and checks it again when its file changed).
    static void UnloadAll();
    /// Forgets the configuration (tests).
    static void Reset();

private:
    friend class ContentDownload;
};

}  // namespace engine
