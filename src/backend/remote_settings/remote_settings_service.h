#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/remote_settings/cached_remote_file.h"
#include "backend/remote_settings/segmentation.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/service.h"

namespace engine {
class JsonValue;
}

namespace pellwick::analytics {
class AnalyticsObject;
class AnalyticsService;
}  // namespace pellwick::analytics

namespace pellwick::data::date {
class OnlineDateService;
}

namespace pellwick::backend::remote_settings {

/// The remote settings' settings asset ("PellwickServices/LiveOps/RemoteSettings").
class RemoteSettingsConfig : public engine::Object {
public:
    /// The root of the remote-settings files: the local stand-in, as every shipped address is.
    static constexpr const char* DEFAULT_BASEURL = "http://quorvane.localhost/remote";
    static constexpr int32_t DEFAULT_WEB_REQUEST_TIMEOUT_SECONDS = 2;
    static constexpr const char* EMPTY_JSON = "{}";

    /// The asset, loaded once and kept; null (logged) while it is missing.
    static RemoteSettingsConfig* Instance();
    /// Reads the asset's file on a compute worker, so that the first `Instance` parses nothing
    /// on the game's thread: it holds the shipped document, a few hundred kilobytes. The task
    /// ends once the file is read (a file that cannot be read is left for `Instance` to report),
    /// at once when the asset is loaded already. Main thread only.
    static engine::Task<void> ReadAhead();

    const std::string& BaseUrl() const { return baseUrl; }
    const std::string& SegmentationFileNameDev() const { return segmentationFileNameDev; }
    const std::string& SegmentationFileNameProd() const { return segmentationFileNameProd; }
    int32_t WebRequestTimeoutSeconds() const { return webRequestTimeoutSeconds; }
    /// The authored document, or "{}" when none is authored.
    std::string DefaultBaselineData() const;
    const std::string& DefaultBaselineName() const { return defaultBaselineName; }
    const std::string& DefaultBaselineId() const { return defaultBaselineId; }

    /// The application's folder: the base address and the entity id; false with the reason.
    bool TryGetAppUrl(std::string& url, std::string& error) const;
    /// The production document for "prod", the development one for any other environment.
    bool TryGetSegmentationFileUrl(std::string& url, std::string& error,
                                   const std::string& environment = Environment::PROD) const;
    bool TryGetDefaultBaselineUrl(std::string& url, std::string& error) const;

    void OnAfterDeserialize();

    std::string baseUrl = DEFAULT_BASEURL;
    std::string segmentationFileNameDev = "segmentation.json";
    std::string segmentationFileNameProd = "segmentation-prod.json";
    int32_t webRequestTimeoutSeconds = DEFAULT_WEB_REQUEST_TIMEOUT_SECONDS;
    std::string fallbackPlatform = "ios";
    std::string defaultBaselineData;
    std::string defaultBaselineName;
    std::string defaultBaselineId;
    std::string defaultBaselineEtag;
};

/// Which kind of configuration was chosen.
enum class CONFIG_TYPE : int32_t { NONE = 0, BASELINE = 1, AB_TEST = 2 };

/// The configuration last obtained, kept across starts.
class PickedConfig {
public:
    static constexpr const char* PICKED_CONFIG_CACHE_KEY = "RemoteSettingsPickedConfig";

    PickedConfig() = default;
    PickedConfig(CONFIG_TYPE configType, std::string baselineId, std::string abTestId,
                 std::string abGroupId, std::string localCacheKey, std::string remoteUrl,
                 std::optional<std::string> etag,
                 std::vector<ModuleConfigTuple> moduleConfigTuples);

    /// The record of this run, else the stored one (none when absent).
    static std::shared_ptr<PickedConfig> Get(data::DataCacheLocal* dataCacheLocal);
    static void Set(data::DataCacheLocal* dataCacheLocal, std::shared_ptr<PickedConfig> config);
    /// Forgets the record of this run (a reset of the store, tests).
    static void ForgetInstance();

    /// "NONE", "BASELINE" or "AB_TEST".
    std::string ConfigTypeString() const;
    /// The baseline id, or the test id, "/" and the group id.
    std::string ConfigId() const;

    CONFIG_TYPE ConfigType() const { return configType; }
    const std::string& BaselineId() const { return baselineId; }
    const std::string& AbTestId() const { return abTestId; }
    const std::string& AbGroupId() const { return abGroupId; }
    const std::string& LocalCacheKey() const { return localCacheKey; }
    const std::string& RemoteUrl() const { return remoteUrl; }
    const std::optional<std::string>& Etag() const { return etag; }
    const std::vector<ModuleConfigTuple>& ModuleConfigTuples() const { return moduleConfigTuples; }

    CONFIG_TYPE configType = CONFIG_TYPE::NONE;
    std::string baselineId;
    std::string abTestId;
    std::string abGroupId;
    std::string localCacheKey;
    std::string remoteUrl;
    std::optional<std::string> etag;
    std::vector<ModuleConfigTuple> moduleConfigTuples;
};

/// One initialisation's worth of remote settings: downloads the segmentation document, chooses
/// a baseline or an A/B group, downloads its document and keeps its text. Made anew at each
/// start of the service; lives while late downloads may still refer to it. Main thread only.
class RemoteSettingsController : public engine::Object {
public:
    static constexpr const char* SEGMENTATION_FILE_CACHE_KEY = "RemoteSettingsSegmentationFile";
    static constexpr const char* PICKED_SETTINGS_DATA_CACHE_PREFIX = "RemoteSettingsPickedData_";
    static constexpr const char* FORCED_BASELINE_CACHE_KEY = "RemoteSettingsForcedBaseline";
    static constexpr const char* FORCED_AB_TEST_CACHE_KEY = "RemoteSettingsForcedAbTest";
    static constexpr const char* FORCED_AB_GROUP_CACHE_KEY = "RemoteSettingsForcedAbGroup";
    static constexpr const char* ANALYTICS_PICKED_CONFIG_TYPE_KEY = "picked_config_type";
    static constexpr const char* ANALYTICS_PICKED_CONFIG_ID_KEY = "picked_config_id";
    static constexpr const char* ANALYTICS_PICKED_CONFIG_ETAG_KEY = "picked_config_etag";
    static constexpr const char* ANALYTICS_AB_TEST_NAME = "ab_test_name";
    static constexpr const char* ANALYTICS_AB_GROUP_NAME = "ab_group_name";
    static constexpr const char* ANALYTICS_LAST_AB_TEST_NAME = "last_ab_test_name";
    static constexpr const char* ANALYTICS_LAST_AB_GROUP_NAME = "last_ab_group_name";

    RemoteSettingsController(connectivity::OnlineCheckerService* onlineChecker,
                             analytics::AnalyticsService* analytics,
                             data::DataCacheLocal* dataCacheLocal, data::DataCache* dataCache,
                             location::GeoLocationService* geoLocation,
                             data::date::OnlineDateService* dateService);

    engine::Task<services::ServiceInitializationResponse> Init();
    /// Fetches the documents again and replaces the text when a configuration is obtained.
    engine::Task<void> GetRemoteOrCachedData();
    engine::Task<void> ForceRefresh() { return GetRemoteOrCachedData(); }

    /// Reads the document's top-level sections into the fields of the same names.
    template <class T>
    T GetConfig() const {
        T record{};
        GetConfigOverwrite(record);
        return record;
    }
    std::shared_ptr<void> GetConfig(const engine::TypeInfo& type) const;
    template <class T>
    void GetConfigOverwrite(T& record) const {
        ReadConfig(engine::TypeOf<T>(), &record);
    }
    void ReadConfig(const engine::TypeInfo& type, void* record) const;

    static void ForceBaseline(const std::string& baselineId);
    static void ForceAbGroup(const std::string& testId, const std::string& groupId);
    static void ClearForced();
    engine::Task<void> ForceBaselineAndRefresh(std::string baselineId);
    engine::Task<void> ForceAbGroupAndRefresh(std::string testId, std::string groupId);
    engine::Task<void> ClearForcedAndRefresh();

    /// The segmentation getter, or false with the address that failed and why.
    bool TryGetCachedRemoteFileGetterForSegmentationFile(
        engine::Ref<CachedRemoteFileGetter>& getter, std::string& failedUrl, std::string& error);
    void CancelOfflineHandler();
    void FallbackOnScriptableObjectData();
    void SetEventContext(analytics::AnalyticsObject& event);
    void StoreRemoteUrls();

    REMOTE_FILE_SOURCE RemoteSettingsSource() const { return _remoteSettingsSource; }
    const std::optional<SegmentationFile>& GetSegmentationFile() const { return _segmentationFile; }
    const std::vector<std::string>& InitIssues() const { return *_initIssues; }
    /// The document text in use; none before the first refresh ends.
    const std::optional<std::string>& RemoteSettingsData() const { return _remoteSettingsData; }
    /// The document in use, parsed once when it was obtained; null before the first refresh
    /// ends. Throws engine::JsonError, naming the document and the line, when its text is not
    /// JSON.
    std::shared_ptr<const engine::JsonValue> RemoteSettingsDocument() const;

private:
    struct Choice;
    std::optional<Choice> ChooseConfiguration();
    /// Puts a document in use with its tree, or with why its text is not JSON.
    void UseDocument(std::string text, REMOTE_FILE_SOURCE source,
                     std::shared_ptr<const engine::JsonValue> tree, std::string malformed);

    connectivity::OnlineCheckerService* _onlineChecker;
    analytics::AnalyticsService* _analytics;
    data::DataCacheLocal* _dataCacheLocal;
    data::DataCache* _dataCache;
    location::GeoLocationService* _geoLocation;
    data::date::OnlineDateService* _dateService;
    std::optional<std::string> _remoteSettingsData;
    std::shared_ptr<const engine::JsonValue> _remoteSettingsTree;
    std::string _remoteSettingsMalformed;
    REMOTE_FILE_SOURCE _remoteSettingsSource = REMOTE_FILE_SOURCE::NONE;
    std::optional<SegmentationFile> _segmentationFile;
    IssueList _initIssues = std::make_shared<std::vector<std::string>>();
    engine::Ref<CachedRemoteFileGetter> _segmentationFileGetter;
    engine::Ref<CachedRemoteFileGetter> _configFileGetter;
};

/// Every feature's remote configuration: one document, chosen for this device and cached, read
/// into typed records with `GetConfig`. When nothing can be obtained it serves the default
/// document of its settings asset. A service of the process, reset in place. Main thread only.
class RemoteSettingsService : public services::Service,
                              public services::IServiceWithDependencies,
                              public services::IServiceTimeoutOverride {
public:
    /// Starts reading the settings asset: the service is made with the others, well before its
    /// start, which waits for its dependencies.
    RemoteSettingsService();

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    int32_t InitTimeoutDelay() override { return -1; }
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    /// A new T whose fields named like top-level keys of the document are read from it; the
    /// others keep their defaults. The document is parsed once, when it is obtained: a call reads
    /// only the sections T names. Throws engine::JsonError when the document does not fit T.
    template <class T>
    T GetConfig() const {
        T record{};
        GetConfigOverwrite(record);
        return record;
    }
    /// As above, with the type chosen at run time; null before the service has a document.
    std::shared_ptr<void> GetConfig(const engine::TypeInfo& type) const;
    /// Reads the sections the document names over `record`, leaving the other fields.
    template <class T>
    void GetConfigOverwrite(T& record) const {
        ReadConfig(engine::TypeOf<T>(), &record);
    }
    void ReadConfig(const engine::TypeInfo& type, void* record) const;

    engine::Task<void> ForceRefresh();
    engine::Task<void> ForceBaselineAndRefresh(std::string baselineId);
    engine::Task<void> ForceAbGroupAndRefresh(std::string testId, std::string groupId);
    engine::Task<void> ClearForcedAndRefresh();

    REMOTE_FILE_SOURCE RemoteSettingsSource() const;
    /// The document text in use, for a reader that takes the whole document; none before a
    /// start has obtained one.
    std::optional<std::string> RemoteSettingsData() const;
    /// The same document parsed, shared with the service; null before a start has obtained one.
    /// Throws engine::JsonError, naming the document and the line, when its text is not JSON.
    std::shared_ptr<const engine::JsonValue> RemoteSettingsDocument() const;
    const std::optional<SegmentationFile>* GetSegmentationFile() const;
    std::vector<std::string> InitIssues() const;
    /// The controller of the last start, or null before one.
    RemoteSettingsController* Controller() const { return _remoteSettingsController.Get(); }

    /// Uses these services instead of the registered ones (tests); unset ones are looked up.
    void UseServices(data::DataCacheLocal* dataCacheLocal, data::DataCache* dataCache,
                     connectivity::OnlineCheckerService* checker = nullptr,
                     location::GeoLocationService* geoLocation = nullptr,
                     data::date::OnlineDateService* dateService = nullptr) {
        _injected = true;
        _dataCacheLocal = dataCacheLocal;
        _dataCache = dataCache;
        _onlineChecker = checker;
        _geoLocation = geoLocation;
        _dateService = dateService;
    }

private:
    connectivity::OnlineCheckerService* _onlineChecker = nullptr;
    analytics::AnalyticsService* _analytics = nullptr;
    data::DataCacheLocal* _dataCacheLocal = nullptr;
    data::DataCache* _dataCache = nullptr;
    location::GeoLocationService* _geoLocation = nullptr;
    data::date::OnlineDateService* _dateService = nullptr;
    bool _injected = false;
    engine::Ref<RemoteSettingsController> _remoteSettingsController;
    engine::Task<void> _settingsReadAhead;
};

/// The package's version text; nothing reads it.
struct RemotesettingsVersion {
    static constexpr const char* Version = "3.14.0-preview-develop.5";
};

}  // namespace pellwick::backend::remote_settings
