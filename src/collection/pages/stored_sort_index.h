#pragma once

#include <cstdint>

namespace game {

/// The sort a collection page showed last, kept in the synchronised data under `key`: a value
/// from elsewhere may lie outside the page's `modes` sorts, and then the first is shown.
int32_t StoredSortIndex(const char* key, int32_t modes);
/// Keeps `index` under `key` for the next visit; nothing without the synchronised data.
void StoreSortIndex(const char* key, int32_t index);

}  // namespace game
