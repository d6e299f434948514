#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/magnetic/magnetic_config.h"

namespace engine {
class Transform;
}

namespace pellwick::dozevora_razid {

/// The events of the flights: per item (its 1-based place in its launch) and per launch.
struct AnimationCallbacks {
    engine::Signal<int, MagneticItem*> onItemAnimationStart;
    engine::Signal<int, MagneticItem*> onItemAnimationEnd;
    engine::Signal<int> onGlobalAnimationStart;
    engine::Signal<int> onGlobalAnimationEnd;
};

/// The events of the spawns.
struct SpawnCallbacks {
    engine::Signal<int, MagneticItem*> onItemSpawnStart;
    engine::Signal<int, MagneticItem*> onItemSpawnEnd;
    engine::Signal<int> onGlobalSpawnEnd;
};

/// Pops a cluster of items out near a start point and sends them, one by one, to a target,
/// shaking a start and an end graphic and playing haptics on the way. Items are pooled: copies
/// of a template (made at `Init`, and when a launch begins with more items than the pool holds;
/// never destroyed) or a list of existing items. A launch makes its room when it begins, so its
/// frames allocate nothing of the launcher's own.
/// Launches may overlap; each counts its own items, and events tell launches apart by their
/// id. Everything runs on the game clock, in routines of this object and tweens of its items.
class MagneticLauncher : public engine::Behaviour {
public:
    /// Once: fills the pool, notes the items' resting look and hooks the haptics.
    void Init();
    /// A launch of a count drawn in [minItemsCount, maxItemsCount]; -1 for the maximum takes
    /// the minimum as the count, -1 for both the configuration's range.
    void AnimateItems(int minItemsCount, int maxItemsCount);
    void AnimateItems(int itemsCount) { AnimateItems(itemsCount, -1); }
    void AnimateItems() { AnimateItems(-1, -1); }
    /// Lands every item in flight at once, last launched first, with its events.
    void InstantCompleteMovingItems();
    /// Ends every launch and returns its items silently.
    void StopAndHideMovingItems();

    bool CheckTemplate() const { return itemType == MagneticEnums::ItemType::Template; }
    bool CheckAssetList() const { return itemType == MagneticEnums::ItemType::AssetList; }
    bool ShakeStart() const;
    bool ShakeEnd() const;
    int AnimId() const { return animId; }
    size_t InFlightCount() const { return currentUsedItems.size(); }
    size_t FreeCount() const { return itemsQueue.size(); }
    const std::vector<engine::Ref<MagneticItem>>& InFlight() const { return currentUsedItems; }

    engine::Ref<MagneticConfig> magneticConfig;
    engine::Ref<engine::Transform> startGraphicAnimation;
    engine::Ref<engine::Transform> targetGraphicAnimation;
    MagneticEnums::ItemType itemType = MagneticEnums::ItemType::Template;
    engine::Ref<MagneticItem> template_;
    std::vector<engine::Ref<MagneticItem>> assetList;
    engine::Ref<engine::Transform> overrideItemParent;
    engine::Ref<engine::Transform> shakeGraphicOnStart;
    engine::Ref<engine::Transform> shakeGraphicOnEnd;
    bool initOnCreation = true;
    AnimationCallbacks animationCallbacks;
    SpawnCallbacks spawnCallbacks;

protected:
    void Awake() override;

private:
    REFLECT(MagneticLauncher);
    using Item = engine::Ref<MagneticItem>;

    void PreparePooling();
    void Initialize();
    void SetupHaptic();
    void PlayHaptic();
    void PlayHapticForItem(int index, MagneticItem* item);
    /// A new copy of the template, under the override parent or this object.
    MagneticItem& MakeCopy(bool worldPositionStays);
    /// Room for a launch of `count` items: copies enough for the pool, and space in the lists.
    void MakeRoomFor(int count);
    float FirstScalingKey() const;
    bool HasScalingCurve() const;

    engine::Routine LaunchAllItems(int minCount, int maxCount);
    glm::vec3 GetSpawn() const;
    void SetupItem(MagneticItem& item);
    void ApplyFirstAlpha(MagneticItem& item);
    void MoveToSpawn(Item item, int index, float spawnDuration, float spawnStep);
    void OnCompleteSpawnAnimation(Item item, int index);
    engine::Routine MoveSpawnedItems(std::vector<Item> waiting, std::shared_ptr<PoolingRefs> refs);
    engine::Routine Move(Item item, int index, float duration);
    engine::Routine MoveAndLaunchRoutines(Item item, int index);
    engine::Routine WaitForDynamicSpawning(int index);
    /// The flight itself, once its waits are over.
    void Fly(Item item, int index, float duration);
    engine::Routine PathOverTime(Item item, float duration, int index, int returns);
    void LaunchRoutinesOverTime(Item item, float duration, bool withScaleAndTransparency);
    engine::Routine ScaleOverTime(Item item, float duration, int returns);
    engine::Routine TransparencyOverTime(Item item, float duration, int returns);
    engine::Routine RotateOverTime(Item item, float duration, int returns);
    void OnCompleteAnimation(Item item, int index);
    /// The callback that tells `End` of `item`'s spawn or flight, the `index`-th of its launch.
    template <void (MagneticLauncher::*End)(Item, int)>
    engine::Callback<void()> EndOf(MagneticItem& item, int index);
    void ResetObject(MagneticItem& item);
    /// Puts a returned item back: its tweens end so that they land it no second time.
    void ReturnItem(MagneticItem& item);
    void StartShakeUI(engine::Transform* target);
    void EndShakeUI(engine::Transform* target);
    static engine::animation::Sequence ShakeTween(engine::Transform& target,
                                                  MagneticEnums::Shake kind, float duration,
                                                  const AdvancedParameters& parameters);
    void Keep(engine::Routine routine);
    void StopAllRoutines();

    std::vector<Item> itemsQueue;  // the free items, first free first
    std::vector<Item> currentUsedItems;
    glm::vec3 initialScale{1, 1, 1};
    glm::vec3 initialRotation{0, 0, 0};
    float initialAlpha = 1;
    int animId = 0;
    engine::animation::Sequence startPunchTween;
    engine::animation::Sequence endPunchTween;
    bool isInitialized = false;
    std::vector<engine::Routine> _routines;
};

}  // namespace pellwick::dozevora_razid
