/*
 * Chooses which remote configuration a player gets, fetches it and hands it out as typed records.
 * The controller first gets the segmentation document, picks an A/B group or a baseline from it,
 * then gets the document at the chosen address; if no text was obtained, start-up falls back on
 * the text shipped in the settings asset. The text, its parsed tree and its source are shared
 * state that the readers use later, while the picked configuration is saved and added to analytics
 * events. The service around it resolves the dependencies, creates the controller in AsyncInit and
 * forwards calls to it, so before that its readers answer empty values.
 */
#include "backend/remote_settings/remote_settings_service.h"

#include <chrono>

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/location/geo_location_service.h"
#include "backend/remote_settings/module_urls.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/assets/resources.h"
#include "engine/async/workers.h"
#include "engine/reflect/json.h"
#include "engine/storage/preferences.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"
#include "services/app_id/application_id.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::backend::remote_settings {

using logging::ZemLog;
using services::ServiceInitializationResponse;
using services::ServiceStatus;

namespace {

constexpr const char* kEmitter = "RemoteSettingsService";
// Init compares this with its joined codes, so it must match the codes of DownloadRemoteFile,
// their order and the separator of Join exactly. One more code anywhere in the list makes the
// comparison fail.
constexpr const char* kBothUnchanged = "SEGMENTATION_FILE_NOT_MODIFIED;CONFIG_FILE_NOT_MODIFIED";
constexpr const char* kSettingsFolder = "PellwickServices/LiveOps";
constexpr const char* kSettingsName = "RemoteSettings";

float RealTime() { return float(engine::Clock::UnscaledTime()); }

// {"A", "B"} gives "A;B", and an empty list gives an empty text.
std::string Join(const std::vector<std::string>& issues) {
    std::string joined;
    for (const std::string& issue : issues) joined += (joined.empty() ? "" : ";") + issue;
    return joined;
}

// The names come from the enum registration at the end of the file, so a value missing there has
// no name to report.
std::string_view SourceName(REMOTE_FILE_SOURCE source) {
    return engine::TypeOf<REMOTE_FILE_SOURCE>().EnumNameOf(int64_t(source));
}

// One shared object, so that parsing the text and reading records from the tree name the same
// source in their errors.
const engine::JsonReadOptions& SettingsReadOptions() {
    static const engine::JsonReadOptions options{"the remote settings"};
    return options;
}

/// A settings document parsed: its tree, or why its text is not JSON. Any thread.
struct ParsedSettings {
    // Either the tree is set and the message is empty, or the tree is null and the message says
    // why.
    std::shared_ptr<const engine::JsonValue> tree;
    std::string malformed;

    // The parse error is turned into a value, so it can come back from a worker and be kept. It
    // becomes an exception again only when a reader asks for the document.
    static ParsedSettings Of(std::string_view text) {
        try {
            return {std::make_shared<const engine::JsonValue>(
                        engine::JsonValue::Parse(text, SettingsReadOptions().source)),
                    std::string()};
        } catch (const engine::JsonError& failure) {
            return {nullptr, failure.what()};
        }
    }
};

}  // namespace

// ---- Settings --------------------------------------------------------------------------------

RemoteSettingsConfig* RemoteSettingsConfig::Instance() {
    // An empty reference is not taken as final: the next call asks for the asset again. The answer
    // can be null, and callers test for it.
    static engine::Ref<RemoteSettingsConfig> kept;
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<RemoteSettingsConfig>(
            kSettingsFolder, kSettingsName);
    }
    return kept.Get();
}

engine::Task<void> RemoteSettingsConfig::ReadAhead() {
    const std::string path = std::string(kSettingsFolder) + "/" + kSettingsName;
    return engine::Resources::ReadAheadAsync({std::make_shared<const engine::JsonValue>(path)});
}

std::string RemoteSettingsConfig::DefaultBaselineData() const {
    // An unset field answers the same text that the controller uses when there is no settings
    // asset.
    return defaultBaselineData.empty() ? std::string(EMPTY_JSON) : defaultBaselineData;
}

// TryGetAppUrl adds its own slash, so trailing ones are removed once the asset has been read:
// "host/live//" becomes "host/live", and with entity "e1" the address is "host/live/e1" without a
// doubled slash. A base address set later by other means is not trimmed.
void RemoteSettingsConfig::OnAfterDeserialize() {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
}

// On failure only the error is written and the address keeps what the caller passed in.
bool RemoteSettingsConfig::TryGetAppUrl(std::string& url, std::string& error) const {
    const app_id::ApplicationIdSettings* identity = app_id::ApplicationIdSettings::Instance();
    if (!identity) {
        error = "applicationIdSettings is null";
        return false;
    }
    if (identity->EntityId().empty()) {
        error = "entityId is null or empty";
        return false;
    }
    url = baseUrl + "/" + identity->EntityId();
    return true;
}

// Any environment other than PROD gets the development file name. With base "host/live", entity
// "e1" and file "seg.json" the result is "host/live/e1/seg.json".
bool RemoteSettingsConfig::TryGetSegmentationFileUrl(std::string& url, std::string& error,
                                                     const std::string& environment) const {
    if (!TryGetAppUrl(url, error)) return false;
    url += "/" +
           (environment == Environment::PROD ? segmentationFileNameProd : segmentationFileNameDev);
    return true;
}

bool RemoteSettingsConfig::TryGetDefaultBaselineUrl(std::string& url, std::string& error) const {
    if (!TryGetAppUrl(url, error)) return false;
    url += "/baselines/default.json";
    return true;
}

// ---- Picked configuration --------------------------------------------------------------------

namespace {
// One instance for the whole process, shared by Get, Set and ForgetInstance. As a static inside a
// function it is made at first use, whatever the order in which other statics are set up.
std::shared_ptr<PickedConfig>& PickedInstance() {
    static std::shared_ptr<PickedConfig> instance;
    return instance;
}
}  // namespace

PickedConfig::PickedConfig(CONFIG_TYPE type, std::string baseline, std::string test,
                           std::string group, std::string cacheKey, std::string url,
                           std::optional<std::string> tag, std::vector<ModuleConfigTuple> tuples)
    : configType(type),
      baselineId(std::move(baseline)),
      abTestId(std::move(test)),
      abGroupId(std::move(group)),
      localCacheKey(std::move(cacheKey)),
      remoteUrl(std::move(url)),
      etag(std::move(tag)),
      moduleConfigTuples(std::move(tuples)) {}

// The store is read only while memory holds nothing, so later calls are cheap. If the store has no
// record the result stays null and the next call looks again. Without a store, the answer is
// whatever memory holds.
std::shared_ptr<PickedConfig> PickedConfig::Get(data::DataCacheLocal* dataCacheLocal) {
    std::shared_ptr<PickedConfig>& instance = PickedInstance();
    if (!instance && dataCacheLocal)
        instance = dataCacheLocal->GetObject<PickedConfig>(PICKED_CONFIG_CACHE_KEY);
    return instance;
}

void PickedConfig::Set(data::DataCacheLocal* dataCacheLocal, std::shared_ptr<PickedConfig> config) {
    // Memory takes its own reference before the pointer is moved into the store call; the other
    // way round it would be left empty. Without a store the pick lasts as long as the process.
    PickedInstance() = config;
    if (dataCacheLocal) dataCacheLocal->SetObject(PICKED_CONFIG_CACHE_KEY, std::move(config));
}

// Clears memory only; the next Get with a store reads the saved record again.
void PickedConfig::ForgetInstance() { PickedInstance().reset(); }

std::string PickedConfig::ConfigTypeString() const {
    return std::string(engine::TypeOf<CONFIG_TYPE>().EnumNameOf(int64_t(configType)));
}

std::string PickedConfig::ConfigId() const {
    // Baseline "b1" gives "b1", and test "t1" with group "g1" gives "t1/g1". The type NONE takes
    // the second form too.
    return configType == CONFIG_TYPE::BASELINE ? baselineId : abTestId + "/" + abGroupId;
}

// ---- Controller ------------------------------------------------------------------------------

struct RemoteSettingsController::Choice {
    // A baseline choice fills baselineId and leaves the test and group empty; an A/B choice does
    // the reverse. The cache key, address and module list are filled for both.
    CONFIG_TYPE type = CONFIG_TYPE::NONE;
    std::string baselineId;
    std::string abTestId;
    std::string abGroupId;
    std::string cacheKey;
    std::string url;
    std::vector<ModuleConfigTuple> configs;
};

// The services are borrowed, not owned. The analytics service and the local store are tested for
// null before they are used directly here; the others are passed on to the getters and the picking
// code as they are.
RemoteSettingsController::RemoteSettingsController(
    connectivity::OnlineCheckerService* onlineChecker, analytics::AnalyticsService* analytics,
    data::DataCacheLocal* dataCacheLocal, data::DataCache* dataCache,
    location::GeoLocationService* geoLocation, data::date::OnlineDateService* dateService)
    : _onlineChecker(onlineChecker),
      _analytics(analytics),
      _dataCacheLocal(dataCacheLocal),
      _dataCache(dataCache),
      _geoLocation(geoLocation),
      _dateService(dateService) {}

// A start fails only when even the shipped text is empty. Network trouble alone still ends in
// SUCCESS, with the codes as details.
engine::Task<ServiceInitializationResponse> RemoteSettingsController::Init() {
    const std::string funnelId = engine::Guid::NewGuid().ToString("N");
    const float start = RealTime();
    // The vector is emptied, not replaced, because getters hold the same shared list. A download
    // still running from an earlier call therefore adds its codes to this one.
    _initIssues->clear();
    co_await GetRemoteOrCachedData();
    bool failed = false;
    // Reached with no text after any early exit of GetRemoteOrCachedData: no address, no
    // segmentation document, no matching baseline or no configuration document.
    if (!_remoteSettingsData || _remoteSettingsData->empty()) {
        _initIssues->emplace_back("REMOTE_OR_CACHED_IS_EMPTY");
        FallbackOnScriptableObjectData();
        if (!_remoteSettingsData || _remoteSettingsData->empty()) {
            _initIssues->emplace_back("SCRIPTABLE_OBJECT_IS_EMPTY");
            failed = true;
        }
    }
    if (_analytics) {
        // The callback can outlive the controller, so it holds a reference that it tests instead
        // of a bare this. It is registered before the event below is sent, so that event can carry
        // the picked configuration too.
        const engine::Ref<RemoteSettingsController> self = this;
        _analytics->AddEventContextSetter(kEmitter, [self](analytics::AnalyticsObject& event) {
            if (self) self->SetEventContext(event);
        });
    }
    // Joined after the fallback, so that its codes are included. Codes added later by a slow
    // download are missing from this text.
    const std::string details = Join(*_initIssues);
    if (_analytics) {
        auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
        (*parameters)["funnel_id"] = funnelId;
        (*parameters)["duration"] = RealTime() - start;
        (*parameters)["source"] = std::string(SourceName(_remoteSettingsSource));
        (*parameters)["status"] = std::string(failed ? "FAILURE" : "SUCCESS");
        (*parameters)["issues"] = details;
        // The event call gets a raw pointer into a pooled dictionary, so the dictionary goes back
        // to the pool only afterwards.
        _analytics->SendEvent("remote_settings_init_end", 1, parameters.get());
        analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
    }
    // The addresses are stored only when there are no codes or when both documents were unchanged.
    // After two new downloads the text is "SEGMENTATION_FILE_MODIFIED;CONFIG_FILE_MODIFIED", so
    // the call ends here with SUCCESS and the overrides wait for a later start. Two timeouts
    // answered from stored copies can leave the list empty and pass.
    if (!_initIssues->empty() && details != kBothUnchanged) {
        co_return ServiceInitializationResponse(
            failed ? ServiceStatus::FAILURE : ServiceStatus::SUCCESS, details);
    }
    StoreRemoteUrls();
    co_return ServiceInitializationResponse::Success();
}

// On false, the error says why and failedUrl holds as much of the address as was made, for the
// log; the getter is left unset.
bool RemoteSettingsController::TryGetCachedRemoteFileGetterForSegmentationFile(
    engine::Ref<CachedRemoteFileGetter>& getter, std::string& failedUrl, std::string& error) {
    const RemoteSettingsConfig* config = RemoteSettingsConfig::Instance();
    if (!config) {
        error = "the remote settings have no settings asset";
        return false;
    }
    std::string prodUrl;
    std::string devUrl;
    if (!config->TryGetSegmentationFileUrl(prodUrl, error, Environment::PROD)) {
        failedUrl = prodUrl;
        return false;
    }
    if (!config->TryGetSegmentationFileUrl(devUrl, error, Environment::DEV)) {
        failedUrl = devUrl;
        return false;
    }
    // The production address is tried first and the development one is its fallback after a 403.
    // Both share one cache key, so the stored copy is that of whichever answered last.
    getter =
        &engine::New<CachedRemoteFileGetter>(prodUrl, devUrl, SEGMENTATION_FILE_CACHE_KEY,
                                             config->WebRequestTimeoutSeconds(), _onlineChecker);
    getter->SetOwner(this);
    return true;
}

// Each early exit leaves the document in use untouched. At the first start that means none, so
// Init falls back; in a refresh the previous document stays in force. The issue list is not
// cleared here, so codes from repeated refreshes add up.
engine::Task<void> RemoteSettingsController::GetRemoteOrCachedData() {
    const IssueList issues = _initIssues;
    engine::Ref<CachedRemoteFileGetter> segmentationGetter;
    std::string failedUrl;
    std::string error;
    if (!TryGetCachedRemoteFileGetterForSegmentationFile(segmentationGetter, failedUrl, error)) {
        ZemLog::Error(kEmitter, "[GetRemoteOrCachedData] The segmentation document's address \"" +
                                    failedUrl + "\" cannot be made: " + error);
        issues->emplace_back("INCORRECT_SEGMENTATION_FILE_URL");
        co_return;
    }
    // Kept in a member so that CancelOfflineHandler can withdraw a refresh that waits for the
    // connection.
    _segmentationFileGetter = segmentationGetter;
    const std::optional<CachedRemoteFile> segmentation =
        co_await segmentationGetter->GetData("SEGMENTATION_FILE", issues);
    if (!segmentation) {
        issues->emplace_back("MISSING_SEGMENTATION_FILE");
        co_return;
    }
    if (segmentation->Data().empty()) {
        issues->emplace_back("EMPTY_SEGMENTATION_FILE");
        co_return;
    }
    // The assignment happens only after a successful read, so a document of the wrong form leaves
    // an earlier segmentation file in place.
    try {
        _segmentationFile =
            engine::FromJson<SegmentationFile>(segmentation->Data(), SEGMENTATION_FILE_CACHE_KEY);
    } catch (const engine::JsonError& failure) {
        // A copy that does not fit the document's form is kept from use, like a missing one.
        ZemLog::Error(kEmitter, std::string("[GetRemoteOrCachedData] ") + failure.what());
        issues->emplace_back("MISSING_SEGMENTATION_FILE");
        co_return;
    }
    const std::optional<Choice> choice = ChooseConfiguration();
    if (!choice) co_return;
    const RemoteSettingsConfig* config = RemoteSettingsConfig::Instance();
    // The empty fallback address makes a 403 an ordinary failure here. The cache key belongs to
    // the choice, so moving to another baseline or group does not send the tag of the previous
    // document.
    const engine::Ref<CachedRemoteFileGetter> configGetter =
        &engine::New<CachedRemoteFileGetter>(choice->url, std::string(), choice->cacheKey,
                                             config->WebRequestTimeoutSeconds(), _onlineChecker);
    configGetter->SetOwner(this);
    _configFileGetter = configGetter;
    const std::optional<CachedRemoteFile> document =
        co_await configGetter->GetData("CONFIG_FILE", issues);
    if (!document) {
        issues->emplace_back("MISSING_CONFIG_FILE");
        co_return;
    }
    // Parsed once, away from the game's thread, for every reader of this document; a download
    // brings the tree it was checked with.
    ParsedSettings parsed{document->Parsed(), std::string()};
    // A new download brings its tree, while a stored or unchanged copy has none and is parsed
    // here, whatever its size. A malformed text does not stop the refresh: it is kept with its
    // message, and readers get the error.
    if (!parsed.tree) {
        parsed = co_await engine::Workers::Run<ParsedSettings>(
            engine::WorkerPool::Compute,
            [text = document->Data()] { return ParsedSettings::Of(text); });
    }
    UseDocument(document->Data(), document->Source(), std::move(parsed.tree),
                std::move(parsed.malformed));
    // Recorded only once a document was obtained, so a choice whose document could not be fetched
    // does not replace the previous pick in analytics.
    PickedConfig::Set(_dataCacheLocal,
                      std::make_shared<PickedConfig>(
                          choice->type, choice->baselineId, choice->abTestId, choice->abGroupId,
                          choice->cacheKey, choice->url, document->Etag(), choice->configs));
}

// Needs a loaded segmentation file, since it is dereferenced without a test. The order is: a
// forced baseline skips the A/B tests, a forced group skips the earlier pick, then a still valid
// earlier pick, then a new pick, and last a baseline. It answers nothing only when no baseline
// matches.
std::optional<RemoteSettingsController::Choice> RemoteSettingsController::ChooseConfiguration() {
    const IssueList issues = _initIssues;
    SegmentationFile& file = *_segmentationFile;
    const Segment& segment = Segment::GetCurrent(_dataCacheLocal, _geoLocation);
    // Both keys must be present; a test without a group, or the reverse, does not count as forced.
    const bool groupForced = engine::Preferences::HasKey(FORCED_AB_TEST_CACHE_KEY) &&
                             engine::Preferences::HasKey(FORCED_AB_GROUP_CACHE_KEY);
    std::optional<AbGroupPick> pick;
    if (!engine::Preferences::HasKey(FORCED_BASELINE_CACHE_KEY)) {
        const std::shared_ptr<AbGroupPickHistory> history = AbGroupPickHistory::Get(_dataCache);
        if (!groupForced) {
            // Reusing a pick that is still valid keeps the player in the same group from one start
            // to the next. One that no longer holds is marked as past before a new pick is made.
            std::optional<AbGroupPick> earlier = history->GetPickedAbGroup();
            if (file.IsAbStillValid(earlier, segment, issues)) {
                pick = std::move(earlier);
            } else {
                history->CleanByMarkingAsPast(_dataCache, earlier);
            }
        }
        // Serves both a forced group and a player without a usable earlier pick. It may also find
        // nothing, which leads on to the baselines.
        if (!pick) pick = file.PickAbGroup(_dataCache, _dateService, *history, segment, issues);
    }
    if (pick) {
        AbTest* test = nullptr;
        AbGroup* group = nullptr;
        // The forced flag goes along with the lookup. A pick without a group id is looked up with
        // an empty one.
        if (file.TryGetAbGroup(pick->abTestId, pick->abGroupId.value_or(""), segment, groupForced,
                               test, group)) {
            Choice choice;
            choice.type = CONFIG_TYPE::AB_TEST;
            choice.abTestId = pick->abTestId;
            choice.abGroupId = group->groupId;
            // Test and group ids are joined without a separator: cached copies are kept under it.
            choice.cacheKey =
                std::string(PICKED_SETTINGS_DATA_CACHE_PREFIX) + choice.abTestId + choice.abGroupId;
            // The address and the modules come from the segmentation file just read, not from the
            // saved pick, so a group whose document has moved is followed to its new address.
            choice.url = group->url;
            choice.configs = group->configs;
            return choice;
        }
        // The pick names a group that the lookup did not give. It is marked as past, so that it is
        // not kept for the next start, and this start goes on with a baseline.
        issues->emplace_back("AB_GROUP_NOT_FOUND");
        AbGroupPickHistory::CleanByMarkingAsPastStatic(_dataCache, *pick);
    }
    const std::optional<Baseline> baseline = file.PickBaseline(segment, issues);
    if (!baseline) {
        ZemLog::Error(
            "[GetRemoteOrCachedData] Could not match with any baseline. That's not normal. Will "
            "fallback on "
            "the default data.");
        issues->emplace_back("NO_MATCHING_BASELINE");
        return std::nullopt;
    }
    Choice choice;
    choice.type = CONFIG_TYPE::BASELINE;
    choice.baselineId = baseline->baselineId;
    // For baseline "b1" the key is the common prefix followed by "baseline_b1".
    choice.cacheKey =
        std::string(PICKED_SETTINGS_DATA_CACHE_PREFIX) + "baseline_" + baseline->baselineId;
    choice.url = baseline->url;
    choice.configs = baseline->configs;
    return choice;
}

void RemoteSettingsController::UseDocument(std::string text, REMOTE_FILE_SOURCE source,
                                           std::shared_ptr<const engine::JsonValue> tree,
                                           std::string malformed) {
    // The four members always change together and without a suspension between them, so a reader
    // on this thread never sees the text of one document with the tree of another.
    _remoteSettingsData = std::move(text);
    _remoteSettingsSource = source;
    _remoteSettingsTree = std::move(tree);
    _remoteSettingsMalformed = std::move(malformed);
}

std::shared_ptr<const engine::JsonValue> RemoteSettingsController::RemoteSettingsDocument() const {
    // There are three outcomes: null when no document is loaded, an exception with the kept parse
    // message when its text is malformed, otherwise the shared tree.
    if (!_remoteSettingsData) return nullptr;
    if (!_remoteSettingsTree) throw engine::JsonError(_remoteSettingsMalformed);
    return _remoteSettingsTree;
}

void RemoteSettingsController::ReadConfig(const engine::TypeInfo& type, void* record) const {
    // Without a document the record is left as the caller made it, so its defaults stand.
    if (!_remoteSettingsData) return;
    if (!_remoteSettingsTree) throw engine::JsonError(_remoteSettingsMalformed);
    engine::ReadValue(*_remoteSettingsTree, type, record, SettingsReadOptions());
}

std::shared_ptr<void> RemoteSettingsController::GetConfig(const engine::TypeInfo& type) const {
    if (!_remoteSettingsData) return nullptr;
    void* made = type.Create();
    if (!made) return nullptr;
    // The untyped pointer needs a deleter that knows the type. The deleter keeps a reference to
    // the type information, which must therefore outlive the record. Ownership is taken before
    // reading, so a read that throws still destroys the record.
    std::shared_ptr<void> record(made, [&type](void* value) { type.Destroy(value); });
    ReadConfig(type, record.get());
    return record;
}

// A forced baseline and a forced group exclude each other: setting one deletes the keys of the
// other. This changes the preferences only; the choice is made again at the next refresh or start.
void RemoteSettingsController::ForceBaseline(const std::string& baselineId) {
    engine::Preferences::SetString(FORCED_BASELINE_CACHE_KEY, baselineId);
    engine::Preferences::DeleteKey(FORCED_AB_TEST_CACHE_KEY);
    engine::Preferences::DeleteKey(FORCED_AB_GROUP_CACHE_KEY);
    engine::Preferences::Save();
}

void RemoteSettingsController::ForceAbGroup(const std::string& testId, const std::string& groupId) {
    engine::Preferences::DeleteKey(FORCED_BASELINE_CACHE_KEY);
    // The test and group keys are written as a pair, because ChooseConfiguration ignores one
    // without the other.
    engine::Preferences::SetString(FORCED_AB_TEST_CACHE_KEY, testId);
    engine::Preferences::SetString(FORCED_AB_GROUP_CACHE_KEY, groupId);
    engine::Preferences::Save();
}

void RemoteSettingsController::ClearForced() {
    engine::Preferences::DeleteKey(FORCED_BASELINE_CACHE_KEY);
    engine::Preferences::DeleteKey(FORCED_AB_TEST_CACHE_KEY);
    engine::Preferences::DeleteKey(FORCED_AB_GROUP_CACHE_KEY);
    engine::Preferences::Save();
}

engine::Task<void> RemoteSettingsController::ForceBaselineAndRefresh(std::string baselineId) {
    ForceBaseline(baselineId);
    co_await GetRemoteOrCachedData();
}

engine::Task<void> RemoteSettingsController::ForceAbGroupAndRefresh(std::string testId,
                                                                    std::string groupId) {
    ForceAbGroup(testId, groupId);
    co_await GetRemoteOrCachedData();
}

engine::Task<void> RemoteSettingsController::ClearForcedAndRefresh() {
    ClearForced();
    co_await GetRemoteOrCachedData();
}

// Either getter can still be missing, for example when the segmentation document was never
// obtained and no configuration getter was made.
void RemoteSettingsController::CancelOfflineHandler() {
    if (_segmentationFileGetter) _segmentationFileGetter->CancelOnlineRemoteGetterHandler();
    if (_configFileGetter) _configFileGetter->CancelOnlineRemoteGetterHandler();
}

void RemoteSettingsController::FallbackOnScriptableObjectData() {
    // The picked configuration is not changed here, so events may still name an earlier saved pick
    // while the shipped text is in use. RemoteSettingsSource tells the two cases apart.
    const RemoteSettingsConfig* config = RemoteSettingsConfig::Instance();
    std::string text =
        config ? config->DefaultBaselineData() : std::string(RemoteSettingsConfig::EMPTY_JSON);
    // Only a start that obtained nothing comes here: the shipped document is parsed in place.
    ParsedSettings parsed = ParsedSettings::Of(text);
    UseDocument(std::move(text), REMOTE_FILE_SOURCE::SCRIPTABLE_OBJECT, std::move(parsed.tree),
                std::move(parsed.malformed));
}

void RemoteSettingsController::SetEventContext(analytics::AnalyticsObject& event) {
    using analytics::MODE;
    namespace ParametersListExtensions = analytics::ParametersListExtensions;
    // Looked up for each event, so a refresh shows in the next one. Without a pick nothing is
    // added, not even the last A/B group.
    const std::shared_ptr<PickedConfig> picked = PickedConfig::Get(_dataCacheLocal);
    if (!picked) return;
    ParametersListExtensions::AddParameter(event.Parameters, ANALYTICS_PICKED_CONFIG_TYPE_KEY,
                                           picked->ConfigTypeString(), MODE::KEEP_NEW);
    ParametersListExtensions::AddParameter(event.Parameters, ANALYTICS_PICKED_CONFIG_ID_KEY,
                                           picked->ConfigId(), MODE::KEEP_NEW);
    if (picked->Etag()) {
        ParametersListExtensions::AddParameter(event.Parameters, ANALYTICS_PICKED_CONFIG_ETAG_KEY,
                                               *picked->Etag(), MODE::KEEP_NEW);
    }
    if (picked->ConfigType() == CONFIG_TYPE::AB_TEST) {
        // The test and group names go into both the parameters and the attributes, while type, id
        // and tag go into the parameters alone.
        for (analytics::AttributeList* list : {&event.Parameters, &event.Attributes}) {
            ParametersListExtensions::AddParameter(*list, ANALYTICS_AB_TEST_NAME,
                                                   picked->AbTestId(), MODE::KEEP_NEW);
            ParametersListExtensions::AddParameter(*list, ANALYTICS_AB_GROUP_NAME,
                                                   picked->AbGroupId(), MODE::KEEP_NEW);
        }
    }
    // Comes from the history rather than the current pick, so a player now on a baseline can still
    // be reported with the last A/B group.
    if (const std::optional<AbGroupPick> last =
            AbGroupPickHistory::Get(_dataCache)->GetLastAbGroup()) {
        ParametersListExtensions::AddParameter(event.Parameters, ANALYTICS_LAST_AB_TEST_NAME,
                                               last->abTestId, MODE::KEEP_NEW);
        ParametersListExtensions::AddParameter(event.Parameters, ANALYTICS_LAST_AB_GROUP_NAME,
                                               *last->abGroupId, MODE::KEEP_NEW);
    }
}

// Saves the addresses under the key that OverridableRemoteScriptableObject reads when an asset
// loads, so assets already loaded keep theirs. An address that reads as empty is stored empty too,
// which takes back an earlier override.
void RemoteSettingsController::StoreRemoteUrls() {
    if (!_dataCacheLocal) return;
    std::optional<ModuleUrlsDto> read;
    try {
        // A malformed document makes the read throw. The overrides saved before are then left as
        // they were.
        read = GetConfig<ModuleUrlsDto>();
    } catch (const engine::JsonError& failure) {
        ZemLog::Error(kEmitter, std::string("[StoreRemoteUrls] ") + failure.what());
        return;
    }
    _dataCacheLocal->SetObject(OverridableRemoteScriptableObject::URL_CONFIG_DATA_KEY,
                               std::make_shared<ModuleUrls>(read->module_urls));
}

// ---- Service ---------------------------------------------------------------------------------

std::vector<services::ServiceClass> RemoteSettingsService::GetDependencyClasses() {
    // The same six services that AsyncInit fetches; a service added there belongs here too.
    return {&engine::TypeOf<connectivity::OnlineCheckerService>(),
            &engine::TypeOf<analytics::AnalyticsService>(),
            &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<data::DataCache>(),
            &engine::TypeOf<location::GeoLocationService>(),
            &engine::TypeOf<data::date::OnlineDateService>()};
}

// The read starts when the service is constructed, to use the time before AsyncInit, which waits
// for whatever is left of it.
RemoteSettingsService::RemoteSettingsService()
    : _settingsReadAhead(RemoteSettingsConfig::ReadAhead()) {}

engine::Task<ServiceInitializationResponse> RemoteSettingsService::AsyncInit() {
    if (const engine::Task<void> readAhead = _settingsReadAhead;
        readAhead.IsValid() && !readAhead.IsCompleted()) {
        // The worker already reading the settings is waited for, instead of reading them again
        // inside a frame. It reports nothing: a file it could not read is read by the load.
        try {
            co_await readAhead;
        } catch (const std::exception&) {
        }
    }
    services::ServicesManager& services = services::ServicesManager::Instance();
    // Services handed in beforehand are kept; otherwise they are looked up now, after the start of
    // the service rather than at construction.
    if (!_injected) {
        _onlineChecker = services.GetService<connectivity::OnlineCheckerService>();
        _analytics = services.GetService<analytics::AnalyticsService>();
        _dataCacheLocal = services.GetService<data::DataCacheLocal>();
        _dataCache = services.GetService<data::DataCache>();
        _geoLocation = services.GetService<location::GeoLocationService>();
        _dateService = services.GetService<data::date::OnlineDateService>();
    }
    // A repeated initialization lets go of the previous controller and builds a new one, so the
    // document, codes and getters of the earlier run are not carried over.
    if (_remoteSettingsController) _remoteSettingsController->SetOwner(nullptr);
    _remoteSettingsController = &engine::New<RemoteSettingsController>(
        _onlineChecker, _analytics, _dataCacheLocal, _dataCache, _geoLocation, _dateService);
    _remoteSettingsController->SetOwner(this);
    // The developer commands exist only where the in-game editor is available, which it never is.
    co_return co_await _remoteSettingsController->Init();
}

// Withdraws the refreshes waiting for a connection. The controller and its document stay, so
// readers go on getting the same settings.
void RemoteSettingsService::ResetService() {
    if (_remoteSettingsController) _remoteSettingsController->CancelOfflineHandler();
}

// Before AsyncInit has made a controller this answers null, and ReadConfig leaves the record
// untouched. A malformed document throws from both.
std::shared_ptr<void> RemoteSettingsService::GetConfig(const engine::TypeInfo& type) const {
    return _remoteSettingsController ? _remoteSettingsController->GetConfig(type) : nullptr;
}

void RemoteSettingsService::ReadConfig(const engine::TypeInfo& type, void* record) const {
    if (_remoteSettingsController) _remoteSettingsController->ReadConfig(type, record);
}

engine::Task<void> RemoteSettingsService::ForceRefresh() {
    if (_remoteSettingsController) co_await _remoteSettingsController->ForceRefresh();
}

// The forced keys are written even without a controller, and then take effect when the service is
// initialized. The other two forcing methods work the same way.
engine::Task<void> RemoteSettingsService::ForceBaselineAndRefresh(std::string baselineId) {
    RemoteSettingsController::ForceBaseline(baselineId);
    if (_remoteSettingsController) co_await _remoteSettingsController->ForceRefresh();
}

engine::Task<void> RemoteSettingsService::ForceAbGroupAndRefresh(std::string testId,
                                                                 std::string groupId) {
    RemoteSettingsController::ForceAbGroup(testId, groupId);
    if (_remoteSettingsController) co_await _remoteSettingsController->ForceRefresh();
}

engine::Task<void> RemoteSettingsService::ClearForcedAndRefresh() {
    RemoteSettingsController::ClearForced();
    if (_remoteSettingsController) co_await _remoteSettingsController->ForceRefresh();
}

// NONE can mean that there is no controller yet, but also that the document is a stored copy used
// because the download was late or failed, since stored copies carry no source.
REMOTE_FILE_SOURCE RemoteSettingsService::RemoteSettingsSource() const {
    return _remoteSettingsController ? _remoteSettingsController->RemoteSettingsSource()
                                     : REMOTE_FILE_SOURCE::NONE;
}

std::optional<std::string> RemoteSettingsService::RemoteSettingsData() const {
    return _remoteSettingsController ? _remoteSettingsController->RemoteSettingsData() : std::nullopt;
}

std::shared_ptr<const engine::JsonValue> RemoteSettingsService::RemoteSettingsDocument() const {
    return _remoteSettingsController ? _remoteSettingsController->RemoteSettingsDocument()
                                     : nullptr;
}

// Absence has two levels: a null pointer when there is no controller, and an empty optional when
// no segmentation document has been read. The pointer leads into the controller and must not be
// kept past a new AsyncInit.
const std::optional<SegmentationFile>* RemoteSettingsService::GetSegmentationFile() const {
    return _remoteSettingsController ? &_remoteSettingsController->GetSegmentationFile() : nullptr;
}

std::vector<std::string> RemoteSettingsService::InitIssues() const {
    return _remoteSettingsController ? _remoteSettingsController->InitIssues()
                                     : std::vector<std::string>();
}

// ---- Registration ----------------------------------------------------------------------------

REGISTER_TYPE(REMOTE_FILE_SOURCE) {
    // These names are sent as the "source" of the start-up event, so renaming one changes the
    // reported values.
    type.FullName("Pellwick.RemoteSettings.REMOTE_FILE_SOURCE")
        .Value("NONE", REMOTE_FILE_SOURCE::NONE)
        .Value("DATA_CACHE_LOCAL_FALLBACK", REMOTE_FILE_SOURCE::DATA_CACHE_LOCAL_FALLBACK)
        .Value("DATA_CACHE_UNCHANGED", REMOTE_FILE_SOURCE::DATA_CACHE_UNCHANGED)
        .Value("DATA_CACHE_REFRESH_TIMED_OUT", REMOTE_FILE_SOURCE::DATA_CACHE_REFRESH_TIMED_OUT)
        .Value("DATA_CACHE_REFRESH_FAILED", REMOTE_FILE_SOURCE::DATA_CACHE_REFRESH_FAILED)
        .Value("INTERNET", REMOTE_FILE_SOURCE::INTERNET)
        .Value("SCRIPTABLE_OBJECT", REMOTE_FILE_SOURCE::SCRIPTABLE_OBJECT)
        .Value("FAILED", REMOTE_FILE_SOURCE::FAILED);
}
REGISTER_TYPE(CONFIG_TYPE) {
    // ConfigTypeString reports these names in the context of events.
    type.FullName("Pellwick.RemoteSettings.CONFIG_TYPE")
        .Value("NONE", CONFIG_TYPE::NONE)
        .Value("BASELINE", CONFIG_TYPE::BASELINE)
        .Value("AB_TEST", CONFIG_TYPE::AB_TEST);
}
REGISTER_TYPE(RemoteSettingsConfig, engine::Object) {
    // The trimming of the base address is tied to reading: it runs after the fields are filled.
    type.FullName("Pellwick.RemoteSettings.RemoteSettingsConfig")
        .Field("baseUrl", &RemoteSettingsConfig::baseUrl)
        .Field("segmentationFileNameDev", &RemoteSettingsConfig::segmentationFileNameDev)
        .Field("segmentationFileNameProd", &RemoteSettingsConfig::segmentationFileNameProd)
        .Field("webRequestTimeoutSeconds", &RemoteSettingsConfig::webRequestTimeoutSeconds)
        .Field("fallbackPlatform", &RemoteSettingsConfig::fallbackPlatform)
        .Field("defaultBaselineData", &RemoteSettingsConfig::defaultBaselineData)
        .Field("defaultBaselineName", &RemoteSettingsConfig::defaultBaselineName)
        .Field("defaultBaselineId", &RemoteSettingsConfig::defaultBaselineId)
        .Field("defaultBaselineEtag", &RemoteSettingsConfig::defaultBaselineEtag)
        .AfterRead(&RemoteSettingsConfig::OnAfterDeserialize);
}
REGISTER_TYPE(PickedConfig) {
    // This record is saved on the device between starts, so a field renamed here no longer matches
    // the copies already stored.
    type.FullName("Pellwick.RemoteSettings.PickedConfig")
        .Field("configType", &PickedConfig::configType)
        .Field("baselineId", &PickedConfig::baselineId)
        .Field("abTestId", &PickedConfig::abTestId)
        .Field("abGroupId", &PickedConfig::abGroupId)
        .Field("localCacheKey", &PickedConfig::localCacheKey)
        .Field("remoteUrl", &PickedConfig::remoteUrl)
        .Field("etag", &PickedConfig::etag)
        .Field("moduleConfigTuples", &PickedConfig::moduleConfigTuples);
}
REGISTER_TYPE(RemoteSettingsController, engine::Object) {
    type.FullName("Pellwick.RemoteSettings.RemoteSettingsController");
}
REGISTER_TYPE(RemoteSettingsService, services::Service) {
    type.FullName("Pellwick.RemoteSettings.RemoteSettingsService")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>();
}

}  // namespace pellwick::backend::remote_settings
