/*
 * Gathers the mesh renderers below an object into groups that can share one draw, joins each group
 * into one mesh on a new child object and switches the sources off. Combine fills three lists that
 * Uncombine needs to take the join back: the renderers made, their meshes at the same indices, and
 * the sources disabled. Each Combine starts with Uncombine, so it may be called again after pieces
 * were added or moved.
 */
#include "engine/render/mesh_combiner.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine::render {

REGISTER_TYPE(MeshCombiner, Behaviour) {
    type.FullName("MeshCombiner");
    type.Field("cellSize", &MeshCombiner::cellSize);
    type.Field("combineOnStart", &MeshCombiner::combineOnStart);
}

void MeshCombiner::Start() {
    if (combineOnStart) Combine();
}

namespace {

// The joined renderer is given only a mesh, a material and a colour, so whatever else sets a piece
// apart must keep it out. A null material passes and counts as greyscale 0.
bool Joinable(const MeshRenderer& renderer) {
    if (!renderer.IsActiveAndEnabled() || renderer.blobShadow) return false;
    const Mesh* mesh = renderer.GetMesh();
    if (!mesh || mesh->vertices.empty()) return false;
    const Material* material = renderer.material.Get();
    if (material && material->Blended()) return false;
    return renderer.DrawnGreyscale() == (material ? material->greyscale : 0.0f);
}

// The lowest byte becomes the first component: 0xFF000080 gives 128/255 (about 0.5), 0, 0, 1.
Color FromRgba8(uint32_t rgba) {
    const auto channel = [&](int shift) {
        return static_cast<float>((rgba >> shift) & 0xFFu) / 255;
    };
    return {channel(0), channel(8), channel(16), channel(24)};
}

}  // namespace

int MeshCombiner::Combine() {
    // Must come first: sources still disabled would fail Joinable, and the old joined meshes,
    // being children too, would be joined in again.
    Uncombine();
    // Groups in the order their first piece comes, so that a join is the same every time.
    using Key = std::tuple<const Material*, long long, long long, uint32_t>;
    // Used for lookup only: it sorts by material address, which can differ from run to run.
    std::map<Key, size_t> index;
    std::vector<std::pair<const Material*, std::vector<Mesh::Part>>> groups;
    std::vector<uint32_t> tints;
    const glm::mat4 toLocal = GetTransform().WorldToLocal();
    for (MeshRenderer* renderer : GetSceneObject().GetComponentsInChildren<MeshRenderer>()) {
        if (!Joinable(*renderer)) continue;
        const Material* material = renderer->material.Get();
        const Mesh* mesh = renderer->GetMesh();
        const glm::mat4& model = renderer->GetTransform().LocalToWorld();
        // The centre of the bounds alone picks the cell, so a piece that straddles a border goes
        // whole into one cell.
        const glm::vec3 center = model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1);
        long long cellX = 0, cellZ = 0;
        if (cellSize > 0) {
            // Floor, not a plain cast: with cells of 10, x = -3 falls in cell -1 and x = 3 in cell
            // 0, where a cast would put both in 0.
            cellX = static_cast<long long>(std::floor(center.x / cellSize));
            cellZ = static_cast<long long>(std::floor(center.z / cellSize));
        }
        const uint32_t tint = renderer->DrawnColor().ToRgba8();
        // A material that ignores vertex colours cannot carry baked tints: one group per tint.
        const bool baked = !material || material->vertexColors;
        const Key key{material, cellX, cellZ, baked ? 0u : tint};
        const auto [at, added] = index.try_emplace(key, groups.size());
        if (added) {
            groups.push_back({material, {}});
            // The tint goes either into the renderer or into the vertices, and the other gets
            // white, so it is applied once.
            tints.push_back(baked ? 0xFFFFFFFFu : tint);
        }
        groups[at->second].second.push_back({mesh, toLocal * model, baked ? tint : 0xFFFFFFFFu});
        renderer->SetEnabled(false);
        // Renderers that were already off never get here, so Uncombine does not switch them on.
        _sources.emplace_back(renderer);
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        std::shared_ptr<Mesh> joined = Mesh::Join(groups[i].second);
        SceneObject& holder = SceneObject::Create("Combined Mesh", &GetTransform());
        holder.SetLayer(GetSceneObject().Layer());
        auto& renderer = holder.AddComponent<MeshRenderer>();
        renderer.SetMesh(joined);
        renderer.material = const_cast<Material*>(groups[i].first);
        renderer.color = FromRgba8(tints[i]);
        // Pushed in step with _meshes, since CombinedMesh uses one index for both lists.
        _combined.emplace_back(&renderer);
        _meshes.push_back(std::move(joined));
    }
    return static_cast<int>(_combined.size());
}

void MeshCombiner::Uncombine() {
    // Joined objects and sources may have been destroyed since the join, so each Ref is checked
    // before use.
    for (const Ref<MeshRenderer>& renderer : _combined) {
        if (MeshRenderer* made = renderer.Get()) Object::DestroyImmediate(&made->GetSceneObject());
    }
    for (const Ref<MeshRenderer>& source : _sources) {
        if (MeshRenderer* renderer = source.Get()) renderer->SetEnabled(true);
    }
    _combined.clear();
    _meshes.clear();
    _sources.clear();
}

std::shared_ptr<const Mesh> MeshCombiner::CombinedMesh(const MeshRenderer& renderer) const {
    for (size_t i = 0; i < _combined.size(); ++i) {
        if (_combined[i].Get() == &renderer) return _meshes[i];
    }
    return nullptr;
}

}  // namespace engine::render
