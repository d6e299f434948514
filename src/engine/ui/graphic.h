#pragma once

#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

namespace engine::render {
struct Sprite;
class Camera;
class Material;
class Texture;
}  // namespace engine::render

namespace engine::ui {

/// What a graphic needs to add its quads to a frame.
struct UiDrawContext {
    render::DrawList* list = nullptr;
    float scale = 1;         // target pixels per canvas unit
    float targetHeight = 0;  // pixels; canvas y is up, target y is down
    float alpha = 1;         // the canvas groups' product
    render::ClipRect clip;   // the masks' intersection, in target pixels

    glm::vec2 ToPixels(glm::vec3 world) const {
        return {world.x * scale, targetHeight - world.y * scale};
    }
};

/// The layout wishes a component states for its rectangle; negative means "no opinion".
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual float MinSize(int axis) const { return -1; }
    virtual float PreferredSize(int axis) const { return -1; }
    virtual float FlexibleSize(int axis) const { return -1; }
    /// Higher wins when two components of one object state the same wish.
    virtual int LayoutPriority() const { return 0; }
    /// Called before the object's sizes are asked for on `axis` (its children are done).
    virtual void CalculateLayout(int axis) {}
};

/// Something drawn on a canvas: a colour, and a rectangle that takes pointer hits.
///
/// The canvas keeps what a graphic drew until it changes: a setter that changes what is drawn
/// calls SetVerticesDirty, one that changes a size the graphic states calls SetLayoutDirty.
class Graphic : public Behaviour, public LayoutSource {
public:
    render::Color GetColor() const { return _color; }
    void SetColor(render::Color value);
    /// Fades the colour's alpha to `alpha` over `duration` seconds, of unscaled time when
    /// `ignoreTimeScale`; a new fade replaces the one running. A duration of 0 sets it at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value);
    RectTransform& GetRectTransform() const;

    /// The material the graphic draws with, or null for the plain look. Of a material, a canvas
    /// draws its greyscale (the UI's greyscale look is a material of its own per graphic).
    render::Material* GetMaterial() const { return _material.Get(); }
    void SetMaterial(render::Material* material);
    /// Call after changing a material that the graphic draws with: it is drawn again.
    void SetMaterialDirty() { SetVerticesDirty(); }
    /// How grey the graphic draws: its material's greyscale, 0 without one.
    float DrawnGreyscale() const;
    /// The mesh effects (`MeshEffect`) enabled on the graphic's object; they count themselves.
    bool HasMeshEffects() const { return _meshEffects > 0; }
    void CountMeshEffect(int change);

    /// Adds the graphic's quads; the canvas calls it in drawing order, when it rebuilds.
    virtual void Populate(const UiDrawContext& context) {}
    /// Whether a canvas point hits the graphic (inside its rectangle, by default).
    virtual bool HitTest(glm::vec2 canvasPoint) const;

    /// Clips this graphic alone, for drawing and hits, to a rectangle in world units (those of
    /// the root canvas, y up), on top of its masks. It holds until disabled.
    void EnableRectClipping(const Rect& worldRect);
    void DisableRectClipping();
    const std::optional<Rect>& RectClipping() const { return _rectClipping; }

    /// What the graphic draws changed: its canvas rebuilds before the next frame.
    void SetVerticesDirty();
    /// A size the graphic states changed: its layout runs again, and it is redrawn.
    void SetLayoutDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;

    /// Writes `value` into `field` and redraws when it differs.
    template <class T>
    void Assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetVerticesDirty();
    }
    /// Writes `value` into `field` and lays out and redraws when it differs.
    template <class T>
    void AssignSized(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetLayoutDirty();
    }

    render::Color _color{1, 1, 1, 1};
    bool _raycastTarget = true;
    std::optional<Rect> _rectClipping;
    Ref<render::Material> _material;
    int _meshEffects = 0;

protected:
    /// Adds the quad for the local rectangle `r` with UVs `uv0`-`uv1` of `region`.
    void AddLocalQuad(const UiDrawContext& context, const Rect& r,
                      const render::AtlasRegion& region, glm::vec2 uv0, glm::vec2 uv1,
                      render::Color tint) const;

private:
    REFLECT(Graphic);
    Routine FadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Routine _fade;
};

/// A sprite on a canvas: whole, sliced (corners kept, middle stretched) or filled (a part shown,
/// as for a gauge), tinted by its colour. A missing sprite draws the library's stand-in.
class Image : public Graphic {
public:
    enum class Type : uint8_t { Simple, Sliced, Filled };
    enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

    /// A name in the sprite library; empty draws flat colour.
    const std::string& SpriteName() const { return _sprite; }
    void SetSprite(std::string name);
    /// The sprite drawn, or null for a flat rectangle of the colour.
    const render::Sprite* GetSprite() const;
    float FillAmount() const { return _fillAmount; }
    /// Clamped to [0, 1]; NaN gives 0.
    void SetFillAmount(float amount);
    Type GetImageType() const { return _type; }
    void SetImageType(Type value) { AssignSized(_type, value); }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod value) { Assign(_fillMethod, value); }
    /// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int value) { Assign(_fillOrigin, value); }
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value) { Assign(_preserveAspect, value); }
    /// Canvas units per sprite unit for the kept edges of a sliced image.
    float SliceScale() const { return _sliceScale; }
    void SetSliceScale(float value) { AssignSized(_sliceScale, value); }

    void Populate(const UiDrawContext& context) override;
    float PreferredSize(int axis) const override;

private:
    std::string _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1;
    bool _preserveAspect = false;
    float _sliceScale = 1;

    REFLECT(Image);
    void PopulateSliced(const UiDrawContext& context, const render::Sprite& sprite,
                        render::Color tint) const;
    void PopulateFilled(const UiDrawContext& context, const render::AtlasRegion& region,
                        render::Color tint) const;

    mutable const render::Sprite* _resolved = nullptr;
    mutable std::string _resolvedName;
};

/// A whole texture on a canvas: what a camera draws into (a champ in a card), or one set in code.
class RawImage : public Graphic {
public:
    void Populate(const UiDrawContext& context) override;
    /// The texture drawn: the camera's target when a camera is set.
    render::Texture* GetTexture() const;
    render::Camera* GetCamera() const { return _camera.Get(); }
    void SetCamera(render::Camera* camera);
    void SetTexture(std::shared_ptr<render::Texture> texture);

private:
    REFLECT(RawImage);

    Ref<render::Camera> _camera;
    std::shared_ptr<render::Texture> _texture;
};

/// A rectangle shaded from one colour at the top to another at the bottom (the sky, a page).
class Gradient : public Graphic {
public:
    void Populate(const UiDrawContext& context) override;

    render::Color Top() const { return _top; }
    void SetTop(render::Color value) { Assign(_top, value); }
    render::Color Bottom() const { return _bottom; }
    void SetBottom(render::Color value) { Assign(_bottom, value); }

private:
    REFLECT(Gradient);

    render::Color _top = render::Color::Rgb(0x3FA9F5);
    render::Color _bottom = render::Color::Rgb(0x2B6FE0);
};

}  // namespace engine::ui
