#pragma once

// The GL renderer's shaders and the small GL calls its passes share. Included only by the
// renderer's own sources, which hold the GL headers; every call needs the renderer's current
// context.

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/render/color.h"

namespace engine::render::gl {

// The sources of the programs, each a GLSL ES 3.00 stage.
extern const char* const kUiVertex;
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kMeshVertex;
extern const char* const kMaskFragment;
extern const char* const kFullScreenVertex;
extern const char* const kOutlineRowsFragment;
extern const char* const kOutlineFragment;

/// The UI's fragment stage for a batch that samples `textures` atlas pages.
std::string UiFragmentSource(int textures);
/// The meshes' fragment stage, sampling a texture or none.
std::string MeshFragmentSource(bool textured);

/// A linked program of the two stages; throws with the compiler's log when one does not compile,
/// and when they do not link.
GLuint Link(const char* vertex, const char* fragment);

void SetColor3(GLint location, Color c);

/// One instance as the mesh shader reads it.
struct GpuInstance {
    float model[16];
    uint32_t color;
    float greyscale;
};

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
void SetAttributes(size_t stride, std::initializer_list<VertexAttribute> attributes);

/// The UI's vertices, for the bound vertex array and buffer.
void SetUiAttributes();

/// Makes a vertex array with its vertex buffer (and index buffer, when asked) and leaves all
/// of them bound.
void MakeVertexArray(GLuint& array, GLuint& vertices, GLuint* indices);

}  // namespace engine::render::gl
