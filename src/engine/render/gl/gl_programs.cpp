#include "engine/render/gl/gl_programs.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/render/draw_list.h"

namespace engine::render::gl {

const char* const kUiVertex = R"(#version 300 es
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

const char* const kWorldVertex = R"(#version 300 es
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

const char* const kWorldFragment = R"(#version 300 es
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

const char* const kSkyVertex = R"(#version 300 es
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

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

// Meshes kept on the GPU, one draw for all instances of a mesh and a material.
const char* const kMeshVertex = R"(#version 300 es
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
const char* const kMaskFragment = R"(#version 300 es
precision mediump float;
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

const char* const kFullScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

// How far along its row each pixel lies from the mask, in pixels; radius + 1 for none in reach.
const char* const kOutlineRowsFragment = R"(#version 300 es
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

const char* const kOutlineFragment = R"(#version 300 es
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

namespace {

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

}  // namespace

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

void SetUiAttributes() {
    SetAttributes(sizeof(UiVertex), {{0, 2, GL_FLOAT, offsetof(UiVertex, x)},
                                     {1, 2, GL_FLOAT, offsetof(UiVertex, u)},
                                     {2, 4, GL_UNSIGNED_BYTE, offsetof(UiVertex, color)},
                                     {3, 4, GL_FLOAT, offsetof(UiVertex, clip)},
                                     {4, 1, GL_FLOAT, offsetof(UiVertex, slot)},
                                     {5, 1, GL_FLOAT, offsetof(UiVertex, grey)}});
}

void MakeVertexArray(GLuint& array, GLuint& vertices, GLuint* indices) {
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &vertices);
    if (indices) glGenBuffers(1, indices);
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    if (indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *indices);
}

}  // namespace engine::render::gl
