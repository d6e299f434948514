#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stored and sent forms of the player's data. Every record here is read and written by the
// engine's flat JSON reader and writer, members in declaration order.

namespace pellwick::data {

/// A key changed on the device and not yet uploaded, with how its value is read back.
struct DirtyKey {
    static constexpr int PLAYER_PREF_INT = 1;  // ints and bools
    static constexpr int PLAYER_PREF_FLOAT = 2;
    static constexpr int FILE_STORAGE_STRING = 3;  // texts, records, lists, dictionaries
    static constexpr int PLAYER_PREF_LONG = 4;     // sent as its decimal text

    DirtyKey() = default;
    DirtyKey(std::string key, int type) : key(std::move(key)), type(type) {}
    const std::string& Key() const { return key; }
    int Type() const { return type; }

    std::string key;
    int type = 0;
};

/// One key and its value as text, as an upload and a server patch carry them. A key without a
/// value goes as "", which is how a deletion travels.
struct DataItem {
    DataItem() = default;
    DataItem(std::string key, std::string data) : dataKey(std::move(key)), data(std::move(data)) {}
    const std::string& Key() const { return dataKey; }
    const std::string& Data() const { return data; }

    std::string dataKey;
    std::string data;
};

/// One stored key of the back end's answer; only the key and the value are used.
struct StoredDataItem {
    const std::string& AppEntityId() const { return app_entity_id; }
    const std::optional<std::string>& DataKey() const { return data_key; }
    const std::string& UserId() const { return user_id; }
    const std::optional<std::string>& Data() const { return data; }

    std::string app_entity_id;
    std::optional<std::string> data_key;
    std::string user_id;
    std::optional<std::string> data;
};

/// The back end's answer with the player's stored keys. `items` is none when the answer had no
/// such member, which is told apart from an empty list.
struct GetPlayerDataResponse {
    const std::optional<std::vector<StoredDataItem>>& Items() const { return items; }
    std::string ToString() const;
    std::optional<std::vector<StoredDataItem>> items;
};

/// The body of an upload.
struct UpsertPlayerDataParams {
    UpsertPlayerDataParams() = default;
    /// Takes the application's entity id.
    explicit UpsertPlayerDataParams(std::vector<DataItem> items);
    const std::string& EntityId() const { return entityId; }
    const std::vector<DataItem>& Items() const { return items; }

    std::string entityId;
    std::vector<DataItem> items;
};

struct UpsertPlayerDataResponse {
    int InsertedCount() const { return inserted_count; }
    int ModifiedCount() const { return modified_count; }
    int DeletedCount() const { return deleted_count; }

    int inserted_count = 0;
    int modified_count = 0;
    int deleted_count = 0;
};

struct DeletePlayerDataResponse {
    int DeletedCount() const { return deleted_count; }

    int deleted_count = 0;
};

/// A correction of the player's data placed by the back end, with a title and a message for
/// the player.
struct ServerPatch {
    const std::string& PatchId() const { return patchId; }
    /// Orders the patches, smaller first; the unit is the back end's.
    int64_t Timestamp() const { return timestamp; }
    const std::string& TitleKey() const { return titleKey; }
    const std::string& TitleFallback() const { return titleFallback; }
    const std::string& MessageKey() const { return messageKey; }
    const std::string& MessageFallback() const { return messageFallback; }
    /// Corrections as key and value pairs; an empty value deletes the key.
    const std::vector<DataItem>& Data() const { return data; }

    std::string patchId;
    int64_t timestamp = 0;
    std::string titleKey;
    std::string titleFallback;
    std::string messageKey;
    std::string messageFallback;
    std::vector<DataItem> data;
};

/// One key of a snapshot of the whole store.
struct StoredDataKeyValueItem {
    std::string data_key;
    std::string data;
};

/// A snapshot of the whole store: {"items":[{"data_key":...,"data":...},...]}.
struct StoredDataDto {
    std::vector<StoredDataKeyValueItem> items;
};

}  // namespace pellwick::data
