/*
 * Rewrites a graphic's list of quads after the graphic has filled it: a tinted copy underneath, a
 * colour ramp multiplied in, or a moving band of light cut into the triangles. Each effect finds
 * its graphic when enabled and counts itself in there, and a setter that changes a value asks that
 * graphic to redraw. `ModifyMesh` then gets the list in target pixels and either edits it in place
 * or builds a second list and moves it over the first. `UIShiny` is the one effect here that
 * drives itself, moving its location from `Update`.
 */
#include "engine/ui/mesh_effects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"

namespace engine::ui {
namespace {

// Red sits in the lowest byte and alpha in the highest, so 0x80000000 is black at alpha 128/255,
// about 0.5.
render::Color Unpack(uint32_t packed) {
    return {static_cast<float>(packed & 255) / 255.0f,
            static_cast<float>((packed >> 8) & 255) / 255.0f,
            static_cast<float>((packed >> 16) & 255) / 255.0f,
            static_cast<float>(packed >> 24) / 255.0f};
}

uint8_t Channel(uint32_t packed, int shift) {
    return static_cast<uint8_t>((packed >> shift) & 255);
}

/// The vertex a fraction `t` of the way from `a` to `b`, every attribute alike.
render::UiVertex Between(const render::UiVertex& a, const render::UiVertex& b, float t) {
    // Grey comes over from `a` unblended; `UIShiny` writes it anew on each piece that it keeps.
    render::UiVertex out = a;
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    uint32_t color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float from = Channel(a.color, shift), to = Channel(b.color, shift);
        // Each byte is blended apart, since blending the packed number would carry from one
        // channel into the next. From 0 to 255 at `t` 0.5 gives 127.5, rounded to 128; `t` must
        // stay within 0 to 1 for the result to fit its byte.
        color |= static_cast<uint32_t>(std::lround(from + (to - from) * t)) << shift;
    }
    out.color = color;
    return out;
}

/// A convex polygon of at most eight corners: a triangle cut by lines keeps at most five.
struct Polygon {
    render::UiVertex corners[8];
    int count = 0;
    void Add(const render::UiVertex& vertex) { corners[count++] = vertex; }
};

/// Splits `polygon` along the line where `along` is `at`: the part below it and the part above.
void Split(const Polygon& polygon, float at, const glm::vec2& along, Polygon& below,
           Polygon& above) {
    below.count = above.count = 0;
    const auto measure = [&](const render::UiVertex& v) { return v.x * along.x + v.y * along.y; };
    for (int i = 0; i < polygon.count; ++i) {
        const render::UiVertex& a = polygon.corners[i];
        const render::UiVertex& b = polygon.corners[(i + 1) % polygon.count];
        const float sa = measure(a) - at, sb = measure(b) - at;
        // A corner exactly on the line goes to both parts, so they share that edge and leave no
        // gap. A part that merely touches the line ends up with one or two corners, which the
        // caller must drop.
        if (sa <= 0) below.Add(a);
        if (sa >= 0) above.Add(a);
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
            // The signs differ strictly here, so the divisor is never zero. With `sa` -2 and `sb`
            // 6 the cut lies at -2 / -8 = 0.25 of the way from `a` to `b`.
            const render::UiVertex cut = Between(a, b, sa / (sa - sb));
            below.Add(cut);
            above.Add(cut);
        }
    }
}

}  // namespace

// No field is registered: the cached graphic is looked up again at each enable.
REGISTER_TYPE(MeshEffect, Behaviour) {}

void MeshEffect::OnEnable() {
    _graphic = Ref<Graphic>(GetSceneObject().GetComponent<Graphic>());
    if (Graphic* graphic = _graphic.Get()) graphic->CountMeshEffect(1);
}

// The count is taken back from the graphic that `OnEnable` found, not from a new lookup, so the
// two calls stay paired. An override of either must call the base version, or the graphic's count
// drifts.
void MeshEffect::OnDisable() {
    if (Graphic* graphic = _graphic.Get()) graphic->CountMeshEffect(-1);
    _graphic = {};
}

// While the effect is disabled there is no cached graphic, so setters just store their value; it
// shows when the graphic is next rebuilt with the effect enabled.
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
    // The distance is y up and the quads are y down, hence the minus. The default (4, -4) at scale
    // 2 becomes (8, 8): right and down on the target.
    const glm::vec2 offset{_effectDistance.x * scale, -_effectDistance.y * scale};
    const std::vector<render::UiVertex>& vertices = quads.Vertices();
    for (size_t quad = 0; quad < quads.QuadCount(); ++quad) {
        render::UiVertex copy[4];
        for (int i = 0; i < 4; ++i) {
            copy[i] = vertices[quad * 4 + i];
            copy[i].x += offset.x;
            copy[i].y += offset.y;
            render::Color color = _effectColor;
            // The copy takes the vertex's alpha but none of its colour: an effect alpha of 0.5
            // over a vertex at 0.5 gives 0.25.
            if (_useGraphicAlpha) color.a *= Unpack(copy[i].color).a;
            copy[i].color = color.ToRgba8();
        }
        shadowed.AddVertices(copy, quads.QuadTexture(quad));
    }
    // The original quads go in after the copies, so they draw on top. `vertices` refers into
    // `quads`, which therefore may be replaced only once the loop is done.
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
    // The bounds span the whole list, not one quad, so a label gets a single ramp across its text
    // rather than one for each letter.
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
        // With bounds from 100 to 300, a vertex at 150 gets `t` 0.25. Bounds of no extent would
        // divide by zero, so they take `_color1` throughout.
        const float t = span > 0 ? (at - low) / span : 0;
        vertex.color = (Unpack(vertex.color) * render::Color::Lerp(_color1, _color2, t)).ToRgba8();
    }
}

// ---- UIShiny -------------------------------------------------------------------------------

REGISTER_TYPE(UIShiny, MeshEffect) {
    type.FullName("UIShiny");
    type.Field("location", &UIShiny::_location);
    type.Field("width", &UIShiny::_width);
    type.Field("rotation", &UIShiny::_rotation);
    type.Field("brightness", &UIShiny::_brightness);
    type.Field("duration", &UIShiny::_duration);
    type.Field("loopDelay", &UIShiny::_loopDelay);
    type.Field("playOnEnable", &UIShiny::_playOnEnable);
}

void UIShiny::SetLocation(float location) {
    // `std::clamp` lets NaN through, and NaN never equals the stored value, so it would ask for a
    // redraw at each call; it becomes 0 instead.
    location = std::isnan(location) ? 0 : std::clamp(location, 0.0f, 1.0f);
    if (location == _location) return;
    _location = location;
    Redraw();
}

void UIShiny::Play() {
    _playing = true;
    _clock = 0;
    SetLocation(0);
}

void UIShiny::OnEnable() {
    // The base comes first because it finds the graphic that `Play` may need to redraw.
    MeshEffect::OnEnable();
    _playing = false;
    _clock = 0;
    if (_playOnEnable) Play();
}

void UIShiny::Update() {
    // One clock serves two purposes: the time into the sweep while `_playing`, and the time since
    // its end otherwise. It restarts from 0 at each change between the two.
    _clock += Clock::UnscaledDeltaTime();
    if (_playing) {
        const bool done = _duration <= 0 || _clock >= _duration;
        // A duration of zero or less counts as done at once, which also keeps it out of the
        // division. The final step to 1 redraws the graphic without the band, and nothing more is
        // redrawn during the pause.
        SetLocation(done ? 1.0f : static_cast<float>(_clock / _duration));
        if (!done) return;
        _playing = false;
        _clock = 0;
        return;
    }
    // This also starts a first sweep after the delay when `_playOnEnable` is off; a negative delay
    // leaves sweeps to `Play` alone.
    if (_loopDelay >= 0 && _clock >= _loopDelay) Play();
}

void UIShiny::ModifyMesh(render::DrawList& quads, float) {
    // A greyed graphic (a locked or spent look) does not gleam.
    if (quads.QuadCount() == 0 || quads.Greyscale() > 0 || _location <= 0 || _location >= 1 ||
        _brightness <= 0)
        return;
    const float radians = _rotation * 3.14159265f / 180.0f;
    // Lines of one `along` value lean as the band does; target y grows downward, so a positive
    // rotation leans the band's top to the right.
    const glm::vec2 along{std::cos(radians), std::sin(radians)};
    const std::vector<render::UiVertex>& vertices = quads.Vertices();
    float low = FLT_MAX, high = -FLT_MAX;
    for (const render::UiVertex& vertex : vertices) {
        const float at = vertex.x * along.x + vertex.y * along.y;
        low = std::min(low, at);
        high = std::max(high, at);
    }
    // The half width never falls below half a pixel, so `shine` can divide by it even when the
    // width or the extent is zero.
    const float half = std::max(0.5f, std::max(0.0f, _width) * (high - low) / 2);
    // The middle runs from one half width before the bounds to one past them. For bounds 0 to 200
    // and width 0.25, `half` is 25 and the middle goes from -25 to 225, passing 100 at location
    // 0.5.
    const float middle = low - half + _location * (high - low + 2 * half);
    const float cuts[3] = {middle - half, middle, middle + half};
    const float brightness = std::min(1.0f, _brightness);
    const auto shine = [&](const render::UiVertex& vertex) {
        const float at = vertex.x * along.x + vertex.y * along.y;
        // Full brightness at the middle, falling evenly to zero at both edges: with `half` 25, a
        // point 10 away gets 0.6 of it.
        return brightness * std::max(0.0f, 1 - std::abs(at - middle) / half);
    };

    render::DrawList shone;
    shone.SetGreyscale(quads.Greyscale());
    for (size_t quad = 0; quad < quads.QuadCount(); ++quad) {
        const render::UiVertex* corners = &vertices[quad * 4];
        render::Texture* texture = quads.QuadTexture(quad);
        float from = FLT_MAX, to = -FLT_MAX;
        for (int i = 0; i < 4; ++i) {
            const float at = corners[i].x * along.x + corners[i].y * along.y;
            from = std::min(from, at);
            to = std::max(to, at);
        }
        // A quad outside the band, or just touching its edge, is passed on whole and costs no
        // extra vertices.
        if (to <= cuts[0] || from >= cuts[2]) {
            shone.AddVertices(corners, texture);
            continue;
        }
        // Each of the quad's two triangles is cut where the band's light starts, peaks and
        // ends; the light is linear between cuts, so the pieces' corners carry it exactly.
        const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& triangle : triangles) {
            Polygon rest;
            for (int corner : triangle) rest.Add(corners[corner]);
            Polygon pieces[4];
            // The cuts must rise, as each one splits what the previous left above it. The four
            // pieces lie before the band, on its rising side, on its falling side and past it.
            for (int cut = 0; cut < 3; ++cut) {
                Polygon above;
                Split(rest, cuts[cut], along, pieces[cut], above);
                rest = above;
            }
            pieces[3] = rest;
            for (Polygon& piece : pieces) {
                if (piece.count < 3) continue;
                // The vertex's grey below 0 is the shader's white (see the UI shader).
                for (int i = 0; i < piece.count; ++i)
                    piece.corners[i].grey = -shine(piece.corners[i]);
                // A fan of quads; an odd corner left over closes on itself.
                for (int first = 1; first + 1 < piece.count; first += 2) {
                    // A triangle becomes corners 0, 1, 2, 2, whose second half has no area. A
                    // pentagon becomes 0, 1, 2, 3 and then 0, 3, 4, 4.
                    const render::UiVertex fan[4] = {
                        piece.corners[0], piece.corners[first], piece.corners[first + 1],
                        piece.corners[std::min(first + 2, piece.count - 1)]};
                    shone.AddVertices(fan, texture);
                }
            }
        }
    }
    quads = std::move(shone);
}

}  // namespace engine::ui
