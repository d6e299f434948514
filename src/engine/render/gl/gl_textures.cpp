// Textures on the GPU: their uploads, premultiplied, their read-back and their release.
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/log.h"

namespace engine::render {

using namespace gl;

namespace {

// The rows of `image` from the top down to its last one that holds a pixel not fully clear: an
// atlas page fills from the top, and its rows below are still blank.
int RowsInUse(const Image& image) {
    // A row counts as blank when every byte of it is zero, so a pixel with colour under zero alpha
    // still keeps its row. With pixels in row 40 and none below, the walk up from the bottom
    // returns 41: a count of rows, not an index. A blank image gives 0, and SendPremultiplied then
    // sends nothing.
    const std::vector<uint8_t> blank(static_cast<size_t>(image.Width()) * 4);
    for (int row = image.Height(); row > 0; --row) {
        if (std::memcmp(image.Row(row - 1), blank.data(), blank.size()) != 0) return row;
    }
    return 0;
}

}  // namespace

Image GlRenderer::ReadTexture(const Texture& texture) {
    if (!texture.IsRenderTarget() && texture.HasPixels()) return texture.GetImage();
    if (!texture.IsRenderTarget()) {
        // A GPU name has meaning only for the renderer that made it, so the caller gets an image
        // of the right size with nothing read into it.
        if (texture.gpuOwner != this) return Image(texture.Width(), texture.Height());
        return ReadHeldPixels(texture);
    }
    // The name alone could match a target here while belonging to another renderer, hence the
    // owner check before the entry is used.
    const auto found = _targets.find(texture.gpuName);
    Image image(texture.Width(), texture.Height());
    if (texture.gpuOwner != this || found == _targets.end()) return image;
    glBindFramebuffer(GL_FRAMEBUFFER, found->second.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (found->second.packedFloat) {
        ReadPackedFloat(image);
        glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
        return image;
    }
    // The rows need no flip, unlike those of ReadPixels: BeginTargetFrame draws targets upside
    // down, so the first row read is the picture's top.
    glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                 image.Bytes().data());
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    // Drawn premultiplied; an Image holds straight alpha.
    auto bytes = image.Bytes();
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const unsigned alpha = bytes[i + 3];
        // Zero alpha would divide by zero, and full alpha changes nothing. Otherwise 64 at alpha
        // 128 becomes 64 * 255 / 128 = 127; the cap holds colours that blending left above their
        // alpha.
        if (alpha == 0 || alpha == 255) continue;
        for (size_t c = 0; c < 3; ++c)
            bytes[i + c] = static_cast<uint8_t>(std::min(255u, bytes[i + c] * 255u / alpha));
    }
    return image;
}

void GlRenderer::Bind(Texture* texture) {
    if (!texture) return;
    // Ownership is settled before the name and version are looked at, since both describe the copy
    // of whichever renderer owns the texture.
    if (texture->gpuOwner != this) TakeOver(*texture);
    if (texture->gpuName == 0) {
        glGenTextures(1, &texture->gpuName);
        // This entry is how GiveTexturesBack and the destructor find the texture later; it stays
        // until FreeReleasedTextures erases it.
        _textures[texture->gpuName] = texture;
    }
    if (texture->IsRenderTarget()) {
        // A target's colour comes from drawing, so the version check below does not apply to it.
        // The texture is bound after this call, whatever the call itself left bound.
        EnsureTarget(*texture);
        glBindTexture(GL_TEXTURE_2D, texture->gpuName);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture->gpuName);
    if (texture->uploadedVersion == texture->Version()) return;
    Upload(*texture);
}

void GlRenderer::TakeOver(Texture& texture) {
    if (!texture.HasPixels() && !texture.IsRenderTarget()) {
        // Only patches written since are here to send: the rest shows blank.
        Log::Error("a texture whose pixels another renderer holds is drawn here", "Renderer");
    }
    texture.ReleaseGpuCopy();
    texture.gpuOwner = this;
}

// Works on the texture Bind has just bound. Without pixels in memory only patches can be sent;
// with them, a region is enough when storage exists already and the change is known to be partial.
// Mipmapped textures go whole, because a region would change the largest level and leave the
// smaller ones stale.
void GlRenderer::Upload(Texture& texture) {
    if (!texture.HasPixels()) {
        SendPatches(texture);
        return;
    }
    const Texture::Region dirty = texture.DirtyRegion();
    if (texture.uploadedVersion != 0 && !texture.WholeDirty() && !dirty.Empty() &&
        !texture.mipmaps) {
        UploadRegion(texture, dirty);
    } else {
        UploadWhole(texture);
    }
    // Comes last, as both uploads above read the texture's image. Changes made while the pixels
    // are held arrive as patches, through SendPatches.
    if (_holdTexturePixels) texture.GivePixelsToGpu();
}

void GlRenderer::SendPremultiplied(const Image& source, int x0, int y0, int width, int height,
                                   int x, int y) {
    // An area cut away entirely ends here, which also keeps a zero rowBytes out of the division
    // below.
    if (width <= 0 || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // A row of 2048 pixels takes 8192 bytes, so a band holds 524288 / 8192 = 64 rows. A row longer
    // than the band still goes, one at a time.
    const int bandRows = static_cast<int>(std::max<size_t>(1, kUploadBandBytes / rowBytes));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int band = 0; band < height; band += bandRows) {
        const int rows = std::min(bandRows, height - band);
        _premultiplied.resize(rowBytes * static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            const uint8_t* in = source.Row(y0 + band + row) + static_cast<size_t>(x0) * 4;
            uint8_t* out = _premultiplied.data() + static_cast<size_t>(row) * rowBytes;
            for (size_t i = 0; i < rowBytes; i += 4) {
                const unsigned alpha = in[i + 3];
                // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
                for (size_t c = 0; c < 3; ++c)
                    out[i + c] = static_cast<uint8_t>((in[i + c] * alpha + 127) / 255);
                out[i + 3] = static_cast<uint8_t>(alpha);
            }
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + band, width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        _premultiplied.data());
    }
    // The band of a whole page is let go, for the room that is kept.
    if (_premultiplied.capacity() > kKeptBandBytes) {
        // Shrinking the vector would keep its capacity; the swap hands the large block to a local
        // that frees it on leaving.
        std::vector<uint8_t> kept;
        kept.reserve(kKeptBandBytes);
        _premultiplied.swap(kept);
    }
}

void GlRenderer::UploadWhole(Texture& texture) {
    const Image& source = texture.GetImage();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.Width(), source.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    const bool usedRowsOnly = texture.streamed && !texture.mipmaps;
    // Must precede the sending: the rows below the last one in use are never written otherwise.
    if (usedRowsOnly) ClearBoundTexture(texture);
    const int rows = usedRowsOnly ? RowsInUse(source) : source.Height();
    SendPremultiplied(source, 0, 0, source.Width(), rows, 0, 0);
    const GLint filter = texture.Smooth() ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (texture.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter is chosen only when the levels were generated. The filter has to be set even
    // without them, as GL's default expects mipmaps and the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    texture.mipmaps && texture.Smooth() ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    texture.uploadedVersion = texture.Version();
    texture.MarkUploaded();
    ++_stats.textureUploads;
    _stats.uploadedPixels += static_cast<int64_t>(source.Width()) * rows;
}

void GlRenderer::ClearBoundTexture(const Texture& texture) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gpuName, 0);
    // Scissor, colour mask and clear colour all affect glClear, and a partial frame has its
    // scissor on, so they are saved, neutralised and put back for the draw in progress.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLfloat color[4] = {0, 0, 0, 0};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(color[0], color[1], color[2], color[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    glDeleteFramebuffers(1, &framebuffer);
}

void GlRenderer::UploadRegion(Texture& texture, const Texture::Region& dirty) {
    const Image& source = texture.GetImage();
    const int x0 = std::max(0, dirty.x0), y0 = std::max(0, dirty.y0);
    const int x1 = std::min(source.Width(), dirty.x1), y1 = std::min(source.Height(), dirty.y1);
    const int width = x1 - x0, height = y1 - y0;
    SendPremultiplied(source, x0, y0, width, height, x0, y0);
    texture.uploadedVersion = texture.Version();
    texture.MarkUploaded();
    ++_stats.textureUploads;
    _stats.uploadedPixels += static_cast<int64_t>(width) * height;
}

void GlRenderer::SendPatches(Texture& texture) {
    // Version 0 means this renderer has given the texture no storage yet.
    if (texture.uploadedVersion == 0) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        const GLint filter = texture.Smooth() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    int64_t pixels = 0;
    for (const Texture::Patch& patch : texture.PendingPatches()) {
        const Image& picture = patch.pixels;
        // Cut to the texture, as a region upload is.
        const int x0 = std::max(0, -patch.x), y0 = std::max(0, -patch.y);
        // A patch 10 wide at x = -3 skips 3 columns and sends 7 to x = 0; at x = 250 of a 256 wide
        // texture it sends 6.
        const int width = std::min(picture.Width(), texture.Width() - patch.x) - x0;
        const int height = std::min(picture.Height(), texture.Height() - patch.y) - y0;
        SendPremultiplied(picture, x0, y0, width, height, patch.x + x0, patch.y + y0);
        // Clamped separately, since a patch outside on both axes would otherwise count as a
        // positive product of two negatives.
        pixels += static_cast<int64_t>(std::max(0, width)) * std::max(0, height);
    }
    texture.uploadedVersion = texture.Version();
    texture.MarkUploaded();
    ++_stats.textureUploads;
    _stats.uploadedPixels += pixels;
}

Image GlRenderer::ReadHeldPixels(const Texture& texture) {
    Image image(texture.Width(), texture.Height());
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gpuName, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.Bytes().data());
    } else {
        Log::Error("cannot read a texture back from the GPU", "Renderer");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    auto bytes = image.Bytes();
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const unsigned alpha = bytes[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        // Adding half the alpha rounds to nearest. A 200 stored as 100 at alpha 128 reads back as
        // (25500 + 64) / 128 = 199, which premultiplies to 100 again.
        for (size_t c = 0; c < 3; ++c)
            bytes[i + c] =
                static_cast<uint8_t>(std::min(255u, (bytes[i + c] * 255u + alpha / 2) / alpha));
    }
    return image;
}

// The destructor calls this after FreeReleasedTextures, which drops the entries of textures that
// went, and before the GPU names are deleted, since the pixels are read through them.
void GlRenderer::GiveTexturesBack() {
    for (auto& [name, texture] : _textures) {
        // An entry can outlive the link: a texture taken over by another renderer no longer names
        // this copy and must be left alone.
        if (texture->gpuOwner != this || texture->gpuName != name) continue;
        if (!texture->HasPixels()) texture->TakePixelsBack(ReadHeldPixels(*texture));
        texture->gpuName = 0;
        texture->gpuOwner = nullptr;
        texture->uploadedVersion = 0;
    }
}

void GlRenderer::FreeReleasedTextures() {
    for (const Texture::Released& released : _releasedTextures) {
        // Each renderer's sink may hear of textures another one owns; deleting by such a name
        // could hit an unrelated texture here.
        if (released.owner != this) continue;
        GLuint name = released.name;
        if (const auto target = _targets.find(name); target != _targets.end()) {
            DeleteTargetBuffers(target->second);
            _targets.erase(target);
        }
        _textures.erase(name);
        glDeleteTextures(1, &name);
        // FreeReleasedObjects compares this sum before and after, to decide on DrawNothing and on
        // returning heap memory in a later call.
        _stats.freedTexturePixels += released.pixels;
    }
    // Clearing keeps the capacity reserved in the constructor, so later releases still need no
    // allocation.
    _releasedTextures.clear();
}

}  // namespace engine::render
