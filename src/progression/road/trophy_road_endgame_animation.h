#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "progression/road/road_types.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/widgets/vertical_pooled_scroller.h"
#include "missions/mission_events.h"

namespace engine {
namespace animation {
class ClipPlayer;
}
namespace render {
class ParticleSystem;
}
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ParticleSystemActions;
class TrophyRoadUiElement;
class TrophyRoadVerticalPooledScroller;

/// Sent when the trophy change reaches a level the player had never reached; the road missions
/// count it.
using TrophyRoadRaceUpdateEvent = missions::TrophyRoadRaceUpdateEvent;

/// A burst of trophies flying over the screen, one click and haptic per trophy that lands.
///
/// The emitter is the particle system under `_uiParticle`, or the one beside a particle-death
/// notifier there; its bursts are repeated for the quantity. Without a notifier the trophies
/// fly without clicks or haptics; without an emitter only `_uiParticle` shows.
class TrophyParticlesController : public engine::Behaviour {
public:
    void EnableParticles(int32_t trophyQuantity);
    void DisableParticles();
    void Pause();
    void Resume();
    /// Seconds between bursts for n trophies: spread over `maxTime` when the base interval
    /// would take longer.
    float GetInterval(int32_t numberOfElements) const;
    /// How many bursts n trophies give.
    int32_t BurstCount(int32_t trophyQuantity) const;
    /// The trophies shown for a quantity: capped by `maxDisplayedParticles` when it is above 0.
    int32_t DisplayedCount(int32_t trophyQuantity) const;
    /// Seconds from the first burst of n trophies to the last.
    float EmissionTime(int32_t trophyQuantity) const;

    engine::Ref<engine::SceneObject> _uiParticle;
    float quantityFactor = 0.5f;
    float maxTime = 4;
    float baseInterval = 0.2f;
    int32_t maxDisplayedParticles = 0;
    bool hapticsOnParticlesDeath = true;
    std::string clickSoundOnParticlesDeath;

protected:
    void OnDestroy() override;

private:
    REFLECT(TrophyParticlesController);
    void FindEmitter();
    void OnParticlesDeath(int count);

    engine::Ref<ParticleSystemActions> _particleSystemActions;
    engine::Ref<engine::render::ParticleSystem> _particleSystem;
    float _speedBeforePause = 1;
    bool _paused = false;
};

/// The trophy change after a race on the trophy road: the gauges fill (or empty) along a curve,
/// each level passed completes and the next unlocks with a race reveal, and a first entry into a
/// league pauses to show the new-league popup.
class TrophyRoadEndgameAnimation : public engine::Behaviour {
public:
    static constexpr int32_t FILL_DURATION_TROPHY_THRESHOLD = 75;

    void PlayChangeTrophyAnimation(int32_t trophyCount, int32_t trophiesToAdd,
                                   int32_t maxTrophyCountReached, int32_t crownsToAdd,
                                   std::function<void()> onEndAnim);
    bool TrophyAnimationIsRunning() const { return _isRunning; }
    float GetFillDurationFromTrophies(int32_t trophies) const;
    /// Fills the champion league's element alone, with its count bumping; the road does not
    /// start it.
    engine::Routine ChangeTrophyInChampion(engine::Ref<TrophyRoadUiElement> element,
                                           int32_t trophyCount, int32_t trophiesToAdd,
                                           std::function<void()> onEndAnim);

    float _delayBeforeStart = 0.3f;
    float _delayBeforeFillJauge = 0.9f;
    float _fillDuration = 1.3f;
    engine::animation::AnimationCurve _fillCurve;
    float _pauseWhenReachMilestone = 0.1f;
    float _pauseWhenReachLeagueAnimation = 1;
    float _delayAfterBackFromNewLeaguePopup = 0.3f;
    float _delayBeforeEnd = 0.7f;
    ui::VerticalPooledScrollerBase::AnimatedScrollParam _newLeagueScrollParam;
    engine::Ref<TrophyRoadVerticalPooledScroller> _scroller;
    engine::Ref<TrophyParticlesController> _trophyParticlesController;
    engine::Ref<TrophyParticlesController> _championTrophyParticlesController;
    engine::Ref<uiflow::UIConfig> _newLeaguePopupConfig;
    engine::Ref<uiflow::UIConfig> _newLeagueChampionPopupConfig;

private:
    REFLECT(TrophyRoadEndgameAnimation);
    TrophyRoadUiElement* FindFirstVisibleRaceUiElementByTrophyCount(int32_t count, int32_t change);
    /// A task rather than a frame routine: a full-screen popup over the road deactivates the
    /// road's page, which would end a routine with the animation half done.
    engine::Task<void> ChangeRoutine(int32_t trophyCount, int32_t trophiesToAdd,
                                     int32_t maxTrophyCountReached, int32_t crownsToAdd,
                                     std::function<void()> onEndAnim);
    TrophyRoadManager* Manager() const;
    /// Opens a new-league popup and answers the id to watch until it closes.
    uiflow::UIIds ShowPopup(engine::Ref<uiflow::UIConfig> config, uiflow::UIIds id,
                            uiflow::Payload payload);

    int32_t _lastElementStartTrophyCount = 0;
    bool _isRunning = false;
    std::optional<engine::Task<void>> _routine;
};

/// The popup of a league reached for the first time, and its champion variant: the old and new
/// icons, the name, the share of players and the gadgets the league brings.
class EquipmentSlotUI;
class EquipmentSlotUiPool;
class FlexibleGridLayout;

class TrophyRoadNewLeaguePopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* CHAMPION_LOCA_KEY = "CHAMPION";

    struct OpenParam {
        LeaguePtr league;
        LeaguePtr previousLeague;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void PlayNewLeagueSound();
    void DisplayGadgetsAnim();

    float _delayBetweenGadgets = 0.13f;
    std::string _hideAnimName = "BasicHide";
    std::string _displayAnimName = "BasicDisplayBump";
    engine::Ref<uiflow::UIConfig> _uiConfig;
    engine::Ref<engine::ui::Image> _previousLeagueIcon;
    engine::Ref<engine::ui::Image> _newLeagueIcon;
    engine::Ref<engine::ui::Text> _newLeagueNameText;
    engine::Ref<engine::ui::Text> _topPlayerText;
    engine::Ref<engine::Transform> _equipmentListHolder;
    engine::Ref<FlexibleGridLayout> _equipmentListHolderGridLayout;
    engine::Ref<engine::animation::ClipPlayer> _animation;
    std::string _openAnimationClipWithGadget;
    std::string _openAnimationClipWithoutGadget;
    engine::Ref<EquipmentSlotUI> _equipmentSlotUiTemplate;

    /// The gadget cards shown now, in the order they bump in.
    std::vector<engine::Ref<EquipmentSlotUI>> ShownGadgetSlots() const;

    ~TrophyRoadNewLeaguePopup() override;

private:
    REFLECT(TrophyRoadNewLeaguePopup);
    EquipmentSlotUiPool* SlotPool();
    bool ShowLeagueGadgets();
    engine::Routine DisplayGadgetsRoutine();

    LeaguePtr _league;
    std::unique_ptr<EquipmentSlotUiPool> _equipmentSlotUiPool;
    std::vector<engine::Ref<engine::animation::ClipPlayer>> _equipmentSlotAnimations;
    engine::Routine _displayGadgets;
};

}  // namespace game
