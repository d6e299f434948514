/*
 * Implements the tweeners for transforms, rect transforms, canvas groups, UI graphics and renderer
 * colours, along with the text and registration of their data records. The base class drives them
 * all through the same steps: capture the target's values into a start record, let an override
 * replace some of them, then write values between start and data for a given progress. The
 * captures and writes use the target without checking it, so the base must first have seen that it
 * exists. Renderer colours take one more step, through a setter that picks where the colour is
 * read and written.
 */
#include "ui/service/tweens/tweeners.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/world_components.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::zemtweener {
namespace {

using engine::render::Color;

// The id is looked up on the first call and kept, so the comparisons made on each colour read or
// write cost no name lookup.
int ColorId() {
    static const int id = engine::render::MaterialPropertyBlock::PropertyToId("_Color");
    return id;
}

// The channels map in order, r to x through a to w, in both directions, so a colour put into a
// property block reads back with its channels in place.
glm::vec4 ToVector(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }

std::string Hex(Color c) {
    const auto byte = [](float channel) {
        return static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

}  // namespace

// Defined here and not in the header because target->Name() needs the full target type. A target
// that has gone prints as "null", so the text can still be made for a warning about it.
template <class TTarget, class TData>
std::string ATweenerOn<TTarget, TData>::ToString() const {
    const std::string dataText = this->data ? this->data->ToString() : "null";
    return TweenerText(this->TypeFullName(), target ? target->Name() : "null", dataText);
}

// Each pair of target and data record needs its line here, after the definition above. Without it
// the program fails to link, since no other source can see the body of ToString.
template class ATweenerOn<engine::Transform, TransformTweenData>;
template class ATweenerOn<engine::ui::RectTransform, RectTransformTweenData>;
template class ATweenerOn<engine::ui::CanvasGroup, CanvasGroupTweenData>;
template class ATweenerOn<engine::ui::Graphic, GraphicUIColorTweenerData>;
template class ATweenerOn<engine::render::MeshRenderer, RendererColorTweenerData>;

std::string TransformTweenData::ToString() const {
    return "Pellwick.ZemTweener.TransformTweenData\nTransformTweenData: \n Position " +
           position.ToString() + "\n Rotation " + rotation.ToString() + "\n Scale " +
           scale.ToString();
}

std::string RectTransformTweenData::ToString() const {
    return "Pellwick.ZemTweener.RectTransformTweenData";
}
std::string CanvasGroupTweenData::ToString() const {
    return "Pellwick.ZemTweener.CanvasGroupTweenData";
}
std::string GraphicUIColorTweenerData::ToString() const {
    return "Pellwick.ZemTweener.Tweeners.Color.GraphicUIColorTweenerData";
}

// Builds a record in code with its property name and id in step.
std::shared_ptr<RendererColorTweenerData> RendererColorTweenerData::Create(
    Color color, std::string name, MaterialStrategy strategy) {
    auto data = std::make_shared<RendererColorTweenerData>();
    data->targetColor.SetValue(color);
    // The id has to be taken before the next line moves the name away.
    data->shaderPropertyId = engine::render::MaterialPropertyBlock::PropertyToId(name);
    data->shaderPropertyName = std::move(name);
    data->materialStrategy = strategy;
    return data;
}

// The colour is printed whether or not it is flagged as animated.
std::string RendererColorTweenerData::ToString() const {
    return "Pellwick.ZemTweener.Tweeners.Color.RendererColorTweenerData\n"
           "RendererColorTweenerData: \n TargetColor " +
           Hex(targetColor.value) + "\n ShaderPropertyName " + shaderPropertyName +
           "\n ShaderPropertyId " + std::to_string(shaderPropertyId);
}

// Reads all three values, animated or not, and leaves the flags alone. The base reuses one start
// record for every run, so this full rewrite also clears what an override left there last time.
void TransformTweener::GetInitialState(TransformTweenData& state) {
    state.position.value = target->LocalPosition();
    state.rotation.value = target->LocalRotation();
    state.scale.value = target->LocalScale();
}

// A component passes an override record even when nobody filled it in, so having a record does not
// mean that every value is replaced; TryOverride settles it field by field.
void TransformTweener::OverrideInitialState(TransformTweenData& state,
                                            const TransformTweenData& o) {
    state.position.TryOverride(o.position);
    state.rotation.TryOverride(o.rotation);
    state.scale.TryOverride(o.scale);
}

// Each value is worked out from the start record and never from the target's present state, so
// progress may jump or go backwards without errors adding up. Fields that are not flagged are not
// written, which leaves them free for other code or another tween.
void TransformTweener::UpdateValues(const TransformTweenData& initial, float p) {
    if (data->position.isAnimated)
        target->SetLocalPosition(data->position.Animate(initial.position.value, p));
    if (data->rotation.isAnimated)
        target->SetLocalRotation(data->rotation.Animate(initial.rotation.value, p));
    if (data->scale.isAnimated) target->SetLocalScale(data->scale.Animate(initial.scale.value, p));
}

// The target holds its size as one vector, while the record splits it into width and height so
// that each can be animated alone.
void RectTransformTweener::GetInitialState(RectTransformTweenData& state) {
    const glm::vec2 size = target->SizeDelta();
    state.width.value = size.x;
    state.height.value = size.y;
    state.rotation.value = target->LocalRotation();
    state.scale.value = target->LocalScale();
    state.anchoredPosition.value = target->AnchoredPosition();
}

void RectTransformTweener::OverrideInitialState(RectTransformTweenData& state,
                                                const RectTransformTweenData& o) {
    state.rotation.TryOverride(o.rotation);
    state.scale.TryOverride(o.scale);
    state.width.TryOverride(o.width);
    state.height.TryOverride(o.height);
    state.anchoredPosition.TryOverride(o.anchoredPosition);
}

void RectTransformTweener::UpdateValues(const RectTransformTweenData& initial, float p) {
    if (data->rotation.isAnimated)
        target->SetLocalRotation(data->rotation.Animate(initial.rotation.value, p));
    if (data->scale.isAnimated) target->SetLocalScale(data->scale.Animate(initial.scale.value, p));
    // The size can only be written as a pair, so an axis that is not animated gets its start value
    // again. With a start of 100 by 40 and only the width animated, every write sets the height to
    // 40, and a height set by other code meanwhile is lost.
    if (data->width.isAnimated || data->height.isAnimated) {
        const float width = data->width.isAnimated ? data->width.Animate(initial.width.value, p)
                                                   : initial.width.value;
        const float height = data->height.isAnimated ? data->height.Animate(initial.height.value, p)
                                                     : initial.height.value;
        target->SetSizeDelta({width, height});
    }
    if (data->anchoredPosition.isAnimated) {
        // The position is interpolated right here, with progress held to 0 to 1, so an easing that
        // overshoots does not carry it past either end. From (0, 10) to (100, 30), progress 0.25
        // gives (25, 15), and 1.2 gives the same as 1, (100, 30).
        const float q = std::clamp(p, 0.0f, 1.0f);
        const glm::vec2 from = initial.anchoredPosition.value;
        target->SetAnchoredPosition(from + (data->anchoredPosition.value - from) * q);
    }
}

void CanvasGroupTweener::GetInitialState(CanvasGroupTweenData& state) {
    state.alpha.value = target->Alpha();
    state.interactable.value = target->Interactable();
    state.blocksRaycasts.value = target->BlocksRaycasts();
    state.ignoreParentGroups.value = target->IgnoreParentGroups();
}

void CanvasGroupTweener::OverrideInitialState(CanvasGroupTweenData& state,
                                              const CanvasGroupTweenData& o) {
    state.alpha.TryOverride(o.alpha);
    state.interactable.TryOverride(o.interactable);
    state.blocksRaycasts.TryOverride(o.blocksRaycasts);
    state.ignoreParentGroups.TryOverride(o.ignoreParentGroups);
}

// The three switches get the same progress as alpha, and each is written on every call while
// flagged, so a value set by other code during the tween does not last.
void CanvasGroupTweener::UpdateValues(const CanvasGroupTweenData& initial, float p) {
    if (data->alpha.isAnimated) target->SetAlpha(data->alpha.Animate(initial.alpha.value, p));
    if (data->interactable.isAnimated)
        target->SetInteractable(data->interactable.Animate(initial.interactable.value, p));
    if (data->blocksRaycasts.isAnimated)
        target->SetBlocksRaycasts(data->blocksRaycasts.Animate(initial.blocksRaycasts.value, p));
    if (data->ignoreParentGroups.isAnimated) {
        target->SetIgnoreParentGroups(
            data->ignoreParentGroups.Animate(initial.ignoreParentGroups.value, p));
    }
}

void GraphicUIColorTweener::GetInitialState(GraphicUIColorTweenerData& state) {
    state.targetColor.value = target->GetColor();
}

void GraphicUIColorTweener::OverrideInitialState(GraphicUIColorTweenerData& state,
                                                 const GraphicUIColorTweenerData& o) {
    state.targetColor.TryOverride(o.targetColor);
}

// The colour is written whole, alpha included, so a separate fade of the same graphic's alpha
// would be overwritten while this tween runs.
void GraphicUIColorTweener::UpdateValues(const GraphicUIColorTweenerData& initial, float p) {
    if (data->targetColor.isAnimated)
        target->SetColor(data->targetColor.Animate(initial.targetColor.value, p));
}

MaterialColorSetter::MaterialColorSetter(MaterialStrategy strategy, int propertyId,
                                         engine::Ref<engine::render::MeshRenderer> renderer)
    : _materialStrategy(strategy), _renderer(std::move(renderer)), _shaderPropertyId(propertyId) {}

// Reads the start colour from the place the strategy names. Opaque black stands in when there is
// nothing to read: the renderer has gone, the shared material is not set, or a material strategy
// is asked for a property other than "_Color".
Color MaterialColorSetter::Color() {
    if (!_renderer) return {0, 0, 0, 1};
    switch (_materialStrategy) {
        case MaterialStrategy::PROPERTY_BLOCKS:
            // The block is kept because SetColor changes this copy and hands it back whole. The
            // base captures the start state before it writes any values, so the copy has been
            // filled by the time SetColor needs it.
            _colorPropertyBlock = _renderer->GetPropertyBlock();
            return ToColor(_colorPropertyBlock.GetVector(_shaderPropertyId));
        case MaterialStrategy::SHARED_MATERIAL:
            if (_shaderPropertyId != ColorId() || !_renderer->material) return {0, 0, 0, 1};
            return _renderer->material->color;
        case MaterialStrategy::MATERIAL:
            if (_shaderPropertyId != ColorId()) return {0, 0, 0, 1};
            return _renderer->color;
    }
    return {0, 0, 0, 1};
}

// The parameter type is written in full because inside this class the plain name Color means the
// method above. A renderer that has gone, or a property the strategy cannot reach, makes the call
// do nothing.
void MaterialColorSetter::SetColor(engine::render::Color color) {
    if (!_renderer) return;
    switch (_materialStrategy) {
        case MaterialStrategy::PROPERTY_BLOCKS:
            // Only the one property changes in the block read at the last capture; its other
            // entries go back to the renderer as they were then.
            _colorPropertyBlock.SetVector(_shaderPropertyId, ToVector(color));
            _renderer->SetPropertyBlock(_colorPropertyBlock);
            return;
        case MaterialStrategy::SHARED_MATERIAL:
            // This writes to the material itself, so every renderer that shares it changes colour,
            // and the colour stays after the tween ends.
            if (_shaderPropertyId == ColorId() && _renderer->material)
                _renderer->material->color = color;
            return;
        case MaterialStrategy::MATERIAL:
            // The renderer's own tint over its material: this renderer alone changes.
            if (_shaderPropertyId == ColorId()) _renderer->color = color;
            return;
    }
}

// The base is initialised first, so target and data are passed to it as copies: the setter below
// still reads both. The setter takes the strategy and property id once, here, so changing them in
// the record later has no effect on this tweener, while a new target colour is picked up at the
// next write. The record must not be null.
RendererColorTweener::RendererColorTweener(engine::Ref<engine::render::MeshRenderer> target,
                                           std::shared_ptr<TweenParams> params,
                                           std::shared_ptr<RendererColorTweenerData> data,
                                           std::shared_ptr<RendererColorTweenerData> initial,
                                           bool overrideInEditorTimeOnly)
    : ATweenerOn(target, std::move(params), data, std::move(initial), overrideInEditorTimeOnly),
      _materialColorSetter(data->materialStrategy, data->shaderPropertyId, target) {}

void RendererColorTweener::GetInitialState(RendererColorTweenerData& state) {
    state.targetColor.value = _materialColorSetter.Color();
}

void RendererColorTweener::OverrideInitialState(RendererColorTweenerData& state,
                                                const RendererColorTweenerData& o) {
    state.targetColor.TryOverride(o.targetColor);
}

// The flag is tested before the setter is used, so an unflagged colour leaves the renderer, its
// block and its material untouched.
void RendererColorTweener::UpdateValues(const RendererColorTweenerData& initial, float p) {
    if (data->targetColor.isAnimated)
        _materialColorSetter.SetColor(data->targetColor.Animate(initial.targetColor.value, p));
}

// The strings are the keys used for the record's fields and are independent of the C++ names, so
// renaming a member must not change its string.
REGISTER_TYPE(TransformTweenData) {
    type.FullName("Pellwick.ZemTweener.TransformTweenData");
    type.Field("position", &TransformTweenData::position, engine::Optional);
    type.Field("rotation", &TransformTweenData::rotation, engine::Optional);
    type.Field("scale", &TransformTweenData::scale, engine::Optional);
}

REGISTER_TYPE(RectTransformTweenData) {
    type.FullName("Pellwick.ZemTweener.RectTransformTweenData");
    type.Field("anchoredPosition", &RectTransformTweenData::anchoredPosition, engine::Optional);
    type.Field("width", &RectTransformTweenData::width, engine::Optional);
    type.Field("height", &RectTransformTweenData::height, engine::Optional);
    type.Field("rotation", &RectTransformTweenData::rotation, engine::Optional);
    type.Field("scale", &RectTransformTweenData::scale, engine::Optional);
}

REGISTER_TYPE(CanvasGroupTweenData) {
    type.FullName("Pellwick.ZemTweener.CanvasGroupTweenData");
    type.Field("alpha", &CanvasGroupTweenData::alpha, engine::Optional);
    type.Field("interactable", &CanvasGroupTweenData::interactable, engine::Optional);
    type.Field("blocksRaycasts", &CanvasGroupTweenData::blocksRaycasts, engine::Optional);
    type.Field("ignoreParentGroups", &CanvasGroupTweenData::ignoreParentGroups, engine::Optional);
}

REGISTER_TYPE(GraphicUIColorTweenerData) {
    type.FullName("Pellwick.ZemTweener.Tweeners.Color.GraphicUIColorTweenerData");
    type.Field("targetColor", &GraphicUIColorTweenerData::targetColor, engine::Optional);
}

// The strategies are registered by name, so data can spell them out and does not depend on their
// order in the enum.
REGISTER_TYPE(MaterialStrategy) {
    type.FullName("Pellwick.ZemTweener.Tweeners.Color.MaterialStrategy");
    type.Value("MATERIAL", MaterialStrategy::MATERIAL);
    type.Value("SHARED_MATERIAL", MaterialStrategy::SHARED_MATERIAL);
    type.Value("PROPERTY_BLOCKS", MaterialStrategy::PROPERTY_BLOCKS);
}

// Name and id are registered as two separate fields. The tweener gives the setter the id alone,
// and the name serves the record's text, so code that changes the property has to set both, as
// Create does.
REGISTER_TYPE(RendererColorTweenerData) {
    type.FullName("Pellwick.ZemTweener.Tweeners.Color.RendererColorTweenerData");
    type.Field("targetColor", &RendererColorTweenerData::targetColor, engine::Optional);
    type.Field("shaderPropertyName", &RendererColorTweenerData::shaderPropertyName,
               engine::Optional);
    type.Field("shaderPropertyId", &RendererColorTweenerData::shaderPropertyId, engine::Optional);
    type.Field("materialStrategy", &RendererColorTweenerData::materialStrategy, engine::Optional);
}

}  // namespace pellwick::zemtweener
