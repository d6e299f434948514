/*
 * Grows models in, pins objects to a set transform and recolours materials by theme index.
 * Enabling a scaling object starts a routine that rewrites its local scale once a frame until the
 * duration has run out. A theme change passes from the scene behaviour to each listed material
 * asset, which picks one of its skins and writes the material's colour. The registrations at the
 * end give the type registry the fields and the bindable methods by name.
 */
#include "gadgets/visuals/gadget_model_helpers.h"

#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace game {

// ---- GadgetScaleOnEnable -----------------------------------------------------------------------

void GadgetScaleOnEnable::Scale() {
    // A growth still under way ends first, so that two routines do not write the same scale.
    scaleRoutine.Stop();
    scaleRoutine = ScaleRoutine();
}

// The scales and the profile reference are read once when the body starts, so changing them
// mid-growth shows only at the next Scale; the duration is read again each frame.
engine::Routine GadgetScaleOnEnable::ScaleRoutine() {
    float t = 0;
    const glm::vec3 start = _baseScale;
    const glm::vec3 end = _targetScale;
    const GadgetScalingProfile* profile = _scalingCurve.Get();
    engine::Transform& transform = GetSceneObject().GetTransform();
    // Without a profile the growth is linear. The curve's value is not clamped: from 0 to 1, a
    // curve reaching 1.2 overshoots the target to a scale of 1.2.
    const auto along = [profile](int axis, float at) {
        if (!profile) return at;
        if (profile->uniformScale) return profile->curve.Evaluate(at);
        const engine::animation::AnimationCurve* curves[] = {&profile->curveX, &profile->curveY,
                                                             &profile->curveZ};
        return curves[axis]->Evaluate(at);
    };
    transform.SetLocalScale(start);
    while (t < 1) {
        glm::vec3 scale;
        for (int axis = 0; axis < 3; ++axis)
            scale[axis] = start[axis] + (end[axis] - start[axis]) * along(axis, t);
        transform.SetLocalScale(scale);
        // With a duration of 0.5, a frame of 0.1 s adds 0.2 to t. The floor under the duration
        // prevents a division by zero, so a duration of 0 ends after about one frame.
        t += static_cast<float>(engine::Clock::DeltaTime()) / std::max(_duration, 1e-6f);
        co_await engine::NextFrame{};
    }
    // The loop never evaluates the curve at 1, so this lands exactly on the target, wherever the
    // last step or the curve left off.
    transform.SetLocalScale(end);
}

// ---- OverrideTransform -------------------------------------------------------------------------

void OverrideTransform::OnEnable() {
    if (overrideOnEnable) OnOverrideTransform();
}

void OverrideTransform::OnOverrideTransform() {
    engine::Transform& transform = GetSceneObject().GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalEulerAngles(rotation);
    transform.SetLocalScale(scale);
}

// ---- Colour themes -----------------------------------------------------------------------------

void ColorThemeMaterial::ChangeMaterialColor(int32_t themeIndex) {
    // A material without themes has nothing to apply.
    if (skins.empty()) return;
    // With three skins, index 5 takes skin 2 and -1 takes skin 0. The clamp needs the list to be
    // non-empty, or its upper bound would lie below its lower one.
    const auto last = static_cast<int32_t>(skins.size()) - 1;
    ChangeMaterialColor(skins[std::clamp(themeIndex, 0, last)]);
}

// Writes to the referenced material itself, not to a copy made for one object.
void ColorThemeMaterial::ChangeMaterialColor(const MaterialColors& theme) {
    engine::render::Material* target = material.Get();
    if (!target) return;
    // Our materials carry one colour: the theme's main colour properties set it, in order.
    const auto isMain = [](const std::string& name) {
        return name == "_Color" || name == "_BaseColor" || name == "color";
    };
    // Entries under other property names are skipped; of several main ones, the last wins.
    for (const MaterialColor& entry : theme.colors) {
        if (isMain(entry.colorNameAttribute)) target->color = entry.color;
    }
    // Running after the colours, an emissive entry under a main name replaces the colour just set.
    for (const MaterialEmissive& entry : theme.emissives) {
        if (isMain(entry.colorNameAttribute)) target->color = entry.color;
    }
}

// Each material clamps the index to its own skins: index 3 gives a material with two skins its
// second one. Unset references are skipped.
void ColorThemes::ChangeTheme(int32_t themeIndex) {
    for (const auto& theme : colorThemeMaterials) {
        if (ColorThemeMaterial* asset = theme.Get()) asset->ChangeMaterialColor(themeIndex);
    }
}

// ---- Registration ------------------------------------------------------------------------------

REGISTER_TYPE(GadgetScalingProfile, engine::Object) {
    type.FullName("Game.GadgetScalingProfile");
    type.Field("uniformScale", &GadgetScalingProfile::uniformScale);
    type.Field("curve", &GadgetScalingProfile::curve);
    // The curves per axis may be left out, since a uniform profile never reads them.
    type.Field("curveX", &GadgetScalingProfile::curveX, engine::FieldFlags::Optional);
    type.Field("curveY", &GadgetScalingProfile::curveY, engine::FieldFlags::Optional);
    type.Field("curveZ", &GadgetScalingProfile::curveZ, engine::FieldFlags::Optional);
}

REGISTER_TYPE(GadgetScaleOnEnable, engine::Behaviour) {
    type.FullName("Game.GadgetScaleOnEnable");
    type.Field("_baseScale", &GadgetScaleOnEnable::_baseScale, engine::FieldFlags::Optional);
    type.Field("_targetScale", &GadgetScaleOnEnable::_targetScale, engine::FieldFlags::Optional);
    type.Field("_duration", &GadgetScaleOnEnable::_duration, engine::FieldFlags::Optional);
    type.Field("_scalingCurve", &GadgetScaleOnEnable::_scalingCurve, engine::FieldFlags::Optional);
    type.Method("Scale", &GadgetScaleOnEnable::Scale);
}

REGISTER_TYPE(OverrideTransform, engine::Behaviour) {
    type.FullName("Game.OverrideTransform");
    type.Field("position", &OverrideTransform::position, engine::FieldFlags::Optional);
    type.Field("rotation", &OverrideTransform::rotation, engine::FieldFlags::Optional);
    type.Field("scale", &OverrideTransform::scale, engine::FieldFlags::Optional);
    type.Field("overrideOnEnable", &OverrideTransform::overrideOnEnable,
               engine::FieldFlags::Optional);
    type.Method("OnOverrideTransform", &OverrideTransform::OnOverrideTransform);
}

REGISTER_TYPE(MaterialColor) {
    type.Field("colorNameAttribute", &MaterialColor::colorNameAttribute);
    type.Field("color", &MaterialColor::color);
}

REGISTER_TYPE(MaterialEmissive) {
    type.Field("colorNameAttribute", &MaterialEmissive::colorNameAttribute);
    type.Field("color", &MaterialEmissive::color);
}

REGISTER_TYPE(MaterialColors) {
    type.Field("colors", &MaterialColors::colors);
    type.Field("emissives", &MaterialColors::emissives, engine::FieldFlags::Optional);
}

REGISTER_TYPE(ColorThemeMaterial, engine::Object) {
    type.FullName("Game.ColorThemeMaterial");
    type.Field("material", &ColorThemeMaterial::material);
    type.Field("skins", &ColorThemeMaterial::skins);
}

REGISTER_TYPE(ColorThemes, engine::Behaviour) {
    type.FullName("Game.ColorThemes");
    type.Field("colorThemeMaterials", &ColorThemes::colorThemeMaterials);
    type.Field("testValue", &ColorThemes::testValue, engine::FieldFlags::Optional);
    // The bindable method takes no argument: the index comes from testValue.
    type.Method("ChangeThemeTest", &ColorThemes::ChangeThemeTest);
}

}  // namespace game
