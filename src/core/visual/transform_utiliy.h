#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace engine {
class Transform;
}

namespace game::utils {

/// Collects the transforms of a hierarchy by the names of their objects: the race track takes the
/// effect anchors of its generated chunks this way.
class TransformUtiliy {
public:
    using TransformsByName = engine::OrderedMap<std::string, std::vector<engine::Transform*>>;

    /// One entry per name (the names are distinct), filled as the other form does.
    static TransformsByName FindChildrenWithNames(engine::Transform& root,
                                                  const std::vector<std::string>& names,
                                                  bool strict);
    /// Visits the root and then its descendants depth first, children in index order, and
    /// appends each to the list of every name that its object's name equals (strict) or contains.
    static TransformsByName& FindChildrenWithNames(engine::Transform& root, TransformsByName& found,
                                                   bool strict);
};

}  // namespace game::utils
