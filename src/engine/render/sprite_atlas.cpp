#include "engine/render/sprite_atlas.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"

namespace engine::render {

std::optional<std::string> SpriteAtlas::GetSprite(const std::string& name) const {
    for (const Entry& entry : sprites) {
        if (entry.name != name) continue;
        if (!SpriteLibrary::Shared().Has(entry.sprite)) return std::nullopt;
        return entry.sprite;
    }
    return std::nullopt;
}

REGISTER_TYPE(SpriteAtlas::Entry) {
    type.Field("name", &SpriteAtlas::Entry::name);
    type.Field("sprite", &SpriteAtlas::Entry::sprite);
}

REGISTER_TYPE(SpriteAtlas, Object) {
    type.FullName("SpriteAtlas");
    type.Field("sprites", &SpriteAtlas::sprites);
}

}  // namespace engine::render
