/*
 * Declares the trophy-road elements for the levels where a league or an island begins or ends,
 * with two helpers for gauge height and a player-share text. The league intro builds on
 * TrophyRoadUiElement, and the champion variant refines it through the virtual
 * SetLeagueInformations. The last-league, island-start and island-end elements build on
 * TrophyRoadRaceUiElement and take their content through SetData. Elements that show gadgets
 * receive a slot pool as a plain pointer and keep references to their slots, so the pool has to
 * outlive that use.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "progression/road/trophy_road_ui_element.h"

namespace engine::ui {
// Forward declarations are enough here because the elements hold these types through Ref; a source
// file that calls into them needs the full headers.
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class IslandTrophyTitle;
namespace uiflow {
class CenteredGridLayoutGroup;
}

/// Keeps a gauge tall enough for what is stacked beside it.
class TrophyRoadGaugeHeightAdapter : public engine::Behaviour {
public:
    // The class overrides no lifecycle hook, so the holder of the adapter has to ask for the
    // update, for example after the heights of the listed elements have changed.
    void UpdateElements();

    float _minHeight = 300;
    std::vector<engine::Ref<engine::ui::RectTransform>> stackElements;
    std::vector<engine::Ref<engine::ui::RectTransform>> toScaleElements;
    std::vector<engine::Ref<engine::ui::RectTransform>> toPositionElements;

private:
    REFLECT(TrophyRoadGaugeHeightAdapter);
};

/// "Top n% of players" for one league, filled when it starts.
class TopPlayerTextLocalize : public engine::Behaviour {
public:
    // Default id, used when nothing sets another one. The text is filled at Start, so a different
    // id has to be in place before then.
    std::string leagueId = "league_champion";
    engine::Ref<engine::ui::Text> topPlayerText;

protected:
    void Start() override;

private:
    REFLECT(TopPlayerTextLocalize);
};

/// The first level of a league: its icon, name, share of players and the gadgets it unlocks.
class TrophyRoadLeagueIntroUiElement : public TrophyRoadUiElement {
public:
    static constexpr const char* NEW_LEAGUE_ANIMATION = "NewLeague";
    static constexpr int BaseColumnCount = 4;
    static constexpr int MaxColumnCount = 5;
    static constexpr int ConditionForMaxColumnCount = 8;

    void SetEquipmentSlotUiPool(EquipmentSlotUiPool* pool) { _equipmentSlotUiPool = pool; }
    // Virtual so that a caller holding a plain league intro still reaches the champion version,
    // which has more texts to fill.
    virtual void SetLeagueInformations(const LeaguePtr& league);
    void SetIsUnlocked(bool unlocked);
    void TriggerUnlock() override;
    void Reset() override;
    void OnLeagueButtonClick();

    // Returns a reference to the member, so it shows whichever league is current; copy the pointer
    // to keep hold of one league across a later change.
    const LeaguePtr& League() const { return _league; }
    bool IsUnlocked() const { return _isUnlocked; }
    bool HasNewGadget() const { return _hasNewGadget; }

    std::string _unlockAnimationClip;
    std::vector<engine::Ref<engine::SceneObject>> _fxElements;
    engine::Ref<engine::SceneObject> _uiShiny;
    engine::Ref<engine::ui::Image> _leagueIcon;
    engine::Ref<ui::PunchScaleButton> _leagueButton;
    engine::Ref<engine::ui::Text> _leagueName;
    engine::Ref<engine::SceneObject> _gadgetsLockTextHolder;
    engine::Ref<engine::SceneObject> _gadgetsUnlockTextsHolder;
    engine::Ref<engine::ui::RectTransform> _gadgetsUnlockHolder;
    engine::Ref<engine::Transform> _equipmentsAnchor;
    engine::Ref<engine::ui::Text> _topPlayerText;
    engine::Ref<uiflow::CenteredGridLayoutGroup> _centeredGridLayoutGroup;

    // Gives read access to the live list, not a snapshot. Iterators and references into it end
    // when the slots are released or replaced.
    const std::vector<engine::Ref<EquipmentSlotUI>>& EquipmentSlotUis() const {
        return _equipmentSlotUis;
    }

protected:
    void Awake() override;
    // Both flags are ignored: a league intro plays the same clip in every case the base class
    // distinguishes.
    std::string GetNewLevelAnimationClipName(bool, bool) const override {
        return NEW_LEAGUE_ANIMATION;
    }
    float ComputeExtraSupposedHeights(const TrophyRoadUiElementData& data,
                                      const TrophyRoadUiElementData& previousData,
                                      bool showRace) override;
    void ShowLeague(const LeaguePtr& league);

private:
    REFLECT(TrophyRoadLeagueIntroUiElement);
    void HandleGadgetsDisplay();
    void ShowLeagueGadgets(const LeaguePtr& league);
    void ReleaseGadgetSlots();

    // Null until SetEquipmentSlotUiPool runs. The pool is borrowed, and destroying the element
    // does not destroy it.
    EquipmentSlotUiPool* _equipmentSlotUiPool = nullptr;
    std::vector<engine::Ref<EquipmentSlotUI>> _equipmentSlotUis;
    LeaguePtr _league;
    bool _hasNewGadget = false;
    // Starts locked, so IsUnlocked reports false on a fresh element until its state is set.
    bool _isUnlocked = false;
};

/// The first level of the champion league: the reward every few trophies past the road's end.
class TrophyRoadChampionLeagueUiElement : public TrophyRoadLeagueIntroUiElement {
public:
    static constexpr const char* ChampionRewardInfoKey = "CHAMPION_REWARD_INFO";

    void SetLeagueInformations(const LeaguePtr& league) override;
    void SetTrophySliderFromTrophyQuantity(int32_t trophyQuantity, bool smoothed,
                                           bool forceDisplay) override;
    void StartBumpAnimation();
    void StopBumpAnimation();

    engine::Ref<engine::ui::Text> _currentTrophyCount;
    engine::Ref<RoadRewardView> _resourceDisplayer;
    engine::Ref<engine::ui::Text> _championRewardInfoText;
    engine::Ref<ui::BumpBehaviour> _currencyBump;

private:
    REFLECT(TrophyRoadChampionLeagueUiElement);
};

/// The last level before the islands: the top league's banner, never any reward card.
class TrophyRoadLastLeagueUiElement : public TrophyRoadRaceUiElement {
public:
    void SetData(const TrophyRoadUiElementData& data,
                 const TrophyRoadUiElementData& previousData) override;
    void SetIsSubLeagueLevel(bool) override;
    void ShowRace(bool showRace, bool isUnlocked) override;
    // This class does not derive from TrophyRoadLeagueIntroUiElement, so it declares its own
    // setter and keeps its own flag; code that handles both kinds needs the concrete type.
    void SetIsUnlocked(bool unlocked);
    float PlayCompleteAnim();

    engine::Ref<engine::SceneObject> uiShiny;
    engine::Ref<engine::ui::Text> topPlayerText;
    std::string completeAnimationClip;
    engine::Ref<engine::SceneObject> hideCloud;
    engine::Ref<TrophyRoadGaugeHeightAdapter> gaugeHeightAdapter;

private:
    REFLECT(TrophyRoadLastLeagueUiElement);
    bool _isUnlocked = false;
};

/// The first level of a generated island: its cup, start count and featured gadgets.
class TrophyRoadIslandStartUiElement : public TrophyRoadRaceUiElement {
public:
    void SetData(const TrophyRoadUiElementData& data,
                 const TrophyRoadUiElementData& previousData) override;
    void SetEquipmentSlotUiPool(EquipmentSlotUiPool* pool) { _equipmentSlotUiPool = pool; }
    /// One card per gadget, in order, shown as owned; the previous cards go.
    void SetCupFeaturedGadgets(const std::vector<std::shared_ptr<Equipment>>& gadgets);
    void CleanUpGadgetSlots();
    // Exposes the live list, which SetCupFeaturedGadgets replaces; do not hold references into it
    // across that call.
    const std::vector<engine::Ref<EquipmentSlotUI>>& InstantiatedEquipmentSlotUis() const {
        return _instantiatedEquipmentSlotUis;
    }

    engine::Ref<engine::Transform> cupFeaturedGadgetHolder;
    engine::Ref<engine::ui::Text> startTrophyCountText;
    engine::Ref<IslandTrophyTitle> cupTitle;

private:
    REFLECT(TrophyRoadIslandStartUiElement);
    // Borrowed and null at first, as in the league intro; hand the pool over before asking for
    // gadget cards.
    EquipmentSlotUiPool* _equipmentSlotUiPool = nullptr;
    std::vector<engine::Ref<EquipmentSlotUI>> _instantiatedEquipmentSlotUis;
};

/// The last level of a generated island, with its completion.
class TrophyRoadIslandEndUiElement : public TrophyRoadRaceUiElement {
public:
    void SetData(const TrophyRoadUiElementData& data,
                 const TrophyRoadUiElementData& previousData) override;
    void ShowRace(bool showRace, bool isUnlocked) override;
    float PlayCompleteAnim();

    engine::Ref<TrophyRoadGaugeHeightAdapter> gaugeHeightAdapter;
    std::string completeIslandAnimationClip;
    engine::Ref<IslandTrophyTitle> trophyTitle;

private:
    REFLECT(TrophyRoadIslandEndUiElement);
};

}  // namespace game
