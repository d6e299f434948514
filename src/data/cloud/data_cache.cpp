/*
 * Stores the player's values in the device store and, when a write changed something and asked for
 * it, hands the key to a controller that uploads it. AsyncInit joins the parts: it finds the
 * services, notes whether the device held progression, builds client, controller and patcher in
 * that order, fetches, patches, and then listens for focus and quit. While there is no controller,
 * reads and writes work on the device alone. The long, float and text getters try several storage
 * forms, because a merged value may sit in another form than the one it was set in. Restoring a
 * snapshot writes straight to the store and so marks nothing for upload.
 */
#include "data/cloud/data_cache.h"

#include "analytics/tracking/is_first_session_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/login/zem_login.h"
#include "data/cloud/data_cache_controller.h"
#include "data/cloud/data_cache_debug.h"
#include "data/cloud/data_cache_online_config.h"
#include "data/cloud/data_cache_patcher.h"
#include "data/debounced_processor.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/app/loop.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using analytics::tracking::IsFirstSessionService;
using backend::connectivity::OnlineCheckerService;
using backend::login::ZemLogin;
using extensions::TasksExtensions;
using logging::ZemLog;
using services::ServiceInitializationResponse;

namespace {

constexpr const char* kEmitter = "DataCache";

/// The login's own keys: they belong to the device, never to a snapshot.
constexpr const char* kLoginKeys[] = {"PellwickAuthToken", "PellwickAuthUser", "PellwickAuthID"};

// Compares the characters, not the pointers, and needs an exact match including case. GetSnapshot
// and RestoreFromSnapshot both filter with it, so a key added to the list above is left out of
// dumps and ignored in restores alike.
bool IsLoginKey(std::string_view key) {
    for (const char* login : kLoginKeys) {
        if (key == login) return true;
    }
    return false;
}

// Throws when the settings are missing, so a start without them fails. OfflineMode() reads the
// instance itself instead and answers false in that case, which lets setters run without settings.
const DataCacheOnlineConfig& Config() {
    const DataCacheOnlineConfig* config = DataCacheOnlineConfig::Instance();
    if (!config) throw std::runtime_error("The data cache has no settings asset");
    return *config;
}

// Whether the preferences hold the key as an int, or as a float: a read of another type gives
// the default, so two different defaults tell.
std::optional<int> IntPreference(std::string_view key) {
    // A stored 7 reads as 7 both times and is returned, and a stored 0 gives 0 twice and counts as
    // present. A missing key gives 0 and then 1, which differ, so the result is empty.
    const int a = engine::Preferences::GetInt(key, 0);
    if (a != engine::Preferences::GetInt(key, 1)) return std::nullopt;
    return a;
}

// Works like IntPreference with the defaults 0 and 1. A stored NaN is unequal even to itself, so
// it counts as absent.
std::optional<float> FloatPreference(std::string_view key) {
    const float a = engine::Preferences::GetFloat(key, 0);
    if (a != engine::Preferences::GetFloat(key, 1)) return std::nullopt;
    return a;
}

}  // namespace

// The constructor and destructor are defined here because the header only forward-declares
// DataCachePatcher, and the unique_ptr member needs the complete type to delete it.
DataCache::DataCache() = default;
DataCache::~DataCache() = default;

// The list is the same whether or not the settings say offline; AsyncInit is what leaves the login
// and the checker null in offline mode.
std::vector<services::ServiceClass> DataCache::GetDependencyClasses() {
    return {&engine::TypeOf<DataCacheLocal>(), &engine::TypeOf<IsFirstSessionService>(),
            &engine::TypeOf<ZemLogin>(), &engine::TypeOf<OnlineCheckerService>()};
}

// Must run before AsyncInit, which then skips its own lookup. ResetService does not clear the
// flag, so later starts keep these objects too. An empty isFirstSession makes AsyncInit judge by
// the local data instead.
void DataCache::UseServices(DataCacheLocal* local, ZemLogin* login,
                            OnlineCheckerService* onlineChecker,
                            std::optional<bool> isFirstSession) {
    _dataCacheLocal = local;
    _zemLogin = login;
    _onlineChecker = onlineChecker;
    _isFirstSession = isFirstSession;
    _servicesGiven = true;
}

// Looks the store up on first use, so reads and writes made before AsyncInit still find it. The
// result is kept in the member that AsyncInit and UseServices also set.
DataCacheLocal& DataCache::Local() {
    if (!_dataCacheLocal) {
        _dataCacheLocal = services::ServicesManager::Instance().GetService<DataCacheLocal>(true);
        if (!_dataCacheLocal) throw std::logic_error("DataCache: there is no DataCacheLocal");
    }
    return *_dataCacheLocal;
}

DataCacheController* DataCache::Controller() const { return _dataCacheController.Get(); }

// Start and reset -----------------------------------------------------------------------------

engine::Task<ServiceInitializationResponse> DataCache::AsyncInit() {
    const DataCacheOnlineConfig& config = Config();
    // The lookup is repeated at each start, so a restart picks up the services registered at that
    // time.
    if (!_servicesGiven) {
        services::ServicesManager& locator = services::ServicesManager::Instance();
        _dataCacheLocal = locator.GetService<DataCacheLocal>();
        _zemLogin = config.OfflineMode() ? nullptr : locator.GetService<ZemLogin>();
        _onlineChecker =
            config.OfflineMode() ? nullptr : locator.GetService<OnlineCheckerService>();
        if (const auto* firstSession = locator.GetService<IsFirstSessionService>(true))
            _isFirstSession = firstSession->Detected();
    }
    if (!_dataCacheLocal) throw std::runtime_error("DataCache: the local store has not started");
    // A debug object left from an earlier start is reused; ResetService destroys it and clears the
    // reference, after which the next start makes a new one.
    if (ingame::editor::InGameEditor::IsAvailable() && !_debug) {
        engine::SceneObject& debug = engine::SceneObject::Create("DataCacheDebug");
        _debug = &debug.AddComponent<DataCacheDebug>();
        engine::SceneObject::DontDestroyOnLoad(debug);
    }
    // An offline start ends here: it builds no client, controller or patcher, fetches nothing and
    // adds no listeners.
    if (config.OfflineMode()) co_return ServiceInitializationResponse::Success();

    // Evaluated before anything is fetched or made.
    _isLocalProgressionDataEmpty = !HasLocalDataKeys();
    // Without the detection service a device without progression counts as a first session.
    const bool firstSession = _isFirstSession.value_or(_isLocalProgressionDataEmpty);
    if (_dataCacheController) {
        // Its marks of this frame go to the store before the new controller reads them.
        _dataCacheController->Dispose();
        engine::Object::Destroy(_dataCacheController.Get());
    }
    // The old client goes after the old controller, which was built on a reference to it and may
    // still use it while it is disposed.
    if (_apiClient) engine::Object::Destroy(_apiClient.Get());
    DataCacheAPIClient& client =
        engine::New<DataCacheAPIClient>(*_dataCacheLocal, firstSession ? 5 : 2);
    client.SetOwner(this);
    _apiClient = &client;
    DataCacheController& controller = engine::New<DataCacheController>(
        *_dataCacheLocal, _onlineChecker.Get(), _zemLogin.Get(), client);
    controller.SetOwner(this);
    _dataCacheController = &controller;
    // The patcher is built from the new controller and so has to be replaced along with it.
    // Nothing is awaited between destroying the old controller and this line, so no other
    // main-thread code runs while the old patcher is still in place.
    _dataCachePatcher = std::make_unique<DataCachePatcher>(*_dataCacheLocal, controller);

    if (config.FetchOnlineDataAtStart()) {
        _wasAbleToFetchData = co_await FetchData();
        // A failed fetch ends the start only under server authority or when the device has no
        // progression to play from. The early return skips the patches, the upload preparation and
        // the listeners.
        if (!_wasAbleToFetchData && ShouldFailIfDataNotFetched()) {
            co_return ServiceInitializationResponse(services::ServiceStatus::FAILURE,
                                                    "Could not fetch player progression");
        }
        // The answer is dropped; the start only waits for the check to finish before it goes on
        // with the local data.
        if (!_wasAbleToFetchData && _onlineChecker) co_await _onlineChecker->IsOnline();
    }
    // Patches are applied after the fetch, so they work on merged data. They also run when the
    // fetch failed but was tolerated, or was turned off in the settings.
    _dataCachePatcher->ApplyPatches();
    if (_dataCacheController) _dataCacheController->PrepareUpload();
    // This one setting covers both the focus and the quit handler: with it off, this start adds
    // neither.
    if (config.UploadDataAfterUnfocus()) Listen(true);
    co_return ServiceInitializationResponse::Success();
}

// Keeps the disposed controller in its member; the next online start disposes it again and then
// destroys it, so Dispose has to bear a second call. The store and the other services stay set as
// well.
void DataCache::ResetService() {
    _wasAbleToFetchData = false;
    if (_debug) engine::Object::Destroy(&_debug->GetSceneObject());
    _debug = {};
    if (_dataCacheController) _dataCacheController->Dispose();
    Listen(false);
}

// Takes the handlers off the loop, which would otherwise go on calling into a destroyed object.
void DataCache::OnDestroyed() { Listen(false); }

bool DataCache::HasLocalDataKeys() {
    return Local().HasDataKey(LEGACY_KEYS_KEY) ||
           Local().HasDataKey(DataCacheController::DIRTY_KEYS_CACHE_KEY);
}

// Asked only after a failed fetch. Under any authority other than the server's, a device with
// either progression key may start on its own data, while one with neither fails.
bool DataCache::ShouldFailIfDataNotFetched() {
    if (Config().AuthorityType() == OnlineDataAuthorityType::SERVER_AUTHORITY) return true;
    return !HasLocalDataKeys();
}

void DataCache::Listen(bool on) {
    // Makes repeated calls harmless: a second start does not add the handlers twice, and a reset
    // followed by destruction removes them once.
    if (on == _listening) return;
    _listening = on;
    if (on) {
        engine::Loop::FocusChanged().Add(this, &DataCache::SaveOnUnfocus);
        engine::Loop::Quitting().Add(this, &DataCache::SaveOnQuit);
    } else {
        engine::Loop::FocusChanged().Remove(this, &DataCache::SaveOnUnfocus);
        engine::Loop::Quitting().Remove(this, &DataCache::SaveOnQuit);
    }
}

// Both losing and gaining the focus upload: either may be the last moment the game runs.
void DataCache::SaveOnUnfocus(bool) { TasksExtensions::HandleBackgroundException(SaveAndUpload()); }

void DataCache::SaveOnQuit() { TasksExtensions::HandleBackgroundException(SaveAndUpload()); }

// Reading -------------------------------------------------------------------------------------

bool DataCache::HasDataKey(std::string_view key) { return Local().HasDataKey(key); }

int DataCache::GetInt(std::string_view key, int fallback) { return Local().GetInt(key, fallback); }

bool DataCache::GetBool(std::string_view key, bool fallback) {
    return Local().GetBool(key, fallback);
}

int64_t DataCache::GetLong(std::string_view key, int64_t fallback) {
    // The merge keeps a long within the int range as an int, and one beyond it as a file text.
    if (const std::optional<int> asInt = IntPreference(key)) return *asInt;
    // The file is tried only when no preference holds the key; a preference that is not an int
    // goes straight to the store's own GetLong. For example, 5000000000 is beyond the int range,
    // so the merge left it as text and it is parsed here. Text that does not parse falls through
    // to the store as well.
    if (!engine::Preferences::HasKey(key)) {
        if (const std::optional<std::string> text = Local().GetStringFromFile(key)) {
            if (const auto parsed = engine::TryParseNumber<int64_t>(*text, engine::Groups::Refused))
                return *parsed;
        }
    }
    return Local().GetLong(key, fallback);
}

// Tries float, then int, then file text, and never asks the store's GetFloat. A stored 0 is a
// found value, so it is returned even when the fallback is 5.
float DataCache::GetFloat(std::string_view key, float fallback) {
    if (const std::optional<float> asFloat = FloatPreference(key)) return *asFloat;
    // A float without a fraction comes back from the back end as an int, or as a file text
    // when it is written with an exponent ("1E+20") or a point ("2.0").
    if (const std::optional<int> asInt = IntPreference(key)) return float(*asInt);
    // Parsed as a double and then narrowed to float. Text that is not a number gives the fallback.
    if (const std::optional<std::string> text = Local().GetStringFromFile(key)) {
        if (const auto parsed = engine::TryParseNumber<double>(*text, engine::Groups::Refused))
            return float(*parsed);
    }
    return fallback;
}

// A file text wins over a preference under the same key. Without one, an int preference 42 comes
// back as "42".
std::optional<std::string> DataCache::GetStringFromFile(std::string_view key,
                                                        std::optional<std::string> fallback) {
    if (std::optional<std::string> text = Local().GetStringFromFile(key)) return text;
    // A text of digits comes back from the back end as an int or a float preference.
    if (const std::optional<int> asInt = IntPreference(key)) return std::to_string(*asInt);
    if (const std::optional<float> asFloat = FloatPreference(key))
        return engine::FloatToText7(*asFloat);
    return fallback;
}

// Writing -------------------------------------------------------------------------------------

void DataCache::MarkDirty(std::string_view key, int type, bool saveNow) {
    // A controller can remain from an earlier online start, so the setting is checked as well. A
    // value set before the controller exists is stored but not marked here.
    if (!_dataCacheController || OfflineMode()) return;
    _dataCacheController->MarkDirty(key, type, saveNow);
}

// The other setters follow the same pattern. Setting 5 over a stored 5 returns false and marks
// nothing, so saveNow then has no effect; it also has none without saveOnline.
bool DataCache::SetInt(std::string_view key, int value, bool saveOnline, bool saveNow) {
    const bool wrote = Local().SetInt(key, value);
    if (wrote && saveOnline) MarkDirty(key, DirtyKey::PLAYER_PREF_INT, saveNow);
    return wrote;
}

// Before an online start has built the controller, only the store's room is made, so a call that
// should also cover the marking has to come after it.
void DataCache::MakeRoomForScalar(std::string_view key) {
    Local().MakeRoomForScalar(key);
    if (_dataCacheController) _dataCacheController->MakeRoomFor(key);
}

void DataCache::MakeRoomForText(std::string_view key, size_t textRoom) {
    Local().MakeRoomForText(key, textRoom);
    if (_dataCacheController) _dataCacheController->MakeRoomFor(key);
}

bool DataCache::SetBool(std::string_view key, bool value, bool saveOnline, bool saveNow) {
    const bool wrote = Local().SetBool(key, value);
    // A bool is marked with the int type, as DirtyKey is not given a separate one here.
    if (wrote && saveOnline) MarkDirty(key, DirtyKey::PLAYER_PREF_INT, saveNow);
    return wrote;
}

bool DataCache::SetFloat(std::string_view key, float value, bool saveOnline, bool saveNow) {
    const bool wrote = Local().SetFloat(key, value);
    if (wrote && saveOnline) MarkDirty(key, DirtyKey::PLAYER_PREF_FLOAT, saveNow);
    return wrote;
}

bool DataCache::SetLong(std::string_view key, int64_t value, bool saveOnline, bool saveNow) {
    const bool wrote = Local().SetLong(key, value);
    if (wrote && saveOnline) MarkDirty(key, DirtyKey::PLAYER_PREF_LONG, saveNow);
    return wrote;
}

bool DataCache::SetStringInFile(std::string_view key, std::string_view value, bool saveOnline,
                                bool saveNow) {
    const bool wrote = Local().SetStringInFile(key, value);
    if (wrote && saveOnline) MarkDirty(key, DirtyKey::FILE_STORAGE_STRING, saveNow);
    return wrote;
}

// The mark carries the int type whatever the key held before. A key the device lacks is not
// marked, so no online deletion is asked for.
bool DataCache::DeleteKey(std::string_view key, bool skipOnlineDeletion, bool saveNow) {
    const bool existed = Local().DeleteKey(key);
    if (existed && !skipOnlineDeletion) MarkDirty(key, DirtyKey::PLAYER_PREF_INT, saveNow);
    return existed;
}

// Other operations ----------------------------------------------------------------------------

bool DataCache::OfflineMode() const {
    const DataCacheOnlineConfig* config = DataCacheOnlineConfig::Instance();
    return config && config->OfflineMode();
}

// Leaves _wasAbleToFetchData alone: only AsyncInit sets it from a fetch, so it keeps telling about
// the start and not about later calls.
engine::Task<bool> DataCache::FetchData() {
    if (OfflineMode() || !_dataCacheController) co_return false;
    // The local copy keeps naming the controller this call began with, even if a new start
    // replaces the member while the fetch is awaited.
    const engine::Ref<DataCacheController> controller = _dataCacheController;
    co_return co_await controller->FetchData();
}

// Relies on the emptiness noted before the fetch, so keys that the merge writes afterwards do not
// change the answer. Without a controller it is false.
bool DataCache::IsReinstall() const {
    return _dataCacheController && !_dataCacheController->HasEmptyRemoteData &&
           _isLocalProgressionDataEmpty;
}

bool DataCache::Save() { return Local().Save(); }

void DataCache::SaveSoon() { Local().SaveSoon(); }

engine::Task<void> DataCache::SaveAsync() { return Local().SaveAsync(); }

// The disk write is called before the upload is awaited, so a game that ends during the upload has
// already saved. The result of Save is not checked: the upload goes ahead either way.
engine::Task<void> DataCache::SaveAndUpload() {
    Local().Save();
    if (!_dataCacheController) co_return;
    const engine::Ref<DataCacheController> controller = _dataCacheController;
    co_await controller->SaveNow();
}

engine::Task<bool> DataCache::DeleteCurrentAccount(bool keepLocalData) {
    if (!_dataCacheController) {
        DataCacheLocal::ClearAllLocalData();
        co_return true;
    }
    const engine::Ref<DataCacheController> controller = _dataCacheController;
    co_return co_await controller->DeleteCurrentAccount(OfflineMode(), keepLocalData);
}

std::vector<ServerPatch> DataCache::GetNonAcknowledgedPatches() {
    if (!_dataCachePatcher) return {};
    return _dataCachePatcher->GetNonAcknowledgedPatches();
}

void DataCache::AcknowledgePatch(const ServerPatch& patch) {
    if (_dataCachePatcher) _dataCachePatcher->AcknowledgePatch(patch);
}

// Snapshots -----------------------------------------------------------------------------------

std::string DataCache::GetSnapshot() {
    // The dump lists the files on disk: texts still waiting for the disk worker go there first.
    Local().Save();
    StoredDataDto dto;
    for (const auto& [key, text] : Local().GetAllData()) {
        // A snapshot is a file a developer may pass around: the session stays out of it.
        if (IsLoginKey(key)) continue;
        // Only the text is kept, without a type; ProcessDataOverride works the storage kind out
        // again from the text on a restore.
        dto.items.push_back(StoredDataKeyValueItem{key, text});
    }
    return engine::ToJson(dto);
}

void DataCache::RestoreFromSnapshot(std::string_view snapshot) {
    // Parsing and reading come before anything is deleted, so text that fails here leaves the
    // store as it was.
    const engine::JsonValue json = engine::JsonValue::Parse(snapshot, "a data cache snapshot");
    if (!json.IsObject()) throw engine::JsonError("a data cache snapshot is not a JSON object");
    GetPlayerDataResponse read;
    engine::ReadValue(json, engine::TypeOf<GetPlayerDataResponse>(), &read);

    // The device's login stays where it is, whatever the snapshot holds.
    DataCacheLocal& local = Local();
    // Holds a login key in both places it may live, preference and file, so each is put back where
    // it was found and an absent one stays absent.
    struct Kept {
        std::string key;
        std::optional<std::string> preference;
        std::optional<std::string> file;
    };
    std::vector<Kept> kept;
    for (const char* key : kLoginKeys) {
        Kept login{key, {}, local.GetStringFromFile(key)};
        if (engine::Preferences::HasKey(key))
            login.preference = engine::Preferences::GetString(key);
        kept.push_back(std::move(login));
    }

    local.DeleteDataCache();
    // An object without items restores as an empty list: "{}" clears the store and leaves just the
    // login.
    for (const StoredDataItem& item : read.items.value_or(std::vector<StoredDataItem>())) {
        // Items with a missing or empty key are skipped, and so are login keys, which would
        // otherwise be written over the device's session. An item without data is passed on as an
        // empty text.
        if (!item.data_key || item.data_key->empty() || IsLoginKey(*item.data_key)) continue;
        ProcessDataOverride(*item.data_key, item.data.value_or(""));
    }
    // From DeleteDataCache until this loop the login may exist only in memory, so the final Save
    // has to stay after it.
    for (const Kept& login : kept) {
        if (login.preference) engine::Preferences::SetString(login.key, *login.preference);
        if (login.file) local.SetStringInFile(login.key, *login.file);
    }
    local.Save();
}

// Writes through the store and not through this class's setters, which keeps restored values
// unmarked. The casts rely on ValueForm choosing Int or Float only for values that fit. There is
// no default case, so a newly added kind would store nothing until it is handled here.
void DataCache::ProcessDataOverride(const std::string& key, const std::string& value) {
    DataCacheLocal& local = Local();
    const ValueForm form = ValueForm::Of(value);
    switch (form.kind) {
        case ValueForm::Kind::Int:
            local.SetInt(key, int(form.integer));
            return;
        case ValueForm::Kind::Long:
            local.SetLong(key, form.integer);
            return;
        case ValueForm::Kind::Float:
            local.SetFloat(key, float(form.real));
            return;
        case ValueForm::Kind::Text:
            // The flag only adds a log entry; the value is stored as text like any other.
            if (form.wholeOrHuge) {
                ZemLog::Error(kEmitter, "ProcessDataMerge Key '" + key +
                                            "' in DataCacheLocal was identified as a double, "
                                            "but can't fit as a float, so it will be stored as "
                                            "a string to avoid overflow issues");
            }
            local.SetStringInFile(key, value);
            return;
    }
}

// The file is written before the text is parsed, so it is kept even when the restore then throws.
void DataCache::ForceReloadFromSnapshot(std::string_view snapshot) {
    engine::Files::WriteAtomic(engine::DataFolder::Path() / SNAPSHOT_FILE, snapshot);
    RestoreFromSnapshot(snapshot);
}

REGISTER_TYPE(DataCache, services::Service) { type.FullName("Pellwick.DataCacheNS.DataCache"); }

}  // namespace pellwick::data
