// The canvases' pass, and the draw of nothing that lets the driver drop textures that went.
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace engine::render {

using namespace gl;

// Draws the canvases over the picture already in the bound target, and makes the tiny draw that
// releases deleted textures. DrawUi uploads a whole list once, then walks its batches, each with a
// program made for its number of pages. UiProgramFor links those programs on demand and keeps them
// in _ui, where LinkedPrograms counts them and NothingSlots finds the largest. DrawNothing takes
// its program from the same cache, so it covers as many slots as the largest one samples.
void GlRenderer::DrawUi(const DrawList& list) {
    if (list.Indices().empty()) return;
    const StageTimer timer = Timed(DrawTiming::Stage::Ui);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader's output is premultiplied, so the source factor is one; multiplying by alpha
    // again would darken soft edges.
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
        // A batch with no texture still takes one slot, and the upper bound keeps UiProgramFor's
        // index inside _ui.
        const int count = std::clamp(batch.textureCount, 1, DrawBatch::kMaxTextures);
        const UiProgram& program = UiProgramFor(count);
        // References into _ui are stable, so equal addresses mean the same program, and its target
        // size is already set for this list.
        if (used != &program) {
            glUseProgram(program.name);
            glUniform2f(program.target, static_cast<float>(_width), static_cast<float>(_height));
            used = &program;
        }
        // Counts down so that unit 0 is left active: three pages bind units 2, 1, 0.
        for (int i = count - 1; i >= 0; --i) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            Bind(i < batch.textureCount ? batch.textures[i] : batch.FirstTexture());
        }
        // GL wants a byte offset, and an index takes 4 bytes: firstIndex 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstIndex) * 4));
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(batch.indexCount / 3);
    }
    glBindVertexArray(0);
}

int GlRenderer::LinkedPrograms() const {
    int count = 0;
    for (const UiProgram& program : _ui) count += program.name != 0;
    for (GLuint name : {_world, _sky, _mesh, _texturedMesh, _mask, _outlineRows, _outline})
        count += name != 0;
    return count;
}

// Needs a count from 1 to kMaxTextures. A cached program is returned without being put in use, so
// callers do that themselves.
const GlRenderer::UiProgram& GlRenderer::UiProgramFor(int count) {
    UiProgram& program = _ui[count - 1];
    if (program.name) return program;
    program.name = Link(kUiVertex, UiFragmentSource(count).c_str());
    program.target = glGetUniformLocation(program.name, "target");
    // Sampler units are set on the program in use and stay with it, so setting them once here is
    // enough.
    glUseProgram(program.name);
    for (int i = 0; i < count; ++i) {
        const std::string atlas = "atlas" + std::to_string(i);
        glUniform1i(glGetUniformLocation(program.name, atlas.c_str()), i);
    }
    return program;
}

// With programs linked for 1 and 3 pages this gives 3; with none linked it gives 1.
int GlRenderer::NothingSlots() const {
    int slots = DrawBatch::kMaxTextures;
    while (slots > 1 && _ui[slots - 1].name == 0) --slots;
    return slots;
}

void GlRenderer::DrawNothing() {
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
        // Leaves the new array and both buffers bound, which the attribute setup and the two
        // uploads below depend on.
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
    // When no UI program is linked yet, slots is 1 and this links the one-page program.
    glUseProgram(UiProgramFor(slots).name);
    for (int i = slots - 1; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, _nothing);
    }
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // FreeReleasedObjects compares this with NothingSlots, so linking a program of more pages
    // brings another draw.
    _nothingDrawnSlots = slots;
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (size_t i = 0; i < std::size(switchedOff); ++i)
        if (wasOn[i]) glEnable(switchedOff[i]);
}

}  // namespace engine::render
