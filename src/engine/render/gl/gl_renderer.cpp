// A frame of the GL renderer from its beginning to its end, and what went between frames.
#include "engine/render/gl/gl_renderer.h"

#include <fmt/format.h>

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::render {

using namespace gl;

GlRenderer::GlRenderer(bool holdTexturePixels, bool windowKeepsPictures)
    : _holdTexturePixels(holdTexturePixels), _windowKeepsPictures(windowKeepsPictures) {
    _world = Link(kWorldVertex, kWorldFragment);
    _sky = Link(kSkyVertex, kSkyFragment);
    _mesh = Link(kMeshVertex, MeshFragmentSource(false).c_str());
    _texturedMesh = Link(kMeshVertex, MeshFragmentSource(true).c_str());
    _mask = Link(kMeshVertex, kMaskFragment);
    _outlineRows = Link(kFullScreenVertex, kOutlineRowsFragment);
    _outline = Link(kFullScreenVertex, kOutlineFragment);
    glGenBuffers(1, &_instances);
    // Meshes and textures go from inside frames (a closed screen, a finished effect): their
    // lists have the room of a busy frame ahead, so that letting one go allocates nothing.
    _releasedMeshes.reserve(kReleasedRoom);
    _releasedTextures.reserve(kReleasedRoom);
    // A glyph's patch, which may come in any frame, fits the scratch kept.
    _premultiplied.reserve(kKeptBandBytes);
    Mesh::AddReleaseSink(&_releasedMeshes);
    Texture::AddReleaseSink(&_releasedTextures);
    MakeVertexArray(_uiArray, _uiVertices, &_uiIndices);
    SetUiAttributes();

    MakeVertexArray(_worldArray, _worldVertices, &_worldIndices);
    SetAttributes(sizeof(WorldVertex), {{0, 3, GL_FLOAT, offsetof(WorldVertex, x)},
                                        {1, 3, GL_FLOAT, offsetof(WorldVertex, nx)},
                                        {2, 4, GL_UNSIGNED_BYTE, offsetof(WorldVertex, color)}});

    MakeVertexArray(_skyArray, _skyVertices, nullptr);
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    SetAttributes(0, {{0, 2, GL_FLOAT, 0}});
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    FreeReleasedTextures();
    GiveTexturesBack();
    Delete(_pictureBuffers);
    Delete(_screenBuffers);
    Mesh::RemoveReleaseSink(&_releasedMeshes);
    Texture::RemoveReleaseSink(&_releasedTextures);
    for (auto& [id, buffers] : _meshes) DeleteMesh(buffers);
    for (auto& [name, target] : _targets) DeleteTargetBuffers(target);
    glDeleteBuffers(1, &_instances);
    glDeleteProgram(_mesh);
    glDeleteProgram(_texturedMesh);
    DeleteOutlineBuffers();
    for (GLuint program : {_mask, _outlineRows, _outline}) glDeleteProgram(program);
    for (const auto& [name, texture] : _textures) glDeleteTextures(1, &name);
    if (_nothing) glDeleteTextures(1, &_nothing);
    if (_nothingTarget) glDeleteFramebuffers(1, &_nothingTarget);
    if (_nothingColor) glDeleteRenderbuffers(1, &_nothingColor);
    if (_nothingArray) {
        const GLuint nothingBuffers[] = {_nothingVertices, _nothingIndices};
        glDeleteBuffers(2, nothingBuffers);
        glDeleteVertexArrays(1, &_nothingArray);
    }
    const GLuint buffers[] = {_uiVertices, _uiIndices, _worldVertices, _worldIndices, _skyVertices};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {_uiArray, _worldArray, _skyArray};
    glDeleteVertexArrays(3, arrays);
    for (const UiProgram& program : _ui)
        if (program.name) glDeleteProgram(program.name);
    glDeleteProgram(_world);
    glDeleteProgram(_sky);
}

void GlRenderer::Delete(FrameBuffers& buffers) {
    if (buffers.framebuffer) glDeleteFramebuffers(1, &buffers.framebuffer);
    if (buffers.color) glDeleteRenderbuffers(1, &buffers.color);
    if (buffers.depth) glDeleteRenderbuffers(1, &buffers.depth);
    buffers = {};
}

void GlRenderer::Bind(FrameBuffers& buffers, int width, int height) {
    if (buffers.size != glm::ivec2(width, height)) {
        Delete(buffers);
        glGenFramebuffers(1, &buffers.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, buffers.framebuffer);
        glGenRenderbuffers(1, &buffers.color);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  buffers.color);
        glGenRenderbuffers(1, &buffers.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  buffers.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Delete(buffers);
            throw std::runtime_error(
                fmt::format("cannot make a {}x{} render texture", width, height));
        }
        buffers.size = {width, height};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, buffers.framebuffer);
    _boundFramebuffer = buffers.framebuffer;
}

void GlRenderer::BeginTextureFrame(int width, int height, Color clear) {
    Bind(_pictureBuffers, width, height);
    _timesStages = false;
    Begin(width, height, clear);
}

void GlRenderer::BeginTargetFrame(Texture& target, Color clear) {
    RenderTarget& buffers = EnsureTarget(target);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers.framebuffer);
    _boundFramebuffer = buffers.framebuffer;
    if (!buffers.depth) MakeTargetDepth(target, buffers);
    buffers.drawn = true;
    _timesStages = false;
    Begin(target.Width(), target.Height(), clear);
    // Drawn upside down, so that the texture's first row is the picture's top, as for every
    // texture the canvas samples.
    _flipY = true;
}

void GlRenderer::BeginFrame(int width, int height, Color clear) {
    LetUndrawnTargetsDepthGo();
    BindScreen(width, height);
    _screenKept = false;
    _timesStages = DrawTiming::On();
    Begin(width, height, clear);
}

bool GlRenderer::BeginPartialFrame(int width, int height, Color clear, const ClipRect& area) {
    if (!_screenKept || _screenSize != glm::ivec2(width, height)) return false;
    LetUndrawnTargetsDepthGo();
    BindScreen(width, height);
    _screenKept = false;
    _timesStages = DrawTiming::On();
    Begin(width, height, clear, &area);
    return true;
}

void GlRenderer::EndFrame() {
    // The outline pass's buffers are as large as the frame: a screen frame with no outline
    // drawn since the last one lets them go, and the next outline makes them again.
    if (!_outlinesDrawn) DeleteOutlineBuffers();
    _outlinesDrawn = false;
    const GLuint screen = _windowKeepsPictures ? 0 : _screenBuffers.framebuffer;
    if (_boundFramebuffer != screen || _screenSize != glm::ivec2(_width, _height)) return;
    const StageTimer timer = Timed(DrawTiming::Stage::Show);
    glDisable(GL_SCISSOR_TEST);
    if (!_windowKeepsPictures) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _boundFramebuffer = 0;
    }
    _screenKept = true;
}

void GlRenderer::BindScreen(int width, int height) {
    if (_windowKeepsPictures) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _boundFramebuffer = 0;
    } else {
        Bind(_screenBuffers, width, height);
    }
    _screenSize = {width, height};
}

void GlRenderer::Begin(int width, int height, Color clear, const ClipRect* area) {
    _stats = {};
    _flipY = false;
    FreeReleasedObjects();
    _stats.gpuMeshes = static_cast<int>(_meshes.size());
    _stats.gpuTextures = static_cast<int>(_textures.size());
    _stats.gpuPrograms = LinkedPrograms();
    _stats.outlineBufferPixels =
        static_cast<int64_t>(_outlineBuffers.width) * _outlineBuffers.height;
    for (const auto& [name, target] : _targets) {
        if (target.depth)
            _stats.targetDepthPixels += static_cast<int64_t>(target.width) * target.height;
    }
    _width = width;
    _height = height;
    glViewport(0, 0, width, height);
    if (area) {
        const int x0 = std::clamp(static_cast<int>(std::floor(area->x0)), 0, width);
        const int x1 = std::clamp(static_cast<int>(std::ceil(area->x1)), x0, width);
        const int y0 = std::clamp(static_cast<int>(std::floor(area->y0)), 0, height);
        const int y1 = std::clamp(static_cast<int>(std::ceil(area->y1)), y0, height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, height - y1, x1 - x0, y1 - y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);
    const StageTimer timer = Timed(DrawTiming::Stage::Clear);
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

Image GlRenderer::ReadPixels() {
    Image image(_width, _height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.Bytes().data());
    image.FlipRows();
    for (size_t i = 3; i < image.Bytes().size(); i += 4) image.Bytes()[i] = 255;
    return image;
}

StageTimer GlRenderer::Timed(DrawTiming::Stage stage) {
    return StageTimer(stage, _timesStages ? this : nullptr);
}

void GlRenderer::FreeReleasedObjects() {
    FreeReleasedMeshes();
    // A driver that keeps textures in the process's heap frees their storage once the
    // frames that sampled them are done: the heap gives it back a call after they went.
    if (_returnFreeMemory) {
        _returnFreeMemory = false;
        ::malloc_trim(0);
        _stats.returnedFreeMemory = true;
    }
    const int64_t freedBefore = _stats.freedTexturePixels;
    FreeReleasedTextures();
    const int64_t freed = _stats.freedTexturePixels - freedBefore;
    _returnFreeMemory = freed >= kReturnedMemoryPixels;
    // The draws that follow, if any, may not sample other textures in every slot. A draw of
    // nothing through a program it has not used yet is also made once, here, so that the
    // driver builds its code for it now rather than in the frame a texture goes.
    if (freed > 0 || NothingSlots() != _nothingDrawnSlots) DrawNothing();
}

std::unique_ptr<Renderer> MakeGlRenderer(bool holdTexturePixels, bool windowKeepsPictures) {
    return std::make_unique<GlRenderer>(holdTexturePixels, windowKeepsPictures);
}

}  // namespace engine::render
