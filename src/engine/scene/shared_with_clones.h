#pragma once

namespace engine {

class SceneObject;

/// Descendants that copies leave out: `SceneObject::Instantiate` of anything above a shared
/// object copies neither it nor its subtree, and the copies' references into it lead to the
/// original itself. It suits templates that are only copied from, never changed, such as the
/// inactive views a widget clones one of: they then exist once per prefab rather than once per
/// instance. The copies rely on the original living as long as they do, as a prefab's template
/// lives while any of its instances does. Instantiating the shared object itself copies it as
/// usual. Prefab files say it with `shared: true` on the node. Main thread only.
class SharedWithClones {
public:
    static void Set(SceneObject& object, bool shared);
    static bool Is(const SceneObject& object);
};

}  // namespace engine
