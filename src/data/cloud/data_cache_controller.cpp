/*
 * Tracks which player data keys changed on the device, uploads their values as one JSON body, and
 * merges the back end's copy into the local store. A marking enters an ordered list with an index
 * beside it, then the debounced processor runs the upload, which reads each value from the store
 * only as it writes the body. A completed upload clears the marks, while a failed or skipped one
 * leaves them for a later attempt. Entries, texts and buffers are kept and reused between uploads,
 * so most of the bookkeeping here exists to avoid allocating. The controller must have its
 * processor before anything is marked.
 */
#include "data/cloud/data_cache_controller.h"

#include <cmath>
#include <limits>

#include "backend/connectivity/online_checker_service.h"
#include "backend/login/zem_login.h"
#include "data/cloud/data_cache_online_config.h"
#include "data/data_cache_local.h"
#include "data/debounced_processor.h"
#include "data/file_storage.h"
#include "engine/async/frame.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/app_id/application_id.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using extensions::TasksExtensions;
using logging::ZemLog;

namespace {

constexpr const char* kEmitter = "DataCacheController";
constexpr const char* kInventoryKey = "PlayerInventory.Inventory";
// The room made at the start for a session's uploads: dirty keys and their kept texts, a
// key's text, a value's text and the body. An upload beyond it grows it once.
constexpr size_t kKeysRoom = 64;
constexpr size_t kKeyTextRoom = 128;
constexpr size_t kValueRoom = 4096;
constexpr size_t kBodyRoom = 16384;
// The keys marked for the first time that the controller keeps room for: index entries, key
// texts and stored entries, each with room for a name of this many bytes.
constexpr size_t kSpareKeys = 32;
constexpr size_t kSpareNameRoom = 64;
// The bound is compared as a double, before the value is narrowed, so the cast to float in the
// merge sees only values a float's range covers.
constexpr double kFloatMax = 3.4028234663852886e38;
// The double whose bit pattern is 100: any remainder above it is a fraction.
constexpr double kSmallestFraction = 4.94e-322;

// Throws without a settings asset, so callers may use the reference unchecked. In a coroutine the
// exception reaches whoever awaits the task.
const DataCacheOnlineConfig& Config() {
    const DataCacheOnlineConfig* config = DataCacheOnlineConfig::Instance();
    if (!config) throw std::runtime_error("The data cache has no settings asset");
    return *config;
}

std::string EntityId() {
    const app_id::ApplicationIdSettings* settings = app_id::ApplicationIdSettings::Instance();
    return settings ? settings->EntityId() : app_id::ApplicationIdStatic::EntityId();
}

// For tasks nobody awaits: the handler receives the task, since no caller is left to catch its
// exception.
template <class T>
void InBackground(const engine::Task<T>& task) {
    TasksExtensions::HandleBackgroundException(task);
}

}  // namespace

// Value forms ---------------------------------------------------------------------------------

ValueForm ValueForm::Of(std::string_view text) {
    // The integer parse comes first because an integer text would also parse as a double and lose
    // digits beyond 2^53. Text that neither parse accepts keeps the defaults: Text, with
    // wholeOrHuge false.
    ValueForm form;
    if (const auto integer = engine::TryParseNumber<int64_t>(text, engine::Groups::Refused)) {
        form.integer = *integer;
        // For example, 2147483647 is an Int and 2147483648 is a Long.
        const bool fitsInt = *integer >= std::numeric_limits<int32_t>::min() &&
                             *integer <= std::numeric_limits<int32_t>::max();
        form.kind = fitsInt ? Kind::Int : Kind::Long;
        return form;
    }
    if (const auto real = engine::TryParseNumber<double>(text, engine::Groups::Refused)) {
        form.real = *real;
        const bool inRange = *real >= -kFloatMax && *real <= kFloatMax;
        // 2.5 leaves 0.5 and is a Float; 2.0 leaves 0 and stays a text. The remainder takes the
        // sign of the number, so -2.5 leaves -0.5 and needs fabs to pass the test.
        if (inRange && std::fabs(std::fmod(*real, 1.0)) > kSmallestFraction) {
            form.kind = Kind::Float;
        } else {
            form.wholeOrHuge = true;
        }
    }
    return form;
}

// Client --------------------------------------------------------------------------------------

DataCacheAPIClient::DataCacheAPIClient(DataCacheLocal& local, int timeoutSeconds)
    : _dataCacheLocal(&local) {
    Timeout = timeoutSeconds;
}

// Throws the client's own exception type rather than the runtime_error of Config, so a missing
// asset looks to callers like any other failed request.
const std::string& DataCacheAPIClient::BaseUrl() {
    const DataCacheOnlineConfig* config = DataCacheOnlineConfig::Instance();
    if (!config) throw backend::apiv2::ApiV2Exception("The data cache has no settings asset");
    return config->BaseUrl();
}

engine::Task<GetPlayerDataResponse> DataCacheAPIClient::GetPlayerData() {
    backend::networking::RequestMap query;
    query["stringifyDataContent"] = "true";
    // The back end is asked to leave the inventory out only when the device already holds one and
    // the settings allow it; a device without an inventory asks for it whatever the settings say.
    const bool ignoreInventory =
        _dataCacheLocal && _dataCacheLocal->HasDataKey(kInventoryKey) && Config().IgnoreInventory();
    query["ignoreInventory"] = ignoreInventory ? "True" : "False";
    query["entityId"] = EntityId();
    co_return co_await SendGetRequest<GetPlayerDataResponse>(
        backend::apiv2::AuthenticationType::Player, BaseUrl() + "/players-data", std::move(query));
}

void DataCacheAPIClient::PrepareUpload(size_t bodyRoom) {
    KeepJsonRequest(backend::apiv2::AuthenticationType::Player, engine::WebMethod::Post, BulkUrl(),
                    bodyRoom);
    // The answer's reader lists the record's fields on its first read.
    engine::TypeOf<UpsertPlayerDataResponse>().Fields();
}

engine::Task<UpsertPlayerDataResponse> DataCacheAPIClient::UpsertPlayerData(
    UpsertPlayerDataParams params) {
    // The JSON text is a temporary that lives until the end of this whole expression, so it
    // outlasts the call that reads it.
    co_return co_await UpsertPlayerDataJson(engine::ToJson(params));
}

const std::string& DataCacheAPIClient::BulkUrl() {
    constexpr std::string_view route = "/players-data/bulk";
    const std::string& base = BaseUrl();
    // The kept address is a base followed by the route, so equal length and an equal prefix
    // together prove it current. The prefix alone would not: after a change from "host/v10" to
    // "host/v1" the old text still starts with the new base, but is one character longer.
    if (_bulkUrl.size() != base.size() + route.size() || !_bulkUrl.starts_with(base)) {
        _bulkUrl.assign(base);
        _bulkUrl.append(route);
    }
    return _bulkUrl;
}

engine::Task<UpsertPlayerDataResponse> DataCacheAPIClient::UpsertPlayerDataJson(
    std::string_view json) {
    // This is a plain function, not a coroutine, so the text view is used before it returns. An
    // exception thrown while building the request, such as the one from a missing base address, is
    // turned into a failed task, and callers meet every failure at the await.
    try {
        return SendJsonPostRequest<UpsertPlayerDataResponse>(
            backend::apiv2::AuthenticationType::Player, BulkUrl(), json);
    } catch (...) {
        return engine::Task<UpsertPlayerDataResponse>::FromException(std::current_exception());
    }
}

engine::Task<DeletePlayerDataResponse> DataCacheAPIClient::DeletePlayerData() {
    backend::networking::RequestMap query;
    query["entityId"] = EntityId();
    co_return co_await SendDeleteRequest<DeletePlayerDataResponse>(
        backend::apiv2::AuthenticationType::Player, BaseUrl() + "/players-data/bulk",
        std::move(query));
}

// Controller ----------------------------------------------------------------------------------

DataCacheController::DataCacheController(DataCacheLocal& local,
                                         backend::connectivity::OnlineCheckerService* online,
                                         backend::login::ZemLogin* login,
                                         DataCacheAPIClient& client)
    : _dataCacheLocal(&local), _onlineChecker(online), _zemLogin(login), _apiClient(&client) {
    _dirtyKeys.reserve(kKeysRoom);
    _spareKeys.reserve(kKeysRoom);
    _noDirtyKeys = std::make_shared<std::vector<DirtyKey>>();
    TopUpSpareRoom();
    const DataCacheOnlineConfig& config = Config();
    // The action captures a bare pointer to this controller, so the processor must not run it
    // after the controller is gone. It is assigned before any upload is requested, because
    // RequestUpload dereferences it unchecked.
    DebouncedProcessor& processor =
        engine::New<DebouncedProcessor>([this] { return PerformSaveAction(); },
                                        config.DebounceWindowMs(), config.DebounceMaxDelayMs());
    processor.SetOwner(this);
    _saveDebouncedProcessor = &processor;
    // A save of the file storage first receives the pending list, so the marks reach the disk
    // along with the values they describe.
    FileStorage::BeforeSave().Add(this, &DataCacheController::StoreDirtyKeys);
    LoadDirtyKeys();
    // Keys left marked by an earlier run go out with the next upload.
    if (!_dirtyKeys.empty()) RequestUpload(false);
}

DataCacheController::~DataCacheController() = default;

void DataCacheController::LoadDirtyKeys() {
    const auto saved = _dataCacheLocal->GetObject<std::vector<DirtyKey>>(DIRTY_KEYS_CACHE_KEY);
    if (!saved) return;
    for (const DirtyKey& dirty : *saved) {
        if (dirty.key.empty()) continue;
        // The place offered is the size before the push, which is the index the new entry gets.
        // For a saved list of A, B, A the second A finds place 0 and only replaces the type there,
        // keeping one entry for each key.
        const auto [known, added] = _dirtyIndex.try_emplace(dirty.key, _dirtyKeys.size());
        if (added) {
            _dirtyKeys.push_back(dirty);
        } else {
            _dirtyKeys[known->second].type = dirty.type;
        }
    }
}

void DataCacheController::SaveDirtyKeys() {
    // Encoding the list costs its length: a burst of markings is put in the store once, at the
    // end of its frame, or earlier when the store saves.
    _dirtyKeysChanged = true;
    // One callback per frame is enough: it reads the list as it stands when it runs, so later
    // markings in the same frame are included.
    if (_storeScheduled) return;
    _storeScheduled = true;
    const engine::Ref<DataCacheController> self = this;
    engine::Scheduler::Add(
        engine::FramePhase::EndOfFrame, [] { return true; },
        [self] {
            if (!self) return;
            // Cleared before storing, so that a marking made from here on can schedule a callback
            // of its own.
            self->_storeScheduled = false;
            self->StoreDirtyKeys();
            // The upload's room follows the markings at the end of their frame, rather than
            // in the upload's.
            if (self->_roomMade) self->MakeRoom();
        });
}

void DataCacheController::StoreDirtyKeys() {
    // Several paths lead here (end of frame, storage save, disposal, destruction); the flag lets
    // the first one after a change do the work and makes the rest return at once.
    if (!_dirtyKeysChanged || !_dataCacheLocal) return;
    _dirtyKeysChanged = false;
    if (_dirtyKeys.empty()) {
        _dataCacheLocal->SetObject(DIRTY_KEYS_CACHE_KEY, _noDirtyKeys);
        return;
    }
    // A list someone else still reads (a caller of the store's getter) is left to them.
    if (!_storedKeys || _storedKeys.use_count() > 2)
        _storedKeys = std::make_shared<std::vector<DirtyKey>>();
    std::vector<DirtyKey>& stored = *_storedKeys;
    // The entries beyond the dirty keys wait with their texts' room for a longer list.
    while (stored.size() > _dirtyKeys.size()) {
        if (_storedSpare.size() < _storedSpare.capacity())
            _storedSpare.push_back(std::move(stored.back()));
        stored.pop_back();
    }
    while (stored.size() < _dirtyKeys.size() && !_storedSpare.empty()) {
        stored.push_back(std::move(_storedSpare.back()));
        _storedSpare.pop_back();
    }
    // Adds fresh entries only when the spare ones ran out; otherwise the sizes already match.
    stored.resize(_dirtyKeys.size());
    for (size_t i = 0; i < _dirtyKeys.size(); ++i) {
        const std::string& key = _dirtyKeys[i].key;
        if (stored[i].key.capacity() < key.size()) {
            // A longer key takes the text of a kept entry that holds it.
            for (DirtyKey& spare : _storedSpare) {
                if (spare.key.capacity() < key.size()) continue;
                // Swapping leaves the shorter text in the spare entry, so neither buffer is lost.
                std::swap(stored[i].key, spare.key);
                break;
            }
        }
        stored[i].key.assign(key);
        stored[i].type = _dirtyKeys[i].type;
    }
    _dataCacheLocal->SetObject(DIRTY_KEYS_CACHE_KEY, _storedKeys);
}

void DataCacheController::ClearDirtyKeys() {
    ForgetDirtyKeys();
    SaveDirtyKeys();
}

void DataCacheController::ForgetDirtyKeys() {
    // The index entries stay, marked as not dirty, because their places would otherwise point into
    // the list emptied below. Marking the same key again then needs no new index entry.
    for (auto& [key, place] : _dirtyIndex) place = kNotDirty;
    for (DirtyKey& dirty : _dirtyKeys) _spareKeys.push_back(std::move(dirty));
    _dirtyKeys.clear();
}

// The list is stored before the processor stops, since keys whose upload is still waiting must
// survive for the next controller to load.
void DataCacheController::Dispose() {
    StoreDirtyKeys();
    if (_saveDebouncedProcessor) _saveDebouncedProcessor->Dispose();
}

void DataCacheController::OnDestroyed() { StoreDirtyKeys(); }

void DataCacheController::PrepareUpload() {
    // The upload's coroutines run once without sending, through the processor as the quiet
    // period runs them: their frames' blocks then wait in the pool and their owners have room
    // to list them. That closes the quiet period begun by the fetch; a new one begins for the
    // keys already dirty.
    _dryRun = true;
    // With the flag set, PerformSave returns before it looks at the login or the network, so no
    // key is sent and no mark is cleared.
    InBackground(_saveDebouncedProcessor->ProcessNow());
    _dryRun = false;
    if (!_dirtyKeys.empty()) RequestUpload(false);
    engine::TypeOf<DataItem>().Fields();
    MakeRoom();
}

void DataCacheController::MakeRoom() {
    if (!_dataCacheLocal || !_saveDebouncedProcessor) return;
    // From now on the end-of-frame callback of SaveDirtyKeys calls this method again, so the room
    // follows the growing list.
    _roomMade = true;
    // After an upload every dirty key waits among the spare ones.
    const size_t keys = _dirtyKeys.size() + _spareKeys.size();
    // Room for 40 dirty keys is max(64, 80) = 80. A reserve below the present capacity changes
    // nothing, so repeating this costs no allocation while the room suffices.
    _dirtyKeys.reserve(std::max(kKeysRoom, 2 * _dirtyKeys.size()));
    _spareKeys.reserve(std::max(kKeysRoom, 2 * keys));
    // Writes the real body to learn its size, and in doing so updates the longest key and value;
    // it must therefore come before the two item reserves below, which use them.
    const size_t body = UploadBody().size();
    _body.reserve(std::max(kBodyRoom, 2 * body));
    _item.data.reserve(std::max(kValueRoom, 2 * _longestValue));
    _item.dataKey.reserve(std::max(kKeyTextRoom, 2 * _longestKey));
    // A request in flight is the upload's own: the next takes it back with its room.
    if (_apiClient && !_saveDebouncedProcessor->IsRunning())
        _apiClient->PrepareUpload(_body.capacity());
}

void DataCacheController::RequestUpload(bool now) {
    DebouncedProcessor& processor = *_saveDebouncedProcessor;
    if (now) {
        InBackground(processor.ProcessNow());
    } else {
        processor.Request();
    }
}

// The key is taken by value because the coroutine needs it again after the wait, when a caller's
// text may be gone.
engine::Task<void> DataCacheController::SetDirty(std::string key, int type, bool saveNow) {
    AddDirtyKeyIfNotExists(key, type, saveNow);
    co_await _saveDebouncedProcessor->WaitForActionEnd();
    // If the upload cleared the mark, this adds the key again and requests another upload. If the
    // key is still marked with the same type, it changes nothing.
    AddDirtyKeyIfNotExists(key, type, saveNow);
}

void DataCacheController::MarkDirty(std::string_view key, int type, bool saveNow) {
    if (_saveDebouncedProcessor->IsRunning()) {
        // The view is copied into a string here because the second marking happens after this call
        // has returned.
        InBackground(SetDirty(std::string(key), type, saveNow));
        return;
    }
    AddDirtyKeyIfNotExists(key, type, saveNow);
}

void DataCacheController::TopUpSpareRoom() {
    _spareIndex.TopUp(_dirtyIndex, kSpareKeys, kSpareNameRoom, [] { return kNotDirty; });
    size_t roomy = 0;
    // Only spare entries with room for a 64-byte name count. With 30 of them the loop below adds
    // two, whatever number of shorter ones is also waiting.
    for (const DirtyKey& spare : _spareKeys) roomy += spare.key.capacity() >= kSpareNameRoom;
    for (; roomy < kSpareKeys; ++roomy) {
        // Grows by doubling, since reserving just one more each time would move the whole list for
        // every entry added.
        if (_spareKeys.size() == _spareKeys.capacity())
            _spareKeys.reserve(std::max(kKeysRoom, 2 * _spareKeys.size()));
        _spareKeys.emplace_back().key.reserve(kSpareNameRoom);
    }
    // Twice the kept count, so that StoreDirtyKeys can set surplus entries aside without growing
    // this list.
    _storedSpare.reserve(2 * kSpareKeys);
    while (_storedSpare.size() < kSpareKeys)
        _storedSpare.emplace_back().key.reserve(kSpareNameRoom);
    // The stored list has room for as many keys as may be dirty, and the spare texts for every
    // dirty key to wait among them after an upload.
    if (_storedKeys && _storedKeys.use_count() <= 2) _storedKeys->reserve(_dirtyKeys.capacity());
    _spareKeys.reserve(_spareKeys.size() + _dirtyKeys.capacity());
}

void DataCacheController::MakeRoomFor(std::string_view key) {
    TopUpSpareRoom();
    const auto known = _dirtyIndex.find(key);
    if (known != _dirtyIndex.end() && known->second != kNotDirty) return;
    // Entered as not dirty, the key is found at its first marking, which then takes nothing from
    // the spare index and uploads nothing until that happens.
    if (known == _dirtyIndex.end()) _dirtyIndex.emplace(key, kNotDirty);
    _dirtyKeys.reserve(_dirtyKeys.size() + 1);
}

void DataCacheController::AddDirtyKeyIfNotExists(std::string_view key, int type, bool saveNow) {
    auto known = _dirtyIndex.find(key);
    if (known != _dirtyIndex.end() && known->second != kNotDirty) {
        // The latest marking says how the value is read now: a key deleted and then written as
        // a text must go as that text.
        DirtyKey& dirty = _dirtyKeys[known->second];
        if (dirty.type != type) {
            dirty.type = type;
            SaveDirtyKeys();
        }
        return;
    }
    if (known == _dirtyIndex.end()) {
        // A key new to the index takes a kept entry, its name written in the entry's room.
        Index::node_type entry = _spareIndex.Take(key);
        if (entry.empty()) {
            known = _dirtyIndex.emplace(key, kNotDirty).first;
        } else {
            entry.mapped() = kNotDirty;
            known = _dirtyIndex.insert(std::move(entry)).position;
        }
    }
    // The place must be read before the entry is appended: with three keys dirty the new one gets
    // place 3, the index it is about to occupy.
    known->second = _dirtyKeys.size();
    if (_spareKeys.empty()) {
        _dirtyKeys.emplace_back(std::string(key), type);
    } else {
        // A spare entry's text keeps its room: a key as long as one uploaded before fits in it,
        // else one of the texts kept for new keys.
        auto spare = std::find_if(_spareKeys.begin(), _spareKeys.end(), [&](const DirtyKey& one) {
            return one.key.capacity() >= key.size();
        });
        // When no spare text is long enough, the last entry is taken and the assign below enlarges
        // it.
        if (spare == _spareKeys.end()) spare = _spareKeys.end() - 1;
        DirtyKey& dirty = _dirtyKeys.emplace_back(std::move(*spare));
        // The last entry fills the gap, so removal costs the same wherever the match was; the
        // order of spare entries carries no meaning. The test avoids moving an entry onto itself.
        if (spare != _spareKeys.end() - 1) *spare = std::move(_spareKeys.back());
        _spareKeys.pop_back();
        dirty.key.assign(key);
        dirty.type = type;
    }
    SaveDirtyKeys();
    RequestUpload(saveNow);
}

engine::Task<void> DataCacheController::SaveNow() {
    co_await _saveDebouncedProcessor->ProcessNow();
}

engine::Task<void> DataCacheController::PerformSaveAction() { co_await PerformSave(); }

// Gives no text for a key the store no longer holds or for a type not listed here; the body writer
// sends an empty text in both cases.
std::optional<std::string> DataCacheController::ValueText(const DirtyKey& dirty) {
    DataCacheLocal& local = *_dataCacheLocal;
    if (!local.HasDataKey(dirty.key)) return std::nullopt;
    switch (dirty.type) {
        case DirtyKey::FILE_STORAGE_STRING:
            return local.GetStringFromFile(dirty.key, std::nullopt);
        case DirtyKey::PLAYER_PREF_FLOAT:
            return engine::FloatToText7(local.GetFloat(dirty.key, 0));
        case DirtyKey::PLAYER_PREF_INT:
            return std::to_string(local.GetInt(dirty.key, 0));
        case DirtyKey::PLAYER_PREF_LONG:
            return std::to_string(local.GetLong(dirty.key, 0));
        default:
            return std::nullopt;
    }
}

bool DataCacheController::ReadValue(const DirtyKey& dirty) {
    DataCacheLocal& local = *_dataCacheLocal;
    std::string& data = _item.data;
    // Cleared before any early return, so a key without a value leaves an empty text rather than
    // the value of the key written before it. UploadBody relies on this, as it ignores the result.
    data.clear();
    if (!local.HasDataKey(dirty.key)) return false;
    switch (dirty.type) {
        case DirtyKey::FILE_STORAGE_STRING:
            return local.CopyStringFromFile(dirty.key, data);
        case DirtyKey::PLAYER_PREF_FLOAT:
        case DirtyKey::PLAYER_PREF_INT:
        case DirtyKey::PLAYER_PREF_LONG:
            // Numbers are short texts: they fit inside a string, and assigning one allocates
            // nothing.
            data = *ValueText(dirty);
            return true;
        default:
            return false;
    }
}

bool DataCacheController::CutBodyParts() {
    const app_id::ApplicationIdSettings* settings = app_id::ApplicationIdSettings::Instance();
    const std::string_view entityId = settings ? std::string_view(settings->EntityId()) : "";
    if (!_bodyHead.empty() && entityId == _bodyEntityId) return true;
    const UpsertPlayerDataParams empty{std::vector<DataItem>()};
    const std::string whole = engine::ToJson(empty);
    // The cut falls between the two brackets: a text ending in "[]}" gives a head ending in "["
    // and a tail of "]}", so items can be written in between. The search runs from the end and
    // takes the last empty list.
    const size_t items = whole.rfind("[]");
    if (items == std::string::npos) return false;
    _bodyHead = whole.substr(0, items + 1);
    _bodyTail = whole.substr(items + 1);
    _bodyEntityId = empty.entityId;
    return true;
}

const std::string& DataCacheController::UploadBody() {
    // Without a place to cut, the body is built the plain way, from a list of copied items; it
    // costs allocations but describes the same keys.
    if (!CutBodyParts()) {
        std::vector<DataItem> list;
        for (const DirtyKey& dirty : _dirtyKeys)
            list.emplace_back(dirty.key, ValueText(dirty).value_or(""));
        _body = engine::ToJson(UpsertPlayerDataParams(std::move(list)));
        return _body;
    }
    // The body's room is kept from one upload to the next.
    std::string& body = _body;
    body.assign(_bodyHead);
    for (size_t i = 0; i < _dirtyKeys.size(); ++i) {
        const DirtyKey& dirty = _dirtyKeys[i];
        ReadValue(dirty);
        _item.dataKey.assign(dirty.key);
        _longestValue = std::max(_longestValue, _item.data.size());
        _longestKey = std::max(_longestKey, dirty.key.size());
        // Separators go before every item but the first, so two keys give head, item, comma, item,
        // tail, and no keys give the empty list back.
        if (i > 0) body += ',';
        engine::AppendJsonValue(body, &_item, engine::TypeOf<DataItem>());
    }
    body += _bodyTail;
    return body;
}

engine::Task<bool> DataCacheController::PerformSave() {
    if (_dryRun) co_return false;
    if (!_zemLogin || !_zemLogin->IsAuthenticated()) co_return false;
    if (_onlineChecker) {
        // A status the checker trusts is read without a coroutine; only a due check waits.
        std::optional<backend::connectivity::OnlineStatus> status;
        const bool online = _onlineChecker->TryGetCurrentStatus(status)
                                ? *status == backend::connectivity::OnlineStatus::ONLINE
                                : co_await _onlineChecker->IsOnline();
        // Returning false leaves every mark in place and requests no retry; the keys wait for the
        // next request.
        if (!online) co_return false;
    }
    const size_t count = _dirtyKeys.size();
    if (count == 0) co_return true;
    try {
        // The body lives in a shared buffer that MakeRoom may rewrite at the end of a frame while
        // this upload is in flight. That works because the client reads the text before its call
        // returns, not after the await.
        co_await _apiClient->UpsertPlayerDataJson(UploadBody());
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& error) {
        ZemLog::Error(kEmitter, "SendDirtyKeys - Failed to send " + std::to_string(count) +
                                    " keys | " + error.what() + ". Will retry later.");
        RequestUpload(false);
        co_return false;
    }
    // Drops every mark, including those made while the upload was in flight. SetDirty makes up for
    // it by marking its key again once the action has ended.
    ClearDirtyKeys();
    co_return true;
}

engine::Task<bool> DataCacheController::FetchData() {
    try {
        if (_onlineChecker && !co_await _onlineChecker->IsOnline()) co_return false;
        if (!_zemLogin || !_zemLogin->IsAuthenticated()) {
            ZemLog::Error(
                kEmitter,
                "[FetchData] ZemLogin is not authenticated. Skipping fetching data online.");
            co_return false;
        }
        try {
            const GetPlayerDataResponse response = co_await _apiClient->GetPlayerData();
            // A missing list means the answer could not be read and fails the fetch, whereas an
            // empty list is a valid answer from a back end holding nothing.
            if (!response.items) {
                ZemLog::Error(kEmitter,
                              "[FetchData] Items list is null. Couldn't parse response data.");
                co_return false;
            }
            if (response.items->empty()) HasEmptyRemoteData = true;
            for (const StoredDataItem& item : *response.items) ProcessDataMerge(item);
        } catch (const engine::OperationCanceled&) {
            throw;
        } catch (const std::exception& error) {
            ZemLog::Error(kEmitter,
                          std::string("[FetchData] Failed fetching data : ") + error.what());
            co_return false;
        }
        // Requested only after the merge, so that keys still dirty are uploaded with the values
        // the merge left in the store.
        RequestUpload(false);
        co_return true;
    } catch (const engine::OperationCanceled&) {
        // The outer handlers cover what lies outside the request, such as an exception from the
        // online check; the inner ones have already turned request and merge failures into false.
        throw;
    } catch (const std::exception& error) {
        ZemLog::Exception(kEmitter, error);
        co_return false;
    }
}

// Decides in a fixed order: an empty remote text never wins, a missing or empty local value always
// loses, then the key's own override applies, and the settings decide the rest. With 5 on the
// device, 7 remote, no entry and server authority, the answer is true and the merge writes 7.
bool DataCacheController::MustKeepRemoteData(std::string_view key,
                                             const std::optional<std::string>& remote, int type,
                                             const KeyComparerEntry* entry) {
    if (!remote || remote->empty()) return false;
    DataCacheLocal& local = *_dataCacheLocal;
    if (!local.HasDataKey(key)) return true;
    std::optional<std::string> localText;
    switch (type) {
        case DirtyKey::PLAYER_PREF_FLOAT:
            localText = engine::FloatToText7(local.GetFloat(key, 0));
            break;
        case DirtyKey::PLAYER_PREF_INT:
            localText = std::to_string(local.GetInt(key, 0));
            break;
        default:
            // Longs and texts are both compared as stored strings, which matches how the merge
            // writes a long.
            localText = local.GetStringFromFile(key, std::nullopt);
            break;
    }
    if (!localText || localText->empty()) return true;
    if (entry) {
        switch (entry->AuthorityOverride) {
            case OverrideAuthorityType::CLIENT_AUTHORITY:
                return false;
            case OverrideAuthorityType::SERVER_AUTHORITY:
                return true;
            case OverrideAuthorityType::CUSTOM_AUTHORITY:
                if (entry->Comparer) return entry->Comparer->ShouldKeepRemote(localText, *remote);
                // A custom entry without a comparer falls through to the authority in the
                // settings.
                break;
        }
    }
    return Config().AuthorityType() == OnlineDataAuthorityType::SERVER_AUTHORITY;
}

void DataCacheController::ProcessDataMerge(const StoredDataItem& item) {
    // Items without a key or with no text are skipped, so an empty remote value cannot erase a
    // local one.
    if (!item.data || item.data->empty() || !item.data_key) return;
    const std::string& key = *item.data_key;
    const std::string& value = *item.data;
    const KeyComparerEntry* entry = Config().FindComparer(key);
    DataCacheLocal& local = *_dataCacheLocal;
    const ValueForm form = ValueForm::Of(value);
    switch (form.kind) {
        case ValueForm::Kind::Int:
            if (MustKeepRemoteData(key, value, DirtyKey::PLAYER_PREF_INT, entry))
                local.SetInt(key, int(form.integer));
            return;
        case ValueForm::Kind::Long:
            // A value such as 3000000000 goes to the file as text, digit for digit, since SetInt
            // could not hold it.
            if (MustKeepRemoteData(key, value, DirtyKey::FILE_STORAGE_STRING, entry)) {
                ZemLog::Error(kEmitter, "ProcessDataMerge Key '" + key +
                                            "' in DataCacheLocal was identified as a long, but "
                                            "can't fit as an int, so it will be stored as a string "
                                            "to avoid overflow issues");
                local.SetStringInFile(key, value);
            }
            return;
        case ValueForm::Kind::Float:
            if (MustKeepRemoteData(key, value, DirtyKey::PLAYER_PREF_FLOAT, entry))
                local.SetFloat(key, float(form.real));
            return;
        case ValueForm::Kind::Text:
            if (!MustKeepRemoteData(key, value, DirtyKey::FILE_STORAGE_STRING, entry)) return;
            if (form.wholeOrHuge) {
                ZemLog::Error(kEmitter, "ProcessDataMerge Key '" + key +
                                            "' in DataCacheLocal was identified as a double, but "
                                            "can't fit as a float, so it will be stored as a "
                                            "string to avoid overflow issues");
            }
            local.SetStringInFile(key, value);
            return;
    }
}

engine::Task<bool> DataCacheController::DeleteCurrentAccount(bool offlineMode, bool keepLocalData) {
    if (!offlineMode) {
        if (_onlineChecker && !co_await _onlineChecker->IsOnline()) co_return false;
        try {
            // The back end goes first: if it fails, the method returns with the local data and the
            // marks untouched, and the deletion can be tried again.
            co_await _apiClient->DeletePlayerData();
        } catch (const engine::OperationCanceled&) {
            throw;
        } catch (const std::exception& error) {
            ZemLog::Error(kEmitter, std::string("Failed to delete account | ") + error.what());
            co_return false;
        }
    }
    if (!keepLocalData) {
        // Nothing deleted may be uploaded again: the marks go with the data.
        _saveDebouncedProcessor->Cancel();
        _dirtyKeys.clear();
        _dirtyIndex.clear();
        _spareKeys.clear();
        // Without this reset, a store already scheduled for the end of the frame would write the
        // dirty list back into the cleared data.
        _dirtyKeysChanged = false;
        DataCacheLocal::ClearAllLocalData();
    }
    co_return true;
}

REGISTER_TYPE(DataCacheController, engine::Object) {
    type.FullName("Pellwick.DataCacheNS.DataCacheController");
}
REGISTER_TYPE(DataCacheAPIClient, backend::apiv2::ZemApiV2Client) {
    type.FullName("Pellwick.DataCacheNS.DataCacheAPIClient");
}

}  // namespace pellwick::data
