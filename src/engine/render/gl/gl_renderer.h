#pragma once

// The renderer of OpenGL ES 3.0, made by `MakeGlRenderer`. Its passes live in sources of their
// own beside this one: the frames and what went (gl_renderer.cpp), the world (gl_world_pass.cpp),
// the outlines (gl_outline_pass.cpp), the canvases (gl_ui_pass.cpp), the textures
// (gl_textures.cpp) and the render targets (gl_render_targets.cpp). Every call needs the GL
// context that was current when it was made, on the thread that made it.

#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/draw_timing.h"
#include "engine/render/gl/gl_programs.h"
#include "engine/render/mesh.h"
#include "engine/render/outline_pass.h"
#include "engine/render/renderer.h"

namespace engine::render {

/// Draws the world, its outlines and the canvases through OpenGL ES 3.0, and keeps the GPU
/// copies of meshes, textures and render targets until they go.
class GlRenderer final : public Renderer, public OutlineRenderer {
public:
    GlRenderer(bool holdTexturePixels, bool windowKeepsPictures);
    ~GlRenderer() override;

    void BeginTextureFrame(int width, int height, Color clear) override;
    void BeginTargetFrame(Texture& target, Color clear) override;
    // Unless the window's buffer keeps its picture, the screen's frames are drawn into buffers
    // of the renderer's own and copied to the window's as they end: after a swap the window's
    // buffer may hold no picture to draw over, these keep theirs.
    void BeginFrame(int width, int height, Color clear) override;
    bool BeginPartialFrame(int width, int height, Color clear, const ClipRect& area) override;
    void EndFrame() override;

    void DrawWorld(const WorldFrame& frame) override;
    void DrawOutlines(const WorldFrame& frame,
                      std::span<const OutlineDraw* const> outlines) override;
    void DrawUi(const DrawList& list) override;

    Image ReadPixels() override;
    Image ReadTexture(const Texture& texture) override;

    void Finish() override { glFinish(); }
    void FreeReleased() override { FreeReleasedObjects(); }
    bool Draws() const override { return true; }

private:
    // A framebuffer of colour and depth renderbuffers, made for a size and again for another.
    struct FrameBuffers {
        GLuint framebuffer = 0, color = 0, depth = 0;
        glm::ivec2 size{0, 0};
    };

    struct GpuMesh {
        GLuint array = 0, vertices = 0, indices = 0;
        uint64_t version = 0;
        GLsizei indexCount = 0;
    };

    struct RenderTarget {
        GLuint framebuffer = 0, depth = 0;
        // Where `depth` is attached: a depth buffer with a stencil holds both.
        GLenum depthAttachment = GL_DEPTH_ATTACHMENT;
        int width = 0, height = 0;
        // The colour is in packed floats: asked for, and drawable by this GL.
        bool packedFloat = false;
        bool drawn = false;  // since the last screen frame began
    };

    // The mask, its depth and the rows' distances, at the size of the frame being drawn.
    struct OutlineBuffers {
        GLuint mask = 0, depth = 0, maskFramebuffer = 0;
        GLuint rows = 0, rowsFramebuffer = 0;
        int width = 0, height = 0;
    };

    // The UI's programs by the number of pages a batch samples, from one; each is linked when
    // a batch first samples that many, since most screens draw from one or two.
    struct UiProgram {
        GLuint name = 0;
        GLint target = -1;
    };

    // ---- Frames (gl_renderer.cpp)
    static void Delete(FrameBuffers& buffers);
    // Binds `buffers`, made at width x height first when they are of another size.
    void Bind(FrameBuffers& buffers, int width, int height);
    void BindScreen(int width, int height);
    // With `area`, only that part of the target (pixels, y down) is cleared, and drawn until the
    // next frame begins.
    void Begin(int width, int height, Color clear, const ClipRect* area = nullptr);
    // A stage timed when the screen's frame is, waiting for the drawing before and in it.
    StageTimer Timed(DrawTiming::Stage stage);
    // The meshes and textures that went; a call after large textures went, the heap's free
    // memory too.
    void FreeReleasedObjects();

    // ---- The world (gl_world_pass.cpp)
    // The frame's view as drawn into the bound target: a picture drawn upside down flips it.
    glm::mat4 DrawnViewProjection(const WorldFrame& frame) const;
    void DrawSky(const WorldFrame& frame);
    // Blob shadows, particles and trails in one call; timed, in one call each.
    void DrawTransparent(const WorldFrame& frame);
    void SendTriangles(const WorldTriangles& triangles);
    void DrawTriangles(const WorldTriangles& triangles);
    void SetWorldUniforms(GLuint program, const WorldFrame& frame, const glm::mat4& viewProjection);
    void UseWorldProgram(const WorldFrame& frame, const glm::mat4& viewProjection);
    void UseMeshProgram(const WorldFrame& frame, const glm::mat4& viewProjection);
    void DrawMesh(const MeshDraw& draw);
    // The instances of a draw with the program in use, which reads the mesh's vertices and an
    // instance's model matrix, colour and greyscale.
    void DrawInstances(const MeshDraw& draw);
    // The buffers of a mesh, made on its first draw and filled again after it changed.
    const GpuMesh& Buffers(const Mesh& mesh);
    static void DeleteMesh(GpuMesh& buffers);
    void FreeReleasedMeshes();

    // ---- Outlines (gl_outline_pass.cpp)
    // One outline: its shapes' visible pixels into the mask (over the depth already there),
    // the mask's rows into distances, then the outline over the bound target.
    void DrawOutline(const OutlineDraw& outline);
    void DrawFullScreen();
    static GLuint MakeOutlineTexture(int width, int height);
    void EnsureOutlineBuffers();
    void DeleteOutlineBuffers();

    // ---- Canvases (gl_ui_pass.cpp)
    int LinkedPrograms() const;
    const UiProgram& UiProgramFor(int count);
    // The slots a draw may have sampled from, as the driver keeps each apart: those of the UI's
    // program of the most pages linked so far, since none samples more.
    int NothingSlots() const;
    // The driver holds the textures the last draws sampled, deleted or not, until a draw samples
    // others in the same slots: one triangle of no area, sampling a pixel of the renderer's own
    // in every slot, which draws no pixel, lets the deleted ones go. It draws into a pixel of its
    // own, with no blending, depth, scissor or culling, whatever the frame had set: the same
    // draw each time, which the driver compiles once.
    void DrawNothing();

    // ---- Textures (gl_textures.cpp)
    void Bind(Texture* texture);
    // A texture first drawn here whose GPU copy another renderer made: that copy is let go.
    void TakeOver(Texture& texture);
    void Upload(Texture& texture);
    // Sends the pixels of a rectangle of `source` to (x, y) of the bound texture, premultiplied
    // so that filtering at transparent edges never darkens, a band of rows at a time.
    void SendPremultiplied(const Image& source, int x0, int y0, int width, int height, int x,
                           int y);
    // Sends the whole texture. A streamed one (an atlas page, mostly blank when it opens) has its
    // storage cleared on the GPU and only its rows down to the last one in use sent, which leaves
    // the same pixels as sending it all.
    void UploadWhole(Texture& texture);
    // Clears the storage of the bound texture to transparent black, whatever the draw in
    // progress has set: new storage holds undefined pixels until written.
    void ClearBoundTexture(const Texture& texture);
    // Sends the changed rectangle alone: an atlas page that gained a glyph.
    void UploadRegion(Texture& texture, const Texture::Region& dirty);
    // A texture whose pixels this renderer holds: the patches written since its last upload. A
    // texture taken from another renderer that holds it gets storage first, blank.
    void SendPatches(Texture& texture);
    // The pixels of a texture held here, straight alpha. Rounded back from premultiplied, so
    // that sending them again gives the GPU the very same bytes.
    Image ReadHeldPixels(const Texture& texture);
    // As the renderer goes: the pixels it holds go back to their textures, and no texture keeps
    // a GPU name of this renderer, so that the next one sends each again.
    void GiveTexturesBack();
    // Textures that went: their GPU copies and, for render targets, their framebuffers.
    void FreeReleasedTextures();

    // ---- Render targets (gl_render_targets.cpp)
    // Every frame into a target clears its depth first: a target that was not drawn since the
    // last screen frame (a picture drawn once, a closed screen's view) keeps its colour for the
    // canvas and lets its depth buffer go, until it is drawn again.
    void LetUndrawnTargetsDepthGo();
    // A float target reads back only as floats; the picture is opaque, as the format has no
    // alpha, and brighter than white is white.
    static void ReadPackedFloat(Image& image);
    // The texture and framebuffer of a render target, made at its size on first use.
    RenderTarget& EnsureTarget(Texture& texture);
    // Gives the target's texture its storage and makes its framebuffer with the depth it asks
    // for; false when the GL cannot draw into that colour.
    static bool MakeTargetBuffers(Texture& texture, RenderTarget& target);
    // The target's depth buffer, with its stencil when it asked for one, attached to its
    // framebuffer, which is bound.
    static void MakeTargetDepth(const Texture& texture, RenderTarget& target);
    static void DeleteTargetBuffers(RenderTarget& target);

    // Pixels premultiplied at a time on upload: a whole atlas page goes in bands of this size.
    static constexpr size_t kUploadBandBytes = 512 * 1024;
    // The scratch kept between uploads, made with the renderer: a patch up to its size (a glyph
    // or picture up to 256 pixels square) is sent without allocating.
    static constexpr size_t kKeptBandBytes = 256 * 1024;

    UiProgram _ui[DrawBatch::kMaxTextures];
    GLuint _world = 0, _sky = 0, _mesh = 0, _texturedMesh = 0;
    GLuint _meshInUse = 0;  // of the two mesh programs, the one in use while meshes draw
    GLuint _mask = 0, _outlineRows = 0, _outline = 0;
    OutlineBuffers _outlineBuffers;
    bool _outlinesDrawn = false;  // since the last screen frame ended
    GLuint _instances = 0;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    static constexpr size_t kReleasedRoom = 64;
    std::vector<uint64_t> _releasedMeshes;
    std::vector<Texture::Released> _releasedTextures;
    std::unordered_map<GLuint, RenderTarget> _targets;
    std::vector<gl::GpuInstance> _instanceData;
    GLuint _boundFramebuffer = 0;
    bool _flipY = false;
    GLuint _uiArray = 0, _uiVertices = 0, _uiIndices = 0;
    GLuint _worldArray = 0, _worldVertices = 0, _worldIndices = 0;
    GLuint _skyArray = 0, _skyVertices = 0;
    GLuint _nothing = 0;  // the pixel that a draw of nothing samples
    // The pixel a draw of nothing draws into, its triangle, and the slots it last sampled.
    GLuint _nothingColor = 0, _nothingTarget = 0;
    GLuint _nothingArray = 0, _nothingVertices = 0, _nothingIndices = 0;
    int _nothingDrawnSlots = 0;
    // The textures this renderer made a GPU copy of, by their GPU name.
    std::unordered_map<GLuint, Texture*> _textures;
    // Textures of a megapixel or more (an atlas page, a large render target), let go in one
    // frame, are worth returning the heap's free memory for.
    static constexpr int64_t kReturnedMemoryPixels = int64_t(1) << 20;
    bool _returnFreeMemory = false;
    std::vector<uint8_t> _premultiplied;
    bool _holdTexturePixels;
    bool _windowKeepsPictures;
    int _width = 0, _height = 0;
    FrameBuffers _pictureBuffers;  // pictures for ReadPixels
    FrameBuffers _screenBuffers;   // the screen's frames, unless the window's buffer keeps them
    glm::ivec2 _screenSize{0, 0};  // of the last screen frame begun
    bool _screenKept = false;      // whether that frame ended, whole, where the next one draws
    bool _timesStages = false;     // the frame drawn is the screen's, and timing is on
};

}  // namespace engine::render
