/*
 * Implements a key-value store over two backends: small scalars go to the engine's preferences,
 * while texts, records and dictionaries go to a file store. A setter passes its value to the
 * backend, then notes the key in a shared list that dumps, bulk deletion and saves walk through.
 * Decoded objects and long values also sit in a typed memory cache, which reads consult before
 * they parse text. File calls depend on `AsyncInit` having created the file store, and the saving
 * calls run `PrepareSave` before they commit. Spare map entries, key texts and number cells are
 * topped up ahead, so that later first writes can reuse them.
 */
#include "data/data_cache_local.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "data/file_storage.h"
#include "engine/app/loop.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "engine/storage/save_journal.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"
#include "engine/time/clock.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using engine::Preferences;
using logging::ZemLog;

namespace {

constexpr const char* kEmitter = "DataCacheLocal";
// The room kept for keys the store meets later (see `TopUpSpareRoom`): entries and key texts
// with room for names of this many bytes, and cells for long values.
constexpr size_t kSpareEntries = 32;
constexpr size_t kSpareNameRoom = 64;
constexpr size_t kSpareLongs = 8;
// The room the stored list of known keys keeps for the names of keys made room for.
constexpr size_t kKeyListRoom = 1024;

// Pairs a unit's spelling with its enum value, so one table serves both the parsing in the
// `Duration` constructor and the printing in `UnitNameOf`.
struct UnitName {
    std::string_view name;
    TIME_UNIT unit;
};
constexpr UnitName kUnits[] = {
    {"Milliseconds", TIME_UNIT::Milliseconds},
    {"Seconds", TIME_UNIT::Seconds},
    {"Minutes", TIME_UNIT::Minutes},
    {"Hours", TIME_UNIT::Hours},
    {"Days", TIME_UNIT::Days},
    {"Months", TIME_UNIT::Months},
};

// Folds just the letters A to Z, independent of the locale; other bytes must match exactly. The
// size check comes first because the loop indexes both texts by the length of `a`.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Finds the name by the unit's length in milliseconds, so 3600000 gives "Hours". A length that
// matches no unit, which the public `unitAsLong` field allows, is printed as its digits instead.
std::string UnitNameOf(int64_t unit) {
    for (const UnitName& entry : kUnits) {
        if (int64_t(entry.unit) == unit) return std::string(entry.name);
    }
    return std::to_string(unit);
}

}  // namespace

// Duration ------------------------------------------------------------------------------------

const Duration Duration::Day{1, TIME_UNIT::Days};

// Stores the unit as its length, not its name: "hours" matches the table entry "Hours" and leaves
// 3600000 in `unitAsLong`. An unknown name keeps the given amount and changes the unit alone, so 5
// of an unknown unit becomes 5 days.
Duration::Duration(int value, std::string_view unitName) : value(value) {
    for (const UnitName& entry : kUnits) {
        if (EqualsIgnoringCase(entry.name, unitName)) {
            unitAsLong = int64_t(entry.unit);
            return;
        }
    }
    engine::Log::Error("[Duration] Failed to parse " + std::string(unitName) +
                       " into a TIME_UNIT, defaulting to Days");
    unitAsLong = int64_t(TIME_UNIT::Days);
}

std::string Duration::ToString() const {
    return std::to_string(value) + " " + UnitNameOf(unitAsLong);
}

// Compares lengths, not the amount and unit pair: 24 hours and 1 day both come to 86400000 ms and
// compare as equal, which `operator==` inherits.
int Duration::CompareTo(const Duration& other) const {
    const double a = TotalMilliseconds();
    const double b = other.TotalMilliseconds();
    return a < b ? -1 : (a > b ? 1 : 0);
}

int Duration::CompareTo(const std::any& other) const {
    // The pointer form of `any_cast` gives null for another type or an empty `any`, so both cases
    // reach the throw below with this method's own message.
    if (const Duration* duration = std::any_cast<Duration>(&other)) return CompareTo(*duration);
    throw std::invalid_argument("Object must be of type Duration");
}

// Lifecycle -----------------------------------------------------------------------------------

DataCacheLocal::DataCacheLocal()
    : _dataCacheKeysList(std::make_shared<std::vector<std::string>>()) {
    // The count comes from `PrepareSave` of earlier runs. It is raised to at least 0 before the
    // cast, since a negative int turned into `size_t` would ask for an enormous table.
    _cache.reserve(size_t(std::max(Preferences::GetInt(CACHE_AVERAGE_COUNT, 32), 0)));
}

// Order matters here: the file store must exist before the key list can be read from it, and the
// list must be non-null before `TopUpSpareRoom` dereferences it. Listening starts last, when a
// save triggered by the loop finds everything in place.
engine::Task<services::ServiceInitializationResponse> DataCacheLocal::AsyncInit() {
    if (_fileStorage) {
        // A restart of the service (a retry of the boot) reads the files afresh: what the old
        // store still holds in memory goes to disk first, or the new one would read it stale.
        _fileStorage->Flush();
        _fileStorage->Dispose();
    }
    _fileStorage = engine::Ref<FileStorage>(&engine::New<FileStorage>());
    _fileStorage->SetOwner(this);
    PreferencesToFileStorage::Patch(*_fileStorage);
    // `GetObject` looks in the cache before the file. Without this, a restart would get back the
    // key list cached by an earlier save instead of the one on disk.
    _cache.clear();
    // When the text is found, the cache and this member share one vector, so keys added later show
    // in both. The null fallback marks a first run or an unreadable list, and the branch below
    // starts an empty one.
    _dataCacheKeysList = GetObject<std::vector<std::string>>(CACHE_KEYS_KEY);
    if (!_dataCacheKeysList) {
        _dataCacheKeysList = std::make_shared<std::vector<std::string>>();
        _dataCacheKeysList->reserve(32);
    }
    // The list now equals what was loaded, or is empty, so the next save has no reason to write it
    // until a key is added or removed.
    updatedKeysList = false;
    TopUpSpareRoom();
    Listen(true);
    co_return services::ServiceInitializationResponse::Success();
}

void DataCacheLocal::ResetService() {
    // Subscribers run before the flush, so that what they put into the file store at this point is
    // still written by it.
    FileStorage::BeforeSave().Invoke();
    if (_fileStorage) {
        _fileStorage->Flush();
        _fileStorage->Dispose();
    }
    Listen(false);
}

void DataCacheLocal::OnDestroyed() { Listen(false); }

void DataCacheLocal::Listen(bool on) {
    // Makes repeated calls harmless: a second `AsyncInit` does not subscribe the handlers twice,
    // and `OnDestroyed` after `ResetService` removes nothing a second time.
    if (on == _listening) return;
    _listening = on;
    if (on) {
        engine::Loop::FocusChanged().Add(this, &DataCacheLocal::OnFocusChanged);
        engine::Loop::Quitting().Add(this, &DataCacheLocal::OnQuit);
        engine::Loop::ClosingSaves().Add(this, &DataCacheLocal::OnQuit);
    } else {
        engine::Loop::FocusChanged().Remove(this, &DataCacheLocal::OnFocusChanged);
        engine::Loop::Quitting().Remove(this, &DataCacheLocal::OnQuit);
        engine::Loop::ClosingSaves().Remove(this, &DataCacheLocal::OnQuit);
    }
}

void DataCacheLocal::OnFocusChanged(bool focused) {
    // Losing focus may be the last chance to write, as a mobile system can end an app in the
    // background without a quit event.
    if (!focused) Save();
}

void DataCacheLocal::OnQuit() { Save(); }

// Scalars -------------------------------------------------------------------------------------

int DataCacheLocal::GetInt(std::string_view key, int fallback) const {
    return Preferences::GetInt(key, fallback);
}

bool DataCacheLocal::GetBool(std::string_view key, bool fallback) const {
    return Preferences::GetInt(key, fallback ? 1 : 0) != 0;
}

float DataCacheLocal::GetFloat(std::string_view key, float fallback) const {
    return Preferences::GetFloat(key, fallback);
}

std::string DataCacheLocal::GetString(std::string_view key, std::string_view fallback) const {
    return Preferences::GetString(key, fallback);
}

int64_t DataCacheLocal::GetLong(std::string_view key, int64_t fallback) {
    // The cache is asked first, which spares the text lookup and the parse on repeated reads. An
    // entry of another type under the same key counts as a miss, because `Cached` compares the
    // type tag.
    if (const std::shared_ptr<int64_t> cached = Cached<int64_t>(key)) return *cached;
    const std::string text = Preferences::GetString(key, std::to_string(fallback));
    const std::optional<int64_t> parsed =
        engine::TryParseNumber<int64_t>(text, engine::Groups::Refused);
    // Text that is not a plain whole number, group separators included, yields the fallback and is
    // not cached, so a later read looks at the stored text again.
    if (!parsed) return fallback;
    std::shared_ptr<int64_t> cell;
    if (_spareLongs.empty()) {
        cell = std::make_shared<int64_t>(*parsed);
    } else {
        // The cell is moved out before the pop, so the vector drops an empty pointer while this
        // call keeps the number's storage.
        cell = std::move(_spareLongs.back());
        _spareLongs.pop_back();
        *cell = *parsed;
    }
    Remember(key, Entry{std::move(cell), &typeid(int64_t)});
    return *parsed;
}

bool DataCacheLocal::SetInt(std::string_view key, int value) {
    if (Preferences::HasKey(key) && Preferences::GetInt(key, 0) == value) return false;
    Preferences::SetInt(key, value);
    AddCacheKey(key);
    return true;
}

void DataCacheLocal::MakeRoomForScalar(std::string_view key) {
    engine::Preferences::MakeRoomFor(key);
    TopUpSpareRoom();
    const std::vector<std::string>& known = *_dataCacheKeysList;
    if (std::find(known.begin(), known.end(), key) == known.end())
        _dataCacheKeysList->reserve(known.size() + 1);
}

void DataCacheLocal::MakeRoomForText(std::string_view key, size_t textRoom) {
    if (!_fileStorage)
        throw std::logic_error("DataCacheLocal: the file store is used before start");
    _fileStorage->MakeRoomFor(key, textRoom);
    TopUpSpareRoom();
    const std::vector<std::string>& known = *_dataCacheKeysList;
    if (std::find(known.begin(), known.end(), key) == known.end())
        _dataCacheKeysList->reserve(known.size() + 1);
}

bool DataCacheLocal::SetBool(std::string_view key, bool value) {
    return SetInt(key, value ? 1 : 0);
}

bool DataCacheLocal::SetFloat(std::string_view key, float value) {
    // The limit is the smallest positive float, so just a difference of exactly zero counts as
    // unchanged: 1.0 over 1.0 is skipped, while the next float above 1.0 is written. A NaN fails
    // the comparison and is therefore written each time.
    if (Preferences::HasKey(key) &&
        std::fabs(Preferences::GetFloat(key, 0) - value) < std::numeric_limits<float>::denorm_min())
        return false;
    Preferences::SetFloat(key, value);
    AddCacheKey(key);
    return true;
}

bool DataCacheLocal::SetLong(std::string_view key, int64_t value) {
    const std::shared_ptr<int64_t> cached = Cached<int64_t>(key);
    if (cached && *cached == value) return false;
    // `cached` and the cache entry make up the two owners. A higher count means someone else holds
    // the cell, and the other branch then gives the cache a new one, so that holder's number does
    // not change under it.
    if (cached && cached.use_count() == 2) {
        // Held by the cache and this call alone: a new value goes into the same cell.
        *cached = value;
    } else {
        Remember(key, Entry{std::make_shared<int64_t>(value), &typeid(int64_t)});
    }
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. `to_chars` writes no terminator, which is why the view below is given its
    // length.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    Preferences::SetString(key, std::string_view(digits, written.ptr - digits));
    AddCacheKey(key);
    return true;
}

void DataCacheLocal::SetString(std::string_view key, std::string_view value) {
    Preferences::SetString(key, value);
    AddCacheKey(key);
}

std::string DataCacheLocal::GetStringStatic(std::string_view key, std::string_view fallback) {
    return Preferences::GetString(key, fallback);
}

// Goes straight to the preferences without `AddCacheKey`, so this call does not put the key among
// those that `GetSavedKeys` lists and `DeleteDataCache` removes.
void DataCacheLocal::SetStringStatic(std::string_view key, std::string_view value) {
    Preferences::SetString(key, value);
}

// The expiry is a long value of its own under the key plus "_date", so "bonus" is paired with
// "bonus_date". It is renewed even when the value is unchanged and the plain setter skips its
// write. The other expiring setters work the same way.
void DataCacheLocal::SetInt(std::string_view key, int value, ExpiresIn expiry) {
    SetDurationForKey(key, expiry.milliseconds);
    SetInt(key, value);
}

void DataCacheLocal::SetBool(std::string_view key, bool value, ExpiresIn expiry) {
    SetDurationForKey(key, expiry.milliseconds);
    SetBool(key, value);
}

void DataCacheLocal::SetFloat(std::string_view key, float value, ExpiresIn expiry) {
    SetDurationForKey(key, expiry.milliseconds);
    SetFloat(key, value);
}

void DataCacheLocal::SetLong(std::string_view key, int64_t value, ExpiresIn expiry) {
    SetDurationForKey(key, expiry.milliseconds);
    SetLong(key, value);
}

void DataCacheLocal::SetString(std::string_view key, std::string_view value, ExpiresIn expiry) {
    SetDurationForKey(key, expiry.milliseconds);
    SetString(key, value);
}

// Files ---------------------------------------------------------------------------------------

std::optional<std::string> DataCacheLocal::FileText(std::string_view key) {
    if (!_fileStorage)
        throw std::logic_error("DataCacheLocal: the file store is used before start");
    return _fileStorage->GetString(key);
}

std::optional<std::string> DataCacheLocal::GetStringFromFile(std::string_view key,
                                                             std::optional<std::string> fallback) {
    if (!_fileStorage)
        throw std::logic_error("DataCacheLocal: the file store is used before start");
    return _fileStorage->GetString(key, std::move(fallback));
}

bool DataCacheLocal::CopyStringFromFile(std::string_view key, std::string& into) {
    if (!_fileStorage)
        throw std::logic_error("DataCacheLocal: the file store is used before start");
    return _fileStorage->CopyString(key, into);
}

bool DataCacheLocal::SetStringInFile(std::string_view key, std::string_view value) {
    if (!_fileStorage)
        throw std::logic_error("DataCacheLocal: the file store is used before start");
    // Comparing first spares the write and keeps the cached object when the text is the same.
    // False can thus mean either unchanged or, from the next line, not accepted by the file store.
    if (_fileStorage->Holds(key, value)) return false;
    if (!_fileStorage->SetString(key, value)) return false;
    // An object decoded from the old text would be read in place of the new one.
    Forget(key);
    AddCacheKey(key);
    return true;
}

bool DataCacheLocal::ReplaceFileEnd(std::string_view key, std::string_view oldEnd,
                                    std::string_view newEnd) {
    // The one-element span points at the parameter `newEnd`, which lives until the call returns.
    return ReplaceFileEnd(key, oldEnd, std::span<const std::string_view>(&newEnd, 1));
}

bool DataCacheLocal::ReplaceFileEnd(std::string_view key, std::string_view oldEnd,
                                    std::span<const std::string_view> newEnd) {
    if (!_fileStorage)
        throw std::logic_error("DataCacheLocal: the file store is used before start");
    return _fileStorage->ReplaceEnd(key, oldEnd, newEnd);
}

std::optional<std::string> DataCacheLocal::GetStringFromFileStatic(
    std::string_view key, std::optional<std::string> fallback) {
    return FileStorage::GetStringStatic(key, std::move(fallback));
}

void DataCacheLocal::SetStringInFileStatic(std::string_view key, std::string_view value) {
    FileStorage::SetStringSoonStatic(key, value);
}

bool DataCacheLocal::StoreText(std::string_view key, std::string_view text, Entry value) {
    if (!_fileStorage)
        throw std::logic_error("DataCacheLocal: the file store is used before start");
    if (_fileStorage->Holds(key, text)) return false;
    // The file store has to take the text before the cache and the key list hear of it; a refused
    // write leaves both as they were.
    if (!_fileStorage->SetString(key, text)) return false;
    Remember(key, std::move(value));
    AddCacheKey(key);
    return true;
}

// The entry's type tag is replaced along with its object, so a key stored anew as another type is
// no longer served to readers of the old type.
void DataCacheLocal::Remember(std::string_view key, Entry value) {
    if (const auto found = _cache.find(key); found != _cache.end()) {
        found->second = std::move(value);
        return;
    }
    // A key new to the cache takes a kept entry, its name written in the entry's room.
    Cache::node_type entry = _spareEntries.Take(key);
    // An empty node means no spare entry was to be had, so an ordinary one is allocated: the spare
    // room saves allocations but sets no limit on the number of keys.
    if (entry.empty()) {
        _cache.emplace(std::string(key), std::move(value));
        return;
    }
    entry.mapped() = std::move(value);
    _cache.insert(std::move(entry));
}

void DataCacheLocal::Forget(std::string_view key) {
    const auto found = _cache.find(key);
    if (found == _cache.end()) return;
    // `extract` unlinks the node without freeing it, so its name buffer can serve another key.
    Cache::node_type entry = _cache.extract(found);
    // Drops the cache's share of the object now; otherwise the spare entry would keep it alive
    // until the entry was used again.
    entry.mapped() = Entry{};
    _spareEntries.Keep(std::move(entry));
}

void DataCacheLocal::TopUpSpareRoom() {
    // The list of known keys is written again longer as keys new to it come.
    if (_fileStorage) _fileStorage->MakeRoomToGrow(CACHE_KEYS_KEY, kKeyListRoom);
    _spareEntries.TopUp(_cache, kSpareEntries, kSpareNameRoom, [] { return Entry{}; });
    // Room for 64 texts while the loop below fills up to 32: the remaining places let `DeleteKey`
    // hand back the names of removed keys without growing this vector.
    _spareKeyTexts.reserve(2 * kSpareEntries);
    while (_spareKeyTexts.size() < kSpareEntries) {
        std::string& text = _spareKeyTexts.emplace_back();
        text.reserve(kSpareNameRoom);
    }
    while (_spareLongs.size() < kSpareLongs) _spareLongs.push_back(std::make_shared<int64_t>(0));
    // Gives each spare text a place in the list: with 10 known keys and 32 texts, the list has
    // room for at least 42. `AddCacheKey` can then append without moving the whole list.
    _dataCacheKeysList->reserve(_dataCacheKeysList->size() + _spareKeyTexts.size());
}

// The linear search keeps names unique and in order of first write. The cost grows with the number
// of keys, and the setters pay it on each write that gets through.
void DataCacheLocal::AddCacheKey(std::string_view key) {
    for (const std::string& known : *_dataCacheKeysList) {
        if (known == key) return;
    }
    std::vector<std::string>& known = *_dataCacheKeysList;
    // Either shortage, no kept text or a full list, falls back to a plain append that may
    // allocate. The result is the same list.
    if (_spareKeyTexts.empty() || known.size() == known.capacity()) {
        known.emplace_back(key);
    } else {
        // The name goes into a kept text, in the list's kept room.
        known.push_back(std::move(_spareKeyTexts.back()));
        _spareKeyTexts.pop_back();
        // The spare text is appended first and filled in place, so a name that fits its reserved
        // room needs no allocation; a longer one still works and allocates.
        known.back().assign(key);
    }
    updatedKeysList = true;
}

// Encoding ------------------------------------------------------------------------------------

std::string DataCacheLocal::Encode(const void* value, const engine::TypeInfo& type, bool wrap) {
    std::string text;
    EncodeInto(text, value, type, wrap);
    return text;
}

// Writes the value bare or inside an object, so the number 5 becomes 5 or {"value":5}. `Decode`
// must be called with the same `wrap`, or it will look for the wrong shape.
void DataCacheLocal::EncodeInto(std::string& text, const void* value, const engine::TypeInfo& type,
                                bool wrap) {
    text.clear();
    if (!value) {
        text = wrap ? "{\"value\":null}" : "null";
        return;
    }
    if (wrap) text = "{\"value\":";
    engine::AppendJsonValue(text, value, type);
    if (wrap) text += '}';
}

// A null `_store` records that an outer encoding already uses the shared text, and this one then
// works in `_own`. The initializers rely on the declaration order in the class: `_store` and
// `_own` are set up before the reference `_text` is bound to one of the two texts.
DataCacheLocal::EncodingRoom::EncodingRoom(DataCacheLocal& store)
    : _store(store._encoding ? nullptr : &store), _text(_store ? store._encoded : _own) {
    if (_store) _store->_encoding = true;
    _text.clear();
}

DataCacheLocal::EncodingRoom::~EncodingRoom() {
    // Just the room that took the shared text clears the flag; a nested one leaves it set for the
    // outer encoding still under way.
    if (_store) _store->_encoding = false;
}

bool DataCacheLocal::StoreObject(std::string_view key, const void* value,
                                 const engine::TypeInfo& type, bool wrap, Entry entry) {
    // The room has to live until `StoreText` returns, as that call is given the room's text and
    // not a copy made here.
    EncodingRoom room(*this);
    EncodeInto(room.Text(), value, type, wrap);
    return StoreText(key, room.Text(), std::move(entry));
}

bool DataCacheLocal::Decode(std::string_view text, const engine::TypeInfo& type, void* out,
                            bool wrap, std::string& reason) {
    try {
        if (!wrap) {
            engine::ReadJsonText(text, type, out, engine::JsonReadOptions{"a stored value"});
            return true;
        }
        const engine::JsonValue json = engine::JsonValue::Parse(text, "a stored value");
        if (!json.IsObject()) throw engine::JsonError("a stored value is not a {\"value\":...}");
        // A missing or null "value" is no error: `out` stays as the caller made it, so `GetObject`
        // receives a default-constructed T for {"value":null}.
        if (const engine::JsonValue* value = json.Find("value"); value && !value->IsNull())
            engine::ReadValue(*value, type, out);
        return true;
    } catch (const engine::JsonError& error) {
        ZemLog::Error(kEmitter, "Failed to parse json string " + std::string(text) +
                                    ", reason : " + error.what());
        // The reason travels back through `GetObject` to `KeepAside`, which passes it on with the
        // file. Exceptions other than `JsonError` are not caught here and reach the caller.
        reason = error.what();
        return false;
    }
}

// A plain function that the header's `AppendDictionary` template calls for each key and value, so
// the header can do without the JSON include.
void DataCacheLocal::AppendElement(std::string& text, const void* value,
                                   const engine::TypeInfo& type) {
    engine::AppendJsonValue(text, value, type);
}

bool DataCacheLocal::DecodeDictionary(std::string_view text, const engine::TypeInfo& keysType,
                                      void* keys, const engine::TypeInfo& valuesType, void* values,
                                      std::string& reason) {
    try {
        const engine::JsonValue json = engine::JsonValue::Parse(text, "a stored dictionary");
        if (!json.IsObject()) throw engine::JsonError("a stored dictionary is not an object");
        // The two lists are read independently, and a missing or null one leaves its vector empty.
        // Their lengths are not compared here; `DictionaryCache::dict` stops at the shorter, so 3
        // keys with 2 values give 2 pairs.
        if (const engine::JsonValue* found = json.Find("keys"); found && !found->IsNull())
            engine::ReadValue(*found, keysType, keys);
        if (const engine::JsonValue* found = json.Find("values"); found && !found->IsNull())
            engine::ReadValue(*found, valuesType, values);
        return true;
    } catch (const engine::JsonError& error) {
        ZemLog::Error(kEmitter, "Failed to parse json string " + std::string(text) +
                                    ", reason : " + error.what());
        reason = error.what();
        return false;
    }
}

bool DataCacheLocal::IsSupportedType(const engine::TypeInfo& type) {
    switch (type.Kind()) {
        case engine::TypeKind::Record:
        case engine::TypeKind::List:
        case engine::TypeKind::Map:
        case engine::TypeKind::Optional:
        case engine::TypeKind::Custom:
            return true;
        default:
            return type.IsObject();
    }
}

// Expiry --------------------------------------------------------------------------------------

int64_t DataCacheLocal::GetTimeStamp() {
    // There are 10,000 ticks in a millisecond, and the division drops the rest: 25,000 ticks after
    // the epoch give 2.
    return (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) / 10'000;
}

int64_t DataCacheLocal::GetTimeStamp(int amount, TIME_UNIT unit) {
    // The unit's length is 64 bits wide, so the product is too: 30 days come to 2592000000 ms,
    // more than a 32-bit int holds.
    return GetTimeStamp() + int64_t(unit) * amount;
}

int64_t DataCacheLocal::GetTimeStamp(double offsetMilliseconds) {
    return GetTimeStamp() + int64_t(offsetMilliseconds);
}

void DataCacheLocal::SetDurationForKey(std::string_view key, double milliseconds) {
    const int64_t now = GetTimeStamp();
    // The sum is made in floating point so that a huge duration grows large instead of overflowing
    // an integer. A day added to 1700000000000 gives 1700086400000.
    const double sum = double(now) + milliseconds;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // The limit tested below is 2 to the 63rd, the first double too large for `int64_t`; the cast
    // is reached just for sums under it. A NaN duration fails both comparisons and is capped as
    // well.
    int64_t expiry = kMax;
    // A sum below now is treated like an overflow: no caller passes a negative duration.
    if (sum < 9.223372036854776E18 && sum >= double(now)) {
        expiry = int64_t(sum);
    } else {
        ZemLog::Error(kEmitter, "Overflow when trying to add " +
                                    engine::FormatDouble(milliseconds) + " to " +
                                    std::to_string(now) + "! Capping at " + std::to_string(kMax));
        expiry = kMax;
    }
    SetLong(std::string(key) + TEMP_KEY_SUFFIX, expiry);
}

bool DataCacheLocal::IsUnexpired(std::string_view key) {
    // A key without an expiry reads as 0 and so counts as expired, even if a plain setter stored a
    // value for it. The comparison is strict: the value is gone at the very millisecond of its
    // expiry.
    return GetLong(std::string(key) + TEMP_KEY_SUFFIX, 0) > GetTimeStamp();
}

// Expiry hides a value but deletes nothing: the stored number stays, and setting a new expiry on
// the key makes it readable again.
int DataCacheLocal::GetTemporaryInt(std::string_view key) {
    return IsUnexpired(key) ? GetInt(key, 0) : 0;
}

int64_t DataCacheLocal::GetTemporaryLong(std::string_view key) {
    return IsUnexpired(key) ? GetLong(key, 0) : 0;
}

float DataCacheLocal::GetTemporaryFloat(std::string_view key) {
    return IsUnexpired(key) ? GetFloat(key, 0) : 0;
}

std::optional<std::string> DataCacheLocal::GetTemporaryString(std::string_view key) {
    // The key check tells an absent text from a stored empty one, which `GetString` would return
    // alike.
    if (!IsUnexpired(key) || !Preferences::HasKey(key)) return std::nullopt;
    return GetString(key);
}

bool DataCacheLocal::GetTemporaryBool(std::string_view key) {
    return IsUnexpired(key) && GetBool(key, false);
}

// Keys and bulk operations --------------------------------------------------------------------

bool DataCacheLocal::HasDataKey(std::string_view key) {
    if (_cache.contains(key) || Preferences::HasKey(key)) return true;
    return _fileStorage && _fileStorage->HasKey(key);
}

bool DataCacheLocal::DeleteKey(std::string_view key) {
    if (!HasDataKey(key)) return false;
    Forget(key);
    // Goes through the whole list instead of stopping at the first match, so a name that a loaded
    // list holds twice is removed completely. `key` must not be a view into this list, whose
    // strings are moved and erased while `key` is still needed.
    std::vector<std::string>& known = *_dataCacheKeysList;
    for (auto listed = known.begin(); listed != known.end();) {
        if (*listed != key) {
            ++listed;
            continue;
        }
        // The name's text is kept for a key listed later.
        if (_spareKeyTexts.size() < _spareKeyTexts.capacity())
            _spareKeyTexts.push_back(std::move(*listed));
        listed = known.erase(listed);
        updatedKeysList = true;
    }
    Preferences::DeleteKey(key);
    if (_fileStorage) _fileStorage->DeleteKey(key);
    // Written behind the frame: a key deleted and killed at once comes back whole at worst.
    Preferences::SaveSoon();
    return true;
}

void DataCacheLocal::DeleteKeyStatic(std::string_view key) {
    Preferences::DeleteKey(key);
    Preferences::Save();
    FileStorage::DeleteKeyStatic(key);
}

void DataCacheLocal::KeepAside(std::string_view key, std::string_view reason) {
    // With the cached object gone, the next read goes to the file store again. The name stays in
    // the list of known keys.
    Forget(key);
    if (_fileStorage) _fileStorage->KeepAside(key, reason);
}

void DataCacheLocal::KeepAsideStatic(std::string_view key, std::string_view reason) {
    FileStorage::KeepAsideStatic(key, reason);
}

std::map<std::string, std::string>& DataCacheLocal::GetAllData(
    std::map<std::string, std::string>& into) {
    // Files are collected first, and the loop skips names already present, so the file's text wins
    // when a key exists in both places.
    if (_fileStorage) _fileStorage->GetAllData(into);
    for (const std::string& key : *_dataCacheKeysList) {
        if (into.contains(key)) continue;
        // The stored kind is not recorded with the key, so the reads are nested: the int is the
        // fallback of the float, and the float's text is the fallback of the string.
        const float asFloat = Preferences::GetFloat(key, float(Preferences::GetInt(key, 0)));
        into[key] = Preferences::GetString(key, engine::FormatFloat(asFloat));
    }
    return into;
}

std::map<std::string, std::string> DataCacheLocal::GetAllData() {
    std::map<std::string, std::string> all;
    GetAllData(all);
    return all;
}

void DataCacheLocal::PrepareSave() {
    // Runs first, so that keys and objects which subscribers store now are still counted and
    // listed by the steps below.
    FileStorage::BeforeSave().Invoke();
    const int entries = int(_cache.size());
    // Keeps the largest count seen: with 40 stored and 25 entries cached, 40 stays and `SetInt`
    // writes nothing. This precedes the list check because a first write adds the counter's own
    // key to the list.
    SetInt(CACHE_AVERAGE_COUNT, std::max(entries, Preferences::GetInt(CACHE_AVERAGE_COUNT, 0)));
    if (updatedKeysList && _fileStorage) {
        // Encoded before the registry names its own key, which it does from the next write on.
        SetObject<std::vector<std::string>>(CACHE_KEYS_KEY, _dataCacheKeysList);
        updatedKeysList = false;
    }
}

bool DataCacheLocal::Save() {
    PrepareSave();
    // One commit: the files and the preferences together, or neither.
    return engine::SaveJournal::CommitNow();
}

engine::Task<void> DataCacheLocal::SaveAsync() {
    // The key list and count are put into the stores before the commit is requested, so they
    // belong to the same commit as the values they describe.
    PrepareSave();
    co_await engine::SaveJournal::CommitAsync();
}

void DataCacheLocal::SaveSoon() {
    PrepareSave();
    engine::SaveJournal::CommitSoon();
}

void DataCacheLocal::DeleteDataCache() {
    // Deletes from the backends directly. Calling the member `DeleteKey` here would erase names
    // from the vector this loop is walking.
    for (const std::string& key : *_dataCacheKeysList) {
        Preferences::DeleteKey(key);
        if (_fileStorage) _fileStorage->DeleteKey(key);
    }
    Preferences::DeleteKey(CACHE_KEYS_KEY);
    // Empties the vector in place instead of replacing it, so the member stays non-null for the
    // code that dereferences it unchecked.
    _dataCacheKeysList->clear();
    updatedKeysList = false;
    _cache.clear();
    Preferences::Save();
}

// Clears the memory and the files but leaves the preferences to `ClearAllLocalData`, its caller,
// which wipes them right after.
void DataCacheLocal::ForgetLiveState() {
    _cache.clear();
    _dataCacheKeysList->clear();
    updatedKeysList = false;
    if (_fileStorage) _fileStorage->DeleteAll();
}

void DataCacheLocal::ClearAllLocalData() {
    // The live store must forget too, or it would serve the deleted values and write them back.
    if (auto* live = services::ServicesManager::Instance().GetService<DataCacheLocal>(true))
        live->ForgetLiveState();
    Preferences::DeleteAll();
    Preferences::Save();
    // A store made for this call alone lets the files be deleted even when no live service was
    // found. No `Ref` holds it, so it is disposed of and destroyed by hand.
    FileStorage& temporary = engine::New<FileStorage>();
    temporary.DeleteAll();
    temporary.Dispose();
    engine::Object::Destroy(&temporary);
}

void DataCacheLocal::ClearAllPellwickData() {
    const std::string text = Preferences::GetString(CACHE_KEYS_KEY);
    if (text.empty()) return;
    FileStorage& temporary = engine::New<FileStorage>();
    std::vector<std::string> keys;
    try {
        const engine::JsonValue json = engine::JsonValue::Parse(text, "the legacy key list");
        // A text that is not an object, or has no "value", leaves `keys` empty without an error;
        // the list itself is still deleted below.
        if (const engine::JsonValue* value = json.IsObject() ? json.Find("value") : nullptr;
            value && !value->IsNull())
            engine::ReadValue(*value, engine::TypeOf<std::vector<std::string>>(), &keys);
    } catch (const engine::JsonError& error) {
        // A malformed list is logged and the method carries on, so the bad text is removed from
        // the preferences and not met again on the next call.
        ZemLog::Error(kEmitter,
                      std::string("Ignored a malformed legacy key list: ") + error.what());
    }
    for (const std::string& key : keys) {
        Preferences::DeleteKey(key);
        temporary.DeleteKey(key);
    }
    Preferences::DeleteKey(CACHE_KEYS_KEY);
    Preferences::Save();
    temporary.Dispose();
    engine::Object::Destroy(&temporary);
}

// The registered name is a fixed text, independent of the C++ namespace, so moving or renaming the
// class leaves it unchanged.
REGISTER_TYPE(DataCacheLocal, services::Service) {
    type.FullName("Pellwick.DataCacheLocalNS.DataCacheLocal");
}

}  // namespace pellwick::data
