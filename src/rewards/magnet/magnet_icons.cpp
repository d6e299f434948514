/*
 * Flies pooled icons from a start transform to a target, with one frame-by-frame coroutine per
 * flight. StartMagnet takes icons and an animator from the manager's pools, lets Init draw the
 * random values, and hands over to AnimateIcons, which moves the due icons with StepIcon and
 * retires arrivals with LandIcon. When no icon is left to fly, End tells the listeners and returns
 * the animator through DisposeMagnetIconAnimator. The _done flags tie these steps together: a done
 * icon may already belong to another flight, so its old entry in _icons must not be moved, hidden
 * or returned again.
 */
#include "rewards/magnet/magnet_icons.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game::rewards {
namespace {

constexpr float MIN_LENGTH = 1e-5f;

// Unit vector, or zero when the points all but coincide, which avoids dividing by a length near 0.
glm::vec3 Direction(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 delta = to - from;
    const float length = glm::length(delta);
    return length < MIN_LENGTH ? glm::vec3(0) : delta / length;
}

/// Where `point` projects on the segment from `from` to `to`, as a fraction of it (unclamped).
float FractionOnSegment(glm::vec3 point, glm::vec3 from, glm::vec3 to) {
    const glm::vec3 segment = to - from;
    const float squared = glm::dot(segment, segment);
    // A segment without length counts as fully travelled, so an icon already on its target lands.
    if (squared < MIN_LENGTH * MIN_LENGTH) return 1;
    return glm::dot(point - from, segment) / squared;
}

/// Puts an icon at a world position. An icon on a canvas is placed again from its anchored
/// position whenever its parent's rectangle or children change, as they do each time another
/// icon lands and goes: the anchored position must say where the icon now is.
void PlaceIcon(engine::Transform& transform, glm::vec3 position) {
    engine::ui::RectTransform* rect = engine::ui::AsRect(&transform);
    if (!rect) {
        transform.SetPosition(position);
        return;
    }
    rect->Refresh();
    // The gap between local and anchored position has to be measured before the move. With local
    // (100, 50) and anchored (20, 10) the gap is (80, 40); after a move to local (130, 50) the
    // anchored position becomes (50, 10).
    const glm::vec2 reference = glm::vec2(rect->LocalPosition()) - rect->AnchoredPosition();
    transform.SetPosition(position);
    rect->SetAnchoredPosition(glm::vec2(rect->LocalPosition()) - reference);
}

}  // namespace

void MagnetIconItem::SetSprite(const std::string& sprite) {
    if (iconImage) iconImage->SetSprite(sprite);
}

// ---- Animator ----

void MagnetIconAnimator::Init(std::vector<engine::Ref<MagnetIconItem>> icons,
                              engine::Ref<engine::Transform> start,
                              engine::Ref<engine::Transform> target,
                              MagnetIconProfile& profile, float screenDpi) {
    _icons = std::move(icons);
    _totalItemCount = int32_t(_icons.size());
    _startTransform = std::move(start);
    _targetTransform = std::move(target);
    _profile = engine::Ref<MagnetIconProfile>(&profile);
    _screenDpi = screenDpi > 0 ? screenDpi : DEFAULT_DPI;
    // Reset for each flight, so a multiplier has to be set after StartMagnet returns.
    _speedMultiplier = 1;
    // World units per second before the curve and multiplier: a speed of 7 at 400 dpi gives 2800.
    _computedSpeed = profile.speed * _screenDpi;
    _doneCount = 0;
    _pause = false;

    const float count = float(_totalItemCount);
    float minDelay = profile.startingMinDelay;
    float maxDelay = profile.startingMaxDelay;
    // Many icons spawn closer together, so that the last one leaves within the spawn budget.
    if (profile.totalSpawnMaxDuration < profile.startingMaxDelay * count) {
        // Scales by the longest possible total. With the default profile 13 icons need at most
        // 1.95 s and keep their delays; 50 icons could need 7.5 s, so the factor is 2 / 7.5, the
        // longest delay shrinks from 0.15 to 0.04 s, and 50 of them fit in 2 s.
        const float factor = profile.totalSpawnMaxDuration / (profile.startingMaxDelay * count);
        minDelay *= factor;
        maxDelay *= factor;
    }
    _magneticIconsData.assign(_icons.size(), {});
    _done.assign(_icons.size(), false);
    float delay = 0;
    for (MagnetIconData& data : _magneticIconsData) {
        data.size = engine::Random::Range(profile.startingMinScale, profile.startingMaxScale);
        // Delays add up, so icons leave in index order, each a random gap after the one before.
        delay += engine::Random::Range(minDelay, maxDelay);
        data.delay = delay;
        data.curveRatio = (engine::Random::Value() - 0.5f) * 2;
        const float radius = engine::Random::Value() * profile.startingOffsetRadius;
        const glm::vec2 unit = engine::Random::InsideUnitCircle();
        data.startOffsetPosition = glm::vec3(radius * unit.x, radius * unit.y, 0);
        data.isSpawned = false;
    }
}

// Start and target are read anew each frame, so the path follows a moving counter. When the target
// is gone the icon's own position stands in for it, and the icon lands on its first step after
// growing.
bool MagnetIconAnimator::StepIcon(MagnetIconItem& icon, const MagnetIconData& data,
                                  float elapsed, float deltaTime) {
    const MagnetIconProfile& profile = *_profile;
    engine::Transform& transform = icon.GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::vec3 target = _targetTransform ? _targetTransform->Position() : position;
    const glm::vec3 origin =
        (_startTransform ? _startTransform->Position() : position) + data.startOffsetPosition;
    const float age = elapsed - data.delay;
    const glm::vec3 direction = Direction(position, target);
    const glm::vec3 path = target - origin;
    // The path turned a quarter in the screen plane: a path of (3, 4) gives (-0.8, 0.6). A path
    // with no extent in x and y has no side, and normalizing it would divide by zero.
    const glm::vec3 side = glm::length(glm::vec3(path.x, path.y, 0)) < MIN_LENGTH
                               ? glm::vec3(0)
                               : glm::normalize(glm::vec3(-path.y, path.x, 0));
    // The caller only steps icons whose delay has passed, so age is not negative here. A
    // spawnDuration of 0 therefore skips the growing branch and its division.
    const bool spawning = age < profile.spawnDuration;
    // While growing, the icon all but stands still; the flying branch replaces this value.
    float speed = 0.001f;
    glm::vec3 sideStep(0);
    float scale = 0;
    if (spawning) {
        scale = profile.sizeOverSpawnTime.Evaluate(age / profile.spawnDuration) * data.size;
    } else {
        // Clamped because the curves run from 0 to 1, while an icon that bends or whose target
        // moves can project outside the path.
        const float progress = std::clamp(FractionOnSegment(position, origin, target), 0.0f, 1.0f);
        // The floor keeps the division below finite when the clock's time scale is 0.
        const float timeScale = std::max(float(engine::Clock::TimeScale()), 1e-6f);
        speed = profile.speedOverLifetime.Evaluate(progress) * _computedSpeed * _speedMultiplier /
                timeScale;
        sideStep = side * speed * profile.curveOverLifetime.Evaluate(progress) * 0.01f *
                   data.curveRatio;
        scale = profile.sizeOverLifetime.Evaluate(progress) * data.size;
    }
    // The bend is a step per frame, not per second, so it fades as the icon speeds up.
    const glm::vec3 moved = position + direction * speed * deltaTime + sideStep;
    PlaceIcon(transform, moved);
    transform.SetLocalScale(glm::vec3(scale));
    if (spawning) return false;
    // Two landing tests: close enough (the default 50 is a squared distance, about 7.07 units), or
    // this frame's step reached or passed the target. Without the second, a fast icon could jump
    // over the target and turn back again and again.
    const glm::vec3 left = target - moved;
    return glm::dot(left, left) < sqrDistPrecision ||
           FractionOnSegment(moved, position, target) >= 1.0f;
}

void MagnetIconAnimator::LandIcon(size_t index) {
    if (_done[index]) return;
    // Marked before anything else runs, so a repeated call for this icon does nothing and the
    // count cannot exceed the total.
    _done[index] = true;
    ++_doneCount;
    if (MagnetIconItem* icon = _icons[index].Get()) {
        if (_magnetIconManager) _magnetIconManager->DisposeMagnetIcon(*icon);
        // Hidden before the listeners are told: the icon is already in the pool, and a listener
        // that starts a new flight may be given this same icon and activate it.
        icon->GetSceneObject().SetActive(false);
    }
    onItemAnimationEnd.Invoke(_doneCount, _totalItemCount);
}

void MagnetIconAnimator::End() {
    // Listeners come first, because disposal clears the signals.
    onGlobalAnimationEnd.Invoke(_totalItemCount);
    if (!_magnetIconManager) return;
    // The manager holds the animator while it is in use; keep it alive through its disposal.
    for (const auto& animator : _magnetIconManager->_inUseMagnetIconAnimators) {
        if (animator.get() != this) continue;
        const std::shared_ptr<MagnetIconAnimator> self = animator;
        _magnetIconManager->DisposeMagnetIconAnimator(self);
        // Disposal erased an element of the vector being iterated, so the loop must not go on.
        return;
    }
}

void MagnetIconAnimator::InstantCompleteMovingItems() {
    for (size_t i = 0; i < _icons.size(); ++i) {
        const MagnetIconItem* icon = _icons[i].Get();
        // Icons still waiting for their delay are active at scale 0, so they land here too. For an
        // icon that landed earlier and now flies elsewhere, LandIcon returns at once.
        if (icon && icon->GetSceneObject().ActiveSelf()) LandIcon(i);
    }
    End();
}

// ---- Manager ----

MagnetIconProfile& MagnetIconManager::GetDefaultProfile() const {
    if (defaultProfile) return *defaultProfile;
    if (!_fallbackProfile) {
        MagnetIconProfile& profile = engine::New<MagnetIconProfile>();
        // Gives the built-in profile an owner, so it does not outlive the manager; the cached
        // reference lets later flights share one object.
        profile.SetOwner(const_cast<MagnetIconManager*>(this));
        _fallbackProfile = &profile;
    }
    return *_fallbackProfile;
}

std::shared_ptr<MagnetIconAnimator> MagnetIconManager::StartMagnet(
    const std::string& sprite, int32_t amount, engine::Ref<engine::Transform> start,
    engine::Ref<engine::Transform> target) {
    return StartMagnet(sprite, amount, std::move(start), std::move(target), GetDefaultProfile());
}

std::shared_ptr<MagnetIconAnimator> MagnetIconManager::StartMagnet(
    const std::string& sprite, int32_t amount, engine::Ref<engine::Transform> start,
    engine::Ref<engine::Transform> target, MagnetIconProfile& profile) {
    // Callers must expect null here. The check also keeps a negative amount from turning into a
    // huge size in reserve.
    if (amount < 0) return nullptr;
    std::vector<engine::Ref<MagnetIconItem>> icons;
    icons.reserve(size_t(amount));
    for (int32_t i = 0; i < amount; ++i) {
        MagnetIconItem& icon = GetMagnetIcon();
        icon.SetSprite(sprite);
        icons.emplace_back(&icon);
    }
    std::shared_ptr<MagnetIconAnimator> animator = GetMagnetIconAnimator();
    animator->Init(std::move(icons), std::move(start), std::move(target), profile,
                   engine::ui::Screen::Dpi());
    // With an amount of 0 the flight has ended and its animator is back in the pool before this
    // returns, so listeners added by the caller come too late to hear that end.
    animator->_animateIconsRoutine = AnimateIcons(this, animator);
    return animator;
}

MagnetIconItem& MagnetIconManager::GetMagnetIcon() {
    while (!_availableMagnetIcons.empty()) {
        engine::Ref<MagnetIconItem> icon = _availableMagnetIcons.front();
        _availableMagnetIcons.erase(_availableMagnetIcons.begin());
        // A pooled icon may have been destroyed meanwhile; its empty reference is dropped and the
        // next one tried.
        if (!icon) continue;
        _inUseMagnetIcons.push_back(icon);
        return *icon;
    }
    if (!iconTemplate) throw std::runtime_error("MagnetIconManager has no icon template");
    engine::SceneObject& copy =
        engine::SceneObject::Instantiate(iconTemplate->GetSceneObject(), &GetTransform());
    copy.SetName("MagnetIcon" + std::to_string(_inUseMagnetIcons.size()));
    MagnetIconItem& icon = *copy.GetComponent<MagnetIconItem>();
    _inUseMagnetIcons.emplace_back(&icon);
    return icon;
}

std::shared_ptr<MagnetIconAnimator> MagnetIconManager::GetMagnetIconAnimator() {
    std::shared_ptr<MagnetIconAnimator> animator;
    if (!_availableMagnetIconAnimators.empty()) {
        animator = _availableMagnetIconAnimators.front();
        _availableMagnetIconAnimators.erase(_availableMagnetIconAnimators.begin());
    } else {
        animator = std::make_shared<MagnetIconAnimator>();
        // Set only on creation: a pooled animator goes back to the manager that made it.
        animator->_magnetIconManager = engine::Ref<MagnetIconManager>(this);
    }
    _inUseMagnetIconAnimators.push_back(animator);
    return animator;
}

void MagnetIconManager::DisposeMagnetIcon(MagnetIconItem& icon) {
    const auto found = std::find_if(_inUseMagnetIcons.begin(), _inUseMagnetIcons.end(),
                                    [&](const auto& ref) { return ref.Get() == &icon; });
    // Ignoring an icon that is not in use keeps it from entering the pool twice and being handed
    // to two flights.
    if (found == _inUseMagnetIcons.end()) return;
    // Copied to the pool before the erase, which invalidates the iterator.
    _availableMagnetIcons.push_back(*found);
    _inUseMagnetIcons.erase(found);
}

// Ends a flight without telling its listeners of the icons still in the air. The animator argument
// is used after the erase below, so it must not refer to the manager's own list element; End
// passes a copy for that reason.
void MagnetIconManager::DisposeMagnetIconAnimator(
    const std::shared_ptr<MagnetIconAnimator>& animator) {
    const auto found = std::find(_inUseMagnetIconAnimators.begin(),
                                 _inUseMagnetIconAnimators.end(), animator);
    if (!animator || found == _inUseMagnetIconAnimators.end()) return;
    for (size_t i = 0; i < animator->_icons.size(); ++i) {
        // A landed icon went back already and may fly for another flight now.
        MagnetIconItem* icon = animator->_icons[i].Get();
        if (!icon || (i < animator->_done.size() && animator->_done[i])) continue;
        DisposeMagnetIcon(*icon);
        icon->GetSceneObject().SetActive(false);
    }
    // A pooled animator must not carry one flight's listeners into the next.
    animator->onItemAnimationStart.RemoveAll();
    animator->onItemAnimationEnd.RemoveAll();
    animator->onGlobalAnimationEnd.RemoveAll();
    _availableMagnetIconAnimators.push_back(animator);
    _inUseMagnetIconAnimators.erase(found);
    // Last: the routine may be the caller, and stopping it must not cut this disposal short.
    animator->_animateIconsRoutine.Stop();
}

// The animator is taken by value, so the coroutine shares its ownership and the flight reference
// stays valid across frames.
engine::Routine MagnetIconManager::AnimateIcons(MagnetIconManager*,
                                                std::shared_ptr<MagnetIconAnimator> animator) {
    MagnetIconAnimator& flight = *animator;
    const glm::vec3 start =
        flight._startTransform ? flight._startTransform->Position() : glm::vec3(0);
    for (size_t i = 0; i < flight._icons.size(); ++i) {
        MagnetIconItem* icon = flight._icons[i].Get();
        if (!icon) continue;
        PlaceIcon(icon->GetTransform(), start + flight._magneticIconsData[i].startOffsetPosition);
        // Every icon is active from the start, because the loop below counts an inactive one as
        // gone; scale 0 hides it until its delay has passed.
        icon->GetSceneObject().SetActive(true);
        icon->GetTransform().SetLocalScale(glm::vec3(0));
    }
    float elapsed = 0;
    int32_t spawned = 0;
    const int32_t total = flight._totalItemCount;
    for (;;) {
        int32_t gone = 0;
        for (size_t i = 0; i < flight._icons.size(); ++i) {
            const MagnetIconItem* icon = flight._icons[i].Get();
            // Icons destroyed or deactivated from elsewhere never land, yet must not keep the
            // flight open: with 3 of 5 landed and 2 gone, 3 + 2 reaches the total. Checking _done
            // first avoids counting a landed, hidden icon twice.
            if (!flight._done[i] && (!icon || !icon->GetSceneObject().ActiveInHierarchy())) ++gone;
        }
        if (flight._doneCount + gone >= total) break;
        if (!flight._profile) {
            // The flight's settings went with their scene: land what is left.
            for (size_t i = 0; i < flight._icons.size(); ++i) flight.LandIcon(i);
            break;
        }
        const float deltaTime = float(engine::Clock::DeltaTime());
        for (size_t i = 0; i < flight._icons.size(); ++i) {
            MagnetIconData& data = flight._magneticIconsData[i];
            if (flight._done[i] || elapsed < data.delay) continue;
            if (!data.isSpawned) {
                data.isSpawned = true;
                ++spawned;
                flight.onItemAnimationStart.Invoke(spawned, total);
            }
            MagnetIconItem* icon = flight._icons[i].Get();
            if (!icon || !icon->GetSceneObject().ActiveInHierarchy()) continue;
            if (flight.StepIcon(*icon, data, elapsed, deltaTime)) flight.LandIcon(i);
        }
        co_await engine::NextFrame{};
        // The flight's time scale acts on delays and growth through elapsed; the travel step uses
        // the frame's own delta time and is tuned by the speed multiplier.
        if (!flight._pause) elapsed += float(engine::Clock::DeltaTime()) * flight._timeScale;
    }
    flight.End();
}

// Each field is optional and keeps the default from its class when left out.
REGISTER_TYPE(MagnetIconProfile, engine::Object) {
    type.FullName("Game.Rewards.MagnetIconProfile");
    type.Field("startingOffsetRadius", &MagnetIconProfile::startingOffsetRadius, engine::Optional);
    type.Field("spawnDuration", &MagnetIconProfile::spawnDuration, engine::Optional);
    type.Field("sizeOverSpawnTime", &MagnetIconProfile::sizeOverSpawnTime, engine::Optional);
    type.Field("totalSpawnMaxDuration", &MagnetIconProfile::totalSpawnMaxDuration,
               engine::Optional);
    type.Field("startingMinDelay", &MagnetIconProfile::startingMinDelay, engine::Optional);
    type.Field("startingMaxDelay", &MagnetIconProfile::startingMaxDelay, engine::Optional);
    type.Field("startingMinScale", &MagnetIconProfile::startingMinScale, engine::Optional);
    type.Field("startingMaxScale", &MagnetIconProfile::startingMaxScale, engine::Optional);
    type.Field("sizeOverLifetime", &MagnetIconProfile::sizeOverLifetime, engine::Optional);
    type.Field("speed", &MagnetIconProfile::speed, engine::Optional);
    type.Field("speedOverLifetime", &MagnetIconProfile::speedOverLifetime, engine::Optional);
    type.Field("curveOverLifetime", &MagnetIconProfile::curveOverLifetime, engine::Optional);
}

REGISTER_TYPE(MagnetIconItem, engine::Behaviour) {
    type.FullName("Game.Rewards.MagnetIconItem");
    type.Field("iconImage", &MagnetIconItem::iconImage);
}

REGISTER_TYPE(MagnetIconManager, engine::Behaviour) {
    type.FullName("Game.Rewards.MagnetIconManager");
    type.Field("defaultProfile", &MagnetIconManager::defaultProfile, engine::Optional);
    // Not optional, unlike the profile: GetDefaultProfile can build its own settings, but
    // GetMagnetIcon throws when it has to create an icon without a template.
    type.Field("iconTemplate", &MagnetIconManager::iconTemplate);
}

}  // namespace game::rewards
