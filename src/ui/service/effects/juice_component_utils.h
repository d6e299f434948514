#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace pellwick::zeruvud::utils {

/// Helpers for duplicating effect pieces in code.
class JuiceComponentUtils {
public:
    /// Adds to `destination` a component of `source`'s registered type and copies every
    /// registered field of `source` into it (a renderer keeps its mesh and material too, which
    /// are fields); answers it as T, or null when it is not a T.
    template <class T>
    static T* CopyComponent(const engine::Component& source, engine::SceneObject& destination) {
        return dynamic_cast<T*>(CopyComponent(source, destination));
    }
    static engine::Component* CopyComponent(const engine::Component& source,
                                            engine::SceneObject& destination);
};

}  // namespace pellwick::zeruvud::utils
