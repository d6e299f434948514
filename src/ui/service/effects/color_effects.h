#pragma once

#include <memory>
#include <string>

#include "engine/render/color.h"
#include "ui/service/effects/effect.h"
#include "ui/service/tweens/tweeners.h"

namespace engine {
namespace render {
class Material;
class MeshRenderer;
}  // namespace render
namespace ui {
class CanvasGroup;
class Graphic;
}  // namespace ui
}  // namespace engine

namespace pellwick::zeruvud::effects {

/// A flash of `_color` held for a share of `_duration`, then a fade to `_fadeColor` over the
/// rest (with the defaults: opaque red for half a second, then transparent black). A stop keeps
/// whatever colour the run had reached.
class AFadeEffect : public AEffect, public IDurationEffect {
public:
    float Duration() const override { return _duration; }
    void SetDuration(float seconds) override { _duration = seconds; }
    void Stop() override;

    engine::render::Color _color{1, 0, 0, 1};
    engine::render::Color _fadeColor{0, 0, 0, 0};
    float _fullFlashDurationCoef = 0.5f;
    float _duration = 1;

protected:
    virtual void SetColor(engine::render::Color color) = 0;
    /// Fades to `color` over `seconds`, ending exactly on it.
    virtual engine::Routine ColorTween(engine::render::Color color, float seconds) = 0;
    virtual void EnterTween() = 0;
    virtual void LeaveTween() = 0;

    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(AFadeEffect);

    static engine::Routine FadeRoutine(engine::Ref<AFadeEffect> self);
};

/// Flashes a UI graphic's colour.
class UIFadeEffect : public AFadeEffect {
public:
    engine::Ref<engine::ui::Graphic> _graphic;

protected:
    void Awake() override;
    void SetColor(engine::render::Color color) override;
    engine::Routine ColorTween(engine::render::Color color, float seconds) override;
    void EnterTween() override {}
    void LeaveTween() override {}

private:
    REFLECT(UIFadeEffect);

    static engine::Routine TweenTo(engine::Ref<UIFadeEffect> self,
                                   std::shared_ptr<zemtweener::GraphicUIColorTweener> tweener,
                                   engine::render::Color color);
};

/// Flashes a renderer, by default on a slightly larger copy of it laid over the original, which
/// stays untouched; the copy goes when the flash ends or stops.
class RendererFadeEffect : public AFadeEffect {
public:
    /// The target renderer's material (shared by everything that uses it).
    engine::render::Material* Mat() const;

    std::string _specificColorProperty = "_Color";
    bool _createACopy = true;
    engine::Ref<engine::render::MeshRenderer> _renderer;
    engine::Ref<engine::render::Material> _fadeSpecificMat;
    int32_t _colorPropertyId = -1;
    zemtweener::MaterialStrategy _materialStrategy = zemtweener::MaterialStrategy::PROPERTY_BLOCKS;

    /// The renderer being coloured: the copy, or `_renderer` itself.
    const engine::Ref<engine::render::MeshRenderer>& TargetRenderer() const {
        return _targetRenderer;
    }

protected:
    void Awake() override;
    void OnDestroyed() override;
    void SetColor(engine::render::Color color) override;
    engine::Routine ColorTween(engine::render::Color color, float seconds) override;
    void EnterTween() override;
    void LeaveTween() override;

private:
    REFLECT(RendererFadeEffect);

    void ResolveColorProperty();

    engine::Ref<engine::render::MeshRenderer> _targetRenderer;
    std::unique_ptr<zemtweener::MaterialColorSetter> _materialColorSetter;
};

/// Fades a canvas group's alpha to `_targetAlpha` over `_duration`, ending exactly on it.
class CanvasGroupEffect : public AEffect, public IDurationEffect {
public:
    float Duration() const override { return _duration; }
    void SetDuration(float seconds) override { _duration = seconds; }

    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    float _duration = 1;
    float _targetAlpha = 0;

protected:
    engine::Routine DoTriggerRoutine() override;
    void EditorSaveTweenValues() override;
    void RollbackEditorTweenValues() override;

private:
    REFLECT(CanvasGroupEffect);

    static engine::Routine FadeRoutine(engine::Ref<CanvasGroupEffect> self,
                                       std::shared_ptr<zemtweener::CanvasGroupTweener> tweener);

    float _initialTargetAlpha = 0;
};

}  // namespace pellwick::zeruvud::effects
