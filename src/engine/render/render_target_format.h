#pragma once

#include <memory>

namespace engine::render {

class Texture;

/// How a render target stores its colour.
enum class TargetColor {
    /// 8 bits for each of red, green, blue and alpha.
    Rgba8,
    /// Red and green in 11-bit and blue in 10-bit unsigned floats, 32 bits a pixel and no alpha:
    /// a lit scene that keeps its light brighter than white. Where the GL cannot draw into it,
    /// the target is drawn in `Rgba8`, with one warning.
    PackedFloat,
};

/// The depth buffer of a render target, in bits a pixel; `Bits24Stencil8` holds an 8-bit stencil
/// beside its 24-bit depth, as the pool of temporary targets does.
enum class TargetDepth { Bits16, Bits24, Bits24Stencil8 };

/// The storage of a render target's colour and depth.
struct TargetFormat {
    TargetColor color = TargetColor::Rgba8;
    TargetDepth depth = TargetDepth::Bits24;

    friend bool operator==(const TargetFormat&, const TargetFormat&) = default;
};

/// A render target of width x height pixels (at least 1 each), as `Texture::RenderTarget`
/// makes, that asks the renderer for `format`. Main thread only.
std::shared_ptr<Texture> MakeRenderTarget(int width, int height, TargetFormat format);

/// The storage a texture asked for: the default (8-bit RGBA, 24-bit depth) for every texture
/// but those made by `MakeRenderTarget`. Main thread only.
TargetFormat FormatOf(const Texture& texture);

}  // namespace engine::render
