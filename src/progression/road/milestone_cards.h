#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "progression/road/trophy_road_element_data.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game::rewards {
class ResourceDisplayer;
}

namespace game {

namespace ui {
class PunchScaleButton;
}
namespace uiflow {
class GraphicUIThemeApplier;
}

enum class EMilestoneType : int32_t { Reward = 0, Event = 1, Feature = 2, LastLevel = 3 };

/// Shows a reward: its icon and its quantity as "x" and the number.
class RoadRewardView : public engine::Behaviour {
public:
    void Set(const ResourcePtr& resource);
    void Hide();

    /// Shows the reward when set; the icon and quantity text serve cards without one.
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> quantityText;

private:
    REFLECT(RoadRewardView);
};

/// A small card inside a level element: a reward, an event, a new feature or the last level,
/// with a checkmark once collected and a darkened look while ahead of the player.
class MilestoneUiElement : public engine::Behaviour {
public:
    static constexpr const char* UNLOCK_DONE_TEXT_KEY = "MILESTONE_UNLOCK_DONE";
    static constexpr const char* UNLOCK_SOON_TEXT_KEY = "MILESTONE_UNLOCK_SOON";

    EMilestoneType MilestoneType() const { return _milestoneType; }
    bool IsCollected() const { return _isCollected; }
    bool IsDarken() const { return _isDarken; }
    void SetIsCollected(bool collected);
    void SetIsDarken(bool darken);
    /// Flies "name" and "unlocked at n" (or "unlocks at n") over the screen.
    static void DisplayMilestoneMessage(const std::string& unlockText,
                                        const TrophyRoadUiElementData& data);
    /// The message `DisplayMilestoneMessage` flies.
    static std::string MilestoneMessage(const std::string& unlockText,
                                        const TrophyRoadUiElementData& data);

    engine::Ref<engine::SceneObject> _checkmark;

protected:
    explicit MilestoneUiElement(EMilestoneType type = EMilestoneType::Reward)
        : _milestoneType(type) {}
    virtual void OnIsDarken(bool) {}

private:
    REFLECT(MilestoneUiElement);
    EMilestoneType _milestoneType;
    bool _isCollected = false;
    bool _isDarken = false;
};

/// The card of one reward of a level.
class TrophyRoadRewardUiElement : public MilestoneUiElement {
public:
    static constexpr const char* NewMojiLocalizationKey = "NEW_MOJI_TR";
    static constexpr const char* NewSkinLocalizationKey = "NEW_SKIN";

    TrophyRoadRewardUiElement() : MilestoneUiElement(EMilestoneType::Reward) {}
    RoadRewardView* ResourceDisplayer() const { return resourceDisplayer.Get(); }
    void SetIsHighlighted(bool highlighted);
    void SetEmojiState();
    void SetSkinState();
    void SetDefaultRewardState();
    bool IsDefault() const { return _isDefault; }

    engine::Ref<RoadRewardView> resourceDisplayer;
    engine::Ref<engine::SceneObject> _defaultBg;
    engine::Ref<engine::SceneObject> _darkenBg;
    engine::Ref<engine::ui::Text> _newRewardText;
    engine::Ref<engine::SceneObject> _highlightFx;
    engine::Ref<engine::SceneObject> _nextRewardText;

protected:
    void OnIsDarken(bool darken) override;

private:
    REFLECT(TrophyRoadRewardUiElement);
    void SetNewState(const char* term);
    bool _isDarken = false;
    bool _isDefault = false;
};

/// The card of the game event a level unlocks; a tap says when it unlocks.
class TrophyRoadEventUiElement : public MilestoneUiElement {
public:
    TrophyRoadEventUiElement() : MilestoneUiElement(EMilestoneType::Event) {}
    void Init(const TrophyRoadUiElementData& data);
    RoadRewardView* ResourceDisplayer() const { return resourceDisplayer.Get(); }
    void OnClick();

    engine::Ref<RoadRewardView> resourceDisplayer;
    engine::Ref<engine::ui::Text> _eventName;
    engine::Ref<ui::PunchScaleButton> eventButton;
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUiThemeApplier;

protected:
    void Awake() override;

private:
    REFLECT(TrophyRoadEventUiElement);
    TrophyRoadUiElementData _eventData;
};

/// The card of a feature a level unlocks; a tap says when it unlocks.
class NewFeatureUiElement : public MilestoneUiElement {
public:
    NewFeatureUiElement() : MilestoneUiElement(EMilestoneType::Feature) {}
    void SetFeature(const TrophyRoadUiElementData& data);
    void OnClick();

    engine::Ref<ui::PunchScaleButton> punchScaleButton;
    engine::Ref<engine::ui::Text> featureName;

protected:
    void Awake() override;

private:
    REFLECT(NewFeatureUiElement);
    TrophyRoadUiElementData _newFeatureData;
};

/// The card of the road's last level.
class LastLevelUiElement : public MilestoneUiElement {
public:
    LastLevelUiElement() : MilestoneUiElement(EMilestoneType::LastLevel) {}

private:
    REFLECT(LastLevelUiElement);
};

/// The floating count of trophies that sits on the level holding the shown count.
class TrophyQuantityUiLabel : public engine::Behaviour {
public:
    void DisplayQuantity(int32_t quantity);
    void Hide();

    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::ui::Text> _trophyQuantityText;

private:
    REFLECT(TrophyQuantityUiLabel);
};

}  // namespace game
