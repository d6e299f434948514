/*
 * Keeps the live outlines in one set and, for one camera at a time, gathers the meshes each goes
 * around, digests them and hands them to a renderer that can draw outlines. Gather fills each
 * outline's _draw, while Signature and DrawOver only read it, so Gather has to run first and the
 * gathered meshes must still exist when they are used. All three walk the set in its own order,
 * which decides both the digest and the order of drawing.
 */
#include "engine/render/outline.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstring>

#include <string>

#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine::render {

REGISTER_TYPE(OutlineSettings, Object) {
    type.FullName("OutlineSettings");
    type.Field("color", &OutlineSettings::color);
    type.Field("width", &OutlineSettings::width);
    type.AfterRead(&OutlineSettings::CheckWidth);
}

REGISTER_TYPE(Outline, Behaviour) {
    type.FullName("Outline");
    type.Field("camera", &Outline::camera);
    type.Field("settings", &Outline::settings);
}

// Runs after the settings are read. Both ends are allowed, and a NaN width fails both comparisons
// and so is refused too.
void OutlineSettings::CheckWidth() {
    if (width >= 0 && width <= OutlineRenderer::kMaxWidth) return;
    throw JsonError(
        fmt::format("the outline settings '{}': the width must be from 0 to {} "
                    "pixels, not {}",
                    Name(), OutlineRenderer::kMaxWidth, width));
}

namespace {

LiveSet<Outline>& LiveOutlines() {
    static auto* set = new LiveSet<Outline>();  // outlives every static that may still leave it
    return *set;
}

// FNV-1a over the bytes given, for the digest of what an outline draws.
class Fnv {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) _value = (_value ^ bytes[i]) * 0x100000001B3ull;
    }
    // Digests the bytes as they lie in memory, so it suits plain values without padding; stray
    // padding bytes would make equal values digest differently.
    template <class T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    uint64_t Value() const { return _value; }

private:
    uint64_t _value = 0xCBF29CE484222325ull;
};

}  // namespace

const LiveSet<Outline>& Outline::Live() { return LiveOutlines(); }

void Outline::OnLiveChanged(bool live) {
    if (live) {
        LiveOutlines().Add(*this, _liveSlot);
    } else {
        LiveOutlines().Remove(_liveSlot);
    }
}

// One draw per mesh, its instances the places of the renderers that show it. The draws and
// their instance lists keep their room, so a steady view allocates nothing.
void Outline::GatherShapes() {
    // Needs both camera and settings to be set; Gather checks them before it calls.
    const Camera& eye = *camera;
    const Transform& root = GetTransform();
    // Counts the slots of _draw.shapes claimed in this pass; those beyond it still hold the
    // previous pass.
    size_t used = 0;
    MeshRenderer::Live().ForEach([&](MeshRenderer& renderer) {
        if (!eye.SeesLayer(renderer.GetSceneObject().Layer())) return;
        if (!renderer.GetTransform().IsChildOf(root)) return;
        const Mesh* mesh = renderer.GetMesh();
        if (!mesh || mesh->indices.empty()) return;
        size_t at = 0;
        while (at < used && _draw.shapes[at].mesh != mesh) ++at;
        // Renderers showing meshes A, B, A give two shapes, A with two instances. A claimed slot
        // may be an old one, so its mesh, material and instances are all set anew.
        if (at == used) {
            if (used == _draw.shapes.size()) _draw.shapes.emplace_back();
            _draw.shapes[at].mesh = mesh;
            _draw.shapes[at].material = nullptr;
            _draw.shapes[at].instances.clear();
            ++used;
        }
        _draw.shapes[at].instances.push_back({renderer.GetTransform().LocalToWorld()});
    });
    // Drops slots left over from a pass that found more meshes, or they would be outlined still.
    _draw.shapes.resize(used);
    _draw.color = settings->color;
    // A width set from code never passes CheckWidth, so the limit is applied here as well.
    _draw.width = std::min(settings->width, OutlineRenderer::kMaxWidth);
}

void Outline::Gather(const Camera& camera) {
    LiveOutlines().ForEach([&camera](Outline& outline) {
        if (outline.camera.Get() != &camera) return;
        if (!outline.settings) {
            // Empty shapes make Signature and DrawOver pass this outline by, rather than use what
            // it gathered when it had settings.
            outline._draw.shapes.clear();
            return;
        }
        outline.GatherShapes();
    });
}

uint64_t Outline::Signature(const Camera& camera) {
    Fnv digest;
    bool any = false;
    LiveOutlines().ForEach([&](const Outline& outline) {
        if (outline.camera.Get() != &camera || outline._draw.shapes.empty()) return;
        any = true;
        digest.Add(outline._draw.color);
        digest.Add(outline._draw.width);
        for (const MeshDraw& shape : outline._draw.shapes) {
            digest.Add(shape.mesh->Id());
            digest.Add(shape.mesh->Version());
            // The instances hold the world matrices, so a shape that moves changes the digest even
            // when its mesh does not.
            digest.Add(shape.instances.data(), shape.instances.size() * sizeof(MeshInstance));
        }
    });
    return any ? digest.Value() : 0;
}

void Outline::DrawOver(Renderer& renderer, const Camera& camera, const WorldFrame& view) {
    // OutlineRenderer is a separate interface that a renderer may implement beside Renderer, hence
    // the cast at run time.
    auto* outliner = dynamic_cast<OutlineRenderer*>(&renderer);
    if (!outliner) return;
    // Static to keep its room between calls. It holds pointers into the live outlines, so it is
    // emptied at the start of each call.
    static std::vector<const OutlineDraw*> drawn;
    drawn.clear();
    LiveOutlines().ForEach([&](const Outline& outline) {
        if (outline.camera.Get() != &camera || outline._draw.shapes.empty()) return;
        if (outline._draw.width <= 0 || outline._draw.color.a <= 0) return;
        drawn.push_back(&outline._draw);
    });
    if (!drawn.empty()) outliner->DrawOutlines(view, drawn);
}

}  // namespace engine::render
