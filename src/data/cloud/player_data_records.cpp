/*
 * Defines the few longer members of the player data records and registers the fields of each
 * record for the JSON reader and writer. The name strings are the member names in stored and sent
 * text, so changing one breaks the match with data already written and with the back end. Spelling
 * differs by record: uploads and patches use "dataKey", while answers and snapshots use
 * "data_key".
 */
#include "data/cloud/player_data_records.h"

#include "engine/reflect/type_registry.h"
#include "services/app_id/application_id.h"

namespace pellwick::data {

std::string GetPlayerDataResponse::ToString() const {
    std::string text = "Pellwick.DataCacheNS.GetPlayerDataResponse\nItems: ";
    // An absent list prints as "null" and an empty one as "[]", which keeps the two apart in the
    // text.
    if (!items) return text + "null";
    text += "[";
    for (size_t i = 0; i < items->size(); ++i) {
        const StoredDataItem& item = (*items)[i];
        if (i > 0) text += ", ";
        // An absent key or value prints as nothing: an item "gold" with "5", then one with
        // neither, give "[gold=5, =]".
        text += item.data_key.value_or("") + "=" + item.data.value_or("");
    }
    return text + "]";
}

// The parameter hides the member of the same name, and its content has been moved away by the time
// the body runs.
UpsertPlayerDataParams::UpsertPlayerDataParams(std::vector<DataItem> items)
    : items(std::move(items)) {
    // Without the settings, the entity id stays empty and the items are still kept.
    if (const app_id::ApplicationIdSettings* settings = app_id::ApplicationIdSettings::Instance())
        entityId = settings->EntityId();
}

// The type is written as its number, so the DirtyKey constants must keep their values for lists
// already stored.
REGISTER_TYPE(DirtyKey) {
    type.FullName("Pellwick.DataCacheNS.DirtyKey")
        .Field("key", &DirtyKey::key)
        .Field("type", &DirtyKey::type);
}
// Both the upload body and ServerPatch nest this record, so a change to its names affects the two
// formats at once.
REGISTER_TYPE(DataItem) {
    type.FullName("Pellwick.DataCacheNS.DataItem")
        .Field("dataKey", &DataItem::dataKey)
        .Field("data", &DataItem::data);
}
REGISTER_TYPE(StoredDataItem) {
    type.FullName("Pellwick.DataCacheNS.StoredDataItem")
        .Field("app_entity_id", &StoredDataItem::app_entity_id)
        .Field("data_key", &StoredDataItem::data_key)
        .Field("user_id", &StoredDataItem::user_id)
        .Field("data", &StoredDataItem::data);
}
REGISTER_TYPE(GetPlayerDataResponse) {
    type.FullName("Pellwick.DataCacheNS.GetPlayerDataResponse")
        .Field("items", &GetPlayerDataResponse::items);
}
REGISTER_TYPE(UpsertPlayerDataParams) {
    type.FullName("Pellwick.DataCacheNS.UpsertPlayerDataParams")
        .Field("entityId", &UpsertPlayerDataParams::entityId)
        .Field("items", &UpsertPlayerDataParams::items);
}
REGISTER_TYPE(UpsertPlayerDataResponse) {
    type.FullName("Pellwick.DataCacheNS.UpsertPlayerDataResponse")
        .Field("inserted_count", &UpsertPlayerDataResponse::inserted_count)
        .Field("modified_count", &UpsertPlayerDataResponse::modified_count)
        .Field("deleted_count", &UpsertPlayerDataResponse::deleted_count);
}
REGISTER_TYPE(DeletePlayerDataResponse) {
    type.FullName("Pellwick.DataCacheNS.DeletePlayerDataResponse")
        .Field("deleted_count", &DeletePlayerDataResponse::deleted_count);
}
REGISTER_TYPE(ServerPatch) {
    type.FullName("Pellwick.DataCacheNS.ServerPatch")
        .Field("patchId", &ServerPatch::patchId)
        .Field("timestamp", &ServerPatch::timestamp)
        .Field("titleKey", &ServerPatch::titleKey)
        .Field("titleFallback", &ServerPatch::titleFallback)
        .Field("messageKey", &ServerPatch::messageKey)
        .Field("messageFallback", &ServerPatch::messageFallback)
        .Field("data", &ServerPatch::data);
}
// Holds plain strings without app or user id, unlike StoredDataItem, so a snapshot does not say
// whose data it was.
REGISTER_TYPE(StoredDataKeyValueItem) {
    type.FullName("Pellwick.DataCacheNS.StoredDataKeyValueItem")
        .Field("data_key", &StoredDataKeyValueItem::data_key)
        .Field("data", &StoredDataKeyValueItem::data);
}
REGISTER_TYPE(StoredDataDto) {
    type.FullName("Pellwick.DataCacheNS.StoredDataDto").Field("items", &StoredDataDto::items);
}

}  // namespace pellwick::data
