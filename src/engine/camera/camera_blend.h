#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace engine {

/// The camera name that stands for every camera in a custom blend.
inline constexpr std::string_view kAnyCamera = "**ANY CAMERA**";

/// How the view goes from one virtual camera to the next: the shape of the move and its length.
struct CameraBlendDefinition {
    enum class Style : uint8_t {
        Cut,        // at once
        EaseInOut,  // slow at both ends
        EaseIn,     // slow away from the first camera, then straight on
        EaseOut,    // straight away, slow into the second camera
        HardIn,     // slower away, fast in
        HardOut,    // fast away, slower in
        Linear,
        Custom,  // `customCurve`, from (0, 0) to (1, 1)
    };

    Style style = Style::EaseInOut;
    float time = 2;  // seconds
    animation::AnimationCurve customCurve;

    bool IsCut() const { return style == Style::Cut || time <= 0; }
    /// How far the view has gone at `t`, the fraction of the time that passed: 0 to 1.
    float Amount(float t) const;
};

/// A blend used from one camera to another, by their object names; either may be kAnyCamera.
struct CustomBlend {
    std::string from;
    std::string to;
    CameraBlendDefinition blend;
};

/// The blend from `from` to `to` among `blends`: the exact pair first, then `from` to any
/// camera, then any camera to `to`; else `fallback`. Among several entries of one kind the
/// first one listed wins.
const CameraBlendDefinition& FindBlend(std::span<const CustomBlend> blends, std::string_view from,
                                       std::string_view to, const CameraBlendDefinition& fallback);

/// A list of custom blends kept as a data asset (`type: CameraBlenderSettings`), shared by the
/// brains and clear-shot cameras that name it or copied into them.
class CameraBlenderSettings : public Object {
public:
    std::vector<CustomBlend> customBlends;

private:
    REFLECT(CameraBlenderSettings);
};

}  // namespace engine
