#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <malloc.h>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/draw_timing.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/outline_pass.h"
#include "engine/render/render_target_format.h"
#include "engine/render/renderer.h"

namespace engine::render {
namespace {

constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 clip;
layout(location = 4) in float slot;
layout(location = 5) in float grey;
uniform vec2 target;
out float vGrey;
out vec2 vUv;
out vec4 vColor;
out vec2 vPixel;
flat out vec4 vClip;
flat out int vSlot;
void main() {
    vUv = uv;
    vSlot = int(slot + 0.5);
    vGrey = grey;
    vColor = vec4(color.rgb * color.a, color.a);
    vPixel = position;
    vClip = clip;
    gl_Position = vec4(position.x / target.x * 2.0 - 1.0, 1.0 - position.y / target.y * 2.0, 0.0, 1.0);
}
)";

// The UI's fragment shader for a batch of `textures` atlas pages. A software renderer runs
// every branch of the page choice for each pixel, sampling each page, so a batch of one page
// (the usual frame) gets a program that samples that page alone.
std::string UiFragmentSource(int textures) {
    std::string samplers, choice;
    for (int i = 0; i < textures; ++i) {
        samplers += fmt::format("uniform sampler2D atlas{};\n", i);
        choice += i + 1 < textures
                      ? fmt::format("    if (vSlot == {0}) return texture(atlas{0}, vUv);\n", i)
                      : fmt::format("    return texture(atlas{}, vUv);\n", i);
    }
    return R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vGrey;
in highp vec2 vPixel;
flat in highp vec4 vClip;
flat in int vSlot;
)" + samplers +
           R"(out vec4 outColor;
vec4 Sample() {
)" + choice +
           R"(}
void main() {
    if (vPixel.x < vClip.x || vPixel.y < vClip.y || vPixel.x >= vClip.z || vPixel.y >= vClip.w) discard;
    vec4 picture = Sample() * vColor;
    float luma = dot(picture.rgb, vec3(0.299, 0.587, 0.114));
    // A vertex's grey from 0 to 1 greys the picture; below 0 it whitens the picture's own
    // coverage by its size instead (a shine passing over it). Premultiplied: white is alpha.
    vec3 shown = mix(picture.rgb, vec3(luma), max(vGrey, 0.0));
    outColor = vec4(mix(shown, vec3(picture.a), max(-vGrey, 0.0)), picture.a);
}
)";
}

constexpr const char* kWorldVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vWorld = position;
    vNormal = normal;
    vColor = color;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

constexpr const char* kWorldFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 cameraPosition;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 hazeColor;
uniform vec2 haze;
uniform float lit;
out vec4 outColor;
void main() {
    vec3 base = vColor.rgb;
    if (lit > 0.5) {
        float facing = max(dot(normalize(vNormal), -lightDirection), 0.0);
        base *= ambient + lightColor * facing;
    }
    float distance = length(vWorld - cameraPosition);
    float amount = smoothstep(haze.x, haze.y, distance);
    vec3 color = mix(base, hazeColor, amount);
    outColor = vec4(color * vColor.a, vColor.a);
}
)";

constexpr const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
uniform vec3 top;
uniform vec3 bottom;
uniform float flipY;
out vec3 vColor;
void main() {
    vColor = mix(bottom, top, position.y * 0.5 + 0.5);
    // At the far plane: drawn after the world, it shows only where nothing was drawn.
    gl_Position = vec4(position.x, position.y * flipY, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

// Meshes kept on the GPU, one draw for all instances of a mesh and a material.
constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in vec4 model0;
layout(location = 5) in vec4 model1;
layout(location = 6) in vec4 model2;
layout(location = 7) in vec4 model3;
layout(location = 8) in vec4 tint;
layout(location = 9) in float greyscale;
uniform mat4 viewProjection;
uniform float vertexColors;
uniform vec2 tiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vGreyscale;
void main() {
    mat4 model = mat4(model0, model1, model2, model3);
    vec4 world = model * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * normal;
    vUv = uv * tiling;
    vColor = mix(vec4(1.0), color, vertexColors) * tint;
    vGreyscale = greyscale;
    gl_Position = viewProjection * world;
}
)";

// The meshes' fragment shader, with or without a texture. A software renderer runs both sides
// of a branch for each pixel, so an untextured mesh, the usual one, gets a program that samples
// nothing.
std::string MeshFragmentSource(bool textured) {
    const char* sampled = textured ? R"(
    // Textures are premultiplied on upload.
    vec4 t = texture(albedo, vUv);
    c *= vec4(t.a > 0.0 ? t.rgb / t.a : vec3(0.0), t.a);)"
                                   : "";
    return std::string(R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vGreyscale;
uniform vec4 baseColor;
uniform sampler2D albedo;
uniform float lit;
uniform vec3 cameraPosition;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 hazeColor;
uniform vec2 haze;
out vec4 outColor;
void main() {
    vec4 c = baseColor * vColor;)") +
           sampled + R"(
    vec3 rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), clamp(vGreyscale, 0.0, 1.0));
    if (lit > 0.5) {
        float facing = max(dot(normalize(vNormal), -lightDirection), 0.0);
        rgb *= ambient + lightColor * facing;
    }
    float amount = smoothstep(haze.x, haze.y, length(vWorld - cameraPosition));
    rgb = mix(rgb, hazeColor, amount);
    outColor = vec4(rgb * c.a, c.a);
}
)";
}

// Outlines: the shapes' visible pixels are marked in a mask (drawn with the mesh shader's own
// vertex stage over a depth pass of the opaque world, so the depths match), each row of the mask
// is turned into the distance to its nearest marked pixel, and the columns of those distances
// give the distance to the shape, which the outline's width turns into coverage.
constexpr const char* kMaskFragment = R"(#version 300 es
precision mediump float;
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

constexpr const char* kFullScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

// How far along its row each pixel lies from the mask, in pixels; radius + 1 for none in reach.
constexpr const char* kOutlineRowsFragment = R"(#version 300 es
precision highp float;
uniform sampler2D mask;
uniform int radius;
out vec4 outColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    int width = textureSize(mask, 0).x;
    int nearest = radius + 1;
    for (int dx = -radius; dx <= radius; ++dx) {
        int x = p.x + dx;
        if (x < 0 || x >= width) continue;
        if (texelFetch(mask, ivec2(x, p.y), 0).r > 0.5) nearest = min(nearest, abs(dx));
    }
    outColor = vec4(float(nearest) / 255.0, 0.0, 0.0, 1.0);
}
)";

constexpr const char* kOutlineFragment = R"(#version 300 es
precision highp float;
uniform sampler2D mask;
uniform sampler2D rows;
uniform int radius;
uniform float outlineWidth;
uniform vec4 color;
out vec4 outColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    if (texelFetch(mask, p, 0).r > 0.5) discard;
    int height = textureSize(rows, 0).y;
    float nearest = 1e9;
    for (int dy = -radius; dy <= radius; ++dy) {
        int y = p.y + dy;
        if (y < 0 || y >= height) continue;
        float dx = floor(texelFetch(rows, ivec2(p.x, y), 0).r * 255.0 + 0.5);
        if (dx > float(radius)) continue;
        nearest = min(nearest, dx * dx + float(dy * dy));
    }
    // Full up to the width, fading over the pixel beyond it.
    float coverage = clamp(outlineWidth + 1.0 - sqrt(nearest), 0.0, 1.0);
    if (coverage <= 0.0) discard;
    outColor = vec4(color.rgb, 1.0) * (color.a * coverage);
}
)";

// One instance as the mesh shader reads it.
struct GpuInstance {
    float model[16];
    uint32_t color;
    float greyscale;
};

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(fmt::format("shader does not compile: {}", log));
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment) {
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached lives as long as its program, with all its compiled code: the
    // linked program needs neither once linked.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("shader program does not link");
    return program;
}

void SetColor3(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

/// One attribute of an interleaved vertex; bytes are read as fractions of 255, floats as they
/// stand. A divisor of 1 steps the attribute once an instance instead of once a vertex.
struct VertexAttribute {
    GLuint location;
    GLint components;
    GLenum type;
    size_t offset;
    GLuint divisor = 0;
};

/// Points the bound vertex array's attributes into the buffer bound to GL_ARRAY_BUFFER.
void SetAttributes(size_t stride, std::initializer_list<VertexAttribute> attributes) {
    for (const VertexAttribute& attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        const GLboolean normalized = attribute.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE;
        glVertexAttribPointer(attribute.location, attribute.components, attribute.type, normalized,
                              static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(attribute.offset));
        if (attribute.divisor != 0) glVertexAttribDivisor(attribute.location, attribute.divisor);
    }
}

/// The UI's vertices, for the bound vertex array and buffer.
void SetUiAttributes() {
    SetAttributes(sizeof(UiVertex), {{0, 2, GL_FLOAT, offsetof(UiVertex, x)},
                                     {1, 2, GL_FLOAT, offsetof(UiVertex, u)},
                                     {2, 4, GL_UNSIGNED_BYTE, offsetof(UiVertex, color)},
                                     {3, 4, GL_FLOAT, offsetof(UiVertex, clip)},
                                     {4, 1, GL_FLOAT, offsetof(UiVertex, slot)},
                                     {5, 1, GL_FLOAT, offsetof(UiVertex, grey)}});
}

/// Makes a vertex array with its vertex buffer (and index buffer, when asked) and leaves all
/// of them bound.
void MakeVertexArray(GLuint& array, GLuint& vertices, GLuint* indices) {
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &vertices);
    if (indices) glGenBuffers(1, indices);
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    if (indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *indices);
}

// Pixels premultiplied at a time on upload: a whole atlas page goes in bands of this size.
constexpr size_t kUploadBandBytes = 512 * 1024;
// The scratch kept between uploads, made with the renderer: a patch up to its size (a glyph or
// picture up to 256 pixels square) is sent without allocating.
constexpr size_t kKeptBandBytes = 256 * 1024;

// The rows of `image` from the top down to its last one that holds a pixel not fully clear: an
// atlas page fills from the top, and its rows below are still blank.
int RowsInUse(const Image& image) {
    const std::vector<uint8_t> blank(static_cast<size_t>(image.Width()) * 4);
    for (int row = image.Height(); row > 0; --row) {
        if (std::memcmp(image.Row(row - 1), blank.data(), blank.size()) != 0) return row;
    }
    return 0;
}

class GlRenderer final : public Renderer, public OutlineRenderer {
public:
    GlRenderer(bool holdTexturePixels, bool windowKeepsPictures)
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
        SetAttributes(sizeof(WorldVertex),
                      {{0, 3, GL_FLOAT, offsetof(WorldVertex, x)},
                       {1, 3, GL_FLOAT, offsetof(WorldVertex, nx)},
                       {2, 4, GL_UNSIGNED_BYTE, offsetof(WorldVertex, color)}});

        MakeVertexArray(_skyArray, _skyVertices, nullptr);
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        SetAttributes(0, {{0, 2, GL_FLOAT, 0}});
        glBindVertexArray(0);
    }

    // A framebuffer of colour and depth renderbuffers, made for a size and again for another.
    struct FrameBuffers {
        GLuint framebuffer = 0, color = 0, depth = 0;
        glm::ivec2 size{0, 0};
    };

    static void Delete(FrameBuffers& buffers) {
        if (buffers.framebuffer) glDeleteFramebuffers(1, &buffers.framebuffer);
        if (buffers.color) glDeleteRenderbuffers(1, &buffers.color);
        if (buffers.depth) glDeleteRenderbuffers(1, &buffers.depth);
        buffers = {};
    }

    // Binds `buffers`, made at width x height first when they are of another size.
    void Bind(FrameBuffers& buffers, int width, int height) {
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

    ~GlRenderer() override {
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
        const GLuint buffers[] = {_uiVertices, _uiIndices, _worldVertices, _worldIndices,
                                  _skyVertices};
        glDeleteBuffers(5, buffers);
        const GLuint arrays[] = {_uiArray, _worldArray, _skyArray};
        glDeleteVertexArrays(3, arrays);
        for (const UiProgram& program : _ui)
            if (program.name) glDeleteProgram(program.name);
        glDeleteProgram(_world);
        glDeleteProgram(_sky);
    }

    void BeginTextureFrame(int width, int height, Color clear) override {
        Bind(_pictureBuffers, width, height);
        _timesStages = false;
        Begin(width, height, clear);
    }

    void BeginTargetFrame(Texture& target, Color clear) override {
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

    // Unless the window's buffer keeps its picture, the screen's frames are drawn into buffers
    // of the renderer's own and copied to the window's as they end: after a swap the window's
    // buffer may hold no picture to draw over, these keep theirs.
    void BeginFrame(int width, int height, Color clear) override {
        LetUndrawnTargetsDepthGo();
        BindScreen(width, height);
        _screenKept = false;
        _timesStages = DrawTiming::On();
        Begin(width, height, clear);
    }

    bool BeginPartialFrame(int width, int height, Color clear, const ClipRect& area) override {
        if (!_screenKept || _screenSize != glm::ivec2(width, height)) return false;
        LetUndrawnTargetsDepthGo();
        BindScreen(width, height);
        _screenKept = false;
        _timesStages = DrawTiming::On();
        Begin(width, height, clear, &area);
        return true;
    }

    void EndFrame() override {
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

    void BindScreen(int width, int height) {
        if (_windowKeepsPictures) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            _boundFramebuffer = 0;
        } else {
            Bind(_screenBuffers, width, height);
        }
        _screenSize = {width, height};
    }

    // With `area`, only that part of the target (pixels, y down) is cleared, and drawn until the
    // next frame begins.
    void Begin(int width, int height, Color clear, const ClipRect* area = nullptr) {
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

    // The frame's view as drawn into the bound target: a picture drawn upside down flips it.
    glm::mat4 DrawnViewProjection(const WorldFrame& frame) const {
        return _flipY ? glm::mat4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) *
                            frame.viewProjection
                      : frame.viewProjection;
    }

    void DrawWorld(const WorldFrame& frame) override {
        const glm::mat4 viewProjection = DrawnViewProjection(frame);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Our triangles wind clockwise seen from the front (left-handed world); a picture drawn
        // upside down turns them over.
        glFrontFace(_flipY ? GL_CCW : GL_CW);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        {
            const StageTimer timer = Timed(DrawTiming::Stage::Opaque);
            UseMeshProgram(frame, viewProjection);
            for (const MeshDraw& draw : frame.opaque) DrawMesh(draw);
            UseWorldProgram(frame, viewProjection);
            glBindVertexArray(_worldArray);
            glUniform1f(glGetUniformLocation(_world, "lit"), 1.0f);
            DrawTriangles(frame.lit);
        }
        // The sky after the opaque world, behind it: only the pixels nothing covers are filled.
        if (frame.drawSky) {
            const StageTimer timer = Timed(DrawTiming::Stage::Sky);
            DrawSky(frame);
        }
        glUseProgram(_world);

        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (!frame.blended.empty()) {
            const StageTimer timer = Timed(DrawTiming::Stage::Blended);
            UseMeshProgram(frame, viewProjection);
            for (const MeshDraw& draw : frame.blended) DrawMesh(draw);
            UseWorldProgram(frame, viewProjection);
        }
        glDisable(GL_CULL_FACE);
        glBindVertexArray(_worldArray);
        glUniform1f(glGetUniformLocation(_world, "lit"), 0.0f);
        DrawTransparent(frame);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    void DrawOutlines(const WorldFrame& frame,
                      std::span<const OutlineDraw* const> outlines) override {
        if (outlines.empty() || _width <= 0 || _height <= 0) return;
        const StageTimer timer = Timed(DrawTiming::Stage::Outlines);
        EnsureOutlineBuffers();
        _outlinesDrawn = true;
        glBindFramebuffer(GL_FRAMEBUFFER, _outlineBuffers.maskFramebuffer);
        glViewport(0, 0, _width, _height);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(_flipY ? GL_CCW : GL_CW);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(_mask);
        const glm::mat4 viewProjection = DrawnViewProjection(frame);
        glUniformMatrix4fv(glGetUniformLocation(_mask, "viewProjection"), 1, GL_FALSE,
                           &viewProjection[0][0]);
        glUniform1f(glGetUniformLocation(_mask, "vertexColors"), 0.0f);
        glUniform2f(glGetUniformLocation(_mask, "tiling"), 1.0f, 1.0f);
        // What the opaque world hides of a shape is not outlined.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (const MeshDraw& draw : frame.opaque) DrawInstances(draw);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        for (const OutlineDraw* outline : outlines) DrawOutline(*outline);
        glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
        glViewport(0, 0, _width, _height);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(0);
    }

    void DrawUi(const DrawList& list) override {
        if (list.Indices().empty()) return;
        const StageTimer timer = Timed(DrawTiming::Stage::Ui);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(_uiArray);
        glBindBuffer(GL_ARRAY_BUFFER, _uiVertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(UiVertex)),
                     list.Vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * 4),
                     list.Indices().data(), GL_STREAM_DRAW);
        const UiProgram* used = nullptr;
        for (const DrawBatch& batch : list.Batches()) {
            const int count = std::clamp(batch.textureCount, 1, DrawBatch::kMaxTextures);
            const UiProgram& program = UiProgramFor(count);
            if (used != &program) {
                glUseProgram(program.name);
                glUniform2f(program.target, static_cast<float>(_width),
                            static_cast<float>(_height));
                used = &program;
            }
            for (int i = count - 1; i >= 0; --i) {
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
                Bind(i < batch.textureCount ? batch.textures[i] : batch.FirstTexture());
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstIndex) * 4));
            ++_stats.drawCalls;
            _stats.triangles += static_cast<int>(batch.indexCount / 3);
        }
        glBindVertexArray(0);
    }

    Image ReadPixels() override {
        Image image(_width, _height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.Bytes().data());
        image.FlipRows();
        for (size_t i = 3; i < image.Bytes().size(); i += 4) image.Bytes()[i] = 255;
        return image;
    }

    Image ReadTexture(const Texture& texture) override {
        if (!texture.IsRenderTarget() && texture.HasPixels()) return texture.GetImage();
        if (!texture.IsRenderTarget()) {
            if (texture.gpuOwner != this) return Image(texture.Width(), texture.Height());
            return ReadHeldPixels(texture);
        }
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
        glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.Bytes().data());
        glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
        // Drawn premultiplied; an Image holds straight alpha.
        auto bytes = image.Bytes();
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const unsigned alpha = bytes[i + 3];
            if (alpha == 0 || alpha == 255) continue;
            for (size_t c = 0; c < 3; ++c)
                bytes[i + c] = static_cast<uint8_t>(std::min(255u, bytes[i + c] * 255u / alpha));
        }
        return image;
    }

    void Finish() override { glFinish(); }

    void FreeReleased() override { FreeReleasedObjects(); }

    bool Draws() const override { return true; }

private:
    void DrawSky(const WorldFrame& frame) {
        glUseProgram(_sky);
        SetColor3(glGetUniformLocation(_sky, "top"), frame.skyTop);
        SetColor3(glGetUniformLocation(_sky, "bottom"), frame.skyBottom);
        glUniform1f(glGetUniformLocation(_sky, "flipY"), _flipY ? -1.0f : 1.0f);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glBindVertexArray(_skyArray);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        ++_stats.drawCalls;
    }

    // A stage timed when the screen's frame is, waiting for the drawing before and in it.
    StageTimer Timed(DrawTiming::Stage stage) {
        return StageTimer(stage, _timesStages ? this : nullptr);
    }

    // Blob shadows, particles and trails in one call; timed, in one call each.
    void DrawTransparent(const WorldFrame& frame) {
        const WorldTriangles& triangles = frame.transparent;
        if (!_timesStages || triangles.indices.empty()) return DrawTriangles(triangles);
        SendTriangles(triangles);
        const std::pair<DrawTiming::Stage, size_t> ends[] = {
            {DrawTiming::Stage::Shadows, frame.shadowIndexEnd},
            {DrawTiming::Stage::Particles, frame.particleIndexEnd},
            {DrawTiming::Stage::Trails, triangles.indices.size()}};
        size_t first = 0;
        for (const auto& [stage, end] : ends) {
            const StageTimer timer(stage, this);
            const size_t last = std::clamp(end, first, triangles.indices.size());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(last - first), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 4));
            first = last;
        }
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(triangles.TriangleCount());
    }

    void SendTriangles(const WorldTriangles& triangles) {
        glBindBuffer(GL_ARRAY_BUFFER, _worldVertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(triangles.vertices.size() * sizeof(WorldVertex)),
                     triangles.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _worldIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.indices.size() * 4),
                     triangles.indices.data(), GL_STREAM_DRAW);
    }

    void DrawTriangles(const WorldTriangles& triangles) {
        if (triangles.indices.empty()) return;
        SendTriangles(triangles);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.indices.size()),
                       GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(triangles.TriangleCount());
    }

    void Bind(Texture* texture) {
        if (!texture) return;
        if (texture->gpuOwner != this) TakeOver(*texture);
        if (texture->gpuName == 0) {
            glGenTextures(1, &texture->gpuName);
            _textures[texture->gpuName] = texture;
        }
        if (texture->IsRenderTarget()) {
            EnsureTarget(*texture);
            glBindTexture(GL_TEXTURE_2D, texture->gpuName);
            return;
        }
        glBindTexture(GL_TEXTURE_2D, texture->gpuName);
        if (texture->uploadedVersion == texture->Version()) return;
        Upload(*texture);
    }

    // A texture first drawn here whose GPU copy another renderer made: that copy is let go.
    void TakeOver(Texture& texture) {
        if (!texture.HasPixels() && !texture.IsRenderTarget()) {
            // Only patches written since are here to send: the rest shows blank.
            Log::Error("a texture whose pixels another renderer holds is drawn here", "Renderer");
        }
        texture.ReleaseGpuCopy();
        texture.gpuOwner = this;
    }

    void Upload(Texture& texture) {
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
        if (_holdTexturePixels) texture.GivePixelsToGpu();
    }

    // Sends the pixels of a rectangle of `source` to (x, y) of the bound texture, premultiplied
    // so that filtering at transparent edges never darkens, a band of rows at a time.
    void SendPremultiplied(const Image& source, int x0, int y0, int width, int height, int x,
                           int y) {
        if (width <= 0 || height <= 0) return;
        const size_t rowBytes = static_cast<size_t>(width) * 4;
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
            std::vector<uint8_t> kept;
            kept.reserve(kKeptBandBytes);
            _premultiplied.swap(kept);
        }
    }

    // Sends the whole texture. A streamed one (an atlas page, mostly blank when it opens) has its
    // storage cleared on the GPU and only its rows down to the last one in use sent, which leaves
    // the same pixels as sending it all.
    void UploadWhole(Texture& texture) {
        const Image& source = texture.GetImage();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.Width(), source.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        const bool usedRowsOnly = texture.streamed && !texture.mipmaps;
        if (usedRowsOnly) ClearBoundTexture(texture);
        const int rows = usedRowsOnly ? RowsInUse(source) : source.Height();
        SendPremultiplied(source, 0, 0, source.Width(), rows, 0, 0);
        const GLint filter = texture.Smooth() ? GL_LINEAR : GL_NEAREST;
        const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        if (texture.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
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

    // Clears the storage of the bound texture to transparent black, whatever the draw in
    // progress has set: new storage holds undefined pixels until written.
    void ClearBoundTexture(const Texture& texture) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gpuName,
                               0);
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

    // Sends the changed rectangle alone: an atlas page that gained a glyph.
    void UploadRegion(Texture& texture, const Texture::Region& dirty) {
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

    // A texture whose pixels this renderer holds: the patches written since its last upload. A
    // texture taken from another renderer that holds it gets storage first, blank.
    void SendPatches(Texture& texture) {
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
            const int width = std::min(picture.Width(), texture.Width() - patch.x) - x0;
            const int height = std::min(picture.Height(), texture.Height() - patch.y) - y0;
            SendPremultiplied(picture, x0, y0, width, height, patch.x + x0, patch.y + y0);
            pixels += static_cast<int64_t>(std::max(0, width)) * std::max(0, height);
        }
        texture.uploadedVersion = texture.Version();
        texture.MarkUploaded();
        ++_stats.textureUploads;
        _stats.uploadedPixels += pixels;
    }

    // The pixels of a texture held here, straight alpha. Rounded back from premultiplied, so
    // that sending them again gives the GPU the very same bytes.
    Image ReadHeldPixels(const Texture& texture) {
        Image image(texture.Width(), texture.Height());
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gpuName,
                               0);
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
            for (size_t c = 0; c < 3; ++c)
                bytes[i + c] =
                    static_cast<uint8_t>(std::min(255u, (bytes[i + c] * 255u + alpha / 2) / alpha));
        }
        return image;
    }

    // As the renderer goes: the pixels it holds go back to their textures, and no texture keeps
    // a GPU name of this renderer, so that the next one sends each again.
    void GiveTexturesBack() {
        for (auto& [name, texture] : _textures) {
            if (texture->gpuOwner != this || texture->gpuName != name) continue;
            if (!texture->HasPixels()) texture->TakePixelsBack(ReadHeldPixels(*texture));
            texture->gpuName = 0;
            texture->gpuOwner = nullptr;
            texture->uploadedVersion = 0;
        }
    }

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

    // Every frame into a target clears its depth first: a target that was not drawn since the
    // last screen frame (a picture drawn once, a closed screen's view) keeps its colour for the
    // canvas and lets its depth buffer go, until it is drawn again.
    void LetUndrawnTargetsDepthGo() {
        for (auto& [name, target] : _targets) {
            if (!target.drawn && target.depth && target.framebuffer) {
                glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, target.depthAttachment, GL_RENDERBUFFER,
                                          0);
                glDeleteRenderbuffers(1, &target.depth);
                target.depth = 0;
                _boundFramebuffer = target.framebuffer;
            }
            target.drawn = false;
        }
    }

    // A float target reads back only as floats; the picture is opaque, as the format has no
    // alpha, and brighter than white is white.
    static void ReadPackedFloat(Image& image) {
        std::vector<float> floats(size_t(image.Width()) * size_t(image.Height()) * 4);
        glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_FLOAT, floats.data());
        auto bytes = image.Bytes();
        for (size_t i = 0; i < bytes.size(); ++i) {
            const float value = (i % 4 == 3) ? 1.0f : std::clamp(floats[i], 0.0f, 1.0f);
            bytes[i] = static_cast<uint8_t>(value * 255.0f + 0.5f);
        }
    }

    void SetWorldUniforms(GLuint program, const WorldFrame& frame,
                          const glm::mat4& viewProjection) {
        glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE,
                           &viewProjection[0][0]);
        glUniform3f(glGetUniformLocation(program, "cameraPosition"), frame.cameraPosition.x,
                    frame.cameraPosition.y, frame.cameraPosition.z);
        glUniform3f(glGetUniformLocation(program, "lightDirection"), frame.lightDirection.x,
                    frame.lightDirection.y, frame.lightDirection.z);
        SetColor3(glGetUniformLocation(program, "lightColor"), frame.lightColor);
        SetColor3(glGetUniformLocation(program, "ambient"), frame.ambient);
        SetColor3(glGetUniformLocation(program, "hazeColor"), frame.hazeColor);
        glUniform2f(glGetUniformLocation(program, "haze"), frame.hazeStart, frame.hazeEnd);
    }

    void UseWorldProgram(const WorldFrame& frame, const glm::mat4& viewProjection) {
        glUseProgram(_world);
        SetWorldUniforms(_world, frame, viewProjection);
    }

    void UseMeshProgram(const WorldFrame& frame, const glm::mat4& viewProjection) {
        for (const GLuint program : {_texturedMesh, _mesh}) {
            glUseProgram(program);
            SetWorldUniforms(program, frame, viewProjection);
            glUniform1i(glGetUniformLocation(program, "albedo"), 0);
        }
        _meshInUse = _mesh;
    }

    // One outline: its shapes' visible pixels into the mask (over the depth already there),
    // the mask's rows into distances, then the outline over the bound target.
    void DrawOutline(const OutlineDraw& outline) {
        const float width = std::min(outline.width, OutlineRenderer::kMaxWidth);
        if (width <= 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, _outlineBuffers.maskFramebuffer);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(_mask);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const MeshDraw& shape : outline.shapes) DrawInstances(shape);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const int radius = static_cast<int>(std::ceil(width)) + 1;

        glBindFramebuffer(GL_FRAMEBUFFER, _outlineBuffers.rowsFramebuffer);
        glUseProgram(_outlineRows);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _outlineBuffers.mask);
        glUniform1i(glGetUniformLocation(_outlineRows, "mask"), 0);
        glUniform1i(glGetUniformLocation(_outlineRows, "radius"), radius);
        DrawFullScreen();

        glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(_outline);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, _outlineBuffers.rows);
        glUniform1i(glGetUniformLocation(_outline, "mask"), 0);
        glUniform1i(glGetUniformLocation(_outline, "rows"), 1);
        glUniform1i(glGetUniformLocation(_outline, "radius"), radius);
        glUniform1f(glGetUniformLocation(_outline, "outlineWidth"), width);
        const Color c = outline.color;
        glUniform4f(glGetUniformLocation(_outline, "color"), c.r, c.g, c.b, c.a);
        DrawFullScreen();
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
    }

    void DrawFullScreen() {
        glBindVertexArray(_skyArray);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        ++_stats.drawCalls;
        _stats.triangles += 2;
    }

    // The mask, its depth and the rows' distances, at the size of the frame being drawn.
    struct OutlineBuffers {
        GLuint mask = 0, depth = 0, maskFramebuffer = 0;
        GLuint rows = 0, rowsFramebuffer = 0;
        int width = 0, height = 0;
    };

    static GLuint MakeOutlineTexture(int width, int height) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture;
    }

    void EnsureOutlineBuffers() {
        OutlineBuffers& b = _outlineBuffers;
        if (b.width == _width && b.height == _height) return;
        DeleteOutlineBuffers();
        b.width = _width;
        b.height = _height;
        b.mask = MakeOutlineTexture(_width, _height);
        glGenRenderbuffers(1, &b.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
        glGenFramebuffers(1, &b.maskFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, b.maskFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.mask, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
        const bool maskMade = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        b.rows = MakeOutlineTexture(_width, _height);
        glGenFramebuffers(1, &b.rowsFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, b.rowsFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.rows, 0);
        const bool rowsMade = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
        if (!maskMade || !rowsMade) {
            DeleteOutlineBuffers();
            throw std::runtime_error(
                fmt::format("cannot make the {}x{} buffers of an outline", _width, _height));
        }
    }

    void DeleteOutlineBuffers() {
        OutlineBuffers& b = _outlineBuffers;
        for (GLuint framebuffer : {b.maskFramebuffer, b.rowsFramebuffer})
            if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        for (GLuint texture : {b.mask, b.rows})
            if (texture) glDeleteTextures(1, &texture);
        if (b.depth) glDeleteRenderbuffers(1, &b.depth);
        b = {};
    }

    void DrawMesh(const MeshDraw& draw) {
        if (!draw.mesh || draw.mesh->indices.empty() || draw.instances.empty()) return;
        const Material* material = draw.material;
        Texture* texture = material ? material->GetTexture().get() : nullptr;
        const GLuint program = texture ? _texturedMesh : _mesh;
        if (program != _meshInUse) {
            glUseProgram(program);
            _meshInUse = program;
        }
        const Color base = material ? material->color : Color::Rgb(0xFFFFFF);
        glUniform4f(glGetUniformLocation(program, "baseColor"), base.r, base.g, base.b, base.a);
        glUniform1f(glGetUniformLocation(program, "vertexColors"),
                    !material || material->vertexColors ? 1.0f : 0.0f);
        glUniform1f(glGetUniformLocation(program, "lit"),
                    !material || material->shading == Shading::Lit ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        if (texture) Bind(texture);
        const glm::vec2 tiling = material ? material->tiling : glm::vec2(1);
        glUniform2f(glGetUniformLocation(program, "tiling"), tiling.x, tiling.y);
        DrawInstances(draw);
    }

    // The instances of a draw with the program in use, which reads the mesh's vertices and an
    // instance's model matrix, colour and greyscale.
    void DrawInstances(const MeshDraw& draw) {
        if (!draw.mesh || draw.mesh->indices.empty() || draw.instances.empty()) return;
        const GpuMesh& buffers = Buffers(*draw.mesh);
        _instanceData.resize(draw.instances.size());
        for (size_t i = 0; i < draw.instances.size(); ++i) {
            const MeshInstance& instance = draw.instances[i];
            std::memcpy(_instanceData[i].model, &instance.model[0][0], sizeof(float) * 16);
            _instanceData[i].color = instance.color;
            _instanceData[i].greyscale = instance.greyscale;
        }
        glBindBuffer(GL_ARRAY_BUFFER, _instances);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(_instanceData.size() * sizeof(GpuInstance)),
                     _instanceData.data(), GL_STREAM_DRAW);
        glBindVertexArray(buffers.array);
        glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(draw.instances.size()));
        glBindVertexArray(0);
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(draw.TriangleCount());
    }

    // The buffers of a mesh, made on its first draw and filled again after it changed.
    const GpuMesh& Buffers(const Mesh& mesh) {
        GpuMesh& buffers = _meshes[mesh.Id()];
        if (buffers.array == 0) {
            MakeVertexArray(buffers.array, buffers.vertices, &buffers.indices);
            SetAttributes(sizeof(Mesh::Vertex),
                          {{0, 3, GL_FLOAT, offsetof(Mesh::Vertex, position)},
                           {1, 3, GL_FLOAT, offsetof(Mesh::Vertex, normal)},
                           {2, 2, GL_FLOAT, offsetof(Mesh::Vertex, uv)},
                           {3, 4, GL_UNSIGNED_BYTE, offsetof(Mesh::Vertex, color)}});
            // One model matrix, colour and greyscale per instance, the matrix a column a slot.
            glBindBuffer(GL_ARRAY_BUFFER, _instances);
            SetAttributes(sizeof(GpuInstance),
                          {{4, 4, GL_FLOAT, offsetof(GpuInstance, model), 1},
                           {5, 4, GL_FLOAT, offsetof(GpuInstance, model) + 16, 1},
                           {6, 4, GL_FLOAT, offsetof(GpuInstance, model) + 32, 1},
                           {7, 4, GL_FLOAT, offsetof(GpuInstance, model) + 48, 1},
                           {8, 4, GL_UNSIGNED_BYTE, offsetof(GpuInstance, color), 1},
                           {9, 1, GL_FLOAT, offsetof(GpuInstance, greyscale), 1}});
            glBindVertexArray(0);
        }
        if (buffers.version != mesh.Version()) {
            glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                         mesh.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                         mesh.indices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            buffers.version = mesh.Version();
            buffers.indexCount = static_cast<GLsizei>(mesh.indices.size());
            ++_stats.meshUploads;
        }
        return buffers;
    }

    static void DeleteMesh(GpuMesh& buffers) {
        glDeleteVertexArrays(1, &buffers.array);
        const GLuint names[] = {buffers.vertices, buffers.indices};
        glDeleteBuffers(2, names);
    }

    void FreeReleasedMeshes() {
        for (uint64_t id : _releasedMeshes) {
            if (const auto found = _meshes.find(id); found != _meshes.end()) {
                DeleteMesh(found->second);
                _meshes.erase(found);
            }
        }
        _releasedMeshes.clear();
    }

    // The meshes and textures that went; a call after large textures went, the heap's free
    // memory too.
    void FreeReleasedObjects() {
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

    // The slots a draw may have sampled from, as the driver keeps each apart: those of the UI's
    // program of the most pages linked so far, since none samples more.
    int NothingSlots() const {
        int slots = DrawBatch::kMaxTextures;
        while (slots > 1 && _ui[slots - 1].name == 0) --slots;
        return slots;
    }

    // The driver holds the textures the last draws sampled, deleted or not, until a draw samples
    // others in the same slots: one triangle of no area, sampling a pixel of the renderer's own
    // in every slot, which draws no pixel, lets the deleted ones go. It draws into a pixel of its
    // own, with no blending, depth, scissor or culling, whatever the frame had set: the same
    // draw each time, which the driver compiles once.
    void DrawNothing() {
        if (_nothing == 0) {
            glGenTextures(1, &_nothing);
            glBindTexture(GL_TEXTURE_2D, _nothing);
            const uint8_t clear[4] = {0, 0, 0, 0};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
            glGenRenderbuffers(1, &_nothingColor);
            glBindRenderbuffer(GL_RENDERBUFFER, _nothingColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
            glGenFramebuffers(1, &_nothingTarget);
            glBindFramebuffer(GL_FRAMEBUFFER, _nothingTarget);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      _nothingColor);
            glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
            // Its triangle in buffers of its own, filled once: the UI's keep their storage.
            const UiVertex corner{};
            const UiVertex vertices[3] = {corner, corner, corner};
            const uint32_t indices[3] = {0, 1, 2};
            MakeVertexArray(_nothingArray, _nothingVertices, &_nothingIndices);
            SetUiAttributes();
            glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
            glBindVertexArray(0);
        }
        const GLenum switchedOff[] = {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_CULL_FACE};
        bool wasOn[std::size(switchedOff)];
        for (size_t i = 0; i < std::size(switchedOff); ++i) {
            wasOn[i] = glIsEnabled(switchedOff[i]) == GL_TRUE;
            glDisable(switchedOff[i]);
        }
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glBindFramebuffer(GL_FRAMEBUFFER, _nothingTarget);
        glViewport(0, 0, 1, 1);
        glBindVertexArray(_nothingArray);
        const int slots = NothingSlots();
        glUseProgram(UiProgramFor(slots).name);
        for (int i = slots - 1; i >= 0; --i) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            glBindTexture(GL_TEXTURE_2D, _nothing);
        }
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        _nothingDrawnSlots = slots;
        glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        for (size_t i = 0; i < std::size(switchedOff); ++i)
            if (wasOn[i]) glEnable(switchedOff[i]);
    }

    // Textures that went: their GPU copies and, for render targets, their framebuffers.
    void FreeReleasedTextures() {
        for (const Texture::Released& released : _releasedTextures) {
            if (released.owner != this) continue;
            GLuint name = released.name;
            if (const auto target = _targets.find(name); target != _targets.end()) {
                DeleteTargetBuffers(target->second);
                _targets.erase(target);
            }
            _textures.erase(name);
            glDeleteTextures(1, &name);
            _stats.freedTexturePixels += released.pixels;
        }
        _releasedTextures.clear();
    }

    // The texture and framebuffer of a render target, made at its size on first use.
    RenderTarget& EnsureTarget(Texture& texture) {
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
        DeleteTargetBuffers(target);
        target.width = texture.Width();
        target.height = texture.Height();
        target.packedFloat = FormatOf(texture).color == TargetColor::PackedFloat;
        if (!MakeTargetBuffers(texture, target) && target.packedFloat) {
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
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw std::runtime_error(
                fmt::format("cannot make a {}x{} render target", target.width, target.height));
        }
        // Transparent until a camera draws into it.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
        texture.uploadedVersion = texture.Version();
        return target;
    }

    // Gives the target's texture its storage and makes its framebuffer with the depth it asks
    // for; false when the GL cannot draw into that colour.
    static bool MakeTargetBuffers(Texture& texture, RenderTarget& target) {
        glBindTexture(GL_TEXTURE_2D, texture.gpuName);
        if (target.packedFloat) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R11F_G11F_B10F, target.width, target.height, 0,
                         GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, nullptr);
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
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gpuName,
                               0);
        MakeTargetDepth(texture, target);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The target's depth buffer, with its stencil when it asked for one, attached to its
    // framebuffer, which is bound.
    static void MakeTargetDepth(const Texture& texture, RenderTarget& target) {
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
                target.depthAttachment = GL_DEPTH_STENCIL_ATTACHMENT;
                break;
        }
        glRenderbufferStorage(GL_RENDERBUFFER, storage, target.width, target.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, target.depthAttachment, GL_RENDERBUFFER,
                                  target.depth);
    }

    static void DeleteTargetBuffers(RenderTarget& target) {
        if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
        if (target.depth) glDeleteRenderbuffers(1, &target.depth);
        target.framebuffer = target.depth = 0;
    }

    // The UI's programs by the number of pages a batch samples, from one; each is linked when
    // a batch first samples that many, since most screens draw from one or two.
    struct UiProgram {
        GLuint name = 0;
        GLint target = -1;
    };
    int LinkedPrograms() const {
        int count = 0;
        for (const UiProgram& program : _ui) count += program.name != 0;
        for (GLuint name : {_world, _sky, _mesh, _texturedMesh, _mask, _outlineRows, _outline})
            count += name != 0;
        return count;
    }
    const UiProgram& UiProgramFor(int count) {
        UiProgram& program = _ui[count - 1];
        if (program.name) return program;
        program.name = Link(kUiVertex, UiFragmentSource(count).c_str());
        program.target = glGetUniformLocation(program.name, "target");
        glUseProgram(program.name);
        for (int i = 0; i < count; ++i) {
            const std::string atlas = "atlas" + std::to_string(i);
            glUniform1i(glGetUniformLocation(program.name, atlas.c_str()), i);
        }
        return program;
    }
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
    std::vector<GpuInstance> _instanceData;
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

}  // namespace

std::unique_ptr<Renderer> MakeGlRenderer(bool holdTexturePixels, bool windowKeepsPictures) {
    return std::make_unique<GlRenderer>(holdTexturePixels, windowKeepsPictures);
}

}  // namespace engine::render
