#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/pooling/component_object_pool.h"
#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "progression/road/milestone_cards.h"
#include "progression/road/trophy_road_list_entries.h"

namespace engine {
namespace animation {
class ClipPlayer;
}
namespace render {
class Texture;
}
namespace ui {
class CanvasGroup;
class Image;
class RawImage;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ARace;
namespace uiflow {
class GraphicUIThemeApplier;
}
namespace ui {
class BumpBehaviour;
}

/// The pool of reward cards the road's elements borrow.
class RewardUiPool : public pool::ComponentObjectPool<TrophyRoadRewardUiElement> {
public:
    using ComponentObjectPool::ComponentObjectPool;
};

/// The pool of gadget cards the road's league and island elements and the new-league popup
/// borrow.
class EquipmentSlotUiPool : public pool::ComponentObjectPool<EquipmentSlotUI> {
public:
    using ComponentObjectPool::ComponentObjectPool;
};

/// The race picture of a level: its image or preview and its name, bright on the player's level
/// and dimmer elsewhere, hidden until the level is unlocked.
class RaceHolderUi : public engine::Behaviour {
public:
    void SetRaceInformations(const TrophyRoadLevelPtr& level, const std::string& raceName,
                             bool getWeeklyTex);
    void ToggleAlpha(bool isMain, bool isUnlocked);
    void ApplyTheme(const std::string& themeName);
    const std::string& RaceSprite() const;
    const std::shared_ptr<ARace>& AssociatedRace() const { return _currentRace; }

    engine::Ref<engine::ui::Image> _raceImage;
    engine::Ref<engine::ui::Image> _racePreviewImage;
    engine::Ref<engine::ui::Text> _raceNameLabel;
    engine::Ref<engine::ui::CanvasGroup> _backgroundCanvasGroup;
    std::vector<float> _alphas{1, 0.7f};
    std::vector<engine::render::Color> _svgColors{{1, 1, 1, 1}, {0.85f, 0.85f, 0.9f, 1}};
    /// The rendered picture of a generated race, for the levels that have one.
    engine::Ref<engine::ui::RawImage> previewImage;
    engine::Ref<engine::ui::Image> previewMask;
    engine::Ref<engine::ui::Image> racePreviewBackgroundImage;
    engine::Ref<uiflow::GraphicUIThemeApplier> _themeApplier;

private:
    REFLECT(RaceHolderUi);
    std::shared_ptr<ARace> _currentRace;
    std::shared_ptr<engine::render::Texture> _previewTexture;
};

/// The view of one trophy road level in the road list: the trophy gauge and its target count,
/// the race, the reward cards or the event or feature card, the darkened look ahead of the
/// player and the floating trophy label, with the animations the end-of-race trophy change and
/// the weekly race swap drive. Filled each time its entry comes into view, reset when it leaves.
class TrophyRoadUiElement : public ScrollableElement {
public:
    static constexpr const char* THEME_PREFIX = "TRItem_";
    static constexpr const char* RACE_REVEAL_ANIMATION = "RaceReveal";
    static constexpr const char* NEW_RACE_REVEAL_ANIMATION = "NewRaceReveal";
    static constexpr const char* RUNTIME_REVEAL_ANIMATION = "RuntimeRaceReveal";
    static constexpr const char* NEW_RUNTIME_REVEAL_ANIMATION = "NewRuntimeRaceReveal";

    /// Once, when the list makes the view.
    void Init(RewardUiPool* rewardUiPool, TrophyRoadMenu* trophyRoadMenu);
    virtual void SetData(const TrophyRoadUiElementData& data,
                         const TrophyRoadUiElementData& previousData);
    virtual void ShowRace(bool showRace, bool isUnlocked);
    virtual void Reset();
    /// Asked of the template, not of a view: the height an entry with these records takes.
    float GetSupposedHeight(const TrophyRoadUiElementData& data,
                            const TrophyRoadUiElementData& previousData, bool showRace);

    void SetRaceInformations(const TrophyRoadLevelPtr& level, const std::string& raceName);
    void BeforeAnimSwap(const TrophyRoadUiElementData& data);
    void AnimSwapRace(const TrophyRoadUiElementData& data);

    virtual void SetTrophySliderFromTrophyQuantity(int32_t trophyQuantity, bool smoothed,
                                                   bool forceDisplay);
    void SetMaxTrophySliderFromTrophyQuantity(int32_t trophyQuantity);
    void TriggerDarken(bool darken);
    virtual void TriggerUnlock();
    void TriggerComplete();
    /// Plays the reveal of a newly reached level; answers how long to wait for it.
    float TriggerNewLevelUnlock(bool isRuntimeRace, int32_t crownsQuantity, bool isNewRace);
    void ToggleRaceReveal(bool reveal);
    /// After a delay, shows the containers of the crowns a tournament pays.
    engine::Routine SetTournament();
    void SetCurrentTrophyArrow(engine::Transform& arrow);
    float GetTrophySliderValue(int32_t trophyQuantity) const;

    void SetIndex(int32_t index) { _index = index; }
    void SetSubLeagueIcon(const std::string& sprite);
    void SetStartingTrophyCount(int32_t count) { _startingTrophyCount = count; }
    void SetNextTrophyCount(int32_t count);
    void SetIsCurrentLevel(bool current) { _isCurrentLevel = current; }
    virtual void SetIsSubLeagueLevel(bool isSubLeagueLevel);

    int32_t StartingTrophyCount() const { return _startingTrophyCount; }
    int32_t NextTrophyCount() const { return _nextTrophyCount; }
    int32_t Index() const { return _index; }
    RaceHolderUi* GetRaceHolderUi() const { return raceHolder.Get(); }
    glm::vec2 GaugeScaledInterval() const { return gaugeScaledInterval; }
    const TrophyRoadUiElementData& Data() const { return _data; }
    bool HoldsTrophyLabel() const { return bool(_trophyQuantityUiLabel); }
    const std::vector<engine::Ref<TrophyRoadRewardUiElement>>& DisplayedRewards() const {
        return _displayedRewards;
    }
    /// The displayed value of the trophy gauge, once its smoothing has settled.
    float TrophySliderTarget() const { return _sliderTarget; }

    engine::Ref<engine::ui::Slider> trophySlider;
    glm::vec2 gaugeScaledInterval{0, 0};
    engine::Ref<engine::ui::Slider> maxTrophySlider;
    engine::Ref<engine::Transform> trophyQuantityUiLabelHolder;
    engine::Ref<engine::ui::Text> defaultTargetTrophyText;
    engine::Ref<engine::ui::Text> subLeagueTargetTrophyText;
    engine::Ref<engine::SceneObject> defaultTargetTrophyMilestone;
    engine::Ref<engine::SceneObject> subLeagueTargetTrophyMilestone;
    engine::Ref<engine::ui::Image> subLeagueIcon;
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    engine::Ref<RaceHolderUi> raceHolder;
    engine::Ref<RaceHolderUi> nextRaceHolder;
    engine::Ref<engine::Transform> rewardUiElementHolder;
    engine::Ref<engine::SceneObject> eventUiElementHolder;
    engine::Ref<TrophyRoadEventUiElement> eventUiElement;
    engine::Ref<engine::ui::RectTransform> raceUIElementHolder;
    engine::Ref<engine::ui::CanvasGroup> darkenBgCanvasGroup;
    engine::Ref<UiElementsStacker> elementsStacker;
    engine::Ref<PrevNextHeightShifter> prevheightShifter;
    engine::Ref<PrevNextHeightShifter> nextHeightShifter;
    engine::Ref<ui::BumpBehaviour> bumpBehaviour;
    float bumpAnimScreenPercent = 0.99f;
    engine::Ref<engine::SceneObject> raceRevealContainer;
    std::vector<engine::Ref<engine::SceneObject>> tournamentOnlyContainers;
    float crownsFxTriggerDelay = 0.5f;
    engine::Ref<engine::ui::Text> raceRevealCrownsQuantity;
    float raceRevealDuration = 1;
    engine::Ref<engine::ui::Image> raceHighlighted;
    engine::Ref<engine::SceneObject> runtimeRaceReveal;
    engine::animation::AnimationCurve sliderFillCurve;
    float normalHeight = 300;
    engine::Ref<engine::animation::ClipPlayer> _animation;
    /// Clip addresses by the names the reveal plays; empty ones play nothing.
    std::string clipFolder;

protected:
    void Awake() override;
    void Update() override;
    virtual std::string GetNewLevelAnimationClipName(bool isRuntimeRace, bool isNewRace) const;
    virtual float ComputeExtraSupposedHeights(const TrophyRoadUiElementData& data,
                                              const TrophyRoadUiElementData& previousData,
                                              bool showRace);
    TrophyRoadManager* Manager() const;
    TrophyRoadMenu* Menu() const { return _trophyRoadMenu; }
    /// Plays a clip of the element by its name; its length, 0 when it has none.
    float PlayClip(const std::string& clipName);
    void CountForHeight(const engine::ui::RectTransform* rectTransform) {
        _toComputeHeightElements.insert(rectTransform);
    }
    /// Stacks the shown parts again and sizes the element to them.
    void LayOut();

    TrophyRoadUiElementData _data;
    TrophyRoadUiElementData _prevData;
    bool _isCurrentLevel = false;

private:
    REFLECT(TrophyRoadUiElement);
    void SetRewardUiElements(const std::vector<ResourcePtr>& items, bool collected,
                             bool highlighted);
    void HandleAndDisplayReward(RoadRewardView* displayer, const ResourcePtr& item);
    void SetEvent(const TrophyRoadUiElementData& data);
    void SetNewFeature(const TrophyRoadUiElementData& data);
    void ApplyElementTheme();
    void SetSliderTarget(float value, bool smoothed);
    engine::Routine BumpRoutine();
    engine::Routine SwapRoutine();

    engine::Ref<TrophyQuantityUiLabel> _trophyQuantityUiLabel;
    RewardUiPool* _rewardUiPool = nullptr;
    std::vector<engine::Ref<TrophyRoadRewardUiElement>> _displayedRewards;
    std::vector<engine::Ref<RoadRewardView>> _resourceDisplayers;
    engine::Ref<NewFeatureUiElement> _newFeatureUiElement;
    engine::Ref<engine::ui::Text> _targetTrophyText;
    std::set<const engine::ui::RectTransform*> _toComputeHeightElements;
    int32_t _startingTrophyCount = 0;
    int32_t _nextTrophyCount = 0;
    int32_t _index = 0;
    TrophyRoadMenu* _trophyRoadMenu = nullptr;
    float _sliderTarget = 0;
    float _sliderVelocity = 0;
    engine::Routine _bump;
    engine::Routine _tournament;
    engine::Routine _swap;
};

/// The plain level of the road.
class TrophyRoadRaceUiElement : public TrophyRoadUiElement {
    REFLECT(TrophyRoadRaceUiElement);
};

}  // namespace game
