#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/image.h"

namespace engine::render {

/// A picture the renderer can sample. The CPU copy stays the truth: a renderer uploads it when
/// `Version()` has moved since its last upload, and the null renderer never does.
///
/// A render target is the other kind: it lives on the GPU alone. A camera draws into it and the
/// canvas samples it where it is; its CPU image stays empty, and `Renderer::ReadTexture` is the
/// one way to see its pixels. Main thread only.
class Texture {
public:
    explicit Texture(Image image, bool smooth = true) : _image(std::move(image)), _smooth(smooth) {}
    /// Frees its GPU copy: the renderer that made it deletes it at its next frame.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    /// A render target of width x height pixels (at least 1 each).
    static std::shared_ptr<Texture> RenderTarget(int width, int height);
    /// A render target of that size from the pool of temporary targets (8-bit RGBA colour with
    /// depth and stencil), made when none of that size is free. Give it back with
    /// `ReleaseTemporary`, so that views opened and closed again reuse their targets.
    static std::shared_ptr<Texture> GetTemporary(int width, int height);
    /// Puts a target taken with `GetTemporary` back in the pool; anything else is ignored. The
    /// pool keeps a few free targets and lets the rest go.
    static void ReleaseTemporary(const std::shared_ptr<Texture>& texture);
    /// Free targets in the pool, for tests.
    static size_t TemporaryPoolSize();

    const Image& GetImage() const { return _image; }
    /// Grants write access and marks the whole texture for upload.
    Image& EditImage() {
        ++_version;
        _dirty = {0, 0, _image.Width(), _image.Height()};
        _wholeDirty = true;
        return _image;
    }
    /// Grants write access to change the pixels of one rectangle, which alone is uploaded again
    /// (the atlas adds a glyph without sending its whole page).
    Image& EditRegion(int x, int y, int width, int height) {
        ++_version;
        if (_dirty.Empty()) {
            _dirty = {x, y, x + width, y + height};
        } else {
            _dirty = {std::min(_dirty.x0, x), std::min(_dirty.y0, y),
                      std::max(_dirty.x1, x + width), std::max(_dirty.y1, y + height)};
        }
        return _image;
    }
    /// The pixels changed since the last upload, in pixels (x0, y0 inclusive; x1, y1 not).
    struct Region {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };
    Region DirtyRegion() const { return _dirty; }
    /// Whether the next upload must send everything (new, resized or edited whole).
    bool WholeDirty() const { return _wholeDirty; }
    /// A renderer has sent the pixels; called by it.
    void MarkUploaded() {
        _dirty = {};
        _wholeDirty = false;
    }
    int Width() const { return _target ? _targetWidth : _image.Width(); }
    int Height() const { return _target ? _targetHeight : _image.Height(); }
    bool Smooth() const { return _smooth; }
    bool IsRenderTarget() const { return _target; }
    uint64_t Version() const { return _version; }

    bool repeat = false;   // wraps beyond 0..1 (world textures) instead of stretching the edge
    bool mipmaps = false;  // filters smaller versions when drawn far away

    /// Renderer-owned slot; 0 until a renderer uploads the texture.
    uint32_t gpuName = 0;
    uint64_t uploadedVersion = 0;
    const void* gpuOwner = nullptr;  // the renderer that made gpuName

    /// The GPU copy of a texture that went, for the renderer that made it.
    struct Released {
        const void* owner;
        uint32_t name;
    };
    /// Renderers register a list here; a texture with a GPU copy adds it to each as it goes.
    static void AddReleaseSink(std::vector<Released>* sink);
    static void RemoveReleaseSink(std::vector<Released>* sink);

private:
    Image _image;
    bool _smooth;
    bool _target = false;
    int _targetWidth = 0, _targetHeight = 0;
    uint64_t _version = 1;
    Region _dirty;
    bool _wholeDirty = true;
};

inline std::shared_ptr<Texture> Texture::RenderTarget(int width, int height) {
    auto texture = std::make_shared<Texture>(Image(), true);
    texture->_target = true;
    texture->_targetWidth = width < 1 ? 1 : width;
    texture->_targetHeight = height < 1 ? 1 : height;
    return texture;
}

}  // namespace engine::render
