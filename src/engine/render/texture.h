#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/image.h"

namespace engine::render {

/// A picture the renderer can sample. The CPU copy stays the truth: a renderer uploads it when
/// `Version()` has moved since its last upload, and the null renderer never does.
/// Main thread only.
class Texture {
public:
    explicit Texture(Image image, bool smooth = true) : _image(std::move(image)), _smooth(smooth) {}

    const Image& GetImage() const { return _image; }
    /// Grants write access and marks the texture for upload.
    Image& EditImage() {
        ++_version;
        return _image;
    }
    int Width() const { return _image.Width(); }
    int Height() const { return _image.Height(); }
    bool Smooth() const { return _smooth; }
    uint64_t Version() const { return _version; }

    /// Renderer-owned slot; 0 until a renderer uploads the texture.
    uint32_t gpuName = 0;
    uint64_t uploadedVersion = 0;
    const void* gpuOwner = nullptr;  // the renderer that made gpuName

private:
    Image _image;
    bool _smooth;
    uint64_t _version = 1;
};

}  // namespace engine::render
