#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/image.h"

namespace engine::render {

/// A picture the renderer can sample. The CPU copy stays the truth: a renderer uploads it when
/// `Version()` has moved since its last upload, and the null renderer never does. A `streamed`
/// texture (an atlas page) is the exception: a renderer made to hold pixels keeps its pixels on
/// the GPU alone once sent, later writes wait as patches until it sends them, and the pixels come
/// back to the CPU when that renderer goes (`MakeGlRenderer`).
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
    /// Lets go of the free targets that nobody took again for `kIdleTemporarySeconds` before
    /// `now`: a view closed for a while (a race's champ) gives back its GPU memory. The frame
    /// presenter calls it every frame.
    static void LetIdleTemporariesGo(std::chrono::steady_clock::time_point now);
    static constexpr double kIdleTemporarySeconds = 3;
    /// Free targets in the pool, for tests.
    static size_t TemporaryPoolSize();

    /// The CPU copy; empty while a renderer holds the pixels of a streamed texture.
    const Image& GetImage() const { return _image; }
    /// Whether the CPU copy is here: always, but for a streamed texture a renderer holds.
    bool HasPixels() const { return !_pixelsOnGpu; }
    /// Grants write access and marks the whole texture for upload. Throws std::logic_error while
    /// a renderer holds the pixels.
    Image& EditImage() {
        RequirePixels();
        ++_version;
        _dirty = {0, 0, _image.Width(), _image.Height()};
        _wholeDirty = true;
        return _image;
    }
    /// Grants write access to change the pixels of one rectangle, which alone is uploaded again
    /// (the atlas adds a glyph without sending its whole page). Throws std::logic_error while a
    /// renderer holds the pixels: `Write` serves both cases.
    Image& EditRegion(int x, int y, int width, int height) {
        RequirePixels();
        MarkDirty(x, y, width, height);
        return _image;
    }
    /// Puts `patch` with its top-left corner at (x, y): into the CPU copy, or, while a renderer
    /// holds the pixels, into the list of patches it sends at its next upload.
    void Write(int x, int y, Image patch);
    /// A width x height picture to fill whole and hand to `Write`, made in the room of a patch
    /// sent before when one is large enough: patches written frame after frame (the atlas's new
    /// glyphs) allocate nothing once warm.
    Image SparePicture(int width, int height);

    /// A rectangle of pixels waiting to be sent to the renderer that holds the pixels.
    struct Patch {
        int x = 0, y = 0;
        Image pixels;
    };
    const std::vector<Patch>& PendingPatches() const { return _patches; }
    /// Drops the patches not sent yet: the atlas, emptying a page, forgets what was on it.
    void DropPendingPatches() { KeepSpares(); }
    /// Called by a renderer that holds pixels once it has sent them all: the CPU copy goes.
    void GivePixelsToGpu();
    /// Called by that renderer as it goes, with the pixels read back: the CPU copy returns, the
    /// waiting patches are put on it, and the next renderer sends it whole.
    void TakePixelsBack(Image pixels);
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
        KeepSpares();
    }
    int Width() const { return _target || _pixelsOnGpu ? _width : _image.Width(); }
    int Height() const { return _target || _pixelsOnGpu ? _height : _image.Height(); }
    bool Smooth() const { return _smooth; }
    bool IsRenderTarget() const { return _target; }
    uint64_t Version() const { return _version; }

    bool repeat = false;    // wraps beyond 0..1 (world textures) instead of stretching the edge
    bool mipmaps = false;   // filters smaller versions when drawn far away
    bool streamed = false;  // its pixels may live on the GPU alone (atlas pages)

    /// Renderer-owned slot; 0 until a renderer uploads the texture.
    uint32_t gpuName = 0;
    uint64_t uploadedVersion = 0;
    const void* gpuOwner = nullptr;  // the renderer that made gpuName

    /// The GPU copy of a texture that went, or that another renderer took over, for the
    /// renderer that made it.
    struct Released {
        const void* owner;
        uint32_t name;
        int64_t pixels;  // width times height
    };
    /// Tells the renderer that made the GPU copy that it may free it, and forgets it here: the
    /// next renderer to draw the texture makes its own.
    void ReleaseGpuCopy();
    /// Renderers register a list here; a texture with a GPU copy adds it to each as it goes.
    static void AddReleaseSink(std::vector<Released>* sink);
    static void RemoveReleaseSink(std::vector<Released>* sink);

private:
    void RequirePixels() const;
    void MarkDirty(int x, int y, int width, int height);
    /// Empties the list of patches, keeping their pictures' room for `SparePicture`.
    void KeepSpares();

    Image _image;
    int _width = 0, _height = 0;
    bool _smooth;
    bool _target = false;
    bool _pixelsOnGpu = false;
    uint64_t _version = 1;
    Region _dirty;
    bool _wholeDirty = true;
    std::vector<Patch> _patches;
    std::vector<Image> _spares;  // the pictures of patches sent, at most kMostSpares
};

inline std::shared_ptr<Texture> Texture::RenderTarget(int width, int height) {
    auto texture = std::make_shared<Texture>(Image(), true);
    texture->_target = true;
    texture->_width = width < 1 ? 1 : width;
    texture->_height = height < 1 ? 1 : height;
    return texture;
}

}  // namespace engine::render
