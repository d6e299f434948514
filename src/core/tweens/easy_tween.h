#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "core/tweens/tween_profiles.h"
#include "engine/animation/animation_curve.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"

namespace engine {
class Transform;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace game {

/// One move, scale or fade of an interface element, advanced by the tween manager each frame
/// and shaped by an optional ease curve. It starts at the manager's first frame step after its
/// creation. Its time share is not clamped: the last step may pass 1. Main thread only.
class AEasyTween {
public:
    using CompleteCallback = engine::Callback<void(AEasyTween&)>;

    virtual ~AEasyTween() = default;

    /// Replaces the completion callback.
    AEasyTween& SetComplete(CompleteCallback callback);
    /// Takes the ease curve from the profile (and what the tween kind uses besides).
    virtual AEasyTween& SetProfile(const IEaseProfile& profile);
    AEasyTween& SetEase(engine::animation::AnimationCurve curve);
    /// Debug lines belong to an editor view, which the game has not; the flag is kept.
    AEasyTween& SetDebugDisplay(bool debugDisplay);

    bool IsCompleted() const { return _isCompleted; }
    engine::Object* ToTween() const { return _toTween.Get(); }
    bool IsInit() const { return _isInit; }

    /// Elapsed time back to 0, then the kind's own start.
    void Init();
    /// One frame: a tween whose object is gone completes at once.
    void Advance(float deltaTime);

protected:
    AEasyTween(engine::Object& toTween, float duration);
    void TakeEase(const IEaseProfile* profile);
    virtual void DoInit() = 0;
    virtual void DoUpdate(float deltaTime, float durationRatio, float easeDurationRatio) = 0;
    void Complete();

    float _startTime = 0;
    bool _isCompleted = false;
    float _duration = 0;
    std::optional<engine::animation::AnimationCurve> _easeCurve;
    CompleteCallback _completeCallback;
    bool _debugDisplay = false;
    engine::Ref<engine::Object> _toTween;
    bool _isInit = false;
};

/// Fades a canvas group to an alpha, plus the profile's curve when it has one.
class EasyAlpha : public AEasyTween {
public:
    EasyAlpha(engine::ui::CanvasGroup& canvasGroup, float target, float duration,
              const IEaseProfile* profile = nullptr);
    AEasyTween& SetProfile(const IEaseProfile& profile) override;

protected:
    void DoInit() override;
    void DoUpdate(float deltaTime, float durationRatio, float easeDurationRatio) override;

private:
    engine::Ref<engine::ui::CanvasGroup> _group;
    float _target;
    std::optional<engine::animation::AnimationCurve> _alphaCurve;
    float _startAlpha = 0;
    float _deltaAlpha = 0;
};

/// Scales a transform to a local scale, plus the profile's curve on every axis.
class EasyScale : public AEasyTween {
public:
    EasyScale(engine::Transform& transform, glm::vec3 targetScale, float duration,
              const IEaseProfile* profile = nullptr);
    AEasyTween& SetProfile(const IEaseProfile& profile) override;

protected:
    void DoInit() override;
    void DoUpdate(float deltaTime, float durationRatio, float easeDurationRatio) override;

private:
    engine::Ref<engine::Transform> _transform;
    glm::vec3 _startScale{0};
    glm::vec3 _targetScale;
    glm::vec3 _deltaScale{0};
    std::optional<engine::animation::AnimationCurve> _scaleCurve;
};

/// Moves a transform in a straight line to a world position, bent sideways by a perpendicular
/// curve when it has one. A move with nothing to travel completes as it starts.
class EasyMove : public AEasyTween {
public:
    EasyMove(engine::Transform& transform, glm::vec3 target, float duration,
             const IEaseProfile* profile = nullptr);
    AEasyTween& SetProfile(const IEaseProfile& profile) override;
    EasyMove& SetPerpendicularCurve(PerpendicularCurve curve);

protected:
    virtual glm::vec3 GetStartPosition() const;
    virtual void SetMovePosition(glm::vec3 position);
    void DoInit() override;
    void DoUpdate(float deltaTime, float durationRatio, float easeDurationRatio) override;

    engine::Ref<engine::Transform> _transform;

private:
    glm::vec3 _startPos{0};
    glm::vec3 _target;
    float _distance = 0;
    glm::vec3 _direction{0};
    glm::vec3 _perpendicularDirection{0};
    std::optional<PerpendicularCurve> _perpendicularCurve;
};

/// Moves an interface rectangle's anchored position (x and y; z is ignored).
class EasyAnchorMove : public EasyMove {
public:
    EasyAnchorMove(engine::ui::RectTransform& rect, glm::vec3 target, float duration,
                   const IEaseProfile* profile = nullptr);

protected:
    glm::vec3 GetStartPosition() const override;
    void SetMovePosition(glm::vec3 position) override;

private:
    engine::Ref<engine::ui::RectTransform> _rectToMove;
};

}  // namespace game
