#pragma once

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/assets/content_store.h"
#include "engine/async/semaphore.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsService;
}
namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}

namespace game::addressables_cdn {

class AddressableCDNSettings;

/// The assets of one preloaded label, read from their bundles at the end of the start.
struct PreloadedLabel {
    bool succeeded = false;
    std::vector<engine::Ref<engine::Object>> assets;
};

/// Keeps the downloadable content current: at its start it updates the catalogue, downloads
/// the mandatory content and preloads the configured labels; afterwards every content download
/// of the game runs through `DownloadBundles`, a tracked download with a stall watch, whose
/// table the loading screen shows as a gauge. A service of the process; main thread only,
/// except the catalogue update's log listener, which may run on any thread.
class AddressableCDN : public pellwick::services::Service,
                       public pellwick::services::IServiceWithDependencies,
                       public pellwick::services::IServiceTimeoutOverride {
public:
    static constexpr const char* LOG_EMITTER = "AddressableCDN";
    /// Texts by which the content store reports a catalogue that did not load; the update
    /// fails when one of them is logged as an error while it runs.
    static const std::array<std::string, 5> CatalogUpdateErrorMessages;

    /// The settings asset "AddressableCDNSettings", or a fresh default one when none ships.
    static AddressableCDNSettings* Settings();
    /// True from the start of a tracked download until none is left.
    static bool IsDownloadingAssets() { return _isDownloadingAssets; }

    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}
    /// Uses these collaborators instead of looking them up (tests); null ones are looked up.
    void UseServices(pellwick::analytics::AnalyticsService* analytics,
                     pellwick::backend::connectivity::OnlineCheckerService* onlineChecker) {
        _analyticsCenter = analytics;
        _onlineChecker = onlineChecker;
    }
    /// Replaces the settings asset for the rest of the run (tests); null loads it again.
    static void UseSettings(AddressableCDNSettings* settings);
    /// The analytics, the main-thread executor, the online checker, then every service that
    /// reads content first, in the order they registered.
    std::vector<pellwick::services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }

    using ServiceClassOf = pellwick::services::ServiceClass (*)();
    /// Registers a service that must read the downloaded content of the catalogue the device
    /// holds before this service updates it at start (the font loader loads the player's font
    /// from it), so that this service starts after it. The service's own source registers it
    /// while the program starts,
    ///
    ///     QUORVANE_READS_CONTENT_BEFORE_UPDATE(FontAtlasCDNLoader);
    ///
    /// and a name registered twice stops the program with an error naming it.
    static bool ReadsContentBeforeUpdate(std::string_view name, ServiceClassOf service);

    struct CatalogUpdate {
        bool success = false;
        std::string details;
    };
    engine::Task<CatalogUpdate> TryUpdateCatalogs();
    engine::Task<pellwick::services::ServiceInitializationResponse> DownloadDefaultBundles();
    /// Bytes still missing for the references and the mandatory labels.
    engine::Task<int64_t> CalculateMandatoryDownloadSizeAsync(
        std::vector<engine::AssetReference> references);
    /// The references' addresses, then the labels' texts.
    static std::vector<std::string> GetAssetsToDownload(
        const std::vector<engine::AssetReference>& references,
        const std::vector<engine::AssetLabelReference>& labels);
    void StartAnalyticsDownloadBundles(int64_t downloadSize, float& timer);
    void EndAnalyticsDownloadBundles(bool success, int64_t totalDownloadSize, float& timer);

    engine::Task<void> PreloadAssetsByLabel();
    bool IsLabelPreloaded(const std::string& label) const;
    /// The assets of a preloaded label whose load succeeded, or null.
    const std::vector<engine::Ref<engine::Object>>* GetPreloadedAddressables(
        const std::string& label) const;
    template <class T>
    std::optional<std::vector<T*>> GetPreloadedLabelAssets(const std::string& label) const;

    int64_t MandatoryDownloadSize() const { return _mandatoryDownloadSize; }
    void SetMandatoryDownloadSize(int64_t size) { _mandatoryDownloadSize = size; }

    /// Downloads what the keys (addresses and labels) need; fails with an error naming the
    /// download when it fails, stalls while offline or is released.
    engine::Task<void> DownloadBundles(std::vector<std::string> keys);
    engine::Task<void> ConnectionMonitor(std::string downloadId,
                                         engine::Ref<engine::ContentDownload> handle);
    bool HasActiveDownloads() const { return !_activeDownloadHandles.empty(); }
    std::vector<engine::Ref<engine::ContentDownload>> GetActiveDownloadHandles() const;
    engine::Task<void> ReleaseAllActiveDownloads();

    // Sizes and later downloads.

    engine::Task<int64_t> GetDownloadSize(std::vector<engine::AssetReference> references);
    engine::Task<int64_t> GetDownloadSize(std::vector<engine::AssetLabelReference> labels);
    engine::Task<int64_t> GetDownloadSize(engine::AssetReference reference);
    /// What `GetDownloadSize` of the reference answers, read at once: the caller waits the
    /// frame first. A size that cannot be known is logged as the query's failure and raised.
    static int64_t DownloadSizeNow(const engine::AssetReference& reference);
    engine::Task<int64_t> GetMandatoryBundleSizeAsync();
    engine::Task<void> DownloadOptionalAssets();
    void ClearAllCachedAssetsAndUnloadThem() const;
    void ClearAllCachedAssets() const;
    void ClearCache() const;
    void ClearCache(const std::vector<engine::AssetReference>& references) const;
    /// Display names of references; nothing in the game registers one.
    static std::map<std::string, std::string>& AssetReferencesNames();
    static std::string GetAssetReferenceNameSync(const engine::AssetReference& reference);

private:
    REFLECT(AddressableCDN);

    pellwick::analytics::AnalyticsService* Analytics();
    pellwick::backend::connectivity::OnlineCheckerService* OnlineChecker();
    engine::Task<int64_t> SizeOf(std::vector<std::string> keys, std::string failureText);
    static int64_t SizeNow(const std::vector<std::string>& keys, std::string_view failureText);
    engine::Task<void> ReleaseHandle(std::string downloadId);

    static inline bool _isDownloadingAssets = false;
    static inline engine::Ref<AddressableCDNSettings> _settings;

    std::map<std::string, engine::Ref<engine::ContentDownload>> _activeDownloadHandles;
    engine::AsyncSemaphore _downloadStateSemaphore{1};
    int64_t _mandatoryDownloadSize = -1;
    std::map<std::string, PreloadedLabel> _preloadedLabelHandles;
    pellwick::analytics::AnalyticsService* _analyticsCenter = nullptr;
    pellwick::backend::connectivity::OnlineCheckerService* _onlineChecker = nullptr;
};

template <class T>
std::optional<std::vector<T*>> AddressableCDN::GetPreloadedLabelAssets(
    const std::string& label) const {
    const auto* assets = GetPreloadedAddressables(label);
    if (!assets) return std::nullopt;
    std::vector<T*> typed;
    for (const engine::Ref<engine::Object>& asset : *assets) {
        if (auto* cast = dynamic_cast<T*>(asset.Get())) typed.push_back(cast);
    }
    return typed;
}

/// Expands in a source that includes engine/reflect/type_registry.h.
#define QUORVANE_READS_CONTENT_BEFORE_UPDATE(Type)                          \
    [[maybe_unused]] static const bool qvReadsContentBeforeUpdate_##Type =  \
        ::game::addressables_cdn::AddressableCDN::ReadsContentBeforeUpdate( \
            #Type,                                                          \
            +[]() -> ::pellwick::services::ServiceClass { return &::engine::TypeOf<Type>(); })

}  // namespace game::addressables_cdn
