// Render targets: a texture a camera draws into, with its framebuffer and depth.
#include "engine/render/gl/gl_renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/render_target_format.h"

namespace engine::render {

using namespace gl;

// Gives textures the framebuffer and depth buffer that let cameras draw into them, and frees depth
// that is no longer used. EnsureTarget answers the kept entry of _targets while its size matches
// the texture, and otherwise rebuilds it through MakeTargetBuffers and MakeTargetDepth.
// LetUndrawnTargetsDepthGo frees the depth of targets not marked drawn since its last call; their
// picture and framebuffer stay.
void GlRenderer::LetUndrawnTargetsDepthGo() {
    for (auto& [name, target] : _targets) {
        if (!target.drawn && target.depth && target.framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, target.depthAttachment, GL_RENDERBUFFER, 0);
            glDeleteRenderbuffers(1, &target.depth);
            target.depth = 0;
            // The bind above changed the GL state, and other methods restore whatever
            // _boundFramebuffer names, so the record must follow.
            _boundFramebuffer = target.framebuffer;
        }
        // Cleared for each target, so one keeps its depth only if it is marked drawn again before
        // the next call.
        target.drawn = false;
    }
}

// Reads the bound framebuffer as floats, then rounds to bytes: 0.5 becomes 128, and 1.7 is clamped
// to 1 and becomes 255. The format stores no alpha, so each fourth byte is 255. The image must
// have four bytes a pixel.
void GlRenderer::ReadPackedFloat(Image& image) {
    std::vector<float> floats(size_t(image.Width()) * size_t(image.Height()) * 4);
    glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_FLOAT, floats.data());
    auto bytes = image.Bytes();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const float value = (i % 4 == 3) ? 1.0f : std::clamp(floats[i], 0.0f, 1.0f);
        bytes[i] = static_cast<uint8_t>(value * 255.0f + 0.5f);
    }
}

GlRenderer::RenderTarget& GlRenderer::EnsureTarget(Texture& texture) {
    // Ownership is settled first, because gpuName below is used as a name of this renderer.
    if (texture.gpuOwner != this) TakeOver(texture);
    if (texture.gpuName != 0) {
        RenderTarget& made = _targets[texture.gpuName];
        if (made.width == texture.Width() && made.height == texture.Height()) return made;
    }
    if (texture.gpuName == 0) {
        glGenTextures(1, &texture.gpuName);
        _textures[texture.gpuName] = &texture;
    }
    RenderTarget& target = _targets[texture.gpuName];
    // The texture's name is kept and only its storage is specified anew.
    DeleteTargetBuffers(target);
    target.width = texture.Width();
    target.height = texture.Height();
    target.packedFloat = FormatOf(texture).color == TargetColor::PackedFloat;
    if (!MakeTargetBuffers(texture, target) && target.packedFloat) {
        // Static, so the warning comes once in the process, not once for each target.
        static bool told = false;
        if (!told) {
            told = true;
            Log::Warning("this GL cannot draw into packed floats; such targets use 8-bit RGBA",
                         "Renderer");
        }
        DeleteTargetBuffers(target);
        target.packedFloat = false;
        MakeTargetBuffers(texture, target);
    }
    // Checks the framebuffer MakeTargetBuffers left bound, which covers a plain 8-bit target and
    // the fallback, whose result is not looked at above.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error(
            fmt::format("cannot make a {}x{} render target", target.width, target.height));
    }
    // Transparent until a camera draws into it.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    // Marks the texture's current version as uploaded, since the GPU copy now holds the target's
    // own content.
    texture.uploadedVersion = texture.Version();
    return target;
}

bool GlRenderer::MakeTargetBuffers(Texture& texture, RenderTarget& target) {
    glBindTexture(GL_TEXTURE_2D, texture.gpuName);
    if (target.packedFloat) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R11F_G11F_B10F, target.width, target.height, 0, GL_RGB,
                     GL_UNSIGNED_INT_10F_11F_11F_REV, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width, target.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gpuName, 0);
    // Attached before the status is read, so the answer covers colour and depth together.
    MakeTargetDepth(texture, target);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The target's framebuffer must be bound already. The attachment point is remembered so that the
// depth can later be detached from the same place.
void GlRenderer::MakeTargetDepth(const Texture& texture, RenderTarget& target) {
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    GLenum storage = GL_DEPTH_COMPONENT24;
    target.depthAttachment = GL_DEPTH_ATTACHMENT;
    switch (FormatOf(texture).depth) {
        case TargetDepth::Bits16:
            storage = GL_DEPTH_COMPONENT16;
            break;
        case TargetDepth::Bits24:
            break;
        case TargetDepth::Bits24Stencil8:
            storage = GL_DEPTH24_STENCIL8;
            // The combined point attaches the one buffer as both depth and stencil.
            target.depthAttachment = GL_DEPTH_STENCIL_ATTACHMENT;
            break;
    }
    glRenderbufferStorage(GL_RENDERBUFFER, storage, target.width, target.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, target.depthAttachment, GL_RENDERBUFFER,
                              target.depth);
}

// The colour texture is left alone, as it belongs to the Texture. Zeroed names make a second call
// harmless.
void GlRenderer::DeleteTargetBuffers(RenderTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target.framebuffer = target.depth = 0;
}

}  // namespace engine::render
