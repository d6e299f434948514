#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <glm/vec2.hpp>

#include <stdexcept>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace engine::render {
namespace {

constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 clip;
uniform vec2 target;
out vec2 vUv;
out vec4 vColor;
out vec2 vPixel;
flat out vec4 vClip;
void main() {
    vUv = uv;
    vColor = vec4(color.rgb * color.a, color.a);
    vPixel = position;
    vClip = clip;
    gl_Position = vec4(position.x / target.x * 2.0 - 1.0, 1.0 - position.y / target.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in highp vec2 vPixel;
flat in highp vec4 vClip;
uniform sampler2D atlas;
out vec4 outColor;
void main() {
    if (vPixel.x < vClip.x || vPixel.y < vClip.y || vPixel.x >= vClip.z || vPixel.y >= vClip.w) discard;
    outColor = texture(atlas, vUv) * vColor;
}
)";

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
out vec3 vColor;
void main() {
    vColor = mix(bottom, top, position.y * 0.5 + 0.5);
    gl_Position = vec4(position, 0.999, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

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
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("shader program does not link");
    return program;
}

void SetColor3(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

class GlRenderer final : public Renderer {
public:
    GlRenderer() {
        _ui = Link(kUiVertex, kUiFragment);
        _world = Link(kWorldVertex, kWorldFragment);
        _sky = Link(kSkyVertex, kSkyFragment);
        glGenVertexArrays(1, &_uiArray);
        glGenBuffers(1, &_uiVertices);
        glGenBuffers(1, &_uiIndices);
        glBindVertexArray(_uiArray);
        glBindBuffer(GL_ARRAY_BUFFER, _uiVertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIndices);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, clip)));

        glGenVertexArrays(1, &_worldArray);
        glGenBuffers(1, &_worldVertices);
        glGenBuffers(1, &_worldIndices);
        glBindVertexArray(_worldArray);
        glBindBuffer(GL_ARRAY_BUFFER, _worldVertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _worldIndices);
        const auto worldStride = static_cast<GLsizei>(sizeof(WorldVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, worldStride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, worldStride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, worldStride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, color)));

        glGenVertexArrays(1, &_skyArray);
        glGenBuffers(1, &_skyVertices);
        glBindVertexArray(_skyArray);
        glBindBuffer(GL_ARRAY_BUFFER, _skyVertices);
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
    }

    void DeleteTarget() {
        if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
        if (_colorBuffer) glDeleteRenderbuffers(1, &_colorBuffer);
        if (_depthBuffer) glDeleteRenderbuffers(1, &_depthBuffer);
        _framebuffer = _colorBuffer = _depthBuffer = 0;
        _textureSize = {0, 0};
    }

    ~GlRenderer() override {
        DeleteTarget();
        for (GLuint name : _textures) glDeleteTextures(1, &name);
        const GLuint buffers[] = {_uiVertices, _uiIndices, _worldVertices, _worldIndices,
                                  _skyVertices};
        glDeleteBuffers(5, buffers);
        const GLuint arrays[] = {_uiArray, _worldArray, _skyArray};
        glDeleteVertexArrays(3, arrays);
        glDeleteProgram(_ui);
        glDeleteProgram(_world);
        glDeleteProgram(_sky);
    }

    void BeginTextureFrame(int width, int height, Color clear) override {
        if (_textureSize != glm::ivec2(width, height)) {
            DeleteTarget();
            glGenFramebuffers(1, &_framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
            glGenRenderbuffers(1, &_colorBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      _colorBuffer);
            glGenRenderbuffers(1, &_depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      _depthBuffer);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                throw std::runtime_error(
                    fmt::format("cannot make a {}x{} render texture", width, height));
            }
            _textureSize = {width, height};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        Begin(width, height, clear);
    }

    void BeginFrame(int width, int height, Color clear) override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Begin(width, height, clear);
    }

    void Begin(int width, int height, Color clear) {
        _stats = {};
        _width = width;
        _height = height;
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void DrawWorld(const WorldFrame& frame) override {
        if (frame.drawSky) DrawSky(frame);
        glUseProgram(_world);
        glUniformMatrix4fv(glGetUniformLocation(_world, "viewProjection"), 1, GL_FALSE,
                           &frame.viewProjection[0][0]);
        glUniform3f(glGetUniformLocation(_world, "cameraPosition"), frame.cameraPosition.x,
                    frame.cameraPosition.y, frame.cameraPosition.z);
        glUniform3f(glGetUniformLocation(_world, "lightDirection"), frame.lightDirection.x,
                    frame.lightDirection.y, frame.lightDirection.z);
        SetColor3(glGetUniformLocation(_world, "lightColor"), frame.lightColor);
        SetColor3(glGetUniformLocation(_world, "ambient"), frame.ambient);
        SetColor3(glGetUniformLocation(_world, "hazeColor"), frame.hazeColor);
        glUniform2f(glGetUniformLocation(_world, "haze"), frame.hazeStart, frame.hazeEnd);
        glBindVertexArray(_worldArray);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Our triangles wind clockwise seen from the front (left-handed world).
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glUniform1f(glGetUniformLocation(_world, "lit"), 1.0f);
        DrawTriangles(frame.lit);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUniform1f(glGetUniformLocation(_world, "lit"), 0.0f);
        DrawTriangles(frame.transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    void DrawUi(const DrawList& list) override {
        if (list.Indices().empty()) return;
        glUseProgram(_ui);
        glUniform2f(glGetUniformLocation(_ui, "target"), static_cast<float>(_width),
                    static_cast<float>(_height));
        glUniform1i(glGetUniformLocation(_ui, "atlas"), 0);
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
        glActiveTexture(GL_TEXTURE0);
        for (const DrawBatch& batch : list.Batches()) {
            Bind(batch.texture);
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

    void Finish() override { glFinish(); }

    bool Draws() const override { return true; }

private:
    void DrawSky(const WorldFrame& frame) {
        glUseProgram(_sky);
        SetColor3(glGetUniformLocation(_sky, "top"), frame.skyTop);
        SetColor3(glGetUniformLocation(_sky, "bottom"), frame.skyBottom);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(_skyArray);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++_stats.drawCalls;
    }

    void DrawTriangles(const WorldTriangles& triangles) {
        if (triangles.indices.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, _worldVertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(triangles.vertices.size() * sizeof(WorldVertex)),
                     triangles.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _worldIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.indices.size() * 4),
                     triangles.indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.indices.size()),
                       GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(triangles.TriangleCount());
    }

    void Bind(Texture* texture) {
        if (!texture) return;
        if (texture->gpuOwner != this) {
            texture->gpuName = 0;
            texture->uploadedVersion = 0;
            texture->gpuOwner = this;
        }
        if (texture->gpuName == 0) {
            glGenTextures(1, &texture->gpuName);
            _textures.push_back(texture->gpuName);
        }
        glBindTexture(GL_TEXTURE_2D, texture->gpuName);
        if (texture->uploadedVersion == texture->Version()) return;
        Upload(*texture);
    }

    void Upload(Texture& texture) {
        // Premultiplied on upload, so that filtering at transparent edges never darkens.
        const Image& source = texture.GetImage();
        _premultiplied.resize(source.Bytes().size());
        const auto bytes = source.Bytes();
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const unsigned alpha = bytes[i + 3];
            for (size_t c = 0; c < 3; ++c)
                _premultiplied[i + c] = static_cast<uint8_t>((bytes[i + c] * alpha + 127) / 255);
            _premultiplied[i + 3] = static_cast<uint8_t>(alpha);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.Width(), source.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, _premultiplied.data());
        const GLint filter = texture.Smooth() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        texture.uploadedVersion = texture.Version();
        ++_stats.textureUploads;
    }

    GLuint _ui = 0, _world = 0, _sky = 0;
    GLuint _uiArray = 0, _uiVertices = 0, _uiIndices = 0;
    GLuint _worldArray = 0, _worldVertices = 0, _worldIndices = 0;
    GLuint _skyArray = 0, _skyVertices = 0;
    std::vector<GLuint> _textures;
    std::vector<uint8_t> _premultiplied;
    int _width = 0, _height = 0;
    GLuint _framebuffer = 0, _colorBuffer = 0, _depthBuffer = 0;
    glm::ivec2 _textureSize{0, 0};
};

}  // namespace

std::unique_ptr<Renderer> MakeGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace engine::render
