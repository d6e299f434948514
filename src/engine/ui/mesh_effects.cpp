#include "engine/ui/mesh_effects.h"

#include <algorithm>
#include <cfloat>

#include "engine/reflect/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {
namespace {

render::Color Unpack(uint32_t packed) {
    return {static_cast<float>(packed & 255) / 255.0f,
            static_cast<float>((packed >> 8) & 255) / 255.0f,
            static_cast<float>((packed >> 16) & 255) / 255.0f,
            static_cast<float>(packed >> 24) / 255.0f};
}

}  // namespace

REGISTER_TYPE(MeshEffect, Behaviour) {}

void MeshEffect::OnEnable() {
    _graphic = Ref<Graphic>(GetSceneObject().GetComponent<Graphic>());
    if (Graphic* graphic = _graphic.Get()) graphic->CountMeshEffect(1);
}

void MeshEffect::OnDisable() {
    if (Graphic* graphic = _graphic.Get()) graphic->CountMeshEffect(-1);
    _graphic = {};
}

void MeshEffect::Redraw() {
    if (Graphic* graphic = _graphic.Get()) graphic->SetVerticesDirty();
}

// ---- Shadow --------------------------------------------------------------------------------

REGISTER_TYPE(Shadow, MeshEffect) {
    type.FullName("Shadow");
    type.Field("effectColor", &Shadow::_effectColor);
    type.Field("effectDistance", &Shadow::_effectDistance);
    type.Field("useGraphicAlpha", &Shadow::_useGraphicAlpha);
}

void Shadow::SetEffectColor(render::Color color) {
    if (color == _effectColor) return;
    _effectColor = color;
    Redraw();
}

void Shadow::SetEffectDistance(glm::vec2 distance) {
    if (distance == _effectDistance) return;
    _effectDistance = distance;
    Redraw();
}

void Shadow::ModifyMesh(render::DrawList& quads, float scale) {
    if (quads.QuadCount() == 0) return;
    render::DrawList shadowed;
    shadowed.SetGreyscale(quads.Greyscale());
    const glm::vec2 offset{_effectDistance.x * scale, -_effectDistance.y * scale};
    const std::vector<render::UiVertex>& vertices = quads.Vertices();
    for (size_t quad = 0; quad < quads.QuadCount(); ++quad) {
        render::UiVertex copy[4];
        for (int i = 0; i < 4; ++i) {
            copy[i] = vertices[quad * 4 + i];
            copy[i].x += offset.x;
            copy[i].y += offset.y;
            render::Color color = _effectColor;
            if (_useGraphicAlpha) color.a *= Unpack(copy[i].color).a;
            copy[i].color = color.ToRgba8();
        }
        shadowed.AddVertices(copy, quads.QuadTexture(quad));
    }
    shadowed.Append(quads);
    quads = std::move(shadowed);
}

// ---- UIGradient ----------------------------------------------------------------------------

REGISTER_TYPE(UIGradient::Direction) {
    type.Value("Vertical", UIGradient::Direction::Vertical);
    type.Value("Horizontal", UIGradient::Direction::Horizontal);
}

REGISTER_TYPE(UIGradient, MeshEffect) {
    type.FullName("UIGradient");
    type.Field("color1", &UIGradient::_color1);
    type.Field("color2", &UIGradient::_color2);
    type.Field("direction", &UIGradient::_direction);
}

void UIGradient::SetColor1(render::Color color) {
    if (color == _color1) return;
    _color1 = color;
    Redraw();
}

void UIGradient::SetColor2(render::Color color) {
    if (color == _color2) return;
    _color2 = color;
    Redraw();
}

void UIGradient::ModifyMesh(render::DrawList& quads, float) {
    std::vector<render::UiVertex>& vertices = quads.MutableVertices();
    if (vertices.empty()) return;
    const bool vertical = _direction == Direction::Vertical;
    float low = FLT_MAX, high = -FLT_MAX;
    for (const render::UiVertex& vertex : vertices) {
        const float at = vertical ? vertex.y : vertex.x;
        low = std::min(low, at);
        high = std::max(high, at);
    }
    const float span = high - low;
    for (render::UiVertex& vertex : vertices) {
        // Target y grows downward, so the top of the bounds is `low` on both axes' terms.
        const float at = vertical ? vertex.y : vertex.x;
        const float t = span > 0 ? (at - low) / span : 0;
        vertex.color = (Unpack(vertex.color) * render::Color::Lerp(_color1, _color2, t)).ToRgba8();
    }
}

}  // namespace engine::ui
