#pragma once

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine::render {
class DrawList;
}

namespace engine::ui {

class Graphic;

/// Changes the quads that the graphic on its object draws, each time the canvas rebuilds them:
/// the graphic fills a list of its own, every enabled effect of the object changes that list in
/// component order, and the result joins the canvas. A graphic without effects pays nothing.
/// An effect's setters redraw its graphic. Main thread only.
class MeshEffect : public Behaviour {
public:
    /// Changes `quads` (only this graphic's, in target pixels, y down); `scale` is target pixels
    /// per canvas unit.
    virtual void ModifyMesh(render::DrawList& quads, float scale) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// The graphic redraws with the effect's new values.
    void Redraw();

private:
    REFLECT(MeshEffect);
    Ref<Graphic> _graphic;
};

/// A copy of the graphic's quads drawn under it, moved by `effectDistance` canvas units (x right,
/// y up) in `effectColor`: a drop shadow under a label or a badge.
class Shadow : public MeshEffect {
public:
    render::Color EffectColor() const { return _effectColor; }
    void SetEffectColor(render::Color color);
    glm::vec2 EffectDistance() const { return _effectDistance; }
    void SetEffectDistance(glm::vec2 distance);

    void ModifyMesh(render::DrawList& quads, float scale) override;

private:
    REFLECT(Shadow);

    render::Color _effectColor{0, 0, 0, 0.5f};
    glm::vec2 _effectDistance{4, -4};
    bool _useGraphicAlpha = true;  // the shadow fades with what casts it
};

/// Shades the graphic from `color1` to `color2` across its drawn bounds, top to bottom or left
/// to right, multiplied into its own colours: a title that runs from gold to orange.
class UIGradient : public MeshEffect {
public:
    enum class Direction : uint8_t { Vertical, Horizontal };

    render::Color Color1() const { return _color1; }
    void SetColor1(render::Color color);
    render::Color Color2() const { return _color2; }
    void SetColor2(render::Color color);

    void ModifyMesh(render::DrawList& quads, float scale) override;

private:
    REFLECT(UIGradient);

    render::Color _color1{1, 1, 1, 1};  // at the top, or the left
    render::Color _color2{1, 1, 1, 1};  // at the bottom, or the right
    Direction _direction = Direction::Vertical;
};

/// A band of light that sweeps across the graphic, drawn in white over the graphic's own shape
/// (its sprite's coverage), slanted by `rotation`: the gleam that says "something waits here".
/// Enabled, it sweeps once every `duration` + `loopDelay` seconds of unscaled time; between
/// sweeps the canvas is left alone, so an idle screen still draws nothing new. Disabled, or on a
/// greyed graphic, the graphic draws as it would without it.
class UIShiny : public MeshEffect {
public:
    /// Where the band is: 0 wholly before the graphic, 1 wholly past it.
    float Location() const { return _location; }
    void SetLocation(float location);
    /// Restarts the sweep from its beginning.
    void Play();

    void ModifyMesh(render::DrawList& quads, float scale) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    REFLECT(UIShiny);

    float _location = 0;
    float _width = 0.25f;      // the band's width, as a share of the graphic's extent across it
    float _rotation = 20;      // degrees the band leans from the vertical
    float _brightness = 0.6f;  // how white the band's middle draws, from 0 to 1
    float _duration = 1;       // seconds of one sweep
    float _loopDelay = 2;      // seconds between sweeps; negative sweeps once
    bool _playOnEnable = true;
    double _clock = 0;  // seconds since the sweep started
    bool _playing = false;
};

}  // namespace engine::ui
