/*
 * Flashes a colour on a UI graphic or a mesh renderer and fades it out, and fades a canvas group's
 * alpha. The colour effects share one sequence, run by the base class once the delay is over:
 * enter, set the flash colour, hold, tween, leave; the subclasses supply those steps. The renderer
 * version keeps its state in `_targetRenderer` and `_materialColorSetter`, which `EnterTween` must
 * set up before a run writes any colour. `LeaveTween` has to follow however a run ends, because it
 * removes the copy the flash was drawn on.
 */
#include "ui/service/effects/color_effects.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace pellwick::zeruvud::effects {

using engine::render::Color;

engine::Routine AFadeEffect::DoTriggerRoutine() { return FadeRoutine(this); }

engine::Routine AFadeEffect::FadeRoutine(engine::Ref<AFadeEffect> self) {
    self->EnterTween();
    // Hold and fade share `_duration`: with a duration of 2 and a coefficient of 0.25 the flash
    // holds for 0.5 seconds and fades for 1.5.
    const float fadeTime = self->_duration * (1 - self->_fullFlashDurationCoef);
    self->SetColor(self->_color);
    co_await WaitRoutine(self->_duration * self->_fullFlashDurationCoef);
    co_await self->ColorTween(self->_fadeColor, fadeTime);
    self->LeaveTween();
}

void AFadeEffect::Stop() {
    // A stopped run never reaches the `LeaveTween` at the end of `FadeRoutine`, so it is done
    // here. `Trigger` also comes this way under `OVERRIDE`, before the new run starts.
    LeaveTween();
    AEffect::Stop();
}

void UIFadeEffect::Awake() {
    if (!_graphic) throw std::invalid_argument("Missing _graphic");
}

void UIFadeEffect::SetColor(Color color) {
    if (_graphic) _graphic->SetColor(color);
}

engine::Routine UIFadeEffect::ColorTween(Color color, float seconds) {
    auto params = std::make_shared<zemtweener::TweenParams>();
    params->duration = seconds;
    auto data = std::make_shared<zemtweener::GraphicUIColorTweenerData>();
    data->targetColor.SetValue(color);
    auto initial = std::make_shared<zemtweener::GraphicUIColorTweenerData>();
    // Read once the hold is over, so the fade starts from the colour the graphic has then, even if
    // something else changed it meanwhile.
    initial->targetColor.SetValue(_graphic->GetColor());
    auto tweener =
        std::make_shared<zemtweener::GraphicUIColorTweener>(_graphic, params, data, initial, true);
    return TweenTo(this, std::move(tweener), color);
}

engine::Routine UIFadeEffect::TweenTo(engine::Ref<UIFadeEffect> self,
                                      std::shared_ptr<zemtweener::GraphicUIColorTweener> tweener,
                                      Color color) {
    co_await tweener->Animate(0);
    // Sets the target outright, so the result does not depend on the tween's last step. The
    // graphic is checked again because it may have gone during the wait.
    if (self->_graphic) self->_graphic->SetColor(color);
}

void RendererFadeEffect::Awake() {
    if (!_renderer) throw std::invalid_argument("Missing _renderer");
    ResolveColorProperty();
}

void RendererFadeEffect::ResolveColorProperty() {
    // Below 1 the id counts as unresolved and is looked up from the property name; an id of 1 or
    // more set in the data is used as it is. The setter is given its target at construction, so
    // call this again whenever `_targetRenderer` changes.
    if (_colorPropertyId < 1)
        _colorPropertyId =
            engine::render::MaterialPropertyBlock::PropertyToId(_specificColorProperty);
    _materialColorSetter = std::make_unique<zemtweener::MaterialColorSetter>(
        _materialStrategy, _colorPropertyId, _targetRenderer);
}

// Null before the first run, after a copy has been destroyed, and when the target has no material.
engine::render::Material* RendererFadeEffect::Mat() const {
    return _targetRenderer && _targetRenderer->material ? _targetRenderer->material.Get() : nullptr;
}

void RendererFadeEffect::EnterTween() {
    // Drops a copy that an earlier run still holds, as can happen with stacked runs, since
    // `_targetRenderer` is about to be overwritten.
    LeaveTween();
    _targetRenderer = _renderer;
    if (_createACopy && _renderer) {
        engine::Transform& original = _renderer->GetTransform();
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(_renderer->GetSceneObject(), original.Parent());
        copy.GetTransform().SetLocalPosition(original.LocalPosition());
        copy.GetTransform().SetLocalRotation(original.LocalRotation());
        // The copy shares the original's parent, so equal local values put it in the same place.
        // Growing it by 1% (a scale of 2 becomes 2.02) keeps the two surfaces from coinciding.
        copy.GetTransform().SetLocalScale(original.LocalScale() * 1.01f);
        _targetRenderer = copy.GetComponent<engine::render::MeshRenderer>();
        // Only the copy gets this material; without a copy `_fadeSpecificMat` is not used.
        if (_fadeSpecificMat && _targetRenderer) _targetRenderer->material = _fadeSpecificMat;
    }
    ResolveColorProperty();
}

void RendererFadeEffect::LeaveTween() {
    // Without a copy the flash ran on `_renderer` itself, which must not be destroyed. Clearing
    // the reference below makes a second call do nothing.
    if (!_createACopy || !_targetRenderer || _targetRenderer == _renderer) return;
    engine::Object::Destroy(&_targetRenderer->GetSceneObject());
    _targetRenderer = nullptr;
}

void RendererFadeEffect::OnDestroyed() {
    // The base class stops the runs directly and not through `Stop`, so without this call the copy
    // could stay in the scene.
    LeaveTween();
    AFadeEffect::OnDestroyed();
}

void RendererFadeEffect::SetColor(Color color) {
    if (_materialColorSetter) _materialColorSetter->SetColor(color);
}

engine::Routine RendererFadeEffect::ColorTween(Color color, float seconds) {
    auto params = std::make_shared<zemtweener::TweenParams>();
    params->duration = seconds;
    auto data = zemtweener::RendererColorTweenerData::Create(color, _specificColorProperty,
                                                             _materialStrategy);
    auto initial = std::make_shared<zemtweener::RendererColorTweenerData>();
    if (_materialColorSetter) initial->targetColor.SetValue(_materialColorSetter->Color());
    auto tweener = std::make_shared<zemtweener::RendererColorTweener>(_targetRenderer, params, data,
                                                                      initial, true);
    return Animate(std::move(tweener));
}

engine::Routine CanvasGroupEffect::DoTriggerRoutine() {
    auto params = std::make_shared<zemtweener::TweenParams>();
    params->duration = _duration;
    auto data = std::make_shared<zemtweener::CanvasGroupTweenData>();
    // This runs after the delay, so the tweener takes `_duration` and `_targetAlpha` as they are
    // then.
    data->alpha.SetValue(_targetAlpha);
    auto tweener =
        std::make_shared<zemtweener::CanvasGroupTweener>(_canvasGroup, params, data, nullptr);
    return FadeRoutine(this, std::move(tweener));
}

engine::Routine CanvasGroupEffect::FadeRoutine(
    engine::Ref<CanvasGroupEffect> self, std::shared_ptr<zemtweener::CanvasGroupTweener> tweener) {
    co_await Animate(tweener);
    // `_targetAlpha` is read again here, so a value changed during the fade takes effect at this
    // point.
    if (self->_canvasGroup) self->_canvasGroup->SetAlpha(self->_targetAlpha);
}

void CanvasGroupEffect::EditorSaveTweenValues() {
    // `EditorUpdateRoutine` calls this before a preview and `AEffect::Stop` rolls back to it, so
    // the preview's alpha does not stay in the group.
    if (_canvasGroup) _initialTargetAlpha = _canvasGroup->Alpha();
}

void CanvasGroupEffect::RollbackEditorTweenValues() {
    if (_canvasGroup) _canvasGroup->SetAlpha(_initialTargetAlpha);
}

REGISTER_TYPE(AFadeEffect, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.AFadeEffect");
    type.Field("_color", &AFadeEffect::_color, engine::Optional);
    type.Field("_fadeColor", &AFadeEffect::_fadeColor, engine::Optional);
    type.Field("_fullFlashDurationCoef", &AFadeEffect::_fullFlashDurationCoef, engine::Optional);
    type.Field("_duration", &AFadeEffect::_duration, engine::Optional);
}

REGISTER_TYPE(UIFadeEffect, AFadeEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.UIFadeEffect");
    type.Field("_graphic", &UIFadeEffect::_graphic);
}

REGISTER_TYPE(RendererFadeEffect, AFadeEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.RendererFadeEffect");
    type.Field("_specificColorProperty", &RendererFadeEffect::_specificColorProperty,
               engine::Optional);
    type.Field("_createACopy", &RendererFadeEffect::_createACopy, engine::Optional);
    // The one field here not marked optional, in line with the throw in `Awake`. The target
    // renderer and the setter are run-time state and are not registered.
    type.Field("_renderer", &RendererFadeEffect::_renderer);
    type.Field("_fadeSpecificMat", &RendererFadeEffect::_fadeSpecificMat, engine::Optional);
    type.Field("_colorPropertyId", &RendererFadeEffect::_colorPropertyId, engine::Optional);
    type.Field("_materialStrategy", &RendererFadeEffect::_materialStrategy, engine::Optional);
}

REGISTER_TYPE(CanvasGroupEffect, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.CanvasGroupEffect");
    type.Field("_canvasGroup", &CanvasGroupEffect::_canvasGroup);
    type.Field("_duration", &CanvasGroupEffect::_duration, engine::Optional);
    type.Field("_targetAlpha", &CanvasGroupEffect::_targetAlpha, engine::Optional);
}

}  // namespace pellwick::zeruvud::effects
