#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "progression/road/trophy_road_element_data.h"
#include "ui/widgets/vertical_pooled_scroller.h"

namespace engine {
class SceneObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class EquipmentSlotUiPool;
class RewardUiPool;
class TrophyRoadMenu;
class TrophyRoadScrollableElement;
class TrophyRoadUiElement;

/// The base of every level element: its own rectangle and size.
class ScrollableElement : public engine::Behaviour {
public:
    engine::ui::RectTransform& RectTransform() const;
    float Height() const;
    float HalfHeight() const { return Height() / 2; }
    glm::vec2 SizeDelta() const;

private:
    REFLECT(ScrollableElement);
    mutable engine::Ref<engine::ui::RectTransform> _rectTransform;
};

/// A row of the trophy road list.
struct TrophyRoadScrollerItem : ui::ScrollerItem<TrophyRoadScrollableElement> {};

/// The trophy road's virtualised list; it adds nothing to the widget's.
class TrophyRoadVerticalPooledScroller
    : public ui::VerticalPooledScroller<TrophyRoadScrollableElement, TrophyRoadScrollerItem> {
    REFLECT(TrophyRoadVerticalPooledScroller);
};

/// One level of the road list: its record, its size, whether it is shrunk away, whether its race
/// shows and whether it opens a stretch of the road. It makes the views of its template and
/// fills the level element while its row is in view. Lives as long as the screen's list.
class TrophyRoadScrollableElement
    : public ui::GenericIVerticalScrollableElement<TrophyRoadScrollerItem> {
public:
    struct InitParams {
        engine::Ref<TrophyRoadUiElement> trophyRoadTemplate;
        TrophyRoadManager* trophyRoadManager = nullptr;
        RewardUiPool* rewardUiPool = nullptr;
        EquipmentSlotUiPool* equipmentSlotUiPool = nullptr;
        TrophyRoadUiElementDataGenerator* trophyRoadUiElementDataGenerator = nullptr;
        int32_t itemIndex = 0;
        int32_t itemsPerPool = 5;
        TrophyRoadMenu* trophyRoadMenu = nullptr;
    };

    explicit TrophyRoadScrollableElement(const InitParams& params);

    engine::ui::RectTransform& Template() const override;
    int ItemsPerPool() const override { return _itemsPerPool; }
    glm::vec2 Size() const override;
    engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) override;
    void OnBecameVisible(TrophyRoadScrollerItem& item, int position) override;
    void OnBecameNotVisible(TrophyRoadScrollerItem& item, int position) override;

    /// A league or sub-league opening, or the last level before the islands.
    virtual bool IsMajorMilestone() const;
    virtual bool IsShrinked() const;
    virtual bool IsIslandEntry() const { return false; }

    void UpdateRaceData();
    void InitSwap();
    void AnimSwapRace();
    void ForceShrink(bool shrink) { _forceShrinked = shrink; }

    TrophyRoadUiElementData GetTrophyRoadUiElementData() const { return _trophyRoadUiElementData; }
    const TrophyRoadUiElementData& Data() const { return _trophyRoadUiElementData; }
    /// The record of the nearest entry below that is not shrunk, or an empty record.
    TrophyRoadUiElementData prevTrophyRoadUiElementData() const;
    TrophyRoadUiElement& TrophyRoadTemplate() const { return *_trophyRoadTemplate; }
    TrophyRoadUiElement* UiElementInstance() const { return _uiElementInstance.Get(); }
    int32_t ItemIndex() const { return _trophyRoadUiElementData.index; }
    const TrophyRoadLevelPtr& TrophyRoadLevel() const {
        return _trophyRoadUiElementData.trophyRoadLevel;
    }
    const LeaguePtr& CurrentLeague() const { return _trophyRoadUiElementData.currentLeague; }
    bool HasToShowRace() const;

protected:
    int32_t _itemIndex = 0;
    bool _forceShrinked = false;
    engine::Ref<TrophyRoadUiElement> _trophyRoadTemplate;
    TrophyRoadUiElementDataGenerator* _trophyRoadUiElementDataGenerator = nullptr;
    int32_t _itemsPerPool = 5;
    RewardUiPool* _rewardUiPool = nullptr;
    EquipmentSlotUiPool* _equipmentSlotUiPool = nullptr;
    engine::Ref<TrophyRoadUiElement> _uiElementInstance;
    TrophyRoadVerticalPooledScroller* _scroller = nullptr;
    TrophyRoadMenu* _trophyRoadMenu = nullptr;
    TrophyRoadUiElementData _trophyRoadUiElementData;
    TrophyRoadManager* _trophyRoadManager = nullptr;

private:
    static TrophyRoadUiElement* ElementOf(const engine::ui::RectTransform* view);
    /// Shared by every entry: each view registers its element when made and is never removed.
    static std::unordered_map<const engine::SceneObject*, engine::Ref<TrophyRoadUiElement>>
        _gameObjectToInstance;
};

/// An entry of one level of the endless cycle's current island.
class IslandCycleScrollableElement : public TrophyRoadScrollableElement {
public:
    IslandCycleScrollableElement(const InitParams& params, bool neverShrink,
                                 engine::Ref<IslandSO> islandSo, engine::Ref<RegionSO> regionSo);

    bool IsMajorMilestone() const override { return Data().isIslandMilestone; }
    bool IsShrinked() const override;
    bool IsIslandEntry() const override { return true; }
    bool isRegionMilestone() const { return Data().isRegionMilestone; }

    engine::Ref<IslandSO> islandSo;
    engine::Ref<RegionSO> regionSo;

private:
    bool _neverShrink = false;
};

/// Lays its active children one after the other, down or up from its edge, and takes their
/// total height.
class UiElementsStacker : public engine::Behaviour {
public:
    enum class Direction : int32_t { UP = 0, DOWN = 1 };

    void ComputePositions();
    void ClearPositions() { ClearPositions(-1); }
    void ClearPositions(float initialHeight);
    static void UpdateAnchors(engine::ui::RectTransform& rectTransform, Direction direction);
    /// `alreadyComputedHeight` plus the heights of the active children not in the set.
    float SimulateHeight(float alreadyComputedHeight,
                         const std::set<const engine::ui::RectTransform*>& alreadyComputed) const;
    engine::ui::RectTransform& RectTransform() const;

private:
    REFLECT(UiElementsStacker);
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    Direction _direction = Direction::DOWN;
};

/// The gap above or below a level, sized for what the neighbouring level shows.
class PrevNextHeightShifter : public engine::Behaviour {
public:
    void UpdateHeight(const TrophyRoadUiElementData& data);
    float GetHeight(const TrophyRoadUiElementData& data) const;
    engine::ui::RectTransform& RectTransform() const;

private:
    REFLECT(PrevNextHeightShifter);
    float _bigRewardHeight = 100;
    float _smallRewardHeight = 100;
    float _eventHeight = 100;
    float _newFeatureHeight = 100;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
};

}  // namespace game
