#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
}

namespace game::randomitemselector::ui {

/// How a spin finds the cell it lands on.
enum class RandomSelectorSelectionType : int {
    FindPreLastItem = 0,
    FindLastItem = 1,
    InsertAtIndex = 2
};

/// How a reel spins, ticks and lands; a data asset.
class UIRandomItemSelectorConfig : public engine::Object {
public:
    const std::vector<engine::animation::AnimationCurve>& InterpolationCurves() const {
        return interpolationCurves;
    }
    float Speed() const { return speed; }
    int PooledItemsCount() const { return pooledItemsCount; }
    float EndAnimDelay() const { return endAnimDelay; }
    float MaxTickerAngle() const { return maxTickerAngle; }
    float MaxTickerEndAngle() const { return maxTickerEndAngle; }
    float MaxExceedLastElementSize() const { return maxExceedLastElementSize; }
    bool SkippableWheel() const { return skippableWheel; }
    RandomSelectorSelectionType SelectionType() const { return selectionType; }
    bool ApplyShuffle() const { return applyShuffle; }
    int MinimumItemsAfterSelection() const {
        return selectionType == RandomSelectorSelectionType::InsertAtIndex
                   ? minimumItemsAfterSelection
                   : 0;
    }
    bool ShowMinimumItemsAfterSelection() const {
        return selectionType == RandomSelectorSelectionType::InsertAtIndex;
    }
    bool ShuffleAtEachLoop() const { return applyShuffle && shuffleAtEachLoop; }
    bool AllowSideBySideIdenticalRewards() const {
        return applyShuffle && allowSideBySideIdenticalRewards;
    }
    int MaxShuffleAttempts() const { return applyShuffle ? maxShuffleAttempts : 1; }
    bool SpecificShuffleEnabled() const { return !allowSideBySideIdenticalRewards; }

    std::vector<engine::animation::AnimationCurve> interpolationCurves;
    float speed = 10;
    int pooledItemsCount = 10;
    float endAnimDelay = 1;
    float maxTickerAngle = 45;
    float maxTickerEndAngle = 25;
    float maxExceedLastElementSize = 50;
    bool skippableWheel = false;
    RandomSelectorSelectionType selectionType = RandomSelectorSelectionType::FindPreLastItem;
    int minimumItemsAfterSelection = 5;
    bool applyShuffle = false;
    bool shuffleAtEachLoop = true;
    bool allowSideBySideIdenticalRewards = true;
    int maxShuffleAttempts = 5;

private:
    REFLECT(UIRandomItemSelectorConfig);
};

/// The reward wheel's reel: may also keep two best rewards apart.
class WheelUIRandomItemSelectorConfig : public UIRandomItemSelectorConfig {
public:
    bool AllowSideBySideBestRewards() const { return _allowSideBySideBestRewards; }
    bool _allowSideBySideBestRewards = false;

private:
    REFLECT(WheelUIRandomItemSelectorConfig);
};

struct UIRandomItem;

/// One entry of the caller's list: the template of its views and what a view shows.
class AInitItem {
public:
    virtual ~AInitItem() = default;
    /// Entries with equal ids count as identical items.
    virtual std::string Id() const = 0;
    virtual engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) = 0;
    virtual void OnBecameVisible(UIRandomItem& cell, int index) = 0;
    virtual void OnSelected(UIRandomItem& cell) = 0;

    engine::Ref<engine::ui::RectTransform> template_;
};

/// One cell of the strip: its place, the entry it shows and its view while in sight.
struct UIRandomItem {
    glm::vec2 pos{0, 0};
    engine::Ref<engine::ui::RectTransform> instance;
    std::shared_ptr<AInitItem> initItem;
};

/// An entry whose views carry a component T, found again from a cell's view.
template <class T>
class AGenericInitItem : public AInitItem {
public:
    engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) override {
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(template_->GetSceneObject(), &parent);
        copy.SetActive(true);
        if (T* component = copy.GetComponent<T>()) _objectToView[&copy] = component;
        return static_cast<engine::ui::RectTransform&>(copy.GetTransform());
    }
    T* TryGetComponent(const UIRandomItem& cell) const {
        if (!cell.instance) return nullptr;
        const auto found = _objectToView.find(&cell.instance->GetSceneObject());
        return found == _objectToView.end() ? nullptr : found->second.Get();
    }
    void OnBecameVisible(UIRandomItem& cell, int index) override {
        if (T* component = TryGetComponent(cell)) OnBecameVisible(cell, *component, index);
    }
    void OnSelected(UIRandomItem& cell) override {
        if (T* component = TryGetComponent(cell)) OnSelected(cell, *component);
    }
    virtual void OnBecameVisible(UIRandomItem& cell, T& component, int index) = 0;
    virtual void OnSelected(UIRandomItem& cell, T& component) = 0;

private:
    static inline std::unordered_map<const engine::SceneObject*, engine::Ref<T>> _objectToView;
};

/// A horizontal reel of item views that spins past a ticker, ticks as items pass, slows down
/// along a drawn speed curve and settles with a bump on a target chosen in advance. The strip
/// is virtualised: only cells in sight hold a view, and views move between cells. The result is
/// the caller's: `TryLaunchAnim` only stages it, and `onLaunchAnimCompleted` tells it is shown.
/// Main thread only.
class AUIRandomItemSelector : public engine::Behaviour {
public:
    using Validator = std::function<bool(const AInitItem& candidate, const AInitItem& previous)>;
    static constexpr const char* LOG_EMITTER = "AUIRandomItemSelector";

    /// Builds (or rebuilds) a strip of `totalItemsToDisplay` cells from the entries, which must
    /// not be empty; the validated shuffle empties the caller's list into its own.
    void Init(std::vector<std::shared_ptr<AInitItem>>& initItems, int totalItemsToDisplay);
    /// Chooses the target cell for `initItem` and spins to it; false when none could be chosen.
    bool TryLaunchAnim(std::shared_ptr<AInitItem> initItem,
                       engine::Ref<engine::Transform> selectItemTransform = {});
    /// Stores the target the skip shows and, on a built strip whose config allows skipping,
    /// shows the skip button (which `Init` hides: before this there is nothing to skip to).
    void SetupInitItemsToEnableSkip(std::shared_ptr<AInitItem> initItem,
                                    engine::Ref<engine::Transform> selectItemTransform = {});
    /// Shows the stored target at once; ignored when skipping is off or nothing was stored.
    void SkipEndWheelAnim();
    bool ShouldDisplaySkipButton() const { return config && config->SkippableWheel(); }
    bool Initialized() const { return _initialized; }
    int SelectedItem() const { return _selectedItem; }
    const std::vector<UIRandomItem>& Items() const { return _items; }
    bool IsSpinning() const { return _launchAnimRoutine.IsRunning(); }
    bool IsVisible(const UIRandomItem& cell) const;

    engine::Ref<UIRandomItemSelectorConfig> config;
    engine::Ref<engine::ui::RectTransform> content;
    engine::Ref<engine::ui::RectTransform> viewport;
    engine::Ref<engine::ui::RectTransform> ticker;
    engine::Ref<engine::ui::Button> skipButton;
    engine::Signal<> onLaunchAnimCompleted;

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual std::vector<Validator> GetShuffleValidators() const;

private:
    REFLECT(AUIRandomItemSelector);
    using Entries = std::vector<std::shared_ptr<AInitItem>>;

    void CreateElements(int total);
    Entries ShuffleList(Entries& list);
    Entries ShuffleListWithValidators(Entries& list, const std::vector<Validator>& validators);
    void UpdateItemsVisibility();
    void SelectItem(const std::shared_ptr<AInitItem>& initItem);
    void InsertInitItemAt(const std::shared_ptr<AInitItem>& initItem, int index);
    void Park(UIRandomItem& cell);
    void GiveView(UIRandomItem& cell, int index);
    /// Moves the strip so the target sits under the ticker and gives its cell a view.
    void CentreOnTarget();
    void ShowSelected(engine::Ref<engine::Transform> selectItemTransform);
    void HideSkipButton();
    float GetFirstTickerDistance(float itemWidth) const;
    void TickerAnim(float speedShare, bool full);
    void EndTickerAnim();
    float EndPositionBumpAnim();
    engine::Routine LaunchAnimRoutine(engine::Ref<engine::Transform> selectItemTransform);
    float ContentX() const { return content->AnchoredPosition().x; }
    void SetContentX(float x);

    std::vector<UIRandomItem> _items;
    int _selectedItem = -1;
    std::unordered_map<const engine::ui::RectTransform*,
                       std::vector<engine::Ref<engine::ui::RectTransform>>>
        _availableInstances;
    glm::vec2 _initialAnchoredPosition{0, 0};
    Entries* _initItemsRef = nullptr;
    Entries _initItems;
    bool _initialized = false;
    bool _canUpdateItemsVisibility = false;
    engine::Routine _launchAnimRoutine;
    std::vector<float> _possibleEndPositionCoefs{0.8f, 0.6f, 0.5f, 0.25f, 0.f};
    std::shared_ptr<AInitItem> _lastElementFromLastLoop;
    std::shared_ptr<AInitItem> _initItem;
    engine::Ref<engine::Transform> _selectItemTransform;
    bool _skipStored = false;
};

/// The reel over plain entries (the weekly theme wheel's).
class UIRandomItemSelector : public AUIRandomItemSelector {
private:
    REFLECT(UIRandomItemSelector);
};

}  // namespace game::randomitemselector::ui
