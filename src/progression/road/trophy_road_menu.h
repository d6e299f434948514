#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/async/routine.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "progression/road/trophy_road_element_data.h"
#include "progression/road/trophy_road_list_entries.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "ui/flow/payload.h"

namespace engine::ui {
class Button;
}

namespace game {

class WeeklyThemeReminder;

class Currency;
class RacePreviewManager;
class ResourceAssetCenter;
class EquipmentSlotUI;
class EquipmentSlotUiPool;
class RewardUiPool;
class TrophyParticlesController;
class TrophyRoadBgsManager;
class TrophyRoadEndgameAnimation;
class TrophyRoadLeagueInfoButtonsManager;
class TrophyRoadRewardUiElement;
class TrophyRoadUiElement;

namespace uiflow {
class UIConfig;
}
namespace ui {
class InputBlocker;
}

/// Picks the level element template of each road level.
class TrophyRoadMenuFactory : public engine::Behaviour {
public:
    TrophyRoadUiElement& GetTrophyRoadPieceTemplate(const TrophyRoadLevelPtr& level);

    engine::Ref<TrophyRoadUiElement> _trophyRoadLeagueTemplate;
    engine::Ref<TrophyRoadUiElement> _trophyRoadRaceTemplate;
    engine::Ref<TrophyRoadUiElement> _trophyRoadLastLevelBeforeIslandTemplate;
    /// Where the templates of island levels, made from their regions' addresses, are kept.
    engine::Ref<engine::Transform> _islandTemplatesParent;

private:
    REFLECT(TrophyRoadMenuFactory);
    TrophyRoadManager* Manager() const;
    /// The level element of the template at an address, made on first use; null when the
    /// address is empty or holds no level element.
    TrophyRoadUiElement* IslandTemplate(const std::string& address);

    std::map<std::string, engine::Ref<TrophyRoadUiElement>> _islandTemplates;
};

/// The trophy road screen: the whole main progression as one virtualised list of levels, the
/// fixed road and, past the road's end, the current island, with sticky backgrounds behind and
/// floating league buttons over it. One component serves `TrophyRoadPage` and `TrophyRoadPopUp`
/// by the configuration it holds; it opens centred on the player's level, plays the trophy
/// change at the end of a race, scrolls towards a trophy count, or reveals a new weekly theme
/// or island.
class TrophyRoadMenu : public engine::Behaviour {
public:
    static constexpr float OPEN_ANIM_HEIGHT_RATIO_OFFSET = -0.29f;
    static constexpr float DESTINATION_HEIGHT_RATIO_OFFSET = 0.5f;

    struct WeeklyThemeAnimationParams {
        float delayBeforeAnim = 1;
        float delayBetweenRaces = 0.1f;
    };
    /// After a race: the trophies before its change, the change and what the race won.
    struct EndGameOpenParam {
        int32_t trophyCount = 0;
        int32_t maxTrophyCountReached = 0;
        int32_t trophiesToAdd = 0;
        int32_t crownsToAdd = 0;
        std::function<void()> onCloseCallback;
    };
    /// The reveal of a new weekly theme.
    struct WeeklyThemeOpenParam {
        WeeklyThemePtr weeklyTheme;
    };
    struct LeagueOpenParam {
        int32_t trophyCount = 0;
    };
    struct NewIslandOpenParam {
        int32_t trophyCount = 0;
    };

    void OnOpen(const uiflow::Payload& payload);
    void OnClose(const uiflow::Payload& payload);
    void OpenAt(int32_t trophyCount, float fromHeightRatioOffset);
    void OpenAtCurrentValue(bool animated);
    void OpenFromCurrentToLevel(int32_t trophyCount, float itemScrollCoef);
    void RefreshWeeklyTheme();
    void RefreshIslandIfNeeded();
    void RefreshIsland();
    void UpdateLeaguesRaces(bool updateSurroundings);
    void UpdateWeeklyThemeReminder();
    void HideTrophyQuantityUiLabel();
    void OnArrowClick();
    /// Where an end-of-race opening positions the road: 70% of the change, or one trophy short
    /// of the road's end when the change crosses it upwards.
    static int32_t EndGameOpenTarget(TrophyRoadManager& manager, int32_t trophyCount,
                                     int32_t trophiesToAdd);

    TrophyRoadVerticalPooledScroller* Scroller() const { return _scroller.Get(); }
    int32_t CurrentIndex() const { return _currentIndex; }
    TrophyRoadManager* GetTrophyRoadManager() const;
    bool IsOpening() const { return _isOpening; }
    int32_t LevelsCount() const { return _levelsCount; }
    bool IsBuilt() const { return _built; }
    TrophyRoadOverrider& Overrider() { return *_trophyRoadOverrider; }
    TrophyRoadEndgameAnimation* EndgameAnimation() const {
        return _trophyRoadEndgameAnimation.Get();
    }
    TrophyRoadBgsManager* BgsManager() const { return _trophyRoadBgsManager.Get(); }
    TrophyRoadLeagueInfoButtonsManager* LeagueInfoButtonsManager() const {
        return _trophyRoadLeagueInfoButtonsManager.Get();
    }

    float _distanceToShowArrows = 1000;
    std::vector<FeatureUnlock> _newFeaturesList;
    ui::VerticalPooledScrollerBase::AnimatedScrollParam _redirectScrollParam;
    ui::VerticalPooledScrollerBase::AnimatedScrollParam _openAnimScrollParam;
    WeeklyThemeAnimationParams _weeklyThemeAnimationParams;
    engine::Ref<ui::InputBlocker> inputBlocker;
    ui::VerticalPooledScrollerBase::AnimatedScrollParam newIslandAnimatedScrollDownParam;
    engine::Ref<uiflow::UIConfig> _openConfig;
    engine::Ref<Currency> _trophy;
    engine::Ref<ResourceAssetCenter> _resourceAssetCenter;
    engine::Ref<TrophyRoadRewardUiElement> _trophyRoadRewardUiElementTemplate;
    engine::Ref<EquipmentSlotUI> _equipmentSlotUiTemplate;
    engine::Ref<TrophyParticlesController> _trophyParticlesController;
    engine::Ref<TrophyRoadVerticalPooledScroller> _scroller;
    engine::Ref<engine::ui::Button> _topArrow;
    engine::Ref<engine::ui::Button> _bottomArrow;
    engine::Ref<TrophyQuantityUiLabel> _trophyQuantityUiLabel;
    engine::Ref<TrophyRoadLeagueInfoButtonsManager> _trophyRoadLeagueInfoButtonsManager;
    engine::Ref<TrophyRoadBgsManager> _trophyRoadBgsManager;
    engine::Ref<TrophyRoadMenuFactory> _trophyRoadMenuFactory;
    engine::Ref<TrophyRoadEndgameAnimation> _trophyRoadEndgameAnimation;
    engine::Ref<WeeklyThemeReminder> _weeklyThemeReminder;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(TrophyRoadMenu);
    void InitTrophyRoad();
    void OnGameStarted();
    void GenerateIslandLevels();
    void AddEntry(int32_t index);
    TrophyRoadScrollableElement::InitParams EntryParams(const TrophyRoadLevelPtr& level,
                                                        int32_t index);
    void RecordGaugeInterval(const TrophyRoadLevelPtr& level, const TrophyRoadUiElement& piece);
    int32_t TrophyValue() const;
    void OnEndAnimation(std::function<void()> onCloseCallback);
    engine::Routine NewIslandRoutine(int32_t trophyCount);
    engine::Routine WeeklyThemeRevealRoutine(WeeklyThemePtr weeklyTheme);
    WeeklyThemeManager* WeeklyThemes() const;
    RacePreviewManager* RacePreviews() const;

    int32_t _levelsCount = 0;
    glm::vec2 _lastScrollPos{0, 0};
    int32_t _currentIndex = -1;
    int32_t _islandLevelStartIndex = 0;
    int32_t _islandLevelsLength = 0;
    int32_t _lastIslandLevelIndex = 0;
    std::map<int32_t, glm::vec2> _specialGaugePositions;
    std::unique_ptr<RewardUiPool> _rewardUiPool;
    std::unique_ptr<EquipmentSlotUiPool> _equipmentSlotUiPool;
    std::shared_ptr<TrophyRoadOverrider> _trophyRoadOverrider;
    std::unique_ptr<TrophyRoadUiElementDataGenerator> _trophyRoadUiElementDataGenerator;
    engine::Lazy<TrophyRoadManager> _lazyTrophyRoadManager;
    bool _isOpening = false;
    bool _built = false;
    engine::Routine _newIsland;
    engine::Routine _weeklyReveal;
};

}  // namespace game
