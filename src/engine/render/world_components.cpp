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

#include <unordered_map>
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
    if (name == _sprite) return;
    _sprite = std::move(name);
    Refresh();
}

void SpriteRenderer::Awake() { Refresh(); }

void SpriteRenderer::OnFieldsLoaded() {
    MeshRenderer::OnFieldsLoaded();
    Refresh();
}

void SpriteRenderer::OnDestroy() {
    if (Material* own = _own.Get()) Object::Destroy(own);
    MeshRenderer::OnDestroy();
}

void SpriteRenderer::Refresh() {
    const std::string file = SpriteFile(_sprite);
    if (file.empty()) {
        material = {};
        mesh = {};
        return;
    }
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
    material = _own;
    mesh = "Quad";
}

Color MeshRenderer::DrawnColor() const {
    static const int colorId = MaterialPropertyBlock::PropertyToId("_Color");
    if (!_propertyBlock.Has(colorId)) return color;
    const glm::vec4 c = _propertyBlock.GetVector(colorId);
    return Color{c.r, c.g, c.b, c.a};
}

float MeshRenderer::DrawnGreyscale() const {
    static const int greyscaleId = MaterialPropertyBlock::PropertyToId("_Greyscale");
    if (_propertyBlock.Has(greyscaleId)) return _propertyBlock.GetFloat(greyscaleId);
    const Material* look = material.Get();
    return look ? look->greyscale : 0;
}

MeshRenderer::Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4& model = GetTransform().LocalToWorld();
    const Mesh* shape = GetMesh();
    if (!shape || shape->vertices.empty()) {
        const glm::vec3 at = model[3];
        return {at, at};
    }
    Bounds bounds{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    for (int corner = 0; corner < 8; ++corner) {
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
}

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
std::vector<T*> AllActive() {
    std::vector<T*> found;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (SceneObject* root : scene->RootObjects()) {
            for (T* component : root->GetComponentsInChildren<T>()) {
                if (component->IsActiveAndEnabled()) found.push_back(component);
            }
        }
    }
    return found;
}

// A plane of the view volume as (normal, distance): a point p is inside when dot(n, p) + d >= 0.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                       t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

void AddBlob(WorldTriangles& out, glm::vec3 center, float radius) {
    // A soft dark disc: an opaque-ish middle fading to nothing at the rim.
    constexpr int kSides = 16;
    const Color inner{0.06f, 0.1f, 0.25f, 0.35f};
    const Color outer{0.06f, 0.1f, 0.25f, 0.0f};
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({center.x, center.y, center.z, 0, 1, 0, inner.ToRgba8()});
    for (int i = 0; i < kSides; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kSides;
        out.vertices.push_back({center.x + radius * std::cos(angle), center.y,
                                center.z + radius * std::sin(angle), 0, 1, 0, outer.ToRgba8()});
    }
    for (uint32_t i = 0; i < kSides; ++i) {
        out.indices.insert(out.indices.end(), {base, base + 1 + (i + 1) % kSides, base + 1 + i});
    }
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

std::vector<Camera*> Camera::ByPriority() {
    std::vector<Camera*> cameras = AllActive<Camera>();
    StableSort(cameras, [](const Camera* a, const Camera* b) { return a->priority < b->priority; });
    return cameras;
}

Camera* Camera::Main() {
    for (Camera* camera : AllActive<Camera>()) {
        if (camera->GetSceneObject().Tag() == "MainCamera") return camera;
    }
    return nullptr;
}

void Camera::SetTargetTexture(std::shared_ptr<Texture> texture) {
    targetWidth = texture ? texture->Width() : 0;
    targetHeight = texture ? texture->Height() : 0;
    _target = std::move(texture);
}

const std::shared_ptr<Texture>& Camera::TargetTexture() {
    if (!_target || _target->Width() != targetWidth || _target->Height() != targetHeight) {
        _target = Texture::RenderTarget(targetWidth, targetHeight);
    }
    return _target;
}

glm::mat4 Camera::ViewProjection(float aspect) const {
    const Transform& t = GetTransform();
    const glm::vec3 eye = t.Position();
    const glm::mat4 view = glm::lookAtLH(eye, eye + t.Forward(), t.Up());
    if (orthographic) {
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

struct DrawKey {
    uint64_t mesh;
    const Material* material;
    bool operator==(const DrawKey&) const = default;
};

struct DrawKeyHash {
    size_t operator()(const DrawKey& key) const {
        return std::hash<uint64_t>()(key.mesh) * 31 + std::hash<const void*>()(key.material);
    }
};

}  // namespace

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
    if (const auto lights = AllActive<DirectionalLight>(); !lights.empty()) {
        frame.lightDirection = glm::normalize(lights.front()->GetTransform().Forward());
        frame.lightColor = lights.front()->color;
        frame.ambient = lights.front()->ambient;
        shadows = shadows && lights.front()->shadows != LightShadows::None;
    }
    const auto planes = FrustumPlanes(frame.viewProjection);
    const glm::vec3 eye = GetTransform().Position();
    // Opaque renderers of one mesh and one material join one instanced draw, the draws nearest
    // first; see-through ones are drawn one by one, farthest first.
    std::unordered_map<DrawKey, size_t, DrawKeyHash> groups;
    std::vector<std::pair<float, MeshDraw>> blended;
    std::vector<float> nearest;  // of each opaque draw, for drawing near ones first
    for (MeshRenderer* renderer : AllActive<MeshRenderer>()) {
        if (!SeesLayer(renderer->GetSceneObject().Layer())) continue;
        const Mesh* mesh = renderer->GetMesh();
        if (!mesh || mesh->vertices.empty()) continue;
        const glm::mat4& model = renderer->GetTransform().LocalToWorld();
        const glm::vec3 center = model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1);
        const glm::vec3 scale = renderer->GetTransform().LossyScale();
        const float radius =
            glm::length((mesh->boundsMax - mesh->boundsMin) * 0.5f * glm::abs(scale));
        bool outside = false;
        for (const glm::vec4& p : planes)
            outside = outside || glm::dot(glm::vec3(p), center) + p.w < -radius;
        if (outside) continue;
        const Material* look = renderer->material.Get();
        const MeshInstance instance{model, renderer->DrawnColor().ToRgba8(),
                                    renderer->DrawnGreyscale()};
        if (look && look->Blended()) {
            blended.push_back({glm::distance(center, eye), MeshDraw{mesh, look, {instance}}});
        } else {
            const auto [at, added] =
                groups.try_emplace(DrawKey{mesh->Id(), look}, frame.opaque.size());
            if (added) {
                frame.opaque.push_back(MeshDraw{mesh, look, {}});
                nearest.push_back(INFINITY);
            }
            frame.opaque[at->second].instances.push_back(instance);
            nearest[at->second] = std::min(nearest[at->second], glm::distance(center, eye));
        }
        if (shadows && renderer->blobShadow) {
            const float r = renderer->shadowRadius * std::max(std::abs(scale.x), std::abs(scale.z));
            AddBlob(frame.transparent, {center.x, renderer->groundHeight + 0.02f, center.z}, r);
        }
    }
    // Near opaque draws first, so that the depth test spares the shading of what they hide.
    std::vector<size_t> order(frame.opaque.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    StableSort(order, [&](size_t a, size_t b) { return nearest[a] < nearest[b]; });
    std::vector<MeshDraw> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(frame.opaque[i]));
    frame.opaque = std::move(sorted);
    StableSort(blended, [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [distance, draw] : blended) frame.blended.push_back(std::move(draw));
    for (ParticleSystem* particles : AllActive<ParticleSystem>())
        if (particles->drawnInWorld) particles->AddTo(frame.transparent, eye, GetTransform().Up());
    if (quality.trails) {
        for (TrailRenderer* trail : AllActive<TrailRenderer>())
            trail->AddTo(frame.transparent, eye);
    }
    lastTriangles = frame.TriangleCount() - frame.transparent.TriangleCount();
}

size_t MeshDraw::TriangleCount() const {
    return mesh ? mesh->TriangleCount() * instances.size() : 0;
}

void WorldFrame::Clear() {
    opaque.clear();
    blended.clear();
    lit.Clear();
    transparent.Clear();
}

size_t WorldFrame::TriangleCount() const {
    size_t count = lit.TriangleCount() + transparent.TriangleCount();
    for (const MeshDraw& draw : opaque) count += draw.TriangleCount();
    for (const MeshDraw& draw : blended) count += draw.TriangleCount();
    return count;
}

}  // namespace engine::render
