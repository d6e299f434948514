/*
 * Finds objects by name in a single recursive walk that tests each one against every key of a map.
 * The list form first makes an empty entry per name and then hands over to the map form, which
 * only appends.
 */
#include "core/visual/transform_utiliy.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::utils {
namespace {

void Visit(engine::Transform& transform, TransformUtiliy::TransformsByName& found, bool strict) {
    const std::string& name = transform.GetSceneObject().Name();
    for (auto entry = found.begin(); entry != found.end(); ++entry) {
        // For the key "anchor", an object named "anchor_left" matches only when not strict. One
        // object can match several keys and then stands in each of their lists.
        const bool matches =
            strict ? name == entry->first : name.find(entry->first) != std::string::npos;
        if (matches) entry.value().push_back(&transform);
    }
    for (size_t i = 0; i < transform.ChildCount(); ++i) Visit(*transform.Child(i), found, strict);
}

}  // namespace

TransformUtiliy::TransformsByName TransformUtiliy::FindChildrenWithNames(
    engine::Transform& root, const std::vector<std::string>& names, bool strict) {
    TransformsByName found;
    // The entries must exist before the walk, which adds no keys; a name that nothing matches
    // keeps its empty list.
    for (const std::string& name : names) found.emplace(name, std::vector<engine::Transform*>{});
    FindChildrenWithNames(root, found, strict);
    return found;
}

TransformUtiliy::TransformsByName& TransformUtiliy::FindChildrenWithNames(engine::Transform& root,
                                                                          TransformsByName& found,
                                                                          bool strict) {
    // Lists already in the map are not cleared, so walking the same root twice lists its matches
    // twice.
    Visit(root, found, strict);
    return found;
}

}  // namespace game::utils
