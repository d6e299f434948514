/*
 * Turns canvas components into quads on a draw list: plain, sliced or partly filled sprites, whole
 * textures and two-colour gradients. Setters such as SetColor compare first and mark the rectangle
 * only on a change, for drawing alone or for layout too when a stated size may differ. Populate
 * then works in the rectangle's local space, y up, and takes its points through LocalToWorld and
 * ToPixels to target pixels, adding the context's alpha and clip. A fade is a routine that goes
 * through SetColor at each step, so it redraws by the same path.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"

namespace engine::ui {

REGISTER_TYPE(Graphic, Behaviour) {
    type.Field("color", &Graphic::_color);
    type.Field("raycastTarget", &Graphic::_raycastTarget);
    type.Field("material", &Graphic::_material, Optional);
}

void Graphic::SetMaterial(render::Material* material) {
    if (_material.Get() == material) return;
    _material = Ref<render::Material>(material);
    SetVerticesDirty();
}

float Graphic::DrawnGreyscale() const {
    const render::Material* material = _material.Get();
    // A material's value outside the range is cut here, so 1.5 draws as 1; the material itself is
    // left as it is.
    return material ? std::clamp(material->greyscale, 0.0f, 1.0f) : 0.0f;
}

void Graphic::CountMeshEffect(int change) {
    // Held at zero from below: a change of -1 with nothing counted leaves 0, and the next +1 still
    // turns HasMeshEffects on.
    _meshEffects = std::max(0, _meshEffects + change);
    SetVerticesDirty();
}

REGISTER_TYPE(Image::Type) {
    type.Value("Simple", Image::Type::Simple);
    type.Value("Sliced", Image::Type::Sliced);
    type.Value("Filled", Image::Type::Filled);
}

REGISTER_TYPE(Image::FillMethod) {
    type.Value("Horizontal", Image::FillMethod::Horizontal);
    type.Value("Vertical", Image::FillMethod::Vertical);
    type.Value("Radial360", Image::FillMethod::Radial360);
}

REGISTER_TYPE(Image, Graphic) {
    type.FullName("Image");
    type.Field("sprite", &Image::_sprite, SpriteName);
    type.Field("type", &Image::_type);
    type.Field("fillMethod", &Image::_fillMethod);
    type.Field("fillOrigin", &Image::_fillOrigin);
    type.Field("fillAmount", &Image::_fillAmount);
    type.Field("preserveAspect", &Image::_preserveAspect);
    type.Field("sliceScale", &Image::_sliceScale);
}

REGISTER_TYPE(RawImage, Graphic) {
    type.FullName("RawImage");
    type.Field("camera", &RawImage::_camera, Optional);
}

render::Texture* RawImage::GetTexture() const {
    // A camera without a target does not blank the image; the texture set in code is shown
    // instead.
    if (render::Camera* source = _camera.Get(); source && source->HasTarget())
        return source->TargetTexture().get();
    return _texture.get();
}

void RawImage::Populate(const UiDrawContext& context) {
    render::Texture* shown = GetTexture();
    if (!shown) return;
    // Describes the whole texture as one region with UVs from 0 to 1, so it can go through the
    // same quad path as an atlas sprite.
    render::AtlasRegion region{shown, 0, 0, shown->Width(), shown->Height(), 0, 0, 1, 1};
    AddLocalQuad(context, GetRectTransform().GetRect(), region, {0, 0}, {1, 1}, _color);
}

REGISTER_TYPE(Gradient, Graphic) {
    type.FullName("Gradient");
    type.Field("top", &Gradient::_top);
    type.Field("bottom", &Gradient::_bottom);
}

void Gradient::Populate(const UiDrawContext& context) {
    const Rect r = GetRectTransform().GetRect();
    const glm::mat4& m = GetTransform().LocalToWorld();
    // Two opposite corners make an upright rectangle in pixels. ToPixels turns y over, so the
    // local top has the smaller pixel y and the height below comes out positive.
    const glm::vec2 topLeft = context.ToPixels(glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0, 1)));
    const glm::vec2 bottomRight =
        context.ToPixels(glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0, 1)));
    // The graphic's own colour multiplies both ends, so SetColor and CrossFadeAlpha act on the
    // gradient as a whole.
    render::Color high = _top * _color;
    render::Color low = _bottom * _color;
    high.a *= context.alpha;
    low.a *= context.alpha;
    const render::Color corners[4] = {high, high, low, low};
    context.list->AddGradient(
        {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y},
        render::TextureAtlas::Shared().White(), corners, context.clip);
}

RectTransform& Graphic::GetRectTransform() const {
    // An unchecked cast: the object must have a RectTransform. SetVerticesDirty and SetLayoutDirty
    // go through AsRect instead and do nothing when it gives null.
    return static_cast<RectTransform&>(GetTransform());
}

bool Graphic::HitTest(glm::vec2 canvasPoint) const {
    const RectTransform& rect = GetRectTransform();
    // The point is taken into local space rather than the rectangle out of it, so the test holds
    // for a rotated or scaled graphic too.
    return rect.GetRect().Contains(rect.WorldToLocal(canvasPoint));
}

void Graphic::AddLocalQuad(const UiDrawContext& context, const Rect& r,
                           const render::AtlasRegion& region, glm::vec2 uv0, glm::vec2 uv1,
                           render::Color tint) const {
    // Drops empty pieces, such as the edge cells of a sliced sprite without a border.
    if (r.width <= 0 || r.height <= 0) return;
    const glm::mat4& m = GetTransform().LocalToWorld();
    const auto at = [&](float x, float y) {
        return context.ToPixels(glm::vec3(m * glm::vec4(x, y, 0, 1)));
    };
    // Top-left, top-right, bottom-right, bottom-left on screen: y up locally.
    const glm::vec2 corners[4] = {at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
                                  at(r.x + r.width, r.y), at(r.x, r.y)};
    tint.a *= context.alpha;
    context.list->AddQuad(corners, region, uv0, uv1, tint, context.clip);
}

void Image::SetSprite(std::string name) {
    if (name == _sprite) return;
    _sprite = std::move(name);
    // Layout and not just drawing, because PreferredSize comes from the sprite. The cached sprite
    // needs no clearing: GetSprite sees that the name differs.
    SetLayoutDirty();
}

void Image::SetFillAmount(float amount) {
    // NaN is replaced before it is stored: it is unequal even to itself, so Assign would see a
    // change at every call.
    Assign(_fillAmount, std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f));
}

void RawImage::SetCamera(render::Camera* camera) {
    if (camera == _camera.Get()) return;
    _camera = Ref<render::Camera>(camera);
    SetVerticesDirty();
}

void RawImage::SetTexture(std::shared_ptr<render::Texture> texture) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    SetVerticesDirty();
}

void Graphic::SetColor(render::Color value) { Assign(_color, value); }

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Stopped before either branch, or a running fade would overwrite the alpha set at once below.
    _fade.Stop();
    if (duration <= 0 || !IsActiveInHierarchy()) {
        render::Color color = _color;
        color.a = alpha;
        SetColor(color);
        return;
    }
    _fade = FadeAlpha(alpha, duration, ignoreTimeScale);
}

Routine Graphic::FadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Starts from the alpha shown now, so a fade that replaces another goes on from where that one
    // stood. From 1 to 0 over 0.5 seconds, the alpha after 0.125 seconds is 0.75.
    const float from = _color.a;
    float elapsed = 0;
    while (elapsed < duration) {
        // Waits before it counts, so time that passed before the fade began is not added.
        co_await Yield();
        elapsed +=
            static_cast<float>(ignoreTimeScale ? Clock::UnscaledDeltaTime() : Clock::DeltaTime());
        // Read again at each step: a colour set during the fade keeps its red, green and blue, and
        // only its alpha is replaced.
        render::Color color = _color;
        color.a = from + (alpha - from) * std::min(elapsed / duration, 1.0f);
        SetColor(color);
    }
}

void Graphic::SetRaycastTarget(bool value) { Assign(_raycastTarget, value); }

void Graphic::EnableRectClipping(const Rect& worldRect) {
    // Wrapped by hand because Assign deduces one type from both arguments, and a bare Rect would
    // not match the optional field.
    Assign(_rectClipping, std::optional<Rect>(worldRect));
}

void Graphic::DisableRectClipping() { Assign(_rectClipping, std::optional<Rect>()); }

void Graphic::SetVerticesDirty() {
    if (RectTransform* rect = AsRect(&GetTransform())) rect->SetDrawDirty();
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rect = AsRect(&GetTransform())) {
        rect->SetLayoutDirty();
        rect->SetDrawDirty();
    }
}

// A graphic also states sizes as a LayoutSource, so turning it on or off asks for layout as well
// as drawing.
void Graphic::OnEnable() { SetLayoutDirty(); }
void Graphic::OnDisable() { SetLayoutDirty(); }
// The registered fields are member pointers, so loading them passes by the setters and their dirty
// marks; everything is marked once here.
void Graphic::OnFieldsLoaded() { SetLayoutDirty(); }

const render::Sprite* Image::GetSprite() const {
    if (_sprite.empty()) return nullptr;
    // The library is searched by name only when the name has changed since the last call. A sprite
    // that was evicted keeps its entry, and only its pixels are restored.
    if (_resolvedName != _sprite || !_resolved) {
        _resolved = &render::SpriteLibrary::Shared().Get(_sprite);
        _resolvedName = _sprite;
    } else if (_resolved->evicted) {
        render::SpriteLibrary::Shared().Restore(*_resolved);
    }
    return _resolved;
}

float Image::PreferredSize(int axis) const {
    // A size needs no pixels: a sprite whose atlas page was emptied keeps its size and border,
    // and is rasterised again only when it is drawn.
    const bool resolved = _resolved && _resolvedName == _sprite;
    const render::Sprite* s = resolved ? _resolved : GetSprite();
    if (!s) return 0;
    if (_type == Type::Sliced) {
        // A sliced image asks for its edges alone, since the middle can shrink to nothing: borders
        // of 12 and 8 at a slice scale of 0.5 ask for 10.
        return axis == 0 ? (s->border.x + s->border.z) * _sliceScale
                         : (s->border.y + s->border.w) * _sliceScale;
    }
    return s->size[axis];
}

void Image::Populate(const UiDrawContext& context) {
    const render::Sprite* s = GetSprite();
    // Without a sprite the white region stands in, so flat colour takes the same path as a
    // picture. A sliced image with no sprite therefore ends as one plain quad.
    const render::AtlasRegion region = s ? s->region : render::TextureAtlas::Shared().White();
    if (s && _type == Type::Sliced) return PopulateSliced(context, *s, _color);
    if (_type == Type::Filled) return PopulateFilled(context, region, _color);
    Rect r = GetRectTransform().GetRect();
    if (_preserveAspect && s && s->size.x > 0 && s->size.y > 0) {
        const float aspect = s->size.x / s->size.y;
        // Shrinks the side that is too long and centres the rest. A square sprite in a 200 by 100
        // rectangle is drawn 100 wide, moved 50 to the right.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    AddLocalQuad(context, r, region, {region.u0, region.v0}, {region.u1, region.v1}, _color);
}

void Image::PopulateSliced(const UiDrawContext& context, const render::Sprite& s,
                           render::Color tint) const {
    const Rect r = GetRectTransform().GetRect();
    const render::AtlasRegion& region = s.region;
    // Edges in canvas units, shrunk together when the rectangle is smaller than both edges.
    glm::vec4 edge = s.border * _sliceScale;  // left, bottom, right, top
    // Both edges shrink by one factor and so keep their proportion: 30 and 10 in a width of 20
    // become 15 and 5, with no middle left. The test against 0 keeps the division from a zero sum.
    const float fitX =
        edge.x + edge.z > r.width && edge.x + edge.z > 0 ? r.width / (edge.x + edge.z) : 1;
    const float fitY =
        edge.y + edge.w > r.height && edge.y + edge.w > 0 ? r.height / (edge.y + edge.w) : 1;
    edge.x *= fitX;
    edge.z *= fitX;
    edge.y *= fitY;
    edge.w *= fitY;
    const float xs[4] = {r.x, r.x + edge.x, r.x + r.width - edge.z, r.x + r.width};
    const float ys[4] = {r.y, r.y + edge.y, r.y + r.height - edge.w, r.y + r.height};
    // UV per sprite unit. The cuts below use the border without slice scale or fitting: those
    // change how large an edge is drawn, not which part of the picture it shows.
    const float du = (region.u1 - region.u0) / s.size.x;
    const float dv = (region.v1 - region.v0) / s.size.y;
    // Atlas v grows downward: the sprite's bottom is at v1.
    const float us[4] = {region.u0, region.u0 + s.border.x * du, region.u1 - s.border.z * du,
                         region.u1};
    const float vs[4] = {region.v1, region.v1 - s.border.y * dv, region.v0 + s.border.w * dv,
                         region.v0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // Rows count from the bottom in both arrays, so the cell's top edge is at row + 1, and
            // its v comes first because uv0 is the top-left corner.
            AddLocalQuad(context, cell, region, {us[col], vs[row + 1]}, {us[col + 1], vs[row]},
                         tint);
        }
    }
}

void Image::PopulateFilled(const UiDrawContext& context, const render::AtlasRegion& region,
                           render::Color tint) const {
    const Rect r = GetRectTransform().GetRect();
    // Clamped again although SetFillAmount does it, because a loaded field has not gone through
    // the setter.
    const float amount = std::clamp(std::isnan(_fillAmount) ? 0.0f : _fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const float du = region.u1 - region.u0;
    const float dv = region.v1 - region.v0;
    if (_fillMethod == FillMethod::Horizontal) {
        const float w = r.width * amount;
        const float x = _fillOrigin == 1 ? r.x + r.width - w : r.x;
        // The UVs are cut along with the rectangle, so the picture is uncovered and not squeezed.
        // At 0.25 from the right in a width of 200, the quad is 50 wide, begins at 150 and shows
        // the last quarter of u.
        const float u0 = region.u0 + du * (x - r.x) / r.width;
        AddLocalQuad(context, {x, r.y, w, r.height}, region, {u0, region.v0},
                     {u0 + du * amount, region.v1}, tint);
        return;
    }
    if (_fillMethod == FillMethod::Vertical) {
        const float h = r.height * amount;
        const float y = _fillOrigin == 1 ? r.y + r.height - h : r.y;
        // Needed because v runs down while y runs up. Filled to 0.3 from the bottom, `top` is 0.7
        // and v covers 0.7 to 1 of the region.
        const float top = (r.y + r.height - (y + h)) / r.height;  // fraction from the top
        AddLocalQuad(context, {r.x, y, r.width, h}, region, {region.u0, region.v0 + dv * top},
                     {region.u1, region.v0 + dv * (top + amount)}, tint);
        return;
    }
    // Radial: a fan of thin wedges clockwise from the top, each a quad with two equal corners.
    const glm::mat4& m = GetTransform().LocalToWorld();
    const auto toPixels = [&](glm::vec2 p) {
        return context.ToPixels(glm::vec3(m * glm::vec4(p, 0, 1)));
    };
    const glm::vec2 center = r.Center();
    const glm::vec2 radius = r.Size() * 0.5f;
    // 48 wedges make a full turn: an amount of 0.25 takes 12 wedges of 7.5 degrees each. A tiny
    // amount still gets one.
    const int steps = std::max(1, static_cast<int>(std::ceil(amount * 48)));
    render::Color shade = tint;
    // These quads go straight to the list and not through AddLocalQuad, so the context's alpha is
    // applied here.
    shade.a *= context.alpha;
    const auto uvAt = [&](glm::vec2 p) {
        return glm::vec2(region.u0 + du * (p.x - r.x) / r.width,
                         region.v1 - dv * (p.y - r.y) / r.height);
    };
    for (int i = 0; i < steps; ++i) {
        const float a0 = amount * static_cast<float>(i) / steps * 2 * std::numbers::pi_v<float>;
        const float a1 = amount * static_cast<float>(i + 1) / steps * 2 * std::numbers::pi_v<float>;
        // Sine for x and cosine for y put angle 0 at the top and run clockwise. The radius is kept
        // per axis, so a rectangle that is not square gets an ellipse touching its sides.
        const glm::vec2 p0 = center + radius * glm::vec2(std::sin(a0), std::cos(a0));
        const glm::vec2 p1 = center + radius * glm::vec2(std::sin(a1), std::cos(a1));
        const glm::vec2 corners[4] = {toPixels(center), toPixels(p0), toPixels(p1),
                                      toPixels(center)};
        const glm::vec2 uvc = uvAt(center);
        (void)uvc;
        context.list->AddQuad(corners, region, uvAt(center), uvAt(p1), shade, context.clip);
    }
}

}  // namespace engine::ui
