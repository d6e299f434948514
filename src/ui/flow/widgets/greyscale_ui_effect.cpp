/*
 * Swaps an image's material for a private copy and drives one float on it to grey the image or
 * bring its colour back. Greyscale and Ungreyscale flip a flag first, then either set the float at
 * once or start Fade, which writes it frame by frame. Writes go through SetCoefficient to whatever
 * material the image has at that moment, so the order of material swaps and writes matters.
 */
#include "ui/flow/widgets/greyscale_ui_effect.h"

#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"

namespace game::uiflow {
GreyscaleUIEffect::GreyscaleUIEffect()
    : _greyscaleProperty(engine::render::MaterialPropertyBlock::PropertyToId("_GreyscaleCoef")) {}

// Enabling again returns to the initial state, whatever was set before. Under Normal the call does
// nothing unless the image is grey.
void GreyscaleUIEffect::OnEnable() {
    if (_initialState == InitialState::Normal) {
        Ungreyscale(false);
    } else {
        Greyscale(false);
    }
}

void GreyscaleUIEffect::OnDestroy() {
    if (engine::render::Material* own = _greyscaleMat.Get()) engine::Object::Destroy(own);
}

void GreyscaleUIEffect::Greyscale(bool animate) {
    engine::ui::Image* target = image.Get();
    // Without an image the flag stays false, so a later call can still grey once one is set.
    if (_isGreyscaled || !target) return;
    _isGreyscaled = true;
    _prevMat = engine::Ref<engine::render::Material>(target->GetMaterial());
    // Made on first use and kept for later greyings.
    if (!_greyscaleMat) {
        engine::render::Material& copy =
            greyscaleMat ? greyscaleMat->Clone() : engine::New<engine::render::Material>();
        // The copy is this effect's alone and goes with it, also when its scene unloads.
        copy.SetOwner(this);
        _greyscaleMat = engine::Ref<engine::render::Material>(&copy);
    }
    target->SetMaterial(_greyscaleMat.Get());
    if (animate) {
        StopRoutines();
        Fade(0, 1, false);
    } else {
        SetCoefficient(1);
    }
}

void GreyscaleUIEffect::Ungreyscale(bool animate) {
    if (!_isGreyscaled) return;
    _isGreyscaled = false;
    if (animate) {
        StopRoutines();
        Fade(1, 0, true);
    } else {
        SetCoefficient(0);
    }
}

void GreyscaleUIEffect::SetCoefficient(float value) {
    engine::ui::Image* target = image.Get();
    engine::render::Material* material = target ? target->GetMaterial() : nullptr;
    if (!material) return;
    material->SetFloat(_greyscaleProperty, value);
    target->SetMaterialDirty();
}

engine::Routine GreyscaleUIEffect::Fade(float start, float end, bool restoreMaterial) {
    // Real time: the fade goes on while a popup freezes the game clock.
    float elapsed = 0;
    // The first pass writes the start value without waiting. At 0.05 s of 0.2 the share is 0.25,
    // so a return from 1 to 0 writes 0.75; a duration of 0 skips straight to the end value.
    while (elapsed < greyscaleDuration) {
        const float share =
            greyscaleDuration > 0 ? std::clamp(elapsed / greyscaleDuration, 0.0f, 1.0f) : 1;
        SetCoefficient(start + share * (end - start));
        co_await engine::NextFrame{};
        elapsed += static_cast<float>(engine::Clock::UnscaledDeltaTime());
    }
    // Written before the material goes back, or the 0 would land in the image's earlier material.
    SetCoefficient(end);
    if (restoreMaterial) {
        if (engine::ui::Image* target = image.Get()) target->SetMaterial(_prevMat.Get());
    }
}

REGISTER_TYPE(GreyscaleUIEffect::InitialState) {
    type.Value("Greyed", GreyscaleUIEffect::InitialState::Greyed);
    type.Value("Normal", GreyscaleUIEffect::InitialState::Normal);
}

REGISTER_TYPE(GreyscaleUIEffect, engine::Behaviour) {
    using T = GreyscaleUIEffect;
    type.FullName("Game.Uiflow.GreyscaleUIEffect");
    type.Field("image", &T::image);
    type.Field("greyscaleDuration", &T::greyscaleDuration);
    type.Field("_initialState", &T::_initialState);
    type.Field("greyscaleMat", &T::greyscaleMat, engine::Optional);
}

}  // namespace game::uiflow
