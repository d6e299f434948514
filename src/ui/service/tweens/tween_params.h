#pragma once

#include <cstdint>
#include <string>

#include "engine/animation/animation_curve.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "ui/service/tweens/ease_manager.h"

namespace pellwick::zemtweener {

/// When a tweener or coordinator component plays by itself.
enum class EAutoplayMode : int32_t { DONT = 1, ON_START = 2, ON_ENABLE = 3 };

/// The parameters of one tween, shared by reference between a tweener and whoever built it
/// and read live while it plays. `loops` 0 plays once like 1; below 0 it loops until someone
/// stops it. `autoplay` is read only by the tweener components.
struct TweenParams {
    float delay = 0;
    float duration = 1;
    int32_t loops = 1;
    EEaseType ease = EEaseType::Linear;
    engine::animation::AnimationCurve curve;
    EAutoplayMode autoplay = EAutoplayMode::DONT;

    /// Every value but the curve, one a line.
    std::string ToString() const;
};

/// Tween parameters as a data asset, shared by every component that names it.
class TweenParamsAsset : public engine::Object {
public:
    TweenParams tweenParams;

private:
    REFLECT(TweenParamsAsset);
};

struct ZemtweenerVersion {
    static constexpr std::string_view Version = "2.0.0";
};

}  // namespace pellwick::zemtweener
