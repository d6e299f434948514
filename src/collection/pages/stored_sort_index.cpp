/*
 * Wraps one integer per key in the data cache; the range is checked on reading and not on writing,
 * so a stored 5 with 3 modes reads as 0.
 */
#include "collection/pages/stored_sort_index.h"

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"

namespace game {

int32_t StoredSortIndex(const char* key, int32_t modes) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    const int32_t stored = cache ? cache->GetInt(key, 0) : 0;
    return stored >= 0 && stored < modes ? stored : 0;
}

void StoreSortIndex(const char* key, int32_t index) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(key, index, true);
}

}  // namespace game
