// The world's pass: opaque meshes and triangles, the sky behind them, then what blends.
#include "engine/render/gl/gl_renderer.h"

#include <cstring>

#include "engine/render/material.h"

namespace engine::render {

using namespace gl;

// Draws the 3D world in passes that share one depth buffer. DrawWorld sets the GL state for each
// pass and hands all of them but the sky one view-projection, flipped when the target is drawn
// upside down. Meshes go through DrawMesh, which sets program and material, then DrawInstances,
// which sends the instances, and Buffers, which keeps GPU copies in _meshes by mesh id. Loose
// triangles instead refill one shared pair of buffers for each list. Meshes that went are queued
// in _releasedMeshes, and FreeReleasedMeshes deletes their copies.
glm::mat4 GlRenderer::DrawnViewProjection(const WorldFrame& frame) const {
    return _flipY
               ? glm::mat4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) * frame.viewProjection
               : frame.viewProjection;
}

// Draws into the target already bound and cleared. It leaves blending on, depth testing and
// culling off, and depth writes on.
void GlRenderer::DrawWorld(const WorldFrame& frame) {
    const glm::mat4 viewProjection = DrawnViewProjection(frame);
    glEnable(GL_DEPTH_TEST);
    // The sky lies exactly at the far plane, the depth an uncovered pixel was cleared to, so a
    // strict less-than test would reject it.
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
        // The mesh draws leave a mesh program in use and no vertex array bound, so both are set
        // again for the loose triangles.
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
    // DrawSky leaves its own program in use; with no blended meshes to follow, the lit uniform
    // below would otherwise go to the sky's program.
    glUseProgram(_world);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // What blends is still hidden by the opaque world, but writes no depth, so one blended surface
    // does not cut away another behind it.
    glDepthMask(GL_FALSE);
    if (!frame.blended.empty()) {
        const StageTimer timer = Timed(DrawTiming::Stage::Blended);
        UseMeshProgram(frame, viewProjection);
        for (const MeshDraw& draw : frame.blended) DrawMesh(draw);
        UseWorldProgram(frame, viewProjection);
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_worldArray);
    // At 0 the shader skips the light and keeps the vertex colour, still fading it into the haze.
    glUniform1f(glGetUniformLocation(_world, "lit"), 0.0f);
    DrawTransparent(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Sets depth writes and culling back to what DrawWorld had on, not to saved values, so it belongs
// between the opaque and the blended pass.
void GlRenderer::DrawSky(const WorldFrame& frame) {
    glUseProgram(_sky);
    SetColor3(glGetUniformLocation(_sky, "top"), frame.skyTop);
    SetColor3(glGetUniformLocation(_sky, "bottom"), frame.skyBottom);
    // The shader flips only the position and takes the gradient from the unflipped one, so the top
    // colour stays with the picture's top.
    glUniform1f(glGetUniformLocation(_sky, "flipY"), _flipY ? -1.0f : 1.0f);
    // The quad winds opposite to the world's front faces, flipped or not, so culling would drop
    // it.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(_skyArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++_stats.drawCalls;
}

void GlRenderer::DrawTransparent(const WorldFrame& frame) {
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
        // With ends 30 and 90 in 120 indices, the ranges are 0 to 30, 30 to 90 and 90 to 120. An
        // end below the previous one gives an empty range, never a negative count.
        const size_t last = std::clamp(end, first, triangles.indices.size());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(last - first), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 4));
        first = last;
    }
    // Counted as one call although three were made, so the statistics are the same with timing on
    // or off.
    ++_stats.drawCalls;
    _stats.triangles += static_cast<int>(triangles.TriangleCount());
}

// Replaces what the shared buffers held, so each list must be drawn before the next is sent. The
// caller has _worldArray bound, as the index binding is recorded in the bound vertex array.
void GlRenderer::SendTriangles(const WorldTriangles& triangles) {
    glBindBuffer(GL_ARRAY_BUFFER, _worldVertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(triangles.vertices.size() * sizeof(WorldVertex)),
                 triangles.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _worldIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.indices.size() * 4),
                 triangles.indices.data(), GL_STREAM_DRAW);
}

// Leaves the program, the vertex array and the lit uniform to the caller.
void GlRenderer::DrawTriangles(const WorldTriangles& triangles) {
    if (triangles.indices.empty()) return;
    SendTriangles(triangles);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.indices.size()), GL_UNSIGNED_INT,
                   nullptr);
    ++_stats.drawCalls;
    _stats.triangles += static_cast<int>(triangles.TriangleCount());
}

// The program must already be in use, since glUniform calls write to the current one.
void GlRenderer::SetWorldUniforms(GLuint program, const WorldFrame& frame,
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
    // Haze grows smoothly between the two distances: from 10 to 30, a point 20 away is mixed half
    // and half.
    glUniform2f(glGetUniformLocation(program, "haze"), frame.hazeStart, frame.hazeEnd);
}

void GlRenderer::UseWorldProgram(const WorldFrame& frame, const glm::mat4& viewProjection) {
    glUseProgram(_world);
    SetWorldUniforms(_world, frame, viewProjection);
}

// Fills both mesh programs up front, so DrawMesh can switch between them without sending the
// frame's values again.
void GlRenderer::UseMeshProgram(const WorldFrame& frame, const glm::mat4& viewProjection) {
    for (const GLuint program : {_texturedMesh, _mesh}) {
        glUseProgram(program);
        SetWorldUniforms(program, frame, viewProjection);
        // The untextured program never reads albedo, so its location may be -1, which GL ignores.
        glUniform1i(glGetUniformLocation(program, "albedo"), 0);
    }
    // Must match the program GL has in use, because DrawMesh skips glUseProgram when they agree;
    // _mesh is last in the loop above.
    _meshInUse = _mesh;
}

// A draw without a material is white, lit, untextured and shows its vertex colours.
void GlRenderer::DrawMesh(const MeshDraw& draw) {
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
    // Bind works on the active unit, and albedo reads unit 0.
    glActiveTexture(GL_TEXTURE0);
    if (texture) Bind(texture);
    const glm::vec2 tiling = material ? material->tiling : glm::vec2(1);
    glUniform2f(glGetUniformLocation(program, "tiling"), tiling.x, tiling.y);
    DrawInstances(draw);
}

// Also used by the outline pass with the mask program, without DrawMesh, so it makes the empty
// checks itself.
void GlRenderer::DrawInstances(const MeshDraw& draw) {
    if (!draw.mesh || draw.mesh->indices.empty() || draw.instances.empty()) return;
    const GpuMesh& buffers = Buffers(*draw.mesh);
    _instanceData.resize(draw.instances.size());
    for (size_t i = 0; i < draw.instances.size(); ++i) {
        const MeshInstance& instance = draw.instances[i];
        std::memcpy(_instanceData[i].model, &instance.model[0][0], sizeof(float) * 16);
        _instanceData[i].color = instance.color;
        _instanceData[i].greyscale = instance.greyscale;
    }
    // The vertex arrays of all meshes point into this one buffer, so refilling it is enough and no
    // attribute needs setting again.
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

const GlRenderer::GpuMesh& GlRenderer::Buffers(const Mesh& mesh) {
    // A first lookup inserts an entry of zeros, and array 0 marks it as not made yet.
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
        // An attribute holds at most four floats, so the matrix takes locations 4 to 7, its
        // columns 16 bytes apart.
        SetAttributes(sizeof(GpuInstance),
                      {{4, 4, GL_FLOAT, offsetof(GpuInstance, model), 1},
                       {5, 4, GL_FLOAT, offsetof(GpuInstance, model) + 16, 1},
                       {6, 4, GL_FLOAT, offsetof(GpuInstance, model) + 32, 1},
                       {7, 4, GL_FLOAT, offsetof(GpuInstance, model) + 48, 1},
                       {8, 4, GL_UNSIGNED_BYTE, offsetof(GpuInstance, color), 1},
                       {9, 1, GL_FLOAT, offsetof(GpuInstance, greyscale), 1}});
        glBindVertexArray(0);
    }
    // An unchanged mesh skips the upload; a changed one has both buffers replaced whole, while its
    // vertex array stays as it is.
    if (buffers.version != mesh.Version()) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        // This clears the index binding of whichever vertex array is bound, which may be the
        // world's; SendTriangles binds its own index buffer again on each call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        buffers.version = mesh.Version();
        buffers.indexCount = static_cast<GLsizei>(mesh.indices.size());
        ++_stats.meshUploads;
    }
    return buffers;
}

// Leaves the old names in the entry, so the caller must drop it afterwards.
void GlRenderer::DeleteMesh(GpuMesh& buffers) {
    glDeleteVertexArrays(1, &buffers.array);
    const GLuint names[] = {buffers.vertices, buffers.indices};
    glDeleteBuffers(2, names);
}

void GlRenderer::FreeReleasedMeshes() {
    for (uint64_t id : _releasedMeshes) {
        // A mesh never drawn here has no entry; find passes over it, where operator[] would add
        // one.
        if (const auto found = _meshes.find(id); found != _meshes.end()) {
            DeleteMesh(found->second);
            _meshes.erase(found);
        }
    }
    // Clearing keeps the vector's capacity, so the room reserved by the constructor stays for
    // later releases.
    _releasedMeshes.clear();
}

}  // namespace engine::render
