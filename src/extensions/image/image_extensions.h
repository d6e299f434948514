#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/texture.h"

namespace engine::render {
struct Sprite;
class Renderer;
}  // namespace engine::render

namespace pellwick::extensions {

/// A pixel rectangle of a texture: the corner, then the size, rows counted from the top.
struct TextureRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// Conversions between textures, sprites, rendered frames and encoded pictures, and tinting.
/// Textures here keep their pixels on the CPU, so every texture is readable and none is
/// compressed. A new texture is owned by the caller; a sprite's own page is shared, never
/// freed. Main thread only.
class ImageExtensions {
public:
    using TextureRef = std::shared_ptr<engine::render::Texture>;

    /// The PNG encoding; throws std::runtime_error when the texture cannot be encoded.
    static std::vector<uint8_t> GetBytes(const engine::render::Texture& texture);
    /// A texture decoded from PNG or JPEG bytes (it takes the picture's size), or null for no
    /// bytes. Throws engine::render::ImageError for bytes that are no picture.
    static TextureRef LoadTexture(const std::vector<uint8_t>* bytes);
    /// The sprite's pixels: its page itself when the sprite spans the page's whole width, else
    /// a copy of its rectangle; null for no sprite.
    static TextureRef GetSpecificTexture(const engine::render::Sprite* sprite,
                                         bool canDecompress = true);
    /// A copy of the whole page of the sprite.
    static TextureRef DecompressTexture2D(const engine::render::Sprite* sprite);
    static TextureRef DecompressFullTexture2D(const engine::render::Sprite* sprite);
    /// A copy of the whole texture, or of a rectangle of it (truncated to whole pixels).
    static TextureRef DecompressTexture2D(const engine::render::Texture* source);
    static TextureRef DecompressTexture2D(const engine::render::Texture* source, TextureRect rect);
    /// A copy whose red, green and blue are multiplied by the colour's; alpha is kept.
    /// On failure, logs it and answers the source.
    static TextureRef Colorize(const TextureRef& texture, engine::render::Color color);
    /// The pixels of the frame a renderer drew into its render texture, as a texture; null for
    /// no renderer. Throws std::logic_error for a renderer that draws nothing.
    static TextureRef GetTexture2D(engine::render::Renderer* renderTexture);

private:
    static TextureRef SubGetSpecificTexture(const engine::render::Sprite* sprite,
                                            bool canDecompress = true,
                                            bool afterSetReadable = false);
};

}  // namespace pellwick::extensions
