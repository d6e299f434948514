/*
 * Pushes the values of one theme onto the targets bound to a screen element, one pass for each
 * kind of binding. A look-up by name ends in the same passes as a theme handed over directly.
 * Their order is fixed, so where two bindings set the same property of one target, the later pass
 * wins. Addressable sprites go last, through a coroutine that may finish after ApplyTheme has
 * returned. Reset undoes just part of this, and the registrations at the end expose the bindings
 * to authored data.
 */
#include "ui/flow/themes/graphic_ui_theme_applier.h"

#include <string>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/text.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game::uiflow {
namespace {

using engine::render::Color;
using engine::render::ColorGradient;
using engine::render::ParticleSystem;

constexpr Color WHITE{1, 1, 1, 1};

/// A playing emitter shows a new start colour at once only when it starts again.
void Restart(ParticleSystem& system) {
    // Leaves a stopped emitter stopped: without this test, applying a theme would start it.
    if (!system.IsPlaying()) return;
    system.StopWithChildren();
    system.PlayWithChildren();
}

}  // namespace

void GraphicUIThemeApplier::ApplyThemeNamed(std::string_view themeName) {
    GraphicUITheme* theme = nullptr;
    // On a miss, theme holds the first registered theme if there is one, so the returned flag must
    // decide; testing the pointer would put an unrelated look on the element.
    if (!GraphicUIThemeManager::TryGetThemeFromName(themeName, theme)) {
        engine::Log::Write(
            engine::LogKind::Error, "GraphicUIThemeApplier",
            "Applied theme is null: no theme is named \"" + std::string(themeName) + "\"",
            &GetSceneObject());
        return;
    }
    ApplyTheme(theme);
}

void GraphicUIThemeApplier::ApplyTheme(GraphicUITheme* theme) {
    if (!theme) {
        engine::Log::Write(engine::LogKind::Error, "GraphicUIThemeApplier", "Applied theme is null",
                           &GetSceneObject());
        return;
    }
    // An index the theme lacks still sets something: with three sprites listed, spriteId 5 puts
    // the default sprite on the image.
    for (const ImageSprite& binding : _imageSprites) {
        if (engine::ui::Image* image = binding.image.Get())
            image->SetSprite(theme->GetSprite(binding.spriteId));
    }
    // A materialId outside the theme's list hands null to SetMaterial; the call is not skipped.
    for (const ImageMaterial& binding : _imageMaterials) {
        if (engine::ui::Image* image = binding.image.Get())
            image->SetMaterial(theme->GetMaterial(binding.materialId));
    }
    for (const MeshMaterial& binding : _meshMaterials) {
        if (engine::render::MeshRenderer* mesh = binding.mesh.Get())
            mesh->material =
                engine::Ref<engine::render::Material>(theme->GetMaterial(binding.materialId));
    }
    for (const ImageColor& binding : _imageColors) {
        if (engine::ui::Graphic* graphic = binding.image.Get())
            graphic->SetColor(theme->GetColor(binding.colorId));
    }
    for (const SpriteRendererColor& binding : _spriteRendererColors) {
        if (engine::render::SpriteRenderer* sprite = binding.spriteRenderer.Get())
            sprite->SetColor(theme->GetColor(binding.colorId));
    }
    for (const TextColor& binding : _textColors) {
        if (engine::ui::Text* text = binding.text.Get())
            text->SetColor(theme->GetColor(binding.colorId));
    }
    for (const ShadowColor& binding : _shadowColors) {
        if (engine::ui::Shadow* shadow = binding.shadow.Get())
            shadow->SetEffectColor(theme->GetColor(binding.colorId));
    }
    for (const UIGradientReference& binding : _uiGradients) {
        engine::ui::UIGradient* effect = binding.uiGradient.Get();
        if (!effect) continue;
        // The effect takes two colours, so just the ends of the gradient count and whatever lies
        // between them is lost.
        const ColorGradient gradient = theme->GetGradient(binding.gradientId);
        effect->SetColor1(gradient.Evaluate(0));
        effect->SetColor2(gradient.Evaluate(1));
    }
    // Start colours come in two passes. An emitter bound in both ends with the gradient, as that
    // pass runs second, and a playing one is restarted each time.
    for (const ParticleSystemStartColor& binding : _particleSystemStartColors) {
        ParticleSystem* system = binding.particleSystem.Get();
        if (!system) continue;
        system->SetStartColor(theme->GetColor(binding.colorId));
        // The colour must be in place before the restart, which is what makes a playing emitter
        // show it.
        Restart(*system);
    }
    for (const ParticleSystemGradientStartColor& binding : _particleSystemGradientStartColors) {
        ParticleSystem* system = binding.particleSystem.Get();
        if (!system) continue;
        system->SetStartColor(theme->GetGradient(binding.gradientId));
        Restart(*system);
    }
    for (const ParticleSystemColorOverLifeTime& binding : _particleSystemColorOverLifeTimes) {
        if (ParticleSystem* system = binding.particleSystem.Get())
            system->SetColorOverLifetime(theme->GetGradient(binding.gradientId));
    }
    // Wraps the theme in a Ref and hands over a copy of the binding, so a load still under way
    // does not lean on this loop or the list. The returned task is dropped, so errors have to be
    // dealt with inside it.
    for (const AddressableSprite& binding : addressableSprites)
        HandleAddressableSprite(engine::Ref<GraphicUITheme>(theme), binding);
}

// Both parameters are taken by value: they live in the coroutine's own frame, where a reference
// could dangle once the caller moves on.
engine::Task<void> GraphicUIThemeApplier::HandleAddressableSprite(engine::Ref<GraphicUITheme> theme,
                                                                  AddressableSprite binding) {
    if (!theme) co_return;
    try {
        const std::string sprite = co_await theme->GetAddressableSprite(binding.id);
        // The target is fetched after the wait, since the image may have gone while the sprite
        // loaded. An index outside the list brings an empty name, which is set as well.
        if (engine::ui::Image* image = binding.image.Get()) image->SetSprite(sprite);
    } catch (const engine::OperationCanceled&) {
        // Cancellation is passed on and not logged as a failure. This handler stays ahead of the
        // general one so that it gets the first chance.
        throw;
    } catch (const std::exception& error) {
        // A reference that names nothing arrives here too; the image then keeps what it showed.
        engine::Log::Error(
            "[GraphicUIThemeApplier.HandleAddressableSprite] " + std::string(error.what()),
            "GraphicUIThemeApplier");
    }
}

void GraphicUIThemeApplier::Reset() {
    for (const ImageSprite& binding : _imageSprites) {
        if (engine::ui::Image* image = binding.image.Get()) image->SetSprite({});
    }
    for (const ImageColor& binding : _imageColors) {
        if (engine::ui::Graphic* graphic = binding.image.Get()) graphic->SetColor(WHITE);
    }
    for (const UIGradientReference& binding : _uiGradients) {
        engine::ui::UIGradient* effect = binding.uiGradient.Get();
        if (!effect) continue;
        effect->SetColor1(WHITE);
        effect->SetColor2(WHITE);
    }
    // Sets the colour without the restart ApplyTheme does, so a playing emitter simply runs on.
    for (const ParticleSystemStartColor& binding : _particleSystemStartColors) {
        if (ParticleSystem* system = binding.particleSystem.Get()) system->SetStartColor(WHITE);
    }
    for (const ParticleSystemColorOverLifeTime& binding : _particleSystemColorOverLifeTimes) {
        if (ParticleSystem* system = binding.particleSystem.Get())
            system->SetColorOverLifetime(ColorGradient::Solid(WHITE));
    }
}

// With TESTTHEME unset, this ends at the null check in ApplyTheme: one log entry and no change.
void GraphicUIThemeApplier::ApplyTestTheme() { ApplyTheme(TESTTHEME.Get()); }

// Registers one binding record with its two fields. The # operator turns each member's name into
// its key, so renaming a member also changes the key authored data must use.
#define THEME_BINDING(Record, target, index)                         \
    REGISTER_TYPE(GraphicUIThemeApplier::Record) {                   \
        type.Field(#target, &GraphicUIThemeApplier::Record::target); \
        type.Field(#index, &GraphicUIThemeApplier::Record::index);   \
    }
THEME_BINDING(ImageSprite, image, spriteId)
THEME_BINDING(ImageMaterial, image, materialId)
THEME_BINDING(MeshMaterial, mesh, materialId)
THEME_BINDING(ImageColor, image, colorId)
THEME_BINDING(SpriteRendererColor, spriteRenderer, colorId)
THEME_BINDING(TextColor, text, colorId)
THEME_BINDING(ShadowColor, shadow, colorId)
THEME_BINDING(UIGradientReference, uiGradient, gradientId)
THEME_BINDING(ParticleSystemStartColor, particleSystem, colorId)
THEME_BINDING(ParticleSystemGradientStartColor, particleSystem, gradientId)
THEME_BINDING(ParticleSystemColorOverLifeTime, particleSystem, gradientId)
THEME_BINDING(AddressableSprite, image, id)
#undef THEME_BINDING

REGISTER_TYPE(GraphicUIThemeApplier, engine::Behaviour) {
    using T = GraphicUIThemeApplier;
    type.FullName("Game.Uiflow.GraphicUIThemeApplier");
    type.Field("_imageSprites", &T::_imageSprites);
    type.Field("_imageMaterials", &T::_imageMaterials);
    type.Field("_meshMaterials", &T::_meshMaterials);
    type.Field("_imageColors", &T::_imageColors);
    type.Field("_spriteRendererColors", &T::_spriteRendererColors);
    type.Field("_textColors", &T::_textColors);
    type.Field("_shadowColors", &T::_shadowColors);
    type.Field("_uiGradients", &T::_uiGradients);
    type.Field("_particleSystemStartColors", &T::_particleSystemStartColors);
    type.Field("_particleSystemGradientStartColors", &T::_particleSystemGradientStartColors);
    type.Field("_particleSystemColorOverLifeTimes", &T::_particleSystemColorOverLifeTimes);
    type.Field("addressableSprites", &T::addressableSprites);
    type.Field("TESTTHEME", &T::TESTTHEME, engine::Optional);
    type.Method("ApplyTestTheme", &T::ApplyTestTheme);
}

}  // namespace game::uiflow
