#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"

namespace engine::render {

/// A named set of sprites loaded as one data asset: each entry gives a name, by which callers
/// ask for it, and the address of its sprite. Loaded once and kept for the run, like every data
/// asset. Main thread only.
class SpriteAtlas : public Object {
public:
    /// One sprite of the atlas.
    struct Entry {
        std::string name;
        std::string sprite;
    };

    /// The sprite address of the first entry named `name`; none when the atlas has no such
    /// entry or its sprite is not in the sprite library.
    std::optional<std::string> GetSprite(const std::string& name) const;

    std::vector<Entry> sprites;

private:
    REFLECT(SpriteAtlas);
};

/// Atlases asked for by name at run time. An atlas registered under a name is answered at once;
/// for any other name the request is raised on `AtlasRequested`, whose listener loads the atlas
/// and hands it to the callback; an atlas so answered is registered under the name, a null is
/// passed on and not kept. With nobody listening the answer is null. One listener is expected:
/// each listener answers once. Main thread only.
class SpriteAtlasManager {
public:
    using AtlasCallback = std::function<void(SpriteAtlas*)>;

    static Signal<const std::string&, AtlasCallback>& AtlasRequested();
    static void RequestAtlas(const std::string& name, AtlasCallback onAtlas);
    static void Register(const std::string& name, SpriteAtlas& atlas);
    static SpriteAtlas* Registered(const std::string& name);
    /// Forgets every registration and listener (a new assets root, a test's end).
    static void Clear();
};

}  // namespace engine::render
