#pragma once

#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::render {

/// Per-renderer values of material properties, so that objects sharing a look can each differ
/// (a flicker speed, a tint) without a material of their own. Properties are named by ids taken
/// once from their names. A renderer reads "_Color" as its tint; other properties are kept for
/// the effects that read them. Main thread only.
class MaterialPropertyBlock {
public:
    /// The id of a property name; the same name always gives the same id within a run.
    static int PropertyToId(std::string_view name);

    void SetVector(int id, glm::vec4 value);
    void SetFloat(int id, float value) { SetVector(id, {value, 0, 0, 0}); }
    /// The value, or (0, 0, 0, 0) when the block has none.
    glm::vec4 GetVector(int id) const;
    float GetFloat(int id) const { return GetVector(id).x; }
    bool Has(int id) const;
    bool IsEmpty() const { return _values.empty(); }
    void Clear() { _values.clear(); }

private:
    struct Entry {
        int id;
        glm::vec4 value;
    };
    std::vector<Entry> _values;
};

}  // namespace engine::render
