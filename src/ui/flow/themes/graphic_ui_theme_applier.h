#pragma once

#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::render {
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine::render
namespace engine::ui {
class Graphic;
class Image;
class Shadow;
class Text;
class UIGradient;
}  // namespace engine::ui

namespace game::uiflow {

class GraphicUITheme;

/// Restyles a screen element with a theme: each binding names a target on the element and the
/// index of the theme value it takes, and `ApplyTheme` sets them all. The bindings are authored
/// with the element; code only picks the theme:
///
///     Game.Uiflow.GraphicUIThemeApplier:
///       _imageColors: [{image: Frame, colorId: 0}]
///       _textColors: [{text: Frame/Title, colorId: 1}]
///
/// Main thread only; a target that is gone is skipped.
class GraphicUIThemeApplier : public engine::Behaviour {
public:
    struct ImageSprite {
        engine::Ref<engine::ui::Image> image;
        int spriteId = 0;
    };
    struct ImageMaterial {
        engine::Ref<engine::ui::Image> image;
        int materialId = 0;
    };
    struct MeshMaterial {
        engine::Ref<engine::render::MeshRenderer> mesh;
        int materialId = 0;
    };
    struct ImageColor {
        engine::Ref<engine::ui::Graphic> image;
        int colorId = 0;
    };
    struct SpriteRendererColor {
        engine::Ref<engine::render::SpriteRenderer> spriteRenderer;
        int colorId = 0;
    };
    struct TextColor {
        engine::Ref<engine::ui::Text> text;
        int colorId = 0;
    };
    struct ShadowColor {
        engine::Ref<engine::ui::Shadow> shadow;
        int colorId = 0;
    };
    struct UIGradientReference {
        engine::Ref<engine::ui::UIGradient> uiGradient;
        int gradientId = 0;
    };
    struct ParticleSystemStartColor {
        engine::Ref<engine::render::ParticleSystem> particleSystem;
        int colorId = 0;
    };
    struct ParticleSystemGradientStartColor {
        engine::Ref<engine::render::ParticleSystem> particleSystem;
        int gradientId = 0;
    };
    struct ParticleSystemColorOverLifeTime {
        engine::Ref<engine::render::ParticleSystem> particleSystem;
        int gradientId = 0;
    };
    struct AddressableSprite {
        engine::Ref<engine::ui::Image> image;
        int id = 0;
    };

    /// Sets every bound target from `theme`, in the order of the binding lists; addressable
    /// sprites arrive later, as they load. A missing theme is logged and changes nothing.
    void ApplyTheme(GraphicUITheme* theme);
    /// Applies the registered theme of that name; with none of that name it logs as for a
    /// missing theme and keeps the current look (never another theme in its place).
    void ApplyThemeNamed(std::string_view themeName);
    /// Back to neutral before a pooled element is given back: bound sprites cleared, bound
    /// colours, gradients and particle colours white. Materials, text, shadow and sprite-renderer
    /// colours, gradient start colours and addressable sprites keep what a theme set.
    void Reset();
    /// Applies `TESTTHEME` (a developer action).
    void ApplyTestTheme();

    std::vector<ImageSprite> _imageSprites;
    std::vector<ImageMaterial> _imageMaterials;
    std::vector<MeshMaterial> _meshMaterials;
    std::vector<ImageColor> _imageColors;
    std::vector<SpriteRendererColor> _spriteRendererColors;
    std::vector<TextColor> _textColors;
    std::vector<ShadowColor> _shadowColors;
    std::vector<UIGradientReference> _uiGradients;
    std::vector<ParticleSystemStartColor> _particleSystemStartColors;
    std::vector<ParticleSystemGradientStartColor> _particleSystemGradientStartColors;
    std::vector<ParticleSystemColorOverLifeTime> _particleSystemColorOverLifeTimes;
    std::vector<AddressableSprite> addressableSprites;
    engine::Ref<GraphicUITheme> TESTTHEME;

private:
    REFLECT(GraphicUIThemeApplier);

    /// Fetches a sprite by address and puts it on the bound image when it arrives; fire and forget.
    engine::Task<void> HandleAddressableSprite(engine::Ref<GraphicUITheme> theme,
                                               AddressableSprite binding);
};

}  // namespace game::uiflow
