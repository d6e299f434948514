/*
 * Hands out property ids from one table for the whole process, and keeps a block's values in a
 * short list searched by id, at most one entry for each.
 */
#include "engine/render/material_property_block.h"

#include <string>
#include <unordered_map>

namespace engine::render {

int MaterialPropertyBlock::PropertyToId(std::string_view name) {
    static std::unordered_map<std::string, int> ids;
    // The size is taken before the insertion, so the first name gets 0 and the second 1; a known
    // name keeps its entry unchanged.
    const auto [entry, added] = ids.try_emplace(std::string(name), static_cast<int>(ids.size()));
    return entry->second;
}

void MaterialPropertyBlock::SetVector(int id, glm::vec4 value) {
    for (Entry& entry : _values) {
        if (entry.id == id) {
            entry.value = value;
            return;
        }
    }
    _values.push_back({id, value});
}

glm::vec4 MaterialPropertyBlock::GetVector(int id) const {
    for (const Entry& entry : _values) {
        if (entry.id == id) return entry.value;
    }
    return {0, 0, 0, 0};
}

bool MaterialPropertyBlock::Has(int id) const {
    for (const Entry& entry : _values) {
        if (entry.id == id) return true;
    }
    return false;
}

}  // namespace engine::render
