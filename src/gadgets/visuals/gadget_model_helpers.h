#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine::render {
class Material;
}

namespace game {

/// How a gadget model grows in: one curve for all three axes, or one per axis, over 0..1.
class GadgetScalingProfile : public engine::Object {
public:
    bool uniformScale = true;
    engine::animation::AnimationCurve curve;
    engine::animation::AnimationCurve curveX;
    engine::animation::AnimationCurve curveY;
    engine::animation::AnimationCurve curveZ;

private:
    REFLECT(GadgetScalingProfile);
};

/// Grows its object from a base scale to a target scale along a profile each time it is
/// enabled; enabling it again restarts the growth.
class GadgetScaleOnEnable : public engine::Behaviour {
public:
    void Scale();

    glm::vec3 _baseScale{0, 0, 0};
    glm::vec3 _targetScale{1, 1, 1};
    float _duration = 1;
    engine::Ref<GadgetScalingProfile> _scalingCurve;

protected:
    void OnEnable() override { Scale(); }

private:
    REFLECT(GadgetScaleOnEnable);
    engine::Routine ScaleRoutine();

    engine::Routine scaleRoutine;
};

/// Puts its object at a fixed local position, rotation and scale, when enabled (unless told
/// not to) or when a scene binding asks.
class OverrideTransform : public engine::Behaviour {
public:
    void OnOverrideTransform();

    glm::vec3 position{0, 0, 0};
    /// Euler angles in degrees.
    glm::vec3 rotation{0, 0, 0};
    glm::vec3 scale{1, 1, 1};
    bool overrideOnEnable = true;

protected:
    void OnEnable() override;

private:
    REFLECT(OverrideTransform);
};

/// One colour of a theme, under the colour property it sets.
struct MaterialColor {
    std::string colorNameAttribute;
    engine::render::Color color;
};
struct MaterialEmissive {
    std::string colorNameAttribute;
    engine::render::Color color;
};
/// One theme of a material: its colours, then its emissive colours.
struct MaterialColors {
    std::vector<MaterialColor> colors;
    std::vector<MaterialEmissive> emissives;
};

/// The colour themes of one material, by theme index.
class ColorThemeMaterial : public engine::Object {
public:
    /// The theme at the index, clamped into the list; nothing without themes.
    void ChangeMaterialColor(int32_t themeIndex);
    void ChangeMaterialColor(const MaterialColors& theme);

    engine::Ref<engine::render::Material> material;
    std::vector<MaterialColors> skins;

private:
    REFLECT(ColorThemeMaterial);
};

/// Switches several materials to one theme index at once; bound in scenes or used by
/// developers.
class ColorThemes : public engine::Behaviour {
public:
    void ChangeTheme(int32_t themeIndex);
    void ChangeThemeTest() { ChangeTheme(testValue); }

    std::vector<engine::Ref<ColorThemeMaterial>> colorThemeMaterials;
    int32_t testValue = 0;

private:
    REFLECT(ColorThemes);
};

}  // namespace game
