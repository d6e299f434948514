#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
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

}  // namespace engine::render
