#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "ui/service/haptics/haptic_feedback_service.h"

namespace engine::render {
class MeshRenderer;
}
namespace engine::ui {
class Graphic;
}

namespace pellwick::dozevora_razid {

struct Dozevora_razidVersion {
    static constexpr const char* Version = "1.4.0";
};

namespace MagneticEnums {
enum class ItemType : int32_t { Template = 0, AssetList = 1 };
enum class EaseType : int32_t { EasingFunction = 0, CustomCurve = 1 };
enum class PathType : int32_t { Linear = 0, Curve = 1 };
enum class ScalingType : int32_t { None = 0, Curve = 1 };
enum class TransparencyType : int32_t { None = 0, Curve = 1 };
enum class ClockDir : int32_t { ClockWise = 0, AntiClockWise = 1 };
enum class Shake : int32_t {
    None = 0,
    PunchScale = 1,
    PunchTranslate = 2,
    PunchRotate = 3,
    ShakeScale = 4,
    ShakeTranslate = 5,
    ShakeRotate = 6
};
/// Bit flags.
enum Haptic : int32_t { PerItemStart = 1, PerItemEnd = 2, GlobalStart = 4, GlobalEnd = 8 };
}  // namespace MagneticEnums

/// How items appear around the start point.
struct Spawn {
    bool keepAssetInitialPosition = true;
    float minRadius = 0;
    float maxRadius = 200;
    float minItemDelay = 0.05f;
    float maxItemDelay = 0.1f;
    bool waitAllSpawnedElemToMove = false;
    bool dynamicSpawning = false;
    MagneticEnums::EaseType spawnEaseType = MagneticEnums::EaseType::EasingFunction;
    engine::animation::Ease spawnEase = engine::animation::Ease::Linear;
    engine::animation::AnimationCurve spawnEaseCurve;
    float minSpawnDuration = 0;
    float maxSpawnDuration = 0;
    float minSpawnAnimDuration = 0;
    float maxSpawnAnimDuration = 0;
    float waitingTimeToLaunchAnim = 0;
    float delayBetweenItemToLaunchAnim = 0;

    bool IsSpawnEaseFunction() const {
        return dynamicSpawning && spawnEaseType == MagneticEnums::EaseType::EasingFunction;
    }
    bool IsSpawnCustomEaseCurve() const {
        return dynamicSpawning && spawnEaseType == MagneticEnums::EaseType::CustomCurve;
    }
    bool CheckWaitingTime() const { return dynamicSpawning && !waitAllSpawnedElemToMove; }
};

/// How items fly.
struct MovementCurve {
    MagneticEnums::EaseType easeType = MagneticEnums::EaseType::EasingFunction;
    engine::animation::Ease easingFunction = engine::animation::Ease::Linear;
    engine::animation::AnimationCurve easeCustomCurve;
    MagneticEnums::PathType pathType = MagneticEnums::PathType::Linear;
    engine::animation::AnimationCurve pathCurve;  // the sideways offset over the flight
    MagneticEnums::ScalingType scalingType = MagneticEnums::ScalingType::None;
    engine::animation::AnimationCurve scalingCurve;
    MagneticEnums::TransparencyType transparencyType = MagneticEnums::TransparencyType::None;
    engine::animation::AnimationCurve transparencyCurve;

    bool IsLinearPath() const { return pathType == MagneticEnums::PathType::Linear; }
    bool IsPathCurve() const { return pathType == MagneticEnums::PathType::Curve; }
    bool IsEaseFunction() const {
        return IsLinearPath() && easeType == MagneticEnums::EaseType::EasingFunction;
    }
    bool IsEaseCustomCurve() const {
        return IsLinearPath() && easeType == MagneticEnums::EaseType::CustomCurve;
    }
    bool IsCustomScaling() const { return scalingType == MagneticEnums::ScalingType::Curve; }
    bool IsCustomTransparency() const {
        return transparencyType == MagneticEnums::TransparencyType::Curve;
    }
};

struct AdvancedParameters {
    glm::vec3 maxStrength{0, 0, 0};
    int vibrato = 2;
    float punchElasticity = 1;
    float shakeRandomness = 1;
    bool fadeOut = true;
};

struct StartShake {
    MagneticEnums::Shake startShake = MagneticEnums::Shake::None;
    float eachShakeDuration = 0.75f;
    AdvancedParameters advancedParameters;
};

struct EndShake {
    MagneticEnums::Shake endShake = MagneticEnums::Shake::None;
    float eachShakeDuration = 0.75f;
    AdvancedParameters advancedParameters;
};

/// The shakes of the start and end graphics.
struct Shake {
    StartShake startShake;
    EndShake endShake;
};

struct Rotation {
    bool autoRotate = false;
    float rotationCount = 0;
    MagneticEnums::ClockDir rotationDirection = MagneticEnums::ClockDir::ClockWise;
};

/// When to play a haptic, and which.
struct Haptic {
    int32_t haptic = 0;  // MagneticEnums::Haptic flags
    haptic_feedback::HapticFeedbackType hapticType =
        haptic_feedback::HapticFeedbackType::ImpactLight;
};

/// The settings of one kind of launch; a new asset launches 15 items that fly 0.75 to 1 s.
class MagneticConfig : public engine::Object {
public:
    int minItems = 15;
    int maxItems = 15;
    float minDuration = 0.75f;
    float maxDuration = 1.0f;
    float animationStartDelay = 0;
    int initialPoolingItems = 15;
    Spawn spawn;
    MovementCurve movementCurve;
    Shake shake;
    Rotation rotation;
    Haptic haptic;

private:
    REFLECT(MagneticConfig);
};

/// What the items of one launch share: the flights and spawns not yet ended, and the launch.
struct PoolingRefs {
    PoolingRefs(int itemId, int itemSpawnId, int animId)
        : itemId(itemId), itemSpawnId(itemSpawnId), animId(animId) {}
    int ItemId() const { return itemId; }
    int ItemSpawnId() const { return itemSpawnId; }
    int AnimId() const { return animId; }

    int itemId;
    int itemSpawnId;
    int animId;
};

/// One flying item: its colour and alpha go to its graphic, or to its renderer through one
/// shared override block, so no material is copied.
class MagneticItem : public engine::Behaviour {
public:
    /// The graphic's colour, else the renderer's, else opaque black.
    engine::render::Color Color() const;
    void SetColor(engine::render::Color color);

    engine::Ref<engine::ui::Graphic> graphic;
    engine::Ref<engine::render::MeshRenderer> renderer;
    std::shared_ptr<PoolingRefs> poolingRefs;

    // Kept by the launcher: the item's running spawn or flight tween, and a count of its
    // returns, by which a routine of an earlier flight knows it is over.
    engine::animation::Sequence tween;
    int returns = 0;
    // Where the running move started, noted when its tween starts, and the item's place in its
    // launch, which the end of its spawn or flight tells.
    glm::vec3 moveFrom{0, 0, 0};
    int launchIndex = 0;

private:
    REFLECT(MagneticItem);
};

struct MagneticUtils {
    /// Keeps the colour, replaces the alpha.
    static void ChangeAlpha(MagneticItem& item, float alpha);
    /// `origin` plus a random direction times a radius in [minRadius, maxRadius].
    static glm::vec2 SpawnRandomPoint(glm::vec2 origin, float minRadius, float maxRadius);
    static glm::vec3 GetRandomPoint(glm::vec3 origin, float minRadius, float maxRadius);
    /// [minimum, maximum] of a non-empty list.
    static std::vector<float> FindMinMax(const std::vector<float>& values);
};

}  // namespace pellwick::dozevora_razid
