/*
 * Gives a camera blend its shape over time and picks the blend that belongs to a pair of camera
 * names. A mixer first looks a blend up with FindBlend, then asks its Amount each frame how far to
 * mix the two pictures. The registrations expose the styles, blends and settings asset to
 * reflection by name.
 */
#include "engine/camera/camera_blend.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"

namespace engine {

float CameraBlendDefinition::Amount(float t) const {
    // A time of zero or less counts as a cut whatever the style, so such a blend is complete at
    // any `t`.
    if (IsCut()) return 1;
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style) {
        case Style::Cut:
            return 1;
        case Style::EaseInOut:
            // Smoothstep: flat at both ends, 0.5 at the middle, and 0.0625 * 2.5 = 0.156 at t =
            // 0.25.
            return t * t * (3 - 2 * t);
        case Style::EaseIn:
            // Still at the start, at full speed at the end.
            return t * t * (2 - t);
        // EaseIn mirrored in time and value: at t = 0.5 EaseIn gives 0.375 and this gives 0.625.
        case Style::EaseOut: {
            const float u = 1 - t;
            return 1 - u * u * (2 - u);
        }
        case Style::HardIn:
            return t * t * t;
        case Style::HardOut:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Style::Linear:
            return t;
        case Style::Custom:
            // An empty curve acts as Linear. The clamp below cuts off overshoot, so a custom curve
            // cannot push the view past either camera.
            if (customCurve.Length() == 0) return t;
            return std::clamp(customCurve.Evaluate(t), 0.0f, 1.0f);
    }
    return t;
}

// The result refers into `blends` or to `fallback`, so it is valid only as long as they are; copy
// it to keep it, as CameraMixer::StartBlend does.
const CameraBlendDefinition& FindBlend(std::span<const CustomBlend> blends, std::string_view from,
                                       std::string_view to, const CameraBlendDefinition& fallback) {
    // One-sided matches are only remembered while the scan runs on, since an exact pair further
    // down the list still beats them.
    const CustomBlend* fromAny = nullptr;
    const CustomBlend* anyTo = nullptr;
    for (const CustomBlend& entry : blends) {
        if (entry.from == from && entry.to == to) return entry.blend;
        if (!fromAny && entry.from == from && entry.to == kAnyCamera) fromAny = &entry;
        if (!anyTo && entry.from == kAnyCamera && entry.to == to) anyTo = &entry;
    }
    if (fromAny) return fromAny->blend;
    if (anyTo) return anyTo->blend;
    return fallback;
}

REGISTER_TYPE(CameraBlendDefinition::Style) {
    type.Value("Cut", CameraBlendDefinition::Style::Cut);
    type.Value("EaseInOut", CameraBlendDefinition::Style::EaseInOut);
    type.Value("EaseIn", CameraBlendDefinition::Style::EaseIn);
    type.Value("EaseOut", CameraBlendDefinition::Style::EaseOut);
    type.Value("HardIn", CameraBlendDefinition::Style::HardIn);
    type.Value("HardOut", CameraBlendDefinition::Style::HardOut);
    type.Value("Linear", CameraBlendDefinition::Style::Linear);
    type.Value("Custom", CameraBlendDefinition::Style::Custom);
}

REGISTER_TYPE(CameraBlendDefinition) {
    type.Field("style", &CameraBlendDefinition::style);
    type.Field("time", &CameraBlendDefinition::time);
    type.Field("customCurve", &CameraBlendDefinition::customCurve);
}

REGISTER_TYPE(CustomBlend) {
    type.Field("from", &CustomBlend::from);
    type.Field("to", &CustomBlend::to);
    type.Field("blend", &CustomBlend::blend);
}

REGISTER_TYPE(CameraBlenderSettings, Object) {
    type.FullName("CameraBlenderSettings");
    type.Field("customBlends", &CameraBlenderSettings::customBlends);
}

}  // namespace engine
