#pragma once

#include <memory>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::render {

class MeshRenderer;
struct Mesh;

/// Joins the static meshes under its object into a few big ones, one per material and cell of
/// the ground, so that a generated track of many pieces draws in a few calls. Each source keeps
/// its object (markers and side objects stay searchable) and loses only its renderer, which is
/// disabled. The tint of each source is baked into the joined vertices.
///
/// Left alone: inactive or disabled renderers, see-through materials, renderers with a blob
/// shadow (it follows the object) and those whose greyscale differs from their material's.
class MeshCombiner : public Behaviour {
public:
    /// Joins what lies under the object now and answers the number of joined renderers made.
    /// Joining again first undoes the last join.
    int Combine();
    /// Enables the sources' renderers again and removes the joined meshes.
    void Uncombine();
    /// The renderers of the joined meshes, children of this object named "Combined Mesh".
    const std::vector<Ref<MeshRenderer>>& Combined() const { return _combined; }
    /// The joined mesh of a renderer that this combiner made, or null.
    std::shared_ptr<const Mesh> CombinedMesh(const MeshRenderer& renderer) const;

    /// World units on a side of the ground cells pieces are joined by, so that culling can
    /// still leave out far parts of a long track; 0 joins everything per material.
    float cellSize = 0;
    bool combineOnStart = false;

protected:
    void Start() override;

private:
    REFLECT(MeshCombiner);

    std::vector<Ref<MeshRenderer>> _combined;
    std::vector<std::shared_ptr<const Mesh>> _meshes;
    std::vector<Ref<MeshRenderer>> _sources;
};

}  // namespace engine::render
