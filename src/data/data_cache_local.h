#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/base/spare_entries.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/service.h"

namespace pellwick::data {

class FileStorage;

/// Units of a `Duration`; each value is the unit's length in milliseconds.
enum class TIME_UNIT : int64_t {
    Milliseconds = 1,
    Seconds = 1000,
    Minutes = 60000,
    Hours = 3600000,
    Days = 86400000,
    Months = 2592000000,  // 30 days
};

/// An amount of a time unit, as the settings and the expiring values of the store name it.
class Duration {
public:
    Duration() = default;
    Duration(int value, TIME_UNIT unit) : value(value), unitAsLong(int64_t(unit)) {}
    /// The unit by its name, in any case; an unknown name is logged and taken as days.
    Duration(int value, std::string_view unitName);

    int Value() const { return value; }
    TIME_UNIT Unit() const { return TIME_UNIT(unitAsLong); }
    double TotalMilliseconds() const { return double(int64_t(value) * unitAsLong); }
    std::chrono::milliseconds ToTimeSpan() const {
        return std::chrono::milliseconds(int64_t(value) * unitAsLong);
    }
    bool IsValid() const { return value > 0; }
    /// "3 Days".
    std::string ToString() const;
    int CompareTo(const Duration& other) const;
    /// The same for a `Duration` held in `other`; throws std::invalid_argument for anything else.
    int CompareTo(const std::any& other) const;
    bool operator==(const Duration& other) const { return CompareTo(other) == 0; }
    bool operator<(const Duration& other) const { return CompareTo(other) < 0; }

    static const Duration Day;

    int value = 0;
    int64_t unitAsLong = int64_t(TIME_UNIT::Days);
};

/// How long an expiring value stays valid: an amount and unit, milliseconds, a `Duration` or a
/// time span.
struct ExpiresIn {
    ExpiresIn(int amount, TIME_UNIT unit) : milliseconds(double(int64_t(unit) * amount)) {}
    ExpiresIn(double milliseconds) : milliseconds(milliseconds) {}
    ExpiresIn(const Duration& duration) : milliseconds(duration.TotalMilliseconds()) {}
    template <class Rep, class Period>
    ExpiresIn(std::chrono::duration<Rep, Period> span)
        : milliseconds(std::chrono::duration<double, std::milli>(span).count()) {}
    double milliseconds;
};

/// The stored form of a dictionary as it is read: its keys and values in its order, of equal
/// length.
template <class K, class V>
struct DictionaryCache {
    /// A new dictionary of the pairs in order; when a key repeats, the later value wins.
    engine::OrderedMap<K, V> dict() const {
        engine::OrderedMap<K, V> made;
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i) made[keys[i]] = values[i];
        return made;
    }

    std::vector<K> keys;
    std::vector<V> values;
};

/// The device-only key-value store: scalars in the engine's preferences and every other value
/// (free texts, records, lists, dictionaries) as one file per key in a `FileStorage`.
///
/// Setters compare before writing and answer whether the stored value changed, which is what
/// the cloud data cache marks for upload. Decoded records are cached as the caller's own shared
/// object, so a change made in place is seen by every later read. The store keeps a registry of
/// the keys it wrote, optional expiries, and a full dump for snapshots. A service without
/// dependencies; main thread only. The preferences calls work from construction on; the file
/// calls need `AsyncInit`.
class DataCacheLocal : public services::Service {
public:
    DataCacheLocal();

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    // Scalars, in the preferences. A setter on an absent key always writes, so that a value
    // equal to the type's zero can be stored over a reader's other default.
    int GetInt(std::string_view key, int fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int64_t GetLong(std::string_view key, int64_t fallback = 0);
    bool SetInt(std::string_view key, int value);
    /// Makes ahead the room a first write of the scalar `key` takes; changes no value.
    void MakeRoomForScalar(std::string_view key);
    /// Reads the file text of `key` into memory ahead, or keeps the room of its first text
    /// (`FileStorage::MakeRoomFor`), and its place among the known keys; changes no value.
    void MakeRoomForText(std::string_view key, size_t textRoom = 64);
    bool SetBool(std::string_view key, bool value);
    bool SetFloat(std::string_view key, float value);
    bool SetLong(std::string_view key, int64_t value);
    void SetString(std::string_view key, std::string_view value);
    static std::string GetStringStatic(std::string_view key, std::string_view fallback = {});
    static void SetStringStatic(std::string_view key, std::string_view value);

    // The same, valid for a while (see the `GetTemporary` family).
    void SetInt(std::string_view key, int value, ExpiresIn expiry);
    void SetBool(std::string_view key, bool value, ExpiresIn expiry);
    void SetFloat(std::string_view key, float value, ExpiresIn expiry);
    void SetLong(std::string_view key, int64_t value, ExpiresIn expiry);
    void SetString(std::string_view key, std::string_view value, ExpiresIn expiry);

    // Free texts, in the file store.
    std::optional<std::string> GetStringFromFile(std::string_view key,
                                                 std::optional<std::string> fallback = {});
    bool SetStringInFile(std::string_view key, std::string_view value);
    /// `GetStringFromFile` into `into`, whose room is kept: nothing when the key has no text.
    bool CopyStringFromFile(std::string_view key, std::string& into);
    static std::optional<std::string> GetStringFromFileStatic(
        std::string_view key, std::optional<std::string> fallback = {});
    /// Through the open store when there is one, written on the disk worker
    /// (`FileStorage::SetStringSoonStatic`): for caches and copies that nothing reports as stored.
    static void SetStringInFileStatic(std::string_view key, std::string_view value);

    /// The stored record, list or value of type T, decoded once and then served from memory;
    /// `fallback` when absent, and when the stored text is malformed, whose file is then kept
    /// aside (see `KeepAside`). Wrapped values are stored as {"value":...}.
    template <class T>
    std::shared_ptr<T> GetObject(std::string_view key, std::shared_ptr<T> fallback = nullptr,
                                 bool wrapInCacheObject = true);
    /// Keeps `value` itself as the cached object and writes its text when that changed.
    template <class T>
    bool SetObject(std::string_view key, std::shared_ptr<T> value, bool wrapInCacheObject = true);
    template <class T>
    void SetObject(std::string_view key, std::shared_ptr<T> value, ExpiresIn expiry,
                   bool wrapInCacheObject = true);
    /// The text `SetObject` stores for `value`.
    template <class T>
    static std::string ObjectText(const T& value, bool wrapInCacheObject = true) {
        return Encode(&value, engine::TypeOf<T>(), wrapInCacheObject);
    }
    /// For an object that grows at its end and was changed in place: replaces the end `oldEnd`
    /// of the key's stored text with `newEnd`, in time that follows the two ends, not the whole
    /// text, keeping the cached object. False, with nothing changed, when the key is not stored
    /// or its text does not end with `oldEnd`; the caller then stores the object whole.
    bool ReplaceFileEnd(std::string_view key, std::string_view oldEnd, std::string_view newEnd);
    /// The same for a new end given in parts, written one after the other.
    bool ReplaceFileEnd(std::string_view key, std::string_view oldEnd,
                        std::span<const std::string_view> newEnd);

    /// Dictionaries are stored as {"keys":[...],"values":[...]}.
    template <class K, class V>
    using Dictionary = engine::OrderedMap<K, V>;
    template <class K, class V>
    std::shared_ptr<Dictionary<K, V>> GetDictionary(
        std::string_view key, std::shared_ptr<Dictionary<K, V>> fallback = nullptr);
    template <class K, class V>
    bool SetDictionary(std::string_view key, std::shared_ptr<Dictionary<K, V>> dictionary);
    template <class K, class V>
    void SetDictionary(std::string_view key, std::shared_ptr<Dictionary<K, V>> dictionary,
                       ExpiresIn expiry);

    /// Whether T can be stored as an object: a registered record, list, map or optional.
    static bool IsSupportedType(const engine::TypeInfo& type);

    // Values read while their expiry lies ahead, else the type's zero.
    int GetTemporaryInt(std::string_view key);
    int64_t GetTemporaryLong(std::string_view key);
    float GetTemporaryFloat(std::string_view key);
    std::optional<std::string> GetTemporaryString(std::string_view key);
    bool GetTemporaryBool(std::string_view key);
    template <class T>
    std::shared_ptr<T> GetTemporaryObject(std::string_view key);
    template <class K, class V>
    std::shared_ptr<Dictionary<K, V>> GetTemporaryDictionary(std::string_view key);

    /// Now in Unix milliseconds (UTC), optionally moved on.
    static int64_t GetTimeStamp();
    static int64_t GetTimeStamp(int amount, TIME_UNIT unit);
    static int64_t GetTimeStamp(double offsetMilliseconds);

    bool HasDataKey(std::string_view key);
    /// Removes the key from memory, the preferences and the file store; false when none had it.
    /// The expiry key stays.
    bool DeleteKey(std::string_view key);
    static void DeleteKeyStatic(std::string_view key);
    /// For a stored text that cannot be read: moves the key's file into the "unreadable" folder
    /// beside it, with the reason logged, and forgets the key, so that it starts from its
    /// default and the damaged copy is never overwritten.
    void KeepAside(std::string_view key, std::string_view reason);
    static void KeepAsideStatic(std::string_view key, std::string_view reason);
    /// Every key written through the setters, in order of first write.
    const std::vector<std::string>& GetSavedKeys() const { return *_dataCacheKeysList; }
    /// Every file by name with its text, then every other registered key as its preference text.
    std::map<std::string, std::string>& GetAllData(std::map<std::string, std::string>& into);
    std::map<std::string, std::string> GetAllData();
    /// Writes the registry when it changed, every pending file and the preferences, now, as one
    /// commit of the saves: after a kill they are all old or all new. True when everything set
    /// before the call is on disk; false when the commit failed (a full disk), which the store
    /// tries again later.
    bool Save();
    /// As `Save`, taken at the end of the frame and written on the disk worker: the task ends
    /// once everything set before the call has been written (a failed commit is logged and tried
    /// again). For coroutines that must not go on before their values are stored, without
    /// stalling a frame.
    engine::Task<void> SaveAsync();
    /// As `SaveAsync`, answering at once: for values that nothing reports as stored.
    void SaveSoon();
    /// Deletes every registered key and empties the registry and the memory.
    void DeleteDataCache();
    /// Deletes every preference and every file of the store, and what the live store holds in
    /// memory and has yet to write.
    static void ClearAllLocalData();
    /// Deletes the keys of the legacy key list kept in the preferences.
    static void ClearAllPellwickData();

    static constexpr const char* TEMP_KEY_SUFFIX = "_date";
    static constexpr const char* CACHE_AVERAGE_COUNT = "DATACACHE_KEYS_COUNT";
    static constexpr const char* CACHE_KEYS_KEY = "DataCache_Keys";

private:
    /// What a save does before writing: the registry and the counts are put in the store.
    void PrepareSave();
    struct Entry {
        std::shared_ptr<void> value;
        const std::type_info* type = nullptr;
    };

    template <class T>
    std::shared_ptr<T> Cached(std::string_view key) const;
    std::optional<std::string> FileText(std::string_view key);
    /// Writes `text` when it differs from the stored text, caching `value`.
    bool StoreText(std::string_view key, std::string_view text, Entry value);
    /// `StoreText` of the value's encoding, made in kept room.
    bool StoreObject(std::string_view key, const void* value, const engine::TypeInfo& type,
                     bool wrap, Entry entry);
    /// The room a value is encoded in before it is stored: the store's own, kept from one store
    /// to the next, or a text of its own for a store made inside an encoding (none today).
    class EncodingRoom {
    public:
        explicit EncodingRoom(DataCacheLocal& store);
        ~EncodingRoom();
        EncodingRoom(const EncodingRoom&) = delete;
        EncodingRoom& operator=(const EncodingRoom&) = delete;
        /// Emptied, with its room.
        std::string& Text() { return _text; }

    private:
        DataCacheLocal* _store;
        std::string _own;
        std::string& _text;
    };
    void Remember(std::string_view key, Entry value);
    void AddCacheKey(std::string_view key);
    /// Makes the room keys new to the store take (`_spareEntries`, `_spareKeyTexts`,
    /// `_spareLongs`) until each holds its count again.
    void TopUpSpareRoom();
    /// Forgets the cached object of the key, keeping its entry's room.
    void Forget(std::string_view key);
    void SetDurationForKey(std::string_view key, double milliseconds);
    bool IsUnexpired(std::string_view key);
    void ForgetLiveState();
    void Listen(bool on);
    void OnFocusChanged(bool focused);
    void OnQuit();
    void OnDestroyed() override;

    static std::string Encode(const void* value, const engine::TypeInfo& type, bool wrap);
    /// The encoding of `value` (null: a null value) into `text`, whose room is kept.
    static void EncodeInto(std::string& text, const void* value, const engine::TypeInfo& type,
                           bool wrap);
    /// Decodes into `out`; false, logged and with the reason in `error`, for a malformed text.
    static bool Decode(std::string_view text, const engine::TypeInfo& type, void* out, bool wrap,
                       std::string& error);
    /// Appends `{"keys":[...],"values":[...]}` of the pairs in their order (none for null), each
    /// key and value in the text a list of them is written in, to `text`.
    template <class K, class V>
    static void AppendDictionary(std::string& text, const Dictionary<K, V>* dictionary);
    /// Appends the stored text of one key or value to `text`.
    static void AppendElement(std::string& text, const void* value, const engine::TypeInfo& type);
    static bool DecodeDictionary(std::string_view text, const engine::TypeInfo& keysType,
                                 void* keys, const engine::TypeInfo& valuesType, void* values,
                                 std::string& error);

    engine::Ref<FileStorage> _fileStorage;
    // Looked up by a key's text without making a string of it.
    using Cache =
        std::unordered_map<std::string, Entry, engine::OrderedHash<std::string>, std::equal_to<>>;
    Cache _cache;
    // Room kept for keys the store meets later: cache entries with room for their names, texts
    // for the list of known keys, and cells for long values. Made as the store starts and
    // again as keys are made room for; forgotten keys give their entries back.
    engine::SpareEntries<Cache> _spareEntries{64};
    std::vector<std::string> _spareKeyTexts;
    std::vector<std::shared_ptr<int64_t>> _spareLongs;
    std::shared_ptr<std::vector<std::string>> _dataCacheKeysList;
    std::string _encoded;  // the room of `EncodingRoom`
    bool _encoding = false;
    bool updatedKeysList = false;
    bool _listening = false;
};

/// The package's version text; nothing reads it.
struct DatacacheLocalVersion {
    static constexpr const char* Version = "3.3.0-preview-develop.2";
};

// ---------------------------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> DataCacheLocal::Cached(std::string_view key) const {
    const auto found = _cache.find(key);
    if (found == _cache.end() || found->second.type != &typeid(T)) return nullptr;
    return std::static_pointer_cast<T>(found->second.value);
}

template <class T>
std::shared_ptr<T> DataCacheLocal::GetObject(std::string_view key, std::shared_ptr<T> fallback,
                                             bool wrapInCacheObject) {
    const auto found = _cache.find(key);
    if (found != _cache.end() && found->second.type == &typeid(T))
        return std::static_pointer_cast<T>(found->second.value);
    const std::optional<std::string> text = FileText(key);
    if (!text || text->empty()) return fallback;
    auto decoded = std::make_shared<T>();
    std::string error;
    if (!Decode(*text, engine::TypeOf<T>(), decoded.get(), wrapInCacheObject, error)) {
        KeepAside(key, error);
        return fallback;
    }
    Remember(key, Entry{decoded, &typeid(T)});
    return decoded;
}

template <class T>
bool DataCacheLocal::SetObject(std::string_view key, std::shared_ptr<T> value,
                               bool wrapInCacheObject) {
    const void* const raw = value.get();
    return StoreObject(key, raw, engine::TypeOf<T>(), wrapInCacheObject,
                       Entry{std::move(value), &typeid(T)});
}

template <class T>
void DataCacheLocal::SetObject(std::string_view key, std::shared_ptr<T> value, ExpiresIn expiry,
                               bool wrapInCacheObject) {
    SetDurationForKey(key, expiry.milliseconds);
    SetObject(key, std::move(value), wrapInCacheObject);
}

template <class K, class V>
std::shared_ptr<DataCacheLocal::Dictionary<K, V>> DataCacheLocal::GetDictionary(
    std::string_view key, std::shared_ptr<Dictionary<K, V>> fallback) {
    using D = Dictionary<K, V>;
    const auto found = _cache.find(key);
    if (found != _cache.end() && found->second.type == &typeid(D))
        return std::static_pointer_cast<D>(found->second.value);
    const std::optional<std::string> text = FileText(key);
    if (!text || text->empty()) return fallback;
    DictionaryCache<K, V> stored;
    std::string error;
    if (!DecodeDictionary(*text, engine::TypeOf<std::vector<K>>(), &stored.keys,
                          engine::TypeOf<std::vector<V>>(), &stored.values, error)) {
        KeepAside(key, error);
        return fallback;
    }
    auto result = std::make_shared<D>(stored.dict());
    Remember(key, Entry{result, &typeid(D)});
    return result;
}

template <class K, class V>
void DataCacheLocal::AppendDictionary(std::string& text, const Dictionary<K, V>* dictionary) {
    const auto appendList = [&](auto part, const engine::TypeInfo& type) {
        text += '[';
        if (dictionary) {
            bool first = true;
            for (const auto& pair : *dictionary) {
                if (!first) text += ',';
                first = false;
                AppendElement(text, &part(pair), type);
            }
        }
        text += ']';
    };
    text += "{\"keys\":";
    appendList([](const auto& pair) -> const K& { return pair.first; }, engine::TypeOf<K>());
    text += ",\"values\":";
    appendList([](const auto& pair) -> const V& { return pair.second; }, engine::TypeOf<V>());
    text += '}';
}

template <class K, class V>
bool DataCacheLocal::SetDictionary(std::string_view key,
                                   std::shared_ptr<Dictionary<K, V>> dictionary) {
    EncodingRoom room(*this);
    AppendDictionary(room.Text(), dictionary.get());
    return StoreText(key, room.Text(), Entry{std::move(dictionary), &typeid(Dictionary<K, V>)});
}

template <class K, class V>
void DataCacheLocal::SetDictionary(std::string_view key,
                                   std::shared_ptr<Dictionary<K, V>> dictionary, ExpiresIn expiry) {
    SetDurationForKey(key, expiry.milliseconds);
    SetDictionary(key, std::move(dictionary));
}

template <class T>
std::shared_ptr<T> DataCacheLocal::GetTemporaryObject(std::string_view key) {
    return IsUnexpired(key) ? GetObject<T>(key) : nullptr;
}

template <class K, class V>
std::shared_ptr<DataCacheLocal::Dictionary<K, V>> DataCacheLocal::GetTemporaryDictionary(
    std::string_view key) {
    return IsUnexpired(key) ? GetDictionary<K, V>(key) : nullptr;
}

}  // namespace pellwick::data
