/*
 * Launches groups of items that appear around a start graphic, fly to a target and go back to a
 * pool. `Init` fills `itemsQueue` from the template or the asset list and notes the resting scale,
 * rotation and alpha; it must come before `AnimateItems`. A launch takes items from the queue into
 * `currentUsedItems`; each goes through an optional spawn, then `Fly`, then `OnCompleteAnimation`,
 * which returns it to the queue. The items of one launch share a `PoolingRefs`, whose counters
 * tell when the last has spawned or landed. An item's `returns` count tells waiting routines that
 * their flight is over.
 */
#include "ui/service/magnetic/magnetic_launcher.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material_property_block.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/first_drawing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::dozevora_razid {

using engine::Random;
using engine::animation::Sequence;
using engine::animation::Tweens;
using MagneticEnums::ItemType;

namespace {

// More items than this shorten the spawn step further, by a whole number: 20 items divide it by 1,
// 30 by 2, 45 by 3.
constexpr int kItemsPerSpawnStep = 15;

// Puts an item at a world point. The layout places a rectangle by its anchored position, so
// that moves along: otherwise the next layout of the launcher (an item's activation is one)
// would take the item back to its resting place before its flight reads where it starts.
void PlaceAt(engine::Transform& transform, glm::vec3 position) {
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&transform);
    if (!rect) {
        transform.SetPosition(position);
        return;
    }
    // Refreshed first, so that `laidOut` is the place the layout gives now and not an older one.
    rect->Refresh();
    const glm::vec3 laidOut = rect->LocalPosition();
    rect->SetPosition(position);
    // The change in local position is what the anchored position still lacks: a move from (10, 0)
    // to (30, 5) adds (20, 5).
    rect->SetAnchoredPosition(rect->AnchoredPosition() +
                              glm::vec2(rect->LocalPosition() - laidOut));
}

// A move to a world point through `PlaceAt`, so that a layout in the middle keeps the item where
// the move has taken it. Starts from wherever the item stands when the tween starts, noted on the
// item, so that the move's functions hold no more than a handle and a point.
engine::animation::Tweener MoveTo(MagneticItem& item, glm::vec3 to, float duration) {
    // A plain transform has no layout that could take it back, so the engine's own move will do.
    if (!dynamic_cast<engine::ui::RectTransform*>(&item.GetTransform()))
        return Tweens::Move(item.GetTransform(), to, duration);
    // Both functions below check the handle, as the item may be destroyed while the tween still
    // runs.
    engine::Ref<MagneticItem> moved(&item);
    // The tween runs from 0 to 1 and its setter turns that into a point, so an ease acts on the
    // fraction of the way. From x = 100 to x = 300, a value of 0.25 gives 150.
    return Tweens::Float(
        [moved] {
            if (moved) moved->moveFrom = moved->GetTransform().Position();
            return 0.0f;
        },
        [moved, to](float t) {
            if (moved) PlaceAt(moved->GetTransform(), moved->moveFrom + (to - moved->moveFrom) * t);
        },
        1.0f, duration);
}

glm::vec3 Wrapped(glm::vec3 degrees) {
    for (int i = 0; i < 3; ++i) {
        // `fmod` keeps the sign, so a negative rest gets a full turn added: -90 becomes 270, while
        // 725 becomes 5.
        degrees[i] = std::fmod(degrees[i], 360.0f);
        if (degrees[i] < 0) degrees[i] += 360.0f;
    }
    return degrees;
}

// A curve of the configuration as an ease. The configuration is held by handle, not copied: the
// curve lives as long as it does.
auto CurveEase(const MagneticConfig& config, const engine::animation::AnimationCurve& curve) {
    // `curve` must be a member of `config`, because the handle is what tells whether the pointer
    // may still be followed. Once the configuration is gone the ease is linear.
    return [config = engine::Ref<const MagneticConfig>(&config), curve = &curve](float t) {
        return config ? curve->Evaluate(t) : t;
    };
}

}  // namespace

// ---- Items and helpers ---------------------------------------------------------------------

engine::render::Color MagneticItem::Color() const {
    if (graphic) return graphic->GetColor();
    if (renderer) return renderer->DrawnColor();
    return {0, 0, 0, 1};
}

void MagneticItem::SetColor(engine::render::Color color) {
    if (graphic) {
        graphic->SetColor(color);
        return;
    }
    if (!renderer) return;
    // On the heap and never destroyed, so it is there until the program ends. All items share it,
    // so nothing in it may be relied on between calls.
    static engine::render::MaterialPropertyBlock& shared =
        *new engine::render::MaterialPropertyBlock;
    static const int colorId = engine::render::MaterialPropertyBlock::PropertyToId("_Color");
    // Starts from the renderer's present overrides, so that setting the block back changes
    // `_Color` and keeps the rest.
    shared = renderer->GetPropertyBlock();
    shared.SetVector(colorId, {color.r, color.g, color.b, color.a});
    renderer->SetPropertyBlock(shared);
}

void MagneticUtils::ChangeAlpha(MagneticItem& item, float alpha) {
    item.SetColor(item.Color().WithAlpha(alpha));
}

glm::vec2 MagneticUtils::SpawnRandomPoint(glm::vec2 origin, float minRadius, float maxRadius) {
    // A point inside the unit circle, turned into a direction.
    glm::vec2 inside;
    // Points outside the circle are drawn again, so that every direction is equally likely; the
    // corners of the square would favour the diagonals. About 79 of 100 draws are kept.
    do {
        inside = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    } while (glm::dot(inside, inside) > 1);
    const float length = glm::length(inside);
    // The point (0.3, 0.4) has length 0.5 and gives the direction (0.6, 0.8); a radius of 100 then
    // adds (60, 80). A point too near the centre has no usable direction, and the answer is
    // `origin` itself.
    const glm::vec2 direction = length > 0.00001f ? inside / length : glm::vec2(0);
    return origin + direction * Random::Range(minRadius, maxRadius);
}

glm::vec3 MagneticUtils::GetRandomPoint(glm::vec3 origin, float minRadius, float maxRadius) {
    // The draw is not limited to a circle here, and the answer keeps the z of `origin`.
    const glm::vec3 inside{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), 0};
    const float length = glm::length(inside);
    const glm::vec3 direction = length > 0.00001f ? inside / length : glm::vec3(0);
    return origin + direction * Random::Range(minRadius, maxRadius);
}

std::vector<float> MagneticUtils::FindMinMax(const std::vector<float>& values) {
    // An empty list gives an empty answer, so a caller must check before reading the two values. A
    // single value comes back twice.
    if (values.empty()) return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

// ---- Set-up --------------------------------------------------------------------------------

void MagneticLauncher::Awake() {
    // Otherwise other code must call `Init` before the first launch.
    if (initOnCreation) Init();
}

bool MagneticLauncher::ShakeStart() const {
    // True without a configuration as well; only a configuration that picks `None` makes it false.
    return !magneticConfig ||
           magneticConfig->shake.startShake.startShake != MagneticEnums::Shake::None;
}

bool MagneticLauncher::ShakeEnd() const {
    return !magneticConfig || magneticConfig->shake.endShake.endShake != MagneticEnums::Shake::None;
}

bool MagneticLauncher::HasScalingCurve() const {
    return magneticConfig && magneticConfig->movementCurve.IsCustomScaling();
}

float MagneticLauncher::FirstScalingKey() const {
    // Needs a configuration, so callers ask `HasScalingCurve` first. A curve without keys counts
    // as full size.
    const auto& keys = magneticConfig->movementCurve.scalingCurve.Keys();
    return keys.empty() ? 1.0f : keys.front().value;
}

void MagneticLauncher::Init() {
    // The work is done once. Without a configuration this returns before the flag is set, so a
    // later call can still do it.
    if (isInitialized || !magneticConfig) return;
    isInitialized = true;
    // The pool comes first, so that `Initialize` reads the resting scale and rotation of a listed
    // asset once it stands under its final parent. The flag above also keeps the haptics from
    // being hooked up twice.
    PreparePooling();
    Initialize();
    SetupHaptic();
}

// Copies the template under `overrideItemParent`, or under the launcher if none is set. With a
// scaling curve the copy starts at the curve's first value, not at the template's size.
// `template_` must be set.
MagneticItem& MagneticLauncher::MakeCopy(bool worldPositionStays) {
    engine::Transform* parent = overrideItemParent ? overrideItemParent.Get() : &GetTransform();
    engine::SceneObject& copy =
        engine::SceneObject::Instantiate(template_->GetSceneObject(), parent, worldPositionStays);
    copy.SetName("Item");
    if (HasScalingCurve()) {
        const float k = FirstScalingKey();
        copy.GetTransform().SetLocalScale({k, k, 0});
    }
    // What the canvas draws of the copy is gathered now, not at its first showing in a flight.
    for (const auto* rect : copy.GetComponentsInChildren<engine::ui::RectTransform>(true))
        rect->GetRoles();
    // The template is itself a `MagneticItem`, so its copy has one too.
    return *copy.GetComponent<MagneticItem>();
}

// Does the allocations of a launch up front. `LaunchAllItems` calls it once the count is known and
// before the first item leaves, so that sending and returning the items finds the room already
// there.
void MagneticLauncher::MakeRoomFor(int count) {
    const auto wanted = size_t(std::max(count, 0));
    if (itemType == ItemType::Template && template_) {
        // With 4 items queued and 10 wanted, 6 hidden copies are made. An asset list cannot grow
        // this way.
        while (itemsQueue.size() < wanted) {
            MagneticItem& copy = MakeCopy(false);
            copy.GetSceneObject().SetActive(false);
            itemsQueue.emplace_back(&copy);
        }
    }
    currentUsedItems.reserve(currentUsedItems.size() + wanted);
    // Room for every item to be back at once: 10 queued, 3 in flight and 10 wanted reserve 23
    // places.
    itemsQueue.reserve(itemsQueue.size() + currentUsedItems.size() + wanted);
    // An item runs at most its flight, its spawn, its scale, alpha and spin at once.
    _routines.reserve(_routines.size() + 5 * wanted + 1);
    // The canvas draws each flying item's pictures, hidden until the launch shows them.
    const MagneticItem* reference =
        template_ ? template_.Get() : (itemsQueue.empty() ? nullptr : itemsQueue.front().Get());
    auto* layer = dynamic_cast<engine::ui::RectTransform*>(
        overrideItemParent ? overrideItemParent.Get() : &GetTransform());
    if (reference && layer) {
        const size_t pictures =
            reference->GetSceneObject().GetComponentsInChildren<engine::ui::Graphic>(true).size();
        // 10 items with 3 graphics each reserve room for 30.
        engine::ui::ReserveDrawing(*layer, wanted * pictures);
    }
    // Each flying item holds a sequence of one move, whose blocks come from the engine's pool:
    // as many are taken and given back now, so that the pool holds them when the items fly.
    std::vector<Sequence> warming;
    warming.reserve(wanted);
    for (size_t i = 0; i < wanted; ++i) {
        Sequence& sequence = warming.emplace_back(Sequence::Create(*this));
        sequence.Append(Tweens::Float([] { return 0.0f; }, [](float) {}, 1, 1));
    }
    // Killed only once all of them exist: killed one by one in the loop above, each would hand its
    // blocks to the next, and the pool would end up with enough for a single item.
    for (Sequence& sequence : warming) sequence.Kill();
}

void MagneticLauncher::PreparePooling() {
    const MagneticConfig& config = *magneticConfig;
    itemsQueue.clear();
    if (itemType == ItemType::AssetList) {
        // The listed objects themselves go into the queue, in list order and without copies; empty
        // slots are left out.
        for (const Item& item : assetList) {
            if (!item) continue;
            if (HasScalingCurve()) {
                const float k = FirstScalingKey();
                item->GetTransform().SetLocalScale({k, k, 0});
            }
            if (overrideItemParent) item->GetTransform().SetParent(overrideItemParent.Get(), true);
            itemsQueue.push_back(item);
        }
        return;
    }
    if (!template_) return;
    // A count of 0 is allowed, as `MakeRoomFor` makes the copies a launch lacks.
    for (int i = 0; i < config.initialPoolingItems; ++i) {
        MagneticItem& copy = MakeCopy(false);
        if (!overrideItemParent) copy.GetSceneObject().SetActive(false);
        itemsQueue.emplace_back(&copy);
    }
}

void MagneticLauncher::Initialize() {
    currentUsedItems.clear();
    // One item stands for all: the scale, rotation and alpha noted from it are what `ResetObject`
    // gives to each returned item. Without one the values stay as they are.
    MagneticItem* reference = itemType == ItemType::Template
                                  ? template_.Get()
                                  : (assetList.empty() ? nullptr : assetList.front().Get());
    if (!reference) return;
    if (HasScalingCurve()) {
        // The resting scale is then the curve's first value, so that a returned item is ready for
        // its next launch.
        const float k = FirstScalingKey();
        initialScale = {k, k, 0};
    } else {
        initialScale = reference->GetTransform().LocalScale();
    }
    initialRotation = Wrapped(reference->GetTransform().EulerAngles());
    // An item without any image rests opaque.
    const auto* image = reference->GetSceneObject().GetComponentInChildren<engine::ui::Image>(true);
    initialAlpha = image ? image->GetColor().a : 1.0f;
}

void MagneticLauncher::SetupHaptic() {
    // The flags add up: 9 is 1 + 8, which plays a haptic at each item's start and at the end of
    // the launch.
    const int32_t flags = magneticConfig->haptic.haptic;
    const engine::CallbackKey key("haptic");
    if (flags & MagneticEnums::PerItemStart)
        animationCallbacks.onItemAnimationStart.Add(this, &MagneticLauncher::PlayHapticForItem);
    if (flags & MagneticEnums::PerItemEnd)
        animationCallbacks.onItemAnimationEnd.Add(this, &MagneticLauncher::PlayHapticForItem);
    if (flags & MagneticEnums::GlobalStart)
        animationCallbacks.onGlobalAnimationStart.Add(this, key, [this](int) { PlayHaptic(); });
    if (flags & MagneticEnums::GlobalEnd)
        animationCallbacks.onGlobalAnimationEnd.Add(this, key, [this](int) { PlayHaptic(); });
}

void MagneticLauncher::PlayHaptic() {
    haptic_feedback::HapticFeedbackHandler::Trigger(magneticConfig->haptic.hapticType);
}

// Fits the signature of the item events; which item it was makes no difference.
void MagneticLauncher::PlayHapticForItem(int, MagneticItem*) { PlayHaptic(); }

// ---- Launches ------------------------------------------------------------------------------

void MagneticLauncher::Keep(engine::Routine routine) {
    // Finished routines are dropped at each addition, so that the list does not grow with every
    // launch.
    std::erase_if(_routines, [](const engine::Routine& kept) { return !kept.IsRunning(); });
    // Only what is kept here can be stopped by `StopAllRoutines`.
    if (routine.IsRunning()) _routines.push_back(std::move(routine));
}

void MagneticLauncher::StopAllRoutines() {
    // Moved out first: stopping one may not start another, but the list must not change under
    // the loop.
    std::vector<engine::Routine> routines = std::move(_routines);
    _routines.clear();
    for (engine::Routine& routine : routines) routine.Stop();
}

void MagneticLauncher::AnimateItems(int minItemsCount, int maxItemsCount) {
    // Two values of -1 take the range from the configuration, (5, -1) launches exactly 5 and (5,
    // 8) launches 5 to 8. Launches may overlap, since each counts its items in a `PoolingRefs` of
    // its own.
    Keep(LaunchAllItems(minItemsCount, maxItemsCount));
}

// Sends one launch: waits out the start delay, draws the count, then takes items from the queue
// one by one. With dynamic spawning all are set going in one step and staggered by their tweens;
// otherwise the routine pauses between items. With `waitAllSpawnedElemToMove` the items are
// gathered in `waiting` and their flights start only after the loop.
engine::Routine MagneticLauncher::LaunchAllItems(int minCount, int maxCount) {
    if (!magneticConfig) co_return;
    const MagneticConfig& config = *magneticConfig;
    // Made at the call, so that a delayed launch makes nothing when it begins.
    auto refs = std::make_shared<PoolingRefs>(0, 0, 0);
    std::vector<Item> waiting;
    if (config.animationStartDelay > 0)
        co_await engine::WaitSeconds(std::chrono::duration<double>(config.animationStartDelay));
    // Counted after the delay, so ids follow the order in which launches begin, not the order in
    // which they were asked for.
    ++animId;
    animationCallbacks.onGlobalAnimationStart.Invoke(animId);

    int count = 0;
    // The upper end of an integer range is exclusive, hence the + 1 below: 15 and 15 draw from 15
    // up to but not including 16, which gives 15.
    if (minCount == -1 && maxCount == -1)
        count = Random::Range(config.minItems, config.maxItems + 1);
    else if (maxCount == -1)
        count = minCount;
    else
        count = Random::Range(minCount, maxCount + 1);
    if (count <= 0) co_return;

    const float spawnDuration =
        Random::Range(config.spawn.minSpawnAnimDuration, config.spawn.maxSpawnAnimDuration);
    float spawnStep = 0;
    // A drawn time of 3 s for 30 items gives 3 / 30 = 0.1 s, halved because 30 / 15 = 2. Item 1
    // then waits 0.05 s and item 30 waits 1.5 s.
    if (config.spawn.dynamicSpawning) {
        spawnStep = Random::Range(config.spawn.minSpawnDuration, config.spawn.maxSpawnDuration) /
                    static_cast<float>(count);
        if (count > kItemsPerSpawnStep) spawnStep /= static_cast<float>(count / kItemsPerSpawnStep);
    }
    *refs = PoolingRefs(count, count, animId);

    if (!isInitialized) {
        engine::Log::Warning(
            "[MagneticLauncher] itemsQueue is not initialized: call Init before AnimateItems "
            "when the launcher does not initialize itself at creation");
        co_return;
    }

    // Read once: other code runs during the pauses below, and a change of the setting must not
    // split one launch between two modes.
    const bool waitAll = config.spawn.waitAllSpawnedElemToMove;
    MakeRoomFor(count);
    if (waitAll) waiting.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        Item item;
        // Takes the item that has waited longest and drops handles whose object was destroyed.
        while (!itemsQueue.empty() && !item) {
            item = itemsQueue.front();
            itemsQueue.erase(itemsQueue.begin());
        }
        if (!item) {
            // A listed object is not copied to fill a gap, so the launch stops with the items
            // already sent.
            if (itemType == ItemType::AssetList) {
                engine::Log::Warning(
                    "[DozevoraRazid] No available item is accessible from the asset list for "
                    "config: " +
                    GetSceneObject().Name());
                co_return;
            }
            // `MakeRoomFor` filled the queue, but another launch may have taken items from it
            // during a pause.
            item = &MakeCopy(true);
        }
        item->poolingRefs = refs;
        currentUsedItems.push_back(item);
        if (waitAll) waiting.push_back(item);
        if (config.spawn.dynamicSpawning) {
            // There is no pause on this branch: the stagger is the delay in front of each spawn
            // tween.
            MoveToSpawn(item, i, spawnDuration, spawnStep);
            continue;
        }
        SetupItem(*item);
        if (!waitAll) Keep(MoveAndLaunchRoutines(item, i));
        // 15 items have 14 pauses: at 0.05 to 0.1 s each, the last item leaves 0.7 to 1.4 s after
        // the first.
        if (i != count) {
            const float pause = Random::Range(config.spawn.minItemDelay, config.spawn.maxItemDelay);
            co_await engine::WaitSeconds(std::chrono::duration<double>(pause));
        }
    }
    if (!waitAll) co_return;
    if (config.spawn.dynamicSpawning) {
        // The list is moved into the new routine, which outlives this one.
        Keep(MoveSpawnedItems(std::move(waiting), refs));
        co_return;
    }
    // Counts from 1 like the loop above, so the indices told to listeners start at the same number
    // in both modes.
    int j = 1;
    for (const Item& item : waiting) {
        spawnCallbacks.onGlobalSpawnEnd.Invoke(animId);
        Keep(MoveAndLaunchRoutines(item, j++));
    }
}

glm::vec3 MagneticLauncher::GetSpawn() const {
    const Spawn& spawn = magneticConfig->spawn;
    // Two radii are drawn first and the distance then falls between them, so it gathers towards
    // the middle of the range instead of spreading evenly.
    const float r1 = Random::Range(spawn.minRadius, spawn.maxRadius);
    const float r2 = Random::Range(spawn.minRadius, spawn.maxRadius);
    const glm::vec3 start =
        startGraphicAnimation ? startGraphicAnimation->Position() : glm::vec3(0);
    return {MagneticUtils::SpawnRandomPoint({start.x, start.y}, r1, r2), 0};
}

void MagneticLauncher::ApplyFirstAlpha(MagneticItem& item) {
    const auto& movement = magneticConfig->movementCurve;
    // Callers do this before they activate the item, so that its first frame does not show the
    // resting alpha.
    if (movement.IsCustomTransparency() && !movement.transparencyCurve.Keys().empty())
        MagneticUtils::ChangeAlpha(item, movement.transparencyCurve.Keys().front().value);
}

void MagneticLauncher::SetupItem(MagneticItem& item) {
    // Place and alpha are set before activation, so that the item is first drawn where it belongs.
    // A listed asset that keeps its own position is not moved.
    if (itemType == ItemType::Template || !magneticConfig->spawn.keepAssetInitialPosition)
        PlaceAt(item.GetTransform(), GetSpawn());
    ApplyFirstAlpha(item);
    item.GetSceneObject().SetActive(true);
}

// Shows an item at the start graphic and sends it to a random point around it;
// `OnCompleteSpawnAnimation` takes over on arrival. A listed asset that keeps its position sets
// out from there instead.
void MagneticLauncher::MoveToSpawn(Item item, int index, float spawnDuration, float spawnStep) {
    const MagneticConfig& config = *magneticConfig;
    spawnCallbacks.onItemSpawnStart.Invoke(index, item.Get());
    const glm::vec3 point = GetSpawn();
    if ((itemType == ItemType::Template || !config.spawn.keepAssetInitialPosition) &&
        startGraphicAnimation)
        PlaceAt(item->GetTransform(), startGraphicAnimation->Position());
    ApplyFirstAlpha(*item);
    item->GetSceneObject().SetActive(true);

    engine::animation::Tweener move = MoveTo(*item, point, spawnDuration);
    if (config.spawn.spawnEaseType == MagneticEnums::EaseType::CustomCurve)
        move.SetEase(CurveEase(config, config.spawn.spawnEaseCurve));
    else
        move.SetEase(config.spawn.spawnEase);
    // `index` starts at 1, so the first item waits a step too: with a step of 0.1 s, item 1 waits
    // 0.1 s and item 3 waits 0.3 s.
    const float delay = static_cast<float>(index) * spawnStep;
    // Kept on the item, so that `ReturnItem` can stop the spawn midway.
    item->tween = Sequence::Create(*item);
    if (delay > 0) item->tween.AppendInterval(delay);
    item->tween.Append(std::move(move))
        .OnComplete(EndOf<&MagneticLauncher::OnCompleteSpawnAnimation>(*item, index));
    // The effects span the delay, the spawn and a flight in one run: 0.2 + 0.5 + 0.8 makes 1.5 s.
    LaunchRoutinesOverTime(
        item, delay + spawnDuration + Random::Range(config.minDuration, config.maxDuration), true);
}

void MagneticLauncher::OnCompleteSpawnAnimation(Item item, int index) {
    if (!item) return;
    spawnCallbacks.onItemSpawnEnd.Invoke(index, item.Get());
    const std::shared_ptr<PoolingRefs> refs = item->poolingRefs;
    // Three items count 2, 1, 0, so the last one to arrive reports the end of the spawn, whichever
    // it is.
    if (refs && --refs->itemSpawnId == 0) spawnCallbacks.onGlobalSpawnEnd.Invoke(refs->animId);
    // `MoveSpawnedItems` watches the same counter and starts these flights together.
    if (magneticConfig->spawn.waitAllSpawnedElemToMove) return;
    const float duration = Random::Range(magneticConfig->minDuration, magneticConfig->maxDuration);
    // An inactive launcher starts no flight.
    if (GetSceneObject().ActiveInHierarchy()) Keep(Move(item, index, duration));
}

// Takes its arguments by value, since it runs on after its caller has ended. It looks at the
// shared counter once a frame and goes on when the last spawn tween has brought it to 0.
engine::Routine MagneticLauncher::MoveSpawnedItems(std::vector<Item> waiting,
                                                   std::shared_ptr<PoolingRefs> refs) {
    while (refs->itemSpawnId > 0) co_await engine::NextFrame{};
    int j = 1;
    for (const Item& item : waiting) {
        spawnCallbacks.onGlobalSpawnEnd.Invoke(animId);
        const float duration =
            Random::Range(magneticConfig->minDuration, magneticConfig->maxDuration);
        Keep(Move(item, j++, duration));
        // `false`, because `MoveToSpawn` has already started the scale and alpha curves with a
        // time that includes a flight.
        LaunchRoutinesOverTime(item, duration, false);
    }
}

engine::Routine MagneticLauncher::WaitForDynamicSpawning(int index) {
    const Spawn& spawn = magneticConfig->spawn;
    // One wait is the same for all items, the next grows with the index: with 0.5 s and 0.1 s,
    // item 3 waits 0.5 + 0.3 = 0.8 s. With both at 0 the flight is not held up.
    if (spawn.waitingTimeToLaunchAnim > 0)
        co_await engine::WaitSeconds(std::chrono::duration<double>(spawn.waitingTimeToLaunchAnim));
    if (spawn.delayBetweenItemToLaunchAnim > 0) {
        co_await engine::WaitSeconds(std::chrono::duration<double>(
            spawn.delayBetweenItemToLaunchAnim * static_cast<float>(index)));
    }
}

engine::Routine MagneticLauncher::Move(Item item, int index, float duration) {
    // Noted before the wait and compared after it. If the item was returned meanwhile, and perhaps
    // launched again, the count differs and this routine must leave it alone.
    const int returns = item ? item->returns : 0;
    co_await WaitForDynamicSpawning(index);
    if (!item || item->returns != returns) co_return;
    Fly(item, index, duration);
}

engine::Routine MagneticLauncher::MoveAndLaunchRoutines(Item item, int index) {
    const int returns = item ? item->returns : 0;
    co_await WaitForDynamicSpawning(index);
    if (!item || item->returns != returns) co_return;
    // One duration for both calls below, so that the spin lasts as long as the flight.
    const float duration = Random::Range(magneticConfig->minDuration, magneticConfig->maxDuration);
    Fly(item, index, duration);
    LaunchRoutinesOverTime(item, duration, false);
}

// Starts the flight itself: tells the listeners, shakes the start graphic, puts the item at its
// starting point, then gives it to a tween for a linear path or to `PathOverTime` for a curved
// one. Both end in `OnCompleteAnimation`. `item` must be alive, which the callers check just
// before.
void MagneticLauncher::Fly(Item item, int index, float duration) {
    const MagneticConfig& config = *magneticConfig;
    animationCallbacks.onItemAnimationStart.Invoke(index, item.Get());
    StartShakeUI(shakeGraphicOnStart.Get());
    // Template items fly on from their spawn point if they were spawned dynamically, and otherwise
    // begin at the start graphic. Listed assets begin there only if they do not keep their own
    // position.
    const bool fromStart =
        (itemType == ItemType::AssetList && !config.spawn.keepAssetInitialPosition) ||
        (itemType == ItemType::Template && !config.spawn.dynamicSpawning);
    if (fromStart && startGraphicAnimation)
        PlaceAt(item->GetTransform(), startGraphicAnimation->Position());
    if (config.movementCurve.IsLinearPath()) {
        // Without a target graphic the item flies to the world origin.
        const glm::vec3 target =
            targetGraphicAnimation ? targetGraphicAnimation->Position() : glm::vec3(0);
        engine::animation::Tweener move = MoveTo(*item, target, duration);
        if (config.movementCurve.easeType == MagneticEnums::EaseType::CustomCurve)
            move.SetEase(CurveEase(config, config.movementCurve.easeCustomCurve));
        else
            move.SetEase(config.movementCurve.easingFunction);
        // Takes the place of the finished spawn sequence, so that `ReturnItem` finds the running
        // move here.
        item->tween = Sequence::Create(*item);
        item->tween.Append(std::move(move))
            .OnComplete(EndOf<&MagneticLauncher::OnCompleteAnimation>(*item, index));
        return;
    }
    // No tween runs on this path, so the count of returns is what ends it when the item is taken
    // back early.
    Keep(PathOverTime(item, duration, index, item->returns));
}

// Moves the item frame by frame along the line from start to target, pushed sideways by the curve.
// Both ends are read once, so a target that moves later is not followed.
engine::Routine MagneticLauncher::PathOverTime(Item item, float duration, int index, int returns) {
    const auto& curve = magneticConfig->movementCurve.pathCurve;
    // Without keys the item still flies, one frame later and in a straight line.
    if (curve.Keys().empty()) {
        engine::Log::Warning("[DozevoraRazid] Path curve is not defined for scriptable config: " +
                             magneticConfig->Name());
        co_await engine::NextFrame{};
    }
    if (!item || item->returns != returns) co_return;
    const glm::vec3 from = item->GetTransform().Position();
    // Without a target both ends are the same point, and the item stays there until its time is
    // up.
    const glm::vec3 to = targetGraphicAnimation ? targetGraphicAnimation->Position() : from;
    const glm::vec2 p0(from), p1(to);
    const glm::vec2 d = p1 - p0;
    const float distance = glm::length(d);
    // The sideways push grows with the average speed: 600 units in 1.5 s give 400, and a curve
    // value of 0.25 then pushes by 100 units.
    const float c = duration > 0 ? distance / duration : 0;
    // The direction turned a quarter to the left: for a flight along (1, 0) a positive curve value
    // pushes towards (0, 1). Where start and target meet there is no side to push to.
    const glm::vec2 normal = distance > 0.00001f ? glm::vec2(-d.y, d.x) / distance : glm::vec2(0);
    float elapsed = 0;
    while (true) {
        if (!item || item->returns != returns) co_return;
        // Tested before the step, so the last position stays for a frame before the landing hides
        // the item.
        if (elapsed >= duration) {
            OnCompleteAnimation(item, index);
            co_return;
        }
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        // The last step can pass 1. The way along the line is clamped below, while the curve is
        // read at the value as it is.
        const float t = duration > 0 ? elapsed / duration : 1;
        const float offset = curve.Keys().empty() ? 0 : curve.Evaluate(t) * c;
        const glm::vec2 at = p0 + d * std::clamp(t, 0.0f, 1.0f) + normal * offset;
        item->GetTransform().SetPosition({at, 0});
        co_await engine::NextFrame{};
    }
}

void MagneticLauncher::LaunchRoutinesOverTime(Item item, float duration,
                                              bool withScaleAndTransparency) {
    const auto& movement = magneticConfig->movementCurve;
    // Taken once and handed to each effect, so that all of them end when the item is returned.
    const int returns = item->returns;
    if (withScaleAndTransparency) {
        if (movement.IsCustomScaling()) Keep(ScaleOverTime(item, duration, returns));
        if (movement.IsCustomTransparency()) Keep(TransparencyOverTime(item, duration, returns));
    }
    if (magneticConfig->rotation.autoRotate) Keep(RotateOverTime(item, duration, returns));
}

engine::Routine MagneticLauncher::ScaleOverTime(Item item, float duration, int returns) {
    float elapsed = 0;
    // A duration of 0 runs no step at all, which also keeps the division below from dividing by 0.
    while (elapsed < duration) {
        if (!item || item->returns != returns) co_return;
        // Time is added before the curve is read: at 0.02 s a frame, a run of 1 s reads 0.02
        // first, not 0.
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        const float v = magneticConfig->movementCurve.scalingCurve.Evaluate(elapsed / duration);
        item->GetTransform().SetLocalScale({v, v, v});
        co_await engine::NextFrame{};
    }
}

engine::Routine MagneticLauncher::TransparencyOverTime(Item item, float duration, int returns) {
    float elapsed = 0;
    while (elapsed < duration) {
        // The item may be destroyed or returned between two frames, and a late write would undo
        // the alpha that `ResetObject` gave back.
        if (!item || item->returns != returns) co_return;
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        MagneticUtils::ChangeAlpha(
            *item, magneticConfig->movementCurve.transparencyCurve.Evaluate(elapsed / duration));
        co_await engine::NextFrame{};
    }
}

engine::Routine MagneticLauncher::RotateOverTime(Item item, float duration, int returns) {
    const Rotation& rotation = magneticConfig->rotation;
    // Factor 2, not 360: the spin grows over the flight; configurations are tuned to it.
    const float s = rotation.rotationDirection == MagneticEnums::ClockDir::ClockWise ? -2.0f : 2.0f;
    const float z0 = initialRotation.z;
    float elapsed = 0;
    while (elapsed < duration) {
        if (!item || item->returns != returns) co_return;
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        glm::vec3 euler = item->GetTransform().EulerAngles();
        // Added to the present angle in each frame. Halfway through a clockwise spin with a count
        // of 5 and no resting angle, the frame adds 5 * -2 * 0.5 = -5 degrees.
        euler.z += z0 + rotation.rotationCount * s * t;
        item->GetTransform().SetEulerAngles(euler);
        co_await engine::NextFrame{};
    }
}

// ---- Ends ----------------------------------------------------------------------------------

// The item is held by its handle and its place waits on it, so that what the callback keeps is
// two words, which it holds inside itself: telling an end allocates nothing.
template <void (MagneticLauncher::*End)(MagneticLauncher::Item, int)>
engine::Callback<void()> MagneticLauncher::EndOf(MagneticItem& item, int index) {
    // One place on the item is enough, as its spawn and its flight follow each other and carry the
    // same index.
    item.launchIndex = index;
    const engine::ObjectHandle handle = item.Handle();
    return {this, engine::CallbackKey(&item), [this, handle] {
                // The item may be destroyed before its tween ends, and then nothing is called. The
                // cast holds because the handle was taken from a `MagneticItem`.
                if (engine::Object* alive = engine::ObjectTable::Find(handle)) {
                    auto& ended = static_cast<MagneticItem&>(*alive);
                    (this->*End)(Item(&ended), ended.launchIndex);
                }
            }};
}

void MagneticLauncher::ResetObject(MagneticItem& item) {
    // Hidden first, so that the jump back to the resting look is not seen.
    item.GetSceneObject().SetActive(false);
    item.GetTransform().SetLocalScale(initialScale);
    item.GetTransform().SetEulerAngles(initialRotation);
    MagneticUtils::ChangeAlpha(item, initialAlpha);
}

// Ends whatever the item was doing and puts it at the back of the queue. The tween is killed
// before the reset, or it could move the item on, and the raised count ends the item's routines at
// their next check. The item also leaves `currentUsedItems`, so callers that go through that list
// must use a copy.
void MagneticLauncher::ReturnItem(MagneticItem& item) {
    item.tween.Kill();
    item.tween = {};
    ++item.returns;
    ResetObject(item);
    itemsQueue.emplace_back(&item);
    std::erase(currentUsedItems, Item(&item));
}

void MagneticLauncher::OnCompleteAnimation(Item item, int index) {
    // An item lands once per flight: a late tween or path of a returned item finds it gone.
    if (!item ||
        std::find(currentUsedItems.begin(), currentUsedItems.end(), item) == currentUsedItems.end())
        return;
    // Taken before the listeners run: one of them may launch the item again, which gives it a new
    // `PoolingRefs`, while this landing counts for the old one.
    const std::shared_ptr<PoolingRefs> refs = item->poolingRefs;
    ReturnItem(*item);
    // The item is already hidden and back in the queue when listeners hear of it.
    animationCallbacks.onItemAnimationEnd.Invoke(index, item.Get());
    EndShakeUI(shakeGraphicOnEnd.Get());
    if (refs && --refs->itemId == 0) animationCallbacks.onGlobalAnimationEnd.Invoke(refs->animId);
}

// Builds the chosen effect as a sequence on `target`, or gives an empty one for `None`. Strength
// and vibrato serve both kinds; elasticity goes to punches only, randomness and fading to shakes
// only.
Sequence MagneticLauncher::ShakeTween(engine::Transform& target, MagneticEnums::Shake kind,
                                      float duration, const AdvancedParameters& parameters) {
    using engine::animation::ShakeProperty;
    using MagneticEnums::Shake;
    engine::animation::PunchSettings punch{parameters.maxStrength, parameters.vibrato,
                                           parameters.punchElasticity, false};
    engine::animation::ShakeSettings shake{parameters.maxStrength, parameters.vibrato,
                                           parameters.shakeRandomness, parameters.fadeOut, false};
    engine::animation::Tweener tweener;
    switch (kind) {
        case Shake::None:
            return {};
        case Shake::PunchScale:
            tweener = Tweens::Punch(target, ShakeProperty::Scale, punch, duration);
            break;
        case Shake::PunchTranslate:
            tweener = Tweens::Punch(target, ShakeProperty::Position, punch, duration);
            break;
        case Shake::PunchRotate:
            tweener = Tweens::Punch(target, ShakeProperty::Rotation, punch, duration);
            break;
        case Shake::ShakeScale:
            tweener = Tweens::Shake(target, ShakeProperty::Scale, shake, duration);
            break;
        case Shake::ShakeTranslate:
            // This kind alone turns snapping on.
            shake.snapping = true;
            tweener = Tweens::Shake(target, ShakeProperty::Position, shake, duration);
            break;
        case Shake::ShakeRotate:
            tweener = Tweens::Shake(target, ShakeProperty::Rotation, shake, duration);
            break;
    }
    Sequence sequence = Sequence::Create(target);
    sequence.Append(std::move(tweener));
    return sequence;
}

void MagneticLauncher::StartShakeUI(engine::Transform* target) {
    // Every flight of a launch asks for this shake. One that is running is left to end, so that
    // shakes do not pile up on the graphic.
    if (!target || startPunchTween.IsActive()) return;
    const StartShake& start = magneticConfig->shake.startShake;
    startPunchTween =
        ShakeTween(*target, start.startShake, start.eachShakeDuration, start.advancedParameters);
}

void MagneticLauncher::EndShakeUI(engine::Transform* target) {
    // Asked for at every landing, and held to one at a time in the same way.
    if (!target || endPunchTween.IsActive()) return;
    const EndShake& end = magneticConfig->shake.endShake;
    endPunchTween =
        ShakeTween(*target, end.endShake, end.eachShakeDuration, end.advancedParameters);
}

void MagneticLauncher::InstantCompleteMovingItems() {
    startPunchTween.Kill();
    startPunchTween = {};
    endPunchTween.Kill(true);
    // Stopped before any item lands, or a launch in one of its pauses would send more and waiting
    // moves would still start. Items not yet sent stay in the queue.
    StopAllRoutines();
    // Last launched first, counting up from 0.
    const std::vector<Item> inFlight = currentUsedItems;
    int index = 0;
    // Goes through the copy, as each landing erases from `currentUsedItems`. Listeners hear of
    // these landings as they do of ordinary ones.
    for (auto it = inFlight.rbegin(); it != inFlight.rend(); ++it)
        OnCompleteAnimation(*it, index++);
}

void MagneticLauncher::StopAndHideMovingItems() {
    startPunchTween.Kill();
    startPunchTween = {};
    endPunchTween.Kill();
    endPunchTween = {};
    StopAllRoutines();
    const std::vector<Item> inFlight = currentUsedItems;
    // Goes straight to `ReturnItem`, so neither the items nor their launch report an end.
    for (const Item& item : inFlight) {
        if (item) ReturnItem(*item);
    }
    // Drops the handles of items destroyed in flight, which the loop passes over.
    currentUsedItems.clear();
}

// ---- Registration --------------------------------------------------------------------------

REGISTER_TYPE(MagneticEnums::ItemType) {
    type.Value("Template", MagneticEnums::ItemType::Template);
    type.Value("AssetList", MagneticEnums::ItemType::AssetList);
}
// Serves twice: for the ease of the spawn and for that of the flight.
REGISTER_TYPE(MagneticEnums::EaseType) {
    type.Value("EasingFunction", MagneticEnums::EaseType::EasingFunction);
    type.Value("CustomCurve", MagneticEnums::EaseType::CustomCurve);
}
REGISTER_TYPE(MagneticEnums::PathType) {
    type.Value("Linear", MagneticEnums::PathType::Linear);
    type.Value("Curve", MagneticEnums::PathType::Curve);
}
REGISTER_TYPE(MagneticEnums::ScalingType) {
    type.Value("None", MagneticEnums::ScalingType::None);
    type.Value("Curve", MagneticEnums::ScalingType::Curve);
}
REGISTER_TYPE(MagneticEnums::TransparencyType) {
    type.Value("None", MagneticEnums::TransparencyType::None);
    type.Value("Curve", MagneticEnums::TransparencyType::Curve);
}
REGISTER_TYPE(MagneticEnums::ClockDir) {
    type.Value("ClockWise", MagneticEnums::ClockDir::ClockWise);
    type.Value("AntiClockWise", MagneticEnums::ClockDir::AntiClockWise);
}
REGISTER_TYPE(MagneticEnums::Shake) {
    // This enum and a struct below are both called `Shake`, so each is registered under its full
    // name.
    type.FullName("Pellwick.DozevoraRazid.MagneticEnums.Shake");
    type.Value("None", MagneticEnums::Shake::None);
    type.Value("PunchScale", MagneticEnums::Shake::PunchScale);
    type.Value("PunchTranslate", MagneticEnums::Shake::PunchTranslate);
    type.Value("PunchRotate", MagneticEnums::Shake::PunchRotate);
    type.Value("ShakeScale", MagneticEnums::Shake::ShakeScale);
    type.Value("ShakeTranslate", MagneticEnums::Shake::ShakeTranslate);
    type.Value("ShakeRotate", MagneticEnums::Shake::ShakeRotate);
}

REGISTER_TYPE(Spawn) {
    // Looked at for listed assets only; template items are placed whatever it says.
    type.Field("keepAssetInitialPosition", &Spawn::keepAssetInitialPosition);
    type.Field("minRadius", &Spawn::minRadius);
    type.Field("maxRadius", &Spawn::maxRadius);
    type.Field("minItemDelay", &Spawn::minItemDelay);
    type.Field("maxItemDelay", &Spawn::maxItemDelay);
    type.Field("waitAllSpawnedElemToMove", &Spawn::waitAllSpawnedElemToMove);
    type.Field("dynamicSpawning", &Spawn::dynamicSpawning);
    type.Field("spawnEaseType", &Spawn::spawnEaseType);
    type.Field("spawnEase", &Spawn::spawnEase);
    type.Field("spawnEaseCurve", &Spawn::spawnEaseCurve);
    type.Field("minSpawnDuration", &Spawn::minSpawnDuration);
    type.Field("maxSpawnDuration", &Spawn::maxSpawnDuration);
    type.Field("minSpawnAnimDuration", &Spawn::minSpawnAnimDuration);
    type.Field("maxSpawnAnimDuration", &Spawn::maxSpawnAnimDuration);
    type.Field("waitingTimeToLaunchAnim", &Spawn::waitingTimeToLaunchAnim);
    type.Field("delayBetweenItemToLaunchAnim", &Spawn::delayBetweenItemToLaunchAnim);
}

REGISTER_TYPE(MovementCurve) {
    // The ease fields count on a linear path only and `pathCurve` on a curved one, as `Fly` takes
    // one way or the other.
    type.Field("easeType", &MovementCurve::easeType);
    type.Field("easingFunction", &MovementCurve::easingFunction);
    type.Field("easeCustomCurve", &MovementCurve::easeCustomCurve);
    type.Field("pathType", &MovementCurve::pathType);
    type.Field("pathCurve", &MovementCurve::pathCurve);
    type.Field("scalingType", &MovementCurve::scalingType);
    type.Field("scalingCurve", &MovementCurve::scalingCurve);
    type.Field("transparencyType", &MovementCurve::transparencyType);
    type.Field("transparencyCurve", &MovementCurve::transparencyCurve);
}

REGISTER_TYPE(AdvancedParameters) {
    type.Field("maxStrength", &AdvancedParameters::maxStrength);
    type.Field("vibrato", &AdvancedParameters::vibrato);
    type.Field("punchElasticity", &AdvancedParameters::punchElasticity);
    type.Field("shakeRandomness", &AdvancedParameters::shakeRandomness);
    type.Field("fadeOut", &AdvancedParameters::fadeOut);
}

REGISTER_TYPE(StartShake) {
    type.Field("startShake", &StartShake::startShake);
    type.Field("eachShakeDuration", &StartShake::eachShakeDuration);
    type.Field("advancedParameters", &StartShake::advancedParameters);
}

REGISTER_TYPE(EndShake) {
    type.Field("endShake", &EndShake::endShake);
    type.Field("eachShakeDuration", &EndShake::eachShakeDuration);
    type.Field("advancedParameters", &EndShake::advancedParameters);
}

REGISTER_TYPE(Shake) {
    type.FullName("Pellwick.DozevoraRazid.Shake");
    type.Field("startShake", &Shake::startShake);
    type.Field("endShake", &Shake::endShake);
}

REGISTER_TYPE(Rotation) {
    type.Field("autoRotate", &Rotation::autoRotate);
    type.Field("rotationCount", &Rotation::rotationCount);
    type.Field("rotationDirection", &Rotation::rotationDirection);
}

REGISTER_TYPE(Haptic) {
    type.FullName("Pellwick.DozevoraRazid.Haptic");
    // A plain integer, since it holds a sum of `MagneticEnums::Haptic` flags and not a single
    // value.
    type.Field("haptic", &Haptic::haptic);
    type.Field("hapticType", &Haptic::hapticType);
}

REGISTER_TYPE(MagneticConfig) {
    type.FullName("Pellwick.DozevoraRazid.MagneticConfig");
    // Both ends of the range can be drawn, and a launch uses it only when it is given no count of
    // its own.
    type.Field("minItems", &MagneticConfig::minItems);
    type.Field("maxItems", &MagneticConfig::maxItems);
    type.Field("minDuration", &MagneticConfig::minDuration);
    type.Field("maxDuration", &MagneticConfig::maxDuration);
    type.Field("animationStartDelay", &MagneticConfig::animationStartDelay);
    type.Field("initialPoolingItems", &MagneticConfig::initialPoolingItems);
    type.Field("spawn", &MagneticConfig::spawn);
    type.Field("movementCurve", &MagneticConfig::movementCurve);
    type.Field("shake", &MagneticConfig::shake);
    type.Field("rotation", &MagneticConfig::rotation);
    type.Field("haptic", &MagneticConfig::haptic);
}

REGISTER_TYPE(MagneticItem, engine::Behaviour) {
    type.FullName("Pellwick.DozevoraRazid.MagneticItem");
    // Both may be left out: `Color` then answers opaque black and `SetColor` does nothing.
    type.Field("graphic", &MagneticItem::graphic, engine::Optional);
    type.Field("renderer", &MagneticItem::renderer, engine::Optional);
}

REGISTER_TYPE(MagneticLauncher, engine::Behaviour) {
    type.FullName("Pellwick.DozevoraRazid.MagneticLauncher");
    // What is registered here is set-up; the queue, the items in flight and the running tweens are
    // built at run time.
    type.Field("magneticConfig", &MagneticLauncher::magneticConfig);
    type.Field("startGraphicAnimation", &MagneticLauncher::startGraphicAnimation);
    type.Field("targetGraphicAnimation", &MagneticLauncher::targetGraphicAnimation);
    type.Field("itemType", &MagneticLauncher::itemType);
    // Registered without the underscore, which the member needs because `template` is a keyword in
    // C++.
    type.Field("template", &MagneticLauncher::template_, engine::Optional);
    // Optional like the template, since `itemType` decides which of the two is used.
    type.Field("assetList", &MagneticLauncher::assetList, engine::Optional);
    type.Field("overrideItemParent", &MagneticLauncher::overrideItemParent, engine::Optional);
    type.Field("shakeGraphicOnStart", &MagneticLauncher::shakeGraphicOnStart, engine::Optional);
    type.Field("shakeGraphicOnEnd", &MagneticLauncher::shakeGraphicOnEnd, engine::Optional);
    type.Field("initOnCreation", &MagneticLauncher::initOnCreation);
}

}  // namespace pellwick::dozevora_razid
