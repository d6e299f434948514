/*
 * Gathers the renderers, light, particles and trails a camera draws into a WorldFrame, and digests
 * such frames into signatures that tell one picture from another. Components enter and leave
 * per-type live sets through OnLiveChanged; BuildFrame walks those sets, culls meshes against the
 * view volume, groups opaque draws by mesh and material, and sorts them near to far, blended ones
 * far to near. Its working lists are statics shared by all cameras, so frames have to be built one
 * at a time. The rest resolves what components draw with: sprite files, primitive meshes, and
 * render targets that are dropped some time after their camera stops.
 */
#include "engine/render/world_components.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/asset_paths.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include "engine/render/particles.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine::render {

REGISTER_TYPE(MeshRenderer, Behaviour) {
    type.FullName("MeshRenderer");
    type.Field("mesh", &MeshRenderer::mesh);
    type.Field("color", &MeshRenderer::color);
    type.Field("material", &MeshRenderer::material, Optional);
    type.Field("blobShadow", &MeshRenderer::blobShadow);
    type.Field("shadowRadius", &MeshRenderer::shadowRadius);
    type.Field("groundHeight", &MeshRenderer::groundHeight);
}

REGISTER_TYPE(SpriteRenderer, MeshRenderer) {
    type.FullName("SpriteRenderer");
    type.Field("sprite", &SpriteRenderer::_sprite, SpriteName);
}

// Splits the name at its last slash and looks on disk, the sprites folder winning: "core/coin"
// tries "core/sprites/coin.svg", then "core/coin.svg". A name without a slash, the empty one
// included, gives an empty result.
std::string SpriteRenderer::SpriteFile(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return {};
    const std::string folder(name.substr(0, slash));
    const std::string file(name.substr(slash + 1));
    for (const std::string& candidate :
         {folder + "/sprites/" + file + ".svg", folder + "/" + file + ".svg"}) {
        if (std::filesystem::is_regular_file(AssetPath(candidate))) return candidate;
    }
    return {};
}

void SpriteRenderer::SetSprite(std::string name) {
    // The same name again costs no disk lookup, which also means it does not look again for a file
    // that was missing the first time.
    if (name == _sprite) return;
    _sprite = std::move(name);
    Refresh();
}

void SpriteRenderer::Awake() { Refresh(); }

void SpriteRenderer::OnFieldsLoaded() {
    MeshRenderer::OnFieldsLoaded();
    // Loading fills _sprite through its registered field, not through SetSprite, so the material
    // and mesh have to be brought in line here.
    Refresh();
}

void SpriteRenderer::OnDestroy() {
    // The material was made by Refresh for this renderer alone, so it goes with it; there is none
    // if no sprite file was ever found.
    if (Material* own = _own.Get()) Object::Destroy(own);
    MeshRenderer::OnDestroy();
}

// Brings material and mesh in line with _sprite. When no file is found both are cleared, but _own
// stays, so a later name that resolves reuses it.
void SpriteRenderer::Refresh() {
    const std::string file = SpriteFile(_sprite);
    if (file.empty()) {
        material = {};
        mesh = {};
        return;
    }
    // Made once, on the first sprite that resolves; later sprites only change its texture.
    if (!_own) {
        Material& made = New<Material>();
        made.SetName("Sprite");
        made.shading = Shading::Unlit;
        made.transparent = true;
        made.vertexColors = false;
        made.textureSize = 256;
        _own = Ref<Material>(&made);
    }
    _own->texture = file;
    // Assigned on every refresh, since an earlier name without a file may have cleared it.
    material = _own;
    mesh = "Quad";
}

Color MeshRenderer::DrawnColor() const {
    static const int colorId = MaterialPropertyBlock::PropertyToId("_Color");
    if (!_propertyBlock.Has(colorId)) return color;
    // The block's value replaces the colour field outright; the two are not multiplied.
    const glm::vec4 c = _propertyBlock.GetVector(colorId);
    return Color{c.r, c.g, c.b, c.a};
}

float MeshRenderer::DrawnGreyscale() const {
    static const int greyscaleId = MaterialPropertyBlock::PropertyToId("_Greyscale");
    if (_propertyBlock.Has(greyscaleId)) return _propertyBlock.GetFloat(greyscaleId);
    const Material* look = material.Get();
    return look ? look->greyscale : 0;
}

// Transforms the eight corners of the mesh's local box and boxes the results, so a rotated mesh
// may get a box larger than itself. A unit cube turned 45 degrees about y spans about -0.707 to
// 0.707 in x and z.
MeshRenderer::Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4& model = GetTransform().LocalToWorld();
    const Mesh* shape = GetMesh();
    if (!shape || shape->vertices.empty()) {
        const glm::vec3 at = model[3];
        return {at, at};
    }
    // Starts inside out, so that the first corner sets both ends.
    Bounds bounds{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks one axis: 5 is binary 101, giving max x, min y, max
        // z.
        const glm::vec3 local{corner & 1 ? shape->boundsMax.x : shape->boundsMin.x,
                              corner & 2 ? shape->boundsMax.y : shape->boundsMin.y,
                              corner & 4 ? shape->boundsMax.z : shape->boundsMin.z};
        const glm::vec3 world = model * glm::vec4(local, 1);
        bounds.min = glm::min(bounds.min, world);
        bounds.max = glm::max(bounds.max, world);
    }
    return bounds;
}

REGISTER_TYPE(LightShadows) {
    type.FullName("LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
}

REGISTER_TYPE(DirectionalLight, Behaviour) {
    type.FullName("DirectionalLight");
    type.Field("color", &DirectionalLight::color);
    type.Field("ambient", &DirectionalLight::ambient);
    type.Field("shadows", &DirectionalLight::shadows);
}

REGISTER_TYPE(Camera, Behaviour) {
    type.FullName("Camera");
    type.Field("viewport", &Camera::viewport);
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("orthographic", &Camera::orthographic);
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("nearClip", &Camera::nearClip);
    type.Field("farClip", &Camera::farClip);
    type.Field("priority", &Camera::priority);
    type.Field("drawSky", &Camera::drawSky);
    type.Field("skyTop", &Camera::skyTop);
    type.Field("skyBottom", &Camera::skyBottom);
    type.Field("haze", &Camera::haze);
    type.Field("hazeStart", &Camera::hazeStart);
    type.Field("hazeEnd", &Camera::hazeEnd);
    type.Field("cullingMask", &Camera::cullingMask);
    type.Field("targetWidth", &Camera::targetWidth);
    type.Field("targetHeight", &Camera::targetHeight);
    type.Field("drawsOnlyWhileShown", &Camera::drawsOnlyWhileShown, Optional);
}

// A mesh given in code wins; otherwise the primitive is looked up by name and kept until the name
// changes, a null result included. An empty name on a fresh renderer equals the empty
// _resolvedName, so it gives null without a lookup. A primitive's pointer is held by _resolved, so
// do not keep it past a change of name.
const Mesh* MeshRenderer::GetMesh() const {
    if (_mesh) return _mesh.get();
    if (_resolvedName != mesh) {
        _resolved = Mesh::Primitive(mesh);
        _resolvedName = mesh;
    }
    return _resolved.get();
}

namespace {

template <class T>
LiveSet<T>& LiveOf() {
    static auto* set = new LiveSet<T>();  // outlives every static that may still leave it
    return *set;
}

// The member's slot is passed by reference so the set can find it again on leaving.
// LetIdleTargetsGo reads a slot of 0 or more as live.
template <class T>
void JoinOrLeave(T& member, bool live, int32_t& slot) {
    if (live) {
        LiveOf<T>().Add(member, slot);
    } else {
        LiveOf<T>().Remove(slot);
    }
}

// A plane of the view volume as (normal, distance): a point p is inside when dot(n, p) + d >= 0.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // glm stores columns, so the transpose makes t[0] to t[3] the rows of the matrix. A clip-space
    // point is inside when -w <= x <= w, and likewise for y and z, which gives row 3 plus or minus
    // each other row. The depth pair relies on the -1 to 1 range of the _NO projections in
    // ViewProjection.
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                       t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With unit normals, dot(n, p) + d is a distance in world units, which BuildFrame compares
    // with a radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

void AddBlob(WorldTriangles& out, glm::vec3 center, float radius) {
    // A soft dark disc: an opaque-ish middle fading to nothing at the rim.
    constexpr int kSides = 16;
    const Color inner{0.06f, 0.1f, 0.25f, 0.35f};
    const Color outer{0.06f, 0.1f, 0.25f, 0.0f};
    // Taken before anything is added: the list already holds earlier blobs, and indices count from
    // its start.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({center.x, center.y, center.z, 0, 1, 0, inner.ToRgba8()});
    for (int i = 0; i < kSides; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kSides;
        out.vertices.push_back({center.x + radius * std::cos(angle), center.y,
                                center.z + radius * std::sin(angle), 0, 1, 0, outer.ToRgba8()});
    }
    for (uint32_t i = 0; i < kSides; ++i) {
        // The remainder closes the ring: for i = 15 the next rim vertex is base + 1 again, beside
        // base + 16. A blob comes to 17 vertices and 48 indices.
        out.indices.insert(out.indices.end(), {base, base + 1 + (i + 1) % kSides, base + 1 + i});
    }
}

// Room for `quads` more quads after what `out` holds: once a frame has grown it to the scene's
// busiest moment, the check costs a comparison.
void MakeRoom(WorldTriangles& out, size_t quads) {
    const auto grow = [](auto& list, size_t needed) {
        // Grows by at least half, so a count that creeps up does not reallocate every frame: with
        // room for 1000, needing 1001 reserves 1500, and needing 4000 reserves 4000.
        if (list.capacity() < needed) list.reserve(std::max(needed, list.capacity() * 3 / 2));
    };
    grow(out.vertices, out.vertices.size() + 4 * quads);
    grow(out.indices, out.indices.size() + 6 * quads);
}

}  // namespace

Signal<Camera&>& Camera::OnPreCull() {
    static Signal<Camera&> signal;
    return signal;
}

Signal<Camera&>& Camera::OnPostRender() {
    static Signal<Camera&> signal;
    return signal;
}

const LiveSet<MeshRenderer>& MeshRenderer::Live() { return LiveOf<MeshRenderer>(); }
void MeshRenderer::OnLiveChanged(bool live) { JoinOrLeave(*this, live, _liveSlot); }

const LiveSet<DirectionalLight>& DirectionalLight::Live() { return LiveOf<DirectionalLight>(); }
void DirectionalLight::OnLiveChanged(bool live) { JoinOrLeave(*this, live, _liveSlot); }

const LiveSet<Camera>& Camera::Live() { return LiveOf<Camera>(); }
void Camera::OnLiveChanged(bool live) {
    JoinOrLeave(*this, live, _liveSlot);
    _drawnSignature = 0;  // a camera enabled again draws its picture again
    // Entries are appended with a steady clock, so the list stays oldest first, which
    // LetIdleTargetsGo depends on. A Ref is kept because the camera may be destroyed while it
    // waits.
    if (!live && _ownsTarget) StoppedCameras().push_back({this, std::chrono::steady_clock::now()});
}

std::vector<Camera::Stopped>& Camera::StoppedCameras() {
    static auto* stopped = new std::vector<Stopped>();
    return *stopped;
}

void Camera::LetIdleTargetsGo(std::chrono::steady_clock::time_point now) {
    auto& stopped = StoppedCameras();
    if (stopped.empty()) return;
    const auto idle = std::chrono::duration<double>(kIdleTargetSeconds);
    // Oldest first: the walk stops at the first one still within its while.
    size_t done = 0;
    // With stops at 0, 1 and 2.5 seconds and now at 4, the first two have waited 3 seconds or more
    // and are handled; the third, at 1.5, ends the walk.
    for (; done < stopped.size() && now - stopped[done].at >= idle; ++done) {
        Camera* camera = stopped[done].camera.Get();
        // One drawing again (or stopped again since, and listed later) keeps its picture.
        if (!camera || camera->_liveSlot >= 0 || !camera->_ownsTarget) continue;
        // The latest stop decides. A camera stopped at 0, enabled again and stopped at 2 is passed
        // over when its first entry comes due at 3, and loses its target when the second does at
        // 5.
        const bool stoppedAgainLater =
            std::any_of(stopped.begin() + std::ptrdiff_t(done) + 1, stopped.end(),
                        [camera](const Stopped& later) { return later.camera.Get() == camera; });
        if (stoppedAgainLater) continue;
        // With _target null, the next TargetTexture call makes a new one and sets _ownsTarget
        // again.
        camera->_target.reset();
        camera->_ownsTarget = false;
    }
    // Entries that were passed over go too: a camera that draws again is listed anew when it next
    // stops.
    stopped.erase(stopped.begin(), stopped.begin() + std::ptrdiff_t(done));
}

// Callers share one list, which the next call clears and refills, so copy it to hold on to it.
const std::vector<Camera*>& Camera::ByPriority() {
    // Refilled in place from the live cameras (a handful) and ordered by a stable insertion
    // sort, which leaves an ordered list as it is: no allocation once it has grown.
    static auto* ordered = new std::vector<Camera*>();
    ordered->clear();
    Live().ForEach([](Camera& camera) { ordered->push_back(&camera); });
    // Strictly less, so that cameras of equal priority keep the order of the live set.
    auto lower = [](const Camera* a, const Camera* b) { return a->priority < b->priority; };
    sort_detail::InsertionSortSpan(ordered->data(), std::ptrdiff_t(ordered->size()), lower);
    return *ordered;
}

// Keeps its answer, null included, until the live cameras or the tags change version. The stored
// versions start at the largest value so that the first call searches.
Camera* Camera::Main() {
    static Ref<Camera> main;
    static uint64_t camerasVersion = ~uint64_t(0);
    static uint64_t tagsVersion = ~uint64_t(0);
    if (camerasVersion == Live().Version() && tagsVersion == SceneObject::TagsVersion())
        return main.Get();
    camerasVersion = Live().Version();
    tagsVersion = SceneObject::TagsVersion();
    // Has to be emptied before the walk, which takes a camera only while main is null; otherwise
    // the old answer would stay.
    main = nullptr;
    Live().ForEach([](Camera& camera) {
        if (!main && camera.GetSceneObject().Tag() == "MainCamera") main = &camera;
    });
    return main.Get();
}

// Copies the texture's size into the target size, so that TargetTexture finds a match and keeps
// the given texture. The sizes are read before the move, which leaves the parameter null. Clearing
// _ownsTarget keeps LetIdleTargetsGo from dropping it.
void Camera::SetTargetTexture(std::shared_ptr<Texture> texture) {
    targetWidth = texture ? texture->Width() : 0;
    targetHeight = texture ? texture->Height() : 0;
    _target = std::move(texture);
    _ownsTarget = false;
}

// Expects HasTarget(), as the sizes are not checked here. Changing targetWidth or targetHeight
// after SetTargetTexture makes the next call replace the given texture with one the camera owns.
// The reference is to the member, so it follows later changes.
const std::shared_ptr<Texture>& Camera::TargetTexture() {
    if (!_target || _target->Width() != targetWidth || _target->Height() != targetHeight) {
        _target = Texture::RenderTarget(targetWidth, targetHeight);
        _ownsTarget = true;
    }
    return _target;
}

glm::mat4 Camera::ViewProjection(float aspect) const {
    const Transform& t = GetTransform();
    const glm::vec3 eye = t.Position();
    // Uses the transform's own up axis, not the world's, so the view holds up when the camera
    // looks straight down.
    const glm::mat4 view = glm::lookAtLH(eye, eye + t.Forward(), t.Up());
    if (orthographic) {
        // orthographicSize is half the height: 5 at an aspect of 1.6 gives a half width of 8, a
        // view 16 by 10 units.
        const float halfWidth = orthographicSize * aspect;
        return glm::orthoLH_NO(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip,
                               farClip) *
               view;
    }
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
    return projection * view;
}

namespace {

// The opaque draws of a frame by mesh and material: an open-addressed table that keeps its room
// from frame to frame, so that grouping allocates nothing once it has grown. Main thread only.
class DrawGroups {
public:
    // Raising the stamp makes every slot stale at once without touching the table. Slots start at
    // stamp 0 and _stamp at 1, so new slots count as free.
    void Reset() {
        ++_stamp;
        _used = 0;
    }
    // The index of the draw of (mesh, material), or `next` when there was none, which it now is.
    size_t Find(uint64_t mesh, const Material* material, size_t next) {
        // Keeps the table at most half full, so a probe is sure to meet a free slot and end. With
        // 64 slots the 32nd entry still fits (64 is not above 64); the 33rd grows the table to
        // 128.
        if (_slots.empty() || (_used + 1) * 2 > _slots.size()) Grow();
        const size_t mask = _slots.size() - 1;
        size_t at = Hash(mesh, material) & mask;
        // A slot with an old stamp ends the probe. That is sound because entries are not removed
        // singly within a frame, so no gap opens in the middle of a chain.
        while (_slots[at].stamp == _stamp) {
            if (_slots[at].mesh == mesh && _slots[at].material == material) return _slots[at].index;
            at = (at + 1) & mask;
        }
        _slots[at] = Slot{mesh, material, next, _stamp};
        ++_used;
        return next;
    }

private:
    struct Slot {
        uint64_t mesh = 0;
        const Material* material = nullptr;
        size_t index = 0;
        uint64_t stamp = 0;
    };

    static size_t Hash(uint64_t mesh, const Material* material) {
        uint64_t h = mesh * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(material);
        // The caller's mask keeps only low bits, and multiplication carries only upwards, so the
        // high bits are folded down before the last step.
        h ^= h >> 29;
        return size_t(h * 0xBF58476D1CE4E5B9ull);
    }

    void Grow() {
        std::vector<Slot> old = std::move(_slots);
        // Starting at 64 and doubling keeps the size a power of two, which masking with size - 1
        // needs.
        _slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        const uint64_t stamp = _stamp;
        _used = 0;
        for (const Slot& slot : old) {
            // Entries of earlier frames are left behind. The ones carried over are distinct
            // already, so the probe below looks for a free slot without comparing keys.
            if (slot.stamp != stamp) continue;
            size_t at = Hash(slot.mesh, slot.material) & (_slots.size() - 1);
            while (_slots[at].stamp == stamp) at = (at + 1) & (_slots.size() - 1);
            _slots[at] = slot;
            ++_used;
        }
    }

    std::vector<Slot> _slots;
    size_t _used = 0;
    uint64_t _stamp = 1;
};

// A draw of one instance list taken from the frame's spare lists, which keep their room.
MeshDraw& AddDraw(WorldFrame& frame, std::vector<MeshDraw>& to, const Mesh* mesh,
                  const Material* material) {
    // The reference is good only until the next draw is added to the same list, which may move its
    // elements.
    MeshDraw& draw = to.emplace_back();
    draw.mesh = mesh;
    draw.material = material;
    // WorldFrame::Clear emptied these lists before putting them by, so a spare brings room but no
    // instances.
    if (!frame.spareInstances.empty()) {
        draw.instances = std::move(frame.spareInstances.back());
        frame.spareInstances.pop_back();
    }
    return draw;
}

// Puts `draws` in the order of `keys` (a key and the draw's index, sorted), through `scratch`.
void Reorder(std::vector<MeshDraw>& draws, std::vector<std::pair<float, uint32_t>>& keys,
             std::vector<MeshDraw>& scratch) {
    // (key, index) is a total order, so the sort is as stable as a stable sort.
    std::sort(keys.begin(), keys.end());
    scratch.clear();
    // Each draw is moved out, so keys must name every index exactly once. Keys (2.0, 1) and (5.0,
    // 0) put draw 1 before draw 0.
    for (const auto& [key, index] : keys) scratch.push_back(std::move(draws[index]));
    // Swapping keeps the room of both lists; what scratch then holds are emptied draws.
    draws.swap(scratch);
    scratch.clear();
}

}  // namespace

// Clears the frame, sets its globals, then fills the draws. The transparent indices are laid out
// as blobs, then particles, then trails, with shadowIndexEnd and particleIndexEnd marking the
// borders, so the order of those steps is part of the result.
void Camera::BuildFrame(WorldFrame& frame, float aspect) const {
    frame.Clear();
    frame.viewProjection = ViewProjection(aspect);
    frame.cameraPosition = GetTransform().Position();
    frame.drawSky = drawSky;
    const SkyMaterial* sky = RenderSettings::Skybox();
    frame.skyTop = sky ? sky->top : skyTop;
    frame.skyBottom = sky ? sky->bottom : skyBottom;
    frame.hazeColor = sky ? sky->haze : haze;
    frame.hazeStart = hazeStart;
    frame.hazeEnd = hazeEnd;
    const QualityLevel& quality = QualitySettings::Current();
    bool shadows = quality.blobShadows;
    if (const DirectionalLight* light = DirectionalLight::Live().First()) {
        frame.lightDirection = glm::normalize(light->GetTransform().Forward());
        frame.lightColor = light->color;
        frame.ambient = light->ambient;
        // Both the quality level and the light must allow blobs; with no live light the quality
        // level alone decides.
        shadows = shadows && light->shadows != LightShadows::None;
    }
    const auto planes = FrustumPlanes(frame.viewProjection);
    const glm::vec3 eye = GetTransform().Position();
    // Opaque renderers of one mesh and one material join one instanced draw, the draws nearest
    // first; see-through ones are drawn one by one, farthest first. The lists below keep their
    // room between frames: a steady frame allocates nothing.
    static DrawGroups groups;
    static std::vector<std::pair<float, uint32_t>> nearest;   // of each opaque draw
    static std::vector<std::pair<float, uint32_t>> farthest;  // of each blended draw, negated
    static std::vector<MeshDraw> scratch;
    groups.Reset();
    nearest.clear();
    farthest.clear();
    MeshRenderer::Live().ForEach([&](MeshRenderer& renderer) {
        if (!SeesLayer(renderer.GetSceneObject().Layer())) return;
        const Mesh* mesh = renderer.GetMesh();
        if (!mesh || mesh->vertices.empty()) return;
        const glm::mat4& model = renderer.GetTransform().LocalToWorld();
        const glm::vec3 center = model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1);
        const glm::vec3 scale = renderer.GetTransform().LossyScale();
        // Half the box's diagonal after scaling, the radius of a sphere around it, so rotation
        // need not be considered. A unit cube scaled by (2, 1, 1) has half sizes (1, 0.5, 0.5) and
        // a radius of about 1.22.
        const float radius =
            glm::length((mesh->boundsMax - mesh->boundsMin) * 0.5f * glm::abs(scale));
        // Drops a renderer only when its sphere lies wholly outside one plane: at a radius of 1.22
        // a distance of -1.5 goes and -1.0 stays. Some spheres near the view's corners pass though
        // they cannot be seen. A culled renderer adds no blob either.
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) return;
        const Material* look = renderer.material.Get();
        const MeshInstance instance{model, renderer.DrawnColor().ToRgba8(),
                                    renderer.DrawnGreyscale()};
        const float distance = glm::distance(center, eye);
        if (look && look->Blended()) {
            // Negated so that the ascending sort in Reorder puts the farthest first: distances 3
            // and 10 become -3 and -10, and -10 leads.
            farthest.emplace_back(-distance, uint32_t(frame.blended.size()));
            AddDraw(frame, frame.blended, mesh, look).instances.push_back(instance);
        } else {
            // The list's size is passed as the index for a new pair, so getting it back means the
            // draw has yet to be added. A renderer without a material groups under null.
            const size_t at = groups.Find(mesh->Id(), look, frame.opaque.size());
            if (at == frame.opaque.size()) {
                AddDraw(frame, frame.opaque, mesh, look);
                // Added together with the draw, so nearest[at] and frame.opaque[at] speak of the
                // same draw until the sort.
                nearest.emplace_back(INFINITY, uint32_t(at));
            }
            frame.opaque[at].instances.push_back(instance);
            // A group is ranked by its closest instance.
            nearest[at].first = std::min(nearest[at].first, distance);
        }
        if (shadows && renderer.blobShadow) {
            // A radius of 0.6 under a scale of (2, 1, 3) gives 1.8; the vertical scale plays no
            // part.
            const float r = renderer.shadowRadius * std::max(std::abs(scale.x), std::abs(scale.z));
            // Lies at the renderer's groundHeight however high the object is, raised by 0.02 so
            // that it does not share a plane with ground at that height.
            AddBlob(frame.transparent, {center.x, renderer.groundHeight + 0.02f, center.z}, r);
        }
    });
    // Near opaque draws first, so that the depth test spares the shading of what they hide.
    Reorder(frame.opaque, nearest, scratch);
    // Sorting waits until all renderers are in, because the indices held by groups and nearest
    // stop matching once the draws move.
    Reorder(frame.blended, farthest, scratch);
    frame.shadowIndexEnd = frame.transparent.indices.size();
    // Reserves once for all particle systems, so that the lists need not grow step by step while
    // each adds its quads.
    MakeRoom(frame.transparent, ParticleSystem::RoomAhead());
    ParticleSystem::Live().ForEach([&](ParticleSystem& particles) {
        if (particles.drawnInWorld) particles.AddTo(frame.transparent, eye, GetTransform().Up());
    });
    frame.particleIndexEnd = frame.transparent.indices.size();
    if (quality.trails) {
        TrailRenderer::Live().ForEach(
            [&](TrailRenderer& trail) { trail.AddTo(frame.transparent, eye); });
    }
    // Takes out blobs, particles and trails, leaving the triangles of the mesh draws.
    lastTriangles = frame.TriangleCount() - frame.transparent.TriangleCount();
}

size_t MeshDraw::TriangleCount() const {
    return mesh ? mesh->TriangleCount() * instances.size() : 0;
}

void WorldFrame::Clear() {
    // The instance lists go back to the spares, room and all, for the next frame's draws.
    for (auto* draws : {&opaque, &blended}) {
        for (MeshDraw& draw : *draws) {
            draw.instances.clear();
            // Lists that never got any room are not worth keeping and would only pile up among the
            // spares.
            if (draw.instances.capacity() > 0) spareInstances.push_back(std::move(draw.instances));
        }
        draws->clear();
    }
    lit.Clear();
    transparent.Clear();
    shadowIndexEnd = particleIndexEnd = 0;
}

size_t WorldFrame::TriangleCount() const {
    size_t count = lit.TriangleCount() + transparent.TriangleCount();
    for (const MeshDraw& draw : opaque) count += draw.TriangleCount();
    for (const MeshDraw& draw : blended) count += draw.TriangleCount();
    return count;
}

namespace {

// A 64-bit digest fed eight bytes at a time: fast over the frame's vertex lists, and enough to
// tell one picture's inputs from another's.
class Digest {
public:
    void Add(const void* data, size_t size) {
        // An empty list's data() may be null: nothing is read from it then.
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, bytes += 8) {
            uint64_t word;
            // Copied rather than read through a cast, as the data may not be aligned for a 64-bit
            // read.
            std::memcpy(&word, bytes, 8);
            Mix(word);
        }
        uint64_t tail = 0;
        if (size > 0) std::memcpy(&tail, bytes, size);
        // At most 7 bytes are left, so the top byte can carry their number: 12 bytes make one word
        // and a tail marked 4. Three zero bytes thus differ from four, and an empty list still
        // stirs the digest.
        Mix(tail ^ (uint64_t(size) << 56));
    }
    template <class T>
    void Add(const T& value) {
        // The bytes are digested as they lie, so 0.0f and -0.0f count as different, and a pointer
        // adds its address, not what it points to.
        static_assert(std::is_trivially_copyable_v<T>);
        Add(&value, sizeof value);
    }
    uint64_t Value() const { return _h; }

private:
    void Mix(uint64_t word) {
        _h = (_h ^ word) * 0x100000001B3ull;
        // Folds the high bits down, since the multiplication alone carries changes only upwards.
        // Each word is mixed into the result so far, so order matters.
        _h ^= _h >> 31;
    }
    uint64_t _h = 0xCBF29CE484222325ull;
};

void AddLook(Digest& digest, const Material* material) {
    // The address alone would miss a material edited in place, so the values follow; null adds
    // just the address.
    digest.Add(material);
    if (!material) return;
    digest.Add(material->color);
    digest.Add(material->tiling);
    digest.Add(material->greyscale);
    // Widened to ints in one array, so no padding bytes enter the digest.
    digest.Add(std::array<int, 4>{material->vertexColors, material->textureSize,
                                  int(material->shading), material->transparent});
    digest.Add(material->texture.data(), material->texture.size());
}

void AddDraws(Digest& digest, const std::vector<MeshDraw>& draws) {
    // The counts mark where one list ends and the next begins, so a draw that moves from opaque to
    // blended changes the signature.
    digest.Add(draws.size());
    for (const MeshDraw& draw : draws) {
        digest.Add(draw.mesh);
        if (draw.mesh) {
            // An address can be used again by a later mesh, so the pointer is not enough on its
            // own.
            digest.Add(draw.mesh->Id());
            digest.Add(draw.mesh->Version());
        }
        AddLook(digest, draw.material);
        digest.Add(draw.instances.size());
        digest.Add(draw.instances.data(), draw.instances.size() * sizeof(MeshInstance));
    }
}

void AddTriangles(Digest& digest, const WorldTriangles& triangles) {
    digest.Add(triangles.vertices.size());
    digest.Add(triangles.vertices.data(), triangles.vertices.size() * sizeof(WorldVertex));
    digest.Add(triangles.indices.data(), triangles.indices.size() * sizeof(uint32_t));
}

// Shared by GlobalsSignature and Signature: a new frame-wide value that affects the picture
// belongs here to be noticed by both.
void AddGlobals(Digest& digest, const WorldFrame& frame) {
    digest.Add(frame.viewProjection);
    digest.Add(frame.cameraPosition);
    digest.Add(frame.lightDirection);
    digest.Add(std::array<Color, 5>{frame.lightColor, frame.ambient, frame.hazeColor, frame.skyTop,
                                    frame.skyBottom});
    digest.Add(std::array<float, 3>{frame.hazeStart, frame.hazeEnd, frame.drawSky ? 1.0f : 0.0f});
}

}  // namespace

uint64_t WorldFrame::GlobalsSignature() const {
    Digest digest;
    AddGlobals(digest, *this);
    return digest.Value();
}

// Covers one instance with its mesh and material but no counts, so its values compare only with
// each other, not with Signature.
uint64_t WorldFrame::InstanceSignature(const MeshDraw& draw, const MeshInstance& instance) {
    Digest digest;
    digest.Add(draw.mesh);
    if (draw.mesh) {
        digest.Add(draw.mesh->Id());
        digest.Add(draw.mesh->Version());
    }
    AddLook(digest, draw.material);
    digest.Add(instance);
    return digest.Value();
}

uint64_t WorldFrame::TrianglesSignature(const WorldTriangles& triangles) {
    Digest digest;
    AddTriangles(digest, triangles);
    return digest.Value();
}

// Depends on the order of the draws too: the same objects sorted differently give another value.
uint64_t WorldFrame::Signature() const {
    Digest digest;
    AddGlobals(digest, *this);
    AddDraws(digest, opaque);
    AddDraws(digest, blended);
    AddTriangles(digest, lit);
    AddTriangles(digest, transparent);
    return digest.Value();
}

}  // namespace engine::render
