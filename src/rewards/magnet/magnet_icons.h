#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Image;
}

namespace game::rewards {

class MagnetIconManager;

/// How the icons of one flight spawn, grow and travel. Speed is in screen inches a second, so a
/// flight takes as long on a dense screen as on a coarse one.
class MagnetIconProfile : public engine::Object {
public:
    float startingOffsetRadius = 1;
    /// Seconds an icon grows in place before it flies.
    float spawnDuration = 0.5f;
    engine::animation::AnimationCurve sizeOverSpawnTime =
        engine::animation::AnimationCurve::EaseInOut(0, 0, 1, 1);
    /// The spawns of one flight spread over at most this many seconds.
    float totalSpawnMaxDuration = 2;
    float startingMinDelay = 0.05f;
    float startingMaxDelay = 0.15f;
    float startingMinScale = 0.5f;
    float startingMaxScale = 1.5f;
    /// Curves over the flight's progress along its path, from 0 to 1.
    engine::animation::AnimationCurve sizeOverLifetime =
        engine::animation::AnimationCurve::Constant(0, 1, 1);
    float speed = 7;
    engine::animation::AnimationCurve speedOverLifetime =
        engine::animation::AnimationCurve::Linear(0, 0.6f, 1, 1.6f);
    engine::animation::AnimationCurve curveOverLifetime =
        engine::animation::AnimationCurve::Linear(0, 1, 1, 0);

private:
    REFLECT(MagnetIconProfile);
};

/// One flying icon.
class MagnetIconItem : public engine::Behaviour {
public:
    void SetSprite(const std::string& sprite);

    engine::Ref<engine::ui::Image> iconImage;

private:
    REFLECT(MagnetIconItem);
};

/// Where and when one icon of a flight appears, and how it bends.
struct MagnetIconData {
    /// Seconds from the flight's start.
    float delay = 0;
    float size = 1;
    /// In [-1, 1]: which side the path bends to, and how far.
    float curveRatio = 0;
    glm::vec3 startOffsetPosition{0};
    bool isSpawned = false;
};

/// Moves the icons of one flight from a start to a target, telling each icon's start and
/// arrival and the flight's end. Pooled by the icon manager: it lives from `StartMagnet` to its
/// disposal, after which its events are cleared. Main thread only.
class MagnetIconAnimator {
public:
    static constexpr float DEFAULT_DPI = 400;

    /// Keeps the flight's settings and draws each icon's delay, size, bend and offset.
    void Init(std::vector<engine::Ref<MagnetIconItem>> icons, engine::Ref<engine::Transform> start,
              engine::Ref<engine::Transform> target, MagnetIconProfile& profile, float screenDpi);
    /// Lands every icon still flying at once, then ends the flight.
    void InstantCompleteMovingItems();
    void SetSpeedMultiplier(float multiplier) { _speedMultiplier = multiplier; }
    void SetTimeScale(float scale) { _timeScale = scale; }

    const std::vector<engine::Ref<MagnetIconItem>>& Icons() const { return _icons; }
    const std::vector<MagnetIconData>& IconsData() const { return _magneticIconsData; }
    int32_t TotalItemCount() const { return _totalItemCount; }
    float SqrDistPrecision() const { return sqrDistPrecision; }
    const engine::Routine& AnimateIconsRoutine() const { return _animateIconsRoutine; }

    /// (icons started so far, total) as each icon starts to grow.
    engine::Signal<int32_t, int32_t> onItemAnimationStart;
    /// (icons landed so far, total) as each icon lands.
    engine::Signal<int32_t, int32_t> onItemAnimationEnd;
    /// (total) once every icon has landed or is gone.
    engine::Signal<int32_t> onGlobalAnimationEnd;

    /// Squared distance to the target under which an icon has landed.
    float sqrDistPrecision = 50;

private:
    friend class MagnetIconManager;

    /// The per-frame movement of one icon; true when it landed.
    bool StepIcon(MagnetIconItem& icon, const MagnetIconData& data, float elapsed, float deltaTime);
    void LandIcon(size_t index);
    void End();

    std::vector<engine::Ref<MagnetIconItem>> _icons;
    std::vector<MagnetIconData> _magneticIconsData;
    std::vector<bool> _done;
    engine::Ref<engine::Transform> _startTransform;
    engine::Ref<engine::Transform> _targetTransform;
    engine::Ref<MagnetIconProfile> _profile;
    int32_t _totalItemCount = 0;
    float _computedSpeed = 0;
    float _screenDpi = DEFAULT_DPI;
    float _timeScale = 1;
    float _speedMultiplier = 1;
    int32_t _doneCount = 0;
    bool _pause = false;
    engine::Routine _animateIconsRoutine;
    engine::Ref<MagnetIconManager> _magnetIconManager;
};

/// Flies icons from a point to a counter: pools the icons and their animators, and runs each
/// flight as a frame routine of its own, so several can fly at once. A flight ends with the
/// manager's object.
class MagnetIconManager : public engine::Behaviour {
public:
    /// A flight of `amount` icons painted with `sprite`; none for a negative amount. A flight of
    /// no icon ends at once, inside this call.
    std::shared_ptr<MagnetIconAnimator> StartMagnet(const std::string& sprite, int32_t amount,
                                                    engine::Ref<engine::Transform> start,
                                                    engine::Ref<engine::Transform> target);
    std::shared_ptr<MagnetIconAnimator> StartMagnet(const std::string& sprite, int32_t amount,
                                                    engine::Ref<engine::Transform> start,
                                                    engine::Ref<engine::Transform> target,
                                                    MagnetIconProfile& profile);
    /// Gives an animator in use back with its icons, clears its events and stops its flight.
    void DisposeMagnetIconAnimator(const std::shared_ptr<MagnetIconAnimator>& animator);
    /// Gives an icon in use back; nothing for one that is not.
    void DisposeMagnetIcon(MagnetIconItem& icon);

    MagnetIconProfile& GetDefaultProfile() const;
    size_t InUseIconCount() const { return _inUseMagnetIcons.size(); }
    size_t AvailableIconCount() const { return _availableMagnetIcons.size(); }
    size_t InUseAnimatorCount() const { return _inUseMagnetIconAnimators.size(); }

    engine::Ref<MagnetIconProfile> defaultProfile;
    engine::Ref<MagnetIconItem> iconTemplate;

private:
    REFLECT(MagnetIconManager);
    friend class MagnetIconAnimator;

    MagnetIconItem& GetMagnetIcon();
    std::shared_ptr<MagnetIconAnimator> GetMagnetIconAnimator();
    static engine::Routine AnimateIcons(MagnetIconManager* host,
                                        std::shared_ptr<MagnetIconAnimator> animator);

    std::vector<engine::Ref<MagnetIconItem>> _availableMagnetIcons;
    std::vector<engine::Ref<MagnetIconItem>> _inUseMagnetIcons;
    std::vector<std::shared_ptr<MagnetIconAnimator>> _availableMagnetIconAnimators;
    std::vector<std::shared_ptr<MagnetIconAnimator>> _inUseMagnetIconAnimators;
    /// The built-in settings, made for a scene that names no profile; goes with the manager.
    mutable engine::Ref<MagnetIconProfile> _fallbackProfile;
};

}  // namespace game::rewards
