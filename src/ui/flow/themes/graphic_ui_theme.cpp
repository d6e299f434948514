/*
 * Answers look-ups by index on a theme's authored lists, falling back to the theme's default, or
 * to null for a material, when the index lies outside a list. The plain getters only read. The
 * addressable path also loads, and remembers each outcome by index in one map, so a later request
 * for that index returns before any load. The registration at the end ties the authored field
 * names to the members read here.
 */
#include "ui/flow/themes/graphic_ui_theme.h"

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace game::uiflow {
namespace {

template <class List>
bool InRange(const List& list, int index) {
    // The negative test comes first so that the cast sees only 0 and up. With three entries, 2
    // passes while 3 and -1 are refused.
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

const std::string& GraphicUITheme::CachedName() {
    // Takes the asset's name as it is; lower-casing and trimming are left to the caller of
    // SetCachedName. After an empty name is set, the next call takes the asset's name again.
    if (_cachedName.empty()) _cachedName = Name();
    return _cachedName;
}

engine::render::Color GraphicUITheme::GetColor(int index) const {
    return InRange(_colorList, index) ? _colorList[index] : _defaultColor;
}

engine::render::ColorGradient GraphicUITheme::GetGradient(int index) const {
    return InRange(_gradientList, index) ? _gradientList[index] : _defaultGradient;
}

std::string GraphicUITheme::GetSprite(int index) const {
    return InRange(_spriteList, index) ? _spriteList[index] : _defaultSprite;
}

engine::render::Material* GraphicUITheme::GetMaterial(int index) const {
    return InRange(_materials, index) ? _materials[index].Get() : nullptr;
}

engine::ui::Image* GraphicUITheme::GetImage(int index) const {
    return InRange(_imageList, index) ? _imageList[index].Get() : _defaultImage.Get();
}

engine::Task<std::string> GraphicUITheme::GetAddressableSprite(int index) {
    if (!InRange(assetReferenceSprites, index)) co_return std::string();
    if (const auto cached = _loadedSprites.find(index); cached != _loadedSprites.end())
        co_return cached->second;
    const engine::AssetReference reference = assetReferenceSprites[index];
    // Thrown ahead of the try block, so the handler below cannot turn it into the default sprite;
    // the next call checks the reference again.
    if (!reference.RuntimeKeyIsValid())
        throw engine::AssetError(fmt::format(
            "the addressable sprite {} of graphic theme {} names nothing", index, Name()));
    std::string sprite;
    try {
        engine::SpriteAsset& loaded = engine::Addressables::LoadSprite(reference);
        // The library answers a stand-in for a broken picture: that is a failed load too.
        if (loaded.Sprite().standIn) {
            // Gives back the hold the load took, since this asset will not be used.
            engine::Addressables::Release(engine::Ref<engine::LoadedAsset>(&loaded));
            throw engine::AssetError("no picture for '" + reference.address + "'");
        }
        // The load's hold is kept: the sprite stays loaded with the theme.
        sprite = loaded.Sprite().name;
    } catch (const engine::AssetError&) {
        engine::Log::Error(
            fmt::format("Could not find addressable sprite with index {} for graphic theme: {}",
                        index, Name()),
            "GraphicUITheme");
        sprite = defaultAddressableSprite;
    }
    // Failures are stored as well, so the default then answers for this index with no second load
    // or log line.
    _loadedSprites[index] = sprite;
    co_return sprite;
}

REGISTER_TYPE(GraphicUITheme, engine::Object) {
    using T = GraphicUITheme;
    type.FullName("Game.Uiflow.GraphicUITheme");
    type.Field("_colorList", &T::_colorList);
    type.Field("_defaultColor", &T::_defaultColor);
    type.Field("_gradientList", &T::_gradientList);
    type.Field("_defaultGradient", &T::_defaultGradient);
    type.Field("_spriteList", &T::_spriteList);
    type.Field("_defaultSprite", &T::_defaultSprite, engine::SpriteName);
    type.Field("_materials", &T::_materials, engine::Optional);
    type.Field("_imageList", &T::_imageList, engine::Optional);
    type.Field("_defaultImage", &T::_defaultImage, engine::Optional);
    type.Field("assetReferenceSprites", &T::assetReferenceSprites);
    type.Field("defaultAddressableSprite", &T::defaultAddressableSprite, engine::SpriteName);
}

}  // namespace game::uiflow
