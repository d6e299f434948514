#pragma once

#include <map>
#include <memory>
#include <string>

#include "collection/halloffame/hof_inventories.h"
#include "collection/halloffame/selectable_element.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::deterministic {
class PermaBoostItemData;
}

namespace game {

class SilhouetteInventory;

/// One entry of a frame plate: the item of a silhouette, ticked and faded once it is revealed,
/// highlighted while its silhouette is selected.
class FrameItemResourceDisplayer : public engine::Behaviour {
public:
    static constexpr float IS_CHECK_ALPHA = 0.37f;
    static constexpr float IS_NOT_CHECK_ALPHA = 1.0f;

    void Init(std::shared_ptr<SilhouetteInventory> silhouette);
    void UpdateSelfFromState();
    void Check(bool ticked);
    void Select(bool value);
    void OnPointerClick();

    rewards::ResourceDisplayer* ResourceDisplayer() const { return resourceDisplayer.Get(); }
    const std::shared_ptr<SilhouetteInventory>& Silhouette() const { return _silhouetteInventory; }
    bool IsChecked() const;

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::SceneObject> checkMark;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Button> button;
    SelectableElement selectableElement;
    engine::Signal<FrameItemResourceDisplayer*> onClick;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(FrameItemResourceDisplayer);

    std::shared_ptr<SilhouetteInventory> _silhouetteInventory;
};

/// Beside a frame: its items while it is not revealed, then its title and description.
class FramePlateUI : public engine::Behaviour {
public:
    void AddItem(const std::shared_ptr<SilhouetteInventory>& silhouette);
    bool TryGetFrameItemFromId(const std::string& key, FrameItemResourceDisplayer*& item) const;
    void UpdateRecipeElements();
    void Reveal(const FrameInventory& frame, bool animate);
    void Unreveal();
    void EnableInputs(bool value) { _inputIsEnable = value; }
    bool InputIsEnable() const { return _inputIsEnable; }
    void OnRecapCardButtonClick(const std::shared_ptr<SilhouetteInventory>& silhouette);
    size_t ItemCount() const { return _silhouetteInventoriesById.size(); }

    engine::Ref<engine::Transform> itemsContainer;
    std::string frameItemResourceDisplayerTemplate;
    engine::Ref<engine::SceneObject> frameItemsContainer;
    engine::Ref<engine::ui::CanvasGroup> frameRevealedContainer;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Signal<std::shared_ptr<SilhouetteInventory>> onFrameItemSelected;

protected:
    void OnDestroy() override;

private:
    REFLECT(FramePlateUI);

    void OnEntryClick(FrameItemResourceDisplayer* entry);

    std::map<std::string, engine::Ref<FrameItemResourceDisplayer>> _silhouetteInventoriesById;
    bool _inputIsEnable = true;
};

/// What revealing a frame gives, shown on the frame until it is revealed. A tap on a perma
/// boost opens the ability screen on it.
class FrameRewardResourceDisplayer : public engine::Behaviour {
public:
    virtual void Init(std::shared_ptr<FrameInventory> frame);
    void UpdateFrameReward();
    void UpdateSelfFromState();
    void EnableRewardInput(bool value);
    void OpenRewardInfoPopup();
    bool TryGetPermaBoostRewardItem(const std::string& rewardId,
                                    std::shared_ptr<deterministic::PermaBoostItemData>& item);
    /// The id the reward is looked up by: a training pack's carries "chest_" in front.
    static std::string RewardLookupId(const IInventoryResource& resource);

    rewards::ResourceDisplayer* ResourceDisplayer() const { return resourceDisplayer.Get(); }
    bool Shown() const;

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::SceneObject> holder;
    engine::Ref<engine::ui::Button> button;

protected:
    void OnDestroy() override;

    std::shared_ptr<FrameInventory> _frameData;
    std::shared_ptr<IInventoryResource> _inventoryResource;
    std::shared_ptr<deterministic::PermaBoostItemData> _rewardItemData;

private:
    REFLECT(FrameRewardResourceDisplayer);

    bool _listening = false;
};

/// The frame reward while the frame is observed, with the ability's name for a perma boost.
class FrameRewardFocusResourceDisplayer : public FrameRewardResourceDisplayer {
public:
    void Init(std::shared_ptr<FrameInventory> frame) override;

    engine::Ref<engine::SceneObject> rewardFocusTextContainer;
    engine::Ref<engine::ui::Text> rewardFocusText;

private:
    REFLECT(FrameRewardFocusResourceDisplayer);
};

/// Stands in the diorama list for a frame locked behind a trophy count.
class DioramaTrophiesLockedUI : public engine::Behaviour {
public:
    void Init(std::shared_ptr<FrameInventory> frame, int32_t trophies);
    const std::shared_ptr<FrameInventory>& Frame() const { return _frame; }

    engine::Ref<engine::ui::Text> lockedText;

private:
    REFLECT(DioramaTrophiesLockedUI);

    std::shared_ptr<FrameInventory> _frame;
};

/// Stands in the diorama list for a frame announced as coming soon.
class DioramaComingSoonUI : public engine::Behaviour {
public:
    void Init(std::shared_ptr<FrameInventory> frame) { _frame = std::move(frame); }
    const std::shared_ptr<FrameInventory>& Frame() const { return _frame; }

private:
    REFLECT(DioramaComingSoonUI);

    std::shared_ptr<FrameInventory> _frame;
};

}  // namespace game
