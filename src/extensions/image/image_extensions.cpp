/*
 * Makes textures out of sprite regions, other textures, encoded bytes and rendered frames, and
 * encodes or tints them. The cropping paths meet in Copy, which throws when a pixel lies outside
 * its source. GetSpecificTexture turns that throw into null, while the DecompressTexture2D
 * overloads let it reach the caller. Sprite paths restore an evicted sprite first and read its
 * region afterwards; that order must stay.
 */
#include "extensions/image/image_extensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace pellwick::extensions {
namespace {

using engine::render::Image;
using engine::render::Texture;
using TextureRef = ImageExtensions::TextureRef;

// Bounds are checked pixel by pixel, so a rectangle at x 6 with width 4 on a texture 8 wide throws
// at column 2. A negative size counts as 0, and an empty rectangle gives an empty texture wherever
// it lies, since no pixel is read.
TextureRef Copy(const Image& source, int x, int y, int width, int height) {
    Image copy(std::max(width, 0), std::max(height, 0));
    for (int row = 0; row < copy.Height(); ++row) {
        for (int column = 0; column < copy.Width(); ++column) {
            const int sx = x + column;
            const int sy = y + row;
            if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) {
                throw std::out_of_range("the rectangle lies outside the texture");
            }
            copy.SetPixel(column, row, source.Pixel(sx, sy));
        }
    }
    return std::make_shared<Texture>(std::move(copy));
}

uint8_t Scale(uint8_t channel, float factor) {
    // The clamp must precede the narrowing: 200 at a factor of 1.5 is 300 and becomes 255, where a
    // bare cast would give 44.
    return static_cast<uint8_t>(std::lround(std::clamp(channel * factor, 0.0f, 255.0f)));
}

}  // namespace

std::vector<uint8_t> ImageExtensions::GetBytes(const Texture& texture) {
    std::vector<uint8_t> bytes;
    // An empty image skips the encoder and ends in the same throw as an encoder that yields no
    // bytes.
    if (!texture.GetImage().Empty()) bytes = engine::render::EncodePng(texture.GetImage());
    if (bytes.empty())
        throw std::runtime_error("Problem with image. Go to the Console to get details.");
    return bytes;
}

TextureRef ImageExtensions::LoadTexture(const std::vector<uint8_t>* bytes) {
    if (!bytes) return nullptr;
    return std::make_shared<Texture>(engine::render::DecodeImage(*bytes, "texture bytes"));
}

TextureRef ImageExtensions::GetSpecificTexture(const engine::render::Sprite* sprite,
                                               bool canDecompress) {
    return SubGetSpecificTexture(sprite, canDecompress);
}

TextureRef ImageExtensions::SubGetSpecificTexture(const engine::render::Sprite* sprite,
                                                  bool /*canDecompress*/,
                                                  bool /*afterSetReadable*/) {
    if (!sprite) return nullptr;
    // An evicted sprite's page may be gone: it is rasterised again first, as a canvas does.
    if (sprite->evicted) engine::render::SpriteLibrary::Shared().Restore(*sprite);
    if (!sprite->region.page) return nullptr;
    Texture* page = sprite->region.page;
    // Shared without being owned: the page lives while the atlas keeps it.
    if (sprite->region.width == page->Width()) return TextureRef(page, [](Texture*) {});
    try {
        const auto& r = sprite->region;
        return Copy(page->GetImage(), r.x, r.y, r.width, r.height);
    } catch (const std::exception&) {
        // A region that reaches outside its page counts as having no texture.
        return nullptr;
    }
}

TextureRef ImageExtensions::DecompressTexture2D(const engine::render::Sprite* sprite) {
    if (!sprite) return nullptr;
    if (sprite->evicted) engine::render::SpriteLibrary::Shared().Restore(*sprite);
    // The page pointer selects the texture overload, which answers null when the sprite has no
    // page.
    return DecompressTexture2D(sprite->region.page);
}

TextureRef ImageExtensions::DecompressFullTexture2D(const engine::render::Sprite* sprite) {
    return DecompressTexture2D(sprite);
}

TextureRef ImageExtensions::DecompressTexture2D(const Texture* source) {
    if (!source) return nullptr;
    return DecompressTexture2D(source, TextureRect{0, 0, static_cast<float>(source->Width()),
                                                   static_cast<float>(source->Height())});
}

TextureRef ImageExtensions::DecompressTexture2D(const Texture* source, TextureRect rect) {
    if (!source) return nullptr;
    // The casts drop fractions toward zero: x 1.9 with width 3.7 copies 3 columns starting at
    // column 1.
    return Copy(source->GetImage(), static_cast<int>(rect.x), static_cast<int>(rect.y),
                static_cast<int>(rect.width), static_cast<int>(rect.height));
}

TextureRef ImageExtensions::Colorize(const TextureRef& texture, engine::render::Color color) {
    if (!texture) return nullptr;
    try {
        Image tinted = texture->GetImage();
        auto bytes = tinted.Bytes();
        // Four bytes make a pixel; the fourth, alpha, is stepped over.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            bytes[i] = Scale(bytes[i], color.r);
            bytes[i + 1] = Scale(bytes[i + 1], color.g);
            bytes[i + 2] = Scale(bytes[i + 2], color.b);
        }
        return std::make_shared<Texture>(std::move(tinted), texture->Smooth());
    } catch (const std::exception& error) {
        engine::Log::Error(error.what(), "ImageExtensions");
        // This is the caller's own shared texture, not a copy, so a later change to the result
        // also changes the source.
        return texture;
    }
}

TextureRef ImageExtensions::GetTexture2D(engine::render::Renderer* renderTexture) {
    if (!renderTexture) return nullptr;
    return std::make_shared<Texture>(renderTexture->ReadPixels());
}

}  // namespace pellwick::extensions
