// The outlines' pass, drawn over the world into the same target.
#include "engine/render/gl/gl_renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::render {

using namespace gl;

// Outlines shapes in three steps: their visible pixels are marked in a mask, the mask becomes
// distances along each row, and those distances become a coloured edge blended over the target.
// DrawOutlines lays down the opaque world's depth once, then DrawOutline runs the three steps for
// one outline at a time. All outlines share the same mask and rows textures, so one must be
// finished before the next begins. EnsureOutlineBuffers remakes these when the target's size
// changes. The pass ends with _boundFramebuffer bound and depth test and culling off.
void GlRenderer::DrawOutlines(const WorldFrame& frame,
                              std::span<const OutlineDraw* const> outlines) {
    if (outlines.empty() || _width <= 0 || _height <= 0) return;
    const StageTimer timer = Timed(DrawTiming::Stage::Outlines);
    EnsureOutlineBuffers();
    _outlinesDrawn = true;
    glBindFramebuffer(GL_FRAMEBUFFER, _outlineBuffers.maskFramebuffer);
    glViewport(0, 0, _width, _height);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // A shape that is also in frame.opaque has the same depth as the world there; with GL_LESS it
    // would fail against itself and get no outline.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A vertical flip reverses the winding of triangles on the target, so the front face switches
    // with it.
    glFrontFace(_flipY ? GL_CCW : GL_CW);
    // glClear obeys the depth mask: with writes off, the old depths would survive the clear.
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
    // Shapes are tested against the world's depth but do not write theirs, so one outline's shapes
    // never hide those of a later one.
    glDepthMask(GL_FALSE);
    for (const OutlineDraw* outline : outlines) DrawOutline(*outline);
    // DrawOutline returns early for a width of 0 or less, so the mask's framebuffer may still be
    // bound here.
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    glViewport(0, 0, _width, _height);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

// Relies on the viewport, depth function and world depth DrawOutlines has set. It enables depth
// test and culling itself because the previous outline turned them off.
void GlRenderer::DrawOutline(const OutlineDraw& outline) {
    const float width = std::min(outline.width, OutlineRenderer::kMaxWidth);
    if (width <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _outlineBuffers.maskFramebuffer);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(_mask);
    glClearColor(0, 0, 0, 0);
    // Only the colour is cleared; the world's depth must stay for this outline and the next.
    glClear(GL_COLOR_BUFFER_BIT);
    for (const MeshDraw& shape : outline.shapes) DrawInstances(shape);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The shader's coverage reaches zero at width + 1 pixels, so the search must go that far. A
    // width of 2.5 fades out at 3.5 and gives a radius of 3 + 1 = 4.
    const int radius = static_cast<int>(std::ceil(width)) + 1;

    // This step overwrites the whole rows texture with blending off, so nothing of the previous
    // outline is left and no clear is needed.
    glBindFramebuffer(GL_FRAMEBUFFER, _outlineBuffers.rowsFramebuffer);
    glUseProgram(_outlineRows);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _outlineBuffers.mask);
    glUniform1i(glGetUniformLocation(_outlineRows, "mask"), 0);
    glUniform1i(glGetUniformLocation(_outlineRows, "radius"), radius);
    DrawFullScreen();

    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    glEnable(GL_BLEND);
    // The shader's colour is already multiplied by alpha and coverage, so it is added as it
    // stands: an opaque colour at coverage 0.5 adds half of itself and keeps half of the target.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_outline);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _outlineBuffers.rows);
    // The mask is still bound to unit 0 from the rows step.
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

void GlRenderer::DrawFullScreen() {
    glBindVertexArray(_skyArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++_stats.drawCalls;
    _stats.triangles += 2;
}

// Neither texture has mipmaps, which the default minifying filter would require, so the filter has
// to be set. The new texture is left bound.
GLuint GlRenderer::MakeOutlineTexture(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void GlRenderer::EnsureOutlineBuffers() {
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
    // The check reads the framebuffer bound now, so its answer is kept before the rows framebuffer
    // takes its place.
    const bool maskMade = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    b.rows = MakeOutlineTexture(_width, _height);
    glGenFramebuffers(1, &b.rowsFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, b.rowsFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.rows, 0);
    const bool rowsMade = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Bound back before the check below, so the caller's target is restored even when this throws.
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    if (!maskMade || !rowsMade) {
        // Dropping the half-made set also forgets its size; otherwise the next call would find the
        // size matching and return early.
        DeleteOutlineBuffers();
        throw std::runtime_error(
            fmt::format("cannot make the {}x{} buffers of an outline", _width, _height));
    }
}

void GlRenderer::DeleteOutlineBuffers() {
    OutlineBuffers& b = _outlineBuffers;
    for (GLuint framebuffer : {b.maskFramebuffer, b.rowsFramebuffer})
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    for (GLuint texture : {b.mask, b.rows})
        if (texture) glDeleteTextures(1, &texture);
    if (b.depth) glDeleteRenderbuffers(1, &b.depth);
    b = {};
}

}  // namespace engine::render
