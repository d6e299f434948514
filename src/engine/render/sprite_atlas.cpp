/*
 * Finds sprite addresses within one atlas, and answers requests for atlases by name from a
 * process-wide table. A request tries the table first; failing that it goes out on the signal, and
 * the listener's answer passes through a wrapper that fills the table before the caller hears of
 * it. Clear empties both table and signal.
 */
#include "engine/render/sprite_atlas.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"

namespace engine::render {

std::optional<std::string> SpriteAtlas::GetSprite(const std::string& name) const {
    for (const Entry& entry : sprites) {
        if (entry.name != name) continue;
        // The first entry of that name decides: when its sprite is not in the library, a later
        // duplicate is not tried.
        if (!SpriteLibrary::Shared().Has(entry.sprite)) return std::nullopt;
        return entry.sprite;
    }
    return std::nullopt;
}

namespace {

std::map<std::string, Ref<SpriteAtlas>, std::less<>>& Atlases() {
    static std::map<std::string, Ref<SpriteAtlas>, std::less<>> atlases;
    return atlases;
}

}  // namespace

Signal<const std::string&, SpriteAtlasManager::AtlasCallback>&
SpriteAtlasManager::AtlasRequested() {
    static Signal<const std::string&, AtlasCallback> requested;
    return requested;
}

void SpriteAtlasManager::RequestAtlas(const std::string& name, AtlasCallback onAtlas) {
    if (SpriteAtlas* atlas = Registered(name)) {
        if (onAtlas) onAtlas(atlas);
        return;
    }
    if (AtlasRequested().Count() == 0) {
        if (onAtlas) onAtlas(nullptr);
        return;
    }
    // The name is captured by value, since a listener may answer after this call has returned and
    // the caller's string is gone.
    AtlasRequested().Invoke(name, [name, onAtlas = std::move(onAtlas)](SpriteAtlas* atlas) {
        if (atlas) Register(name, *atlas);
        if (onAtlas) onAtlas(atlas);
    });
}

void SpriteAtlasManager::Register(const std::string& name, SpriteAtlas& atlas) {
    Atlases()[name] = &atlas;
}

SpriteAtlas* SpriteAtlasManager::Registered(const std::string& name) {
    auto found = Atlases().find(name);
    return found == Atlases().end() ? nullptr : found->second.Get();
}

void SpriteAtlasManager::Clear() {
    Atlases().clear();
    AtlasRequested().RemoveAll();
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
