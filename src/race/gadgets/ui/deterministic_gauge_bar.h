#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "core/terrain/terrain.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

class Character;
class DeterministicCharacterMovement;
class GadgetBehaviourData;
class GraphicsGadgetBehaviourUI;
struct CharactersSetupEvent;
namespace deterministic {
class GadgetStateMachineData;
struct CompetitorInitEvent;
struct GadgetBonusSpeedEnterEvent;
struct GadgetBonusSpeedExitEvent;
struct GadgetChargeTransferEnterEvent;
struct GadgetChargeTransferExitEvent;
struct GadgetChargedEvent;
}  // namespace deterministic

/// A copy of the racer's last gadget start, for a widget made after the race was set up.
std::shared_ptr<deterministic::CompetitorInitEvent> LastGadgetStart(const Character& racer);

/// Sets the right inset of a bar: 0 shows it full, its width empty.
void SetBarRightInset(engine::ui::RectTransform& bar, float inset);

/// The icon shown beside a malus without end, by terrain.
struct DeterministicTerrainToSprite {
    deterministic::DeterministicTerrain terrain = deterministic::DeterministicTerrain::None;
    std::string sprite;
};

/// The bar of the in-race gadget widget. It samples nothing: each gadget record of the player's
/// replayed timeline becomes a linear law of the fill ratio over the distance the racer covers
/// in the simulation, evaluated once a frame against the playback's `DeterministicRaceProgress`.
/// A bonus with a known length drains the bar as that length is run; a charge raises it across the
/// stretch the simulation worked out, and a discharge lowers it; a malus without end shows the
/// greyed bar with its terrain's icon. At most one law runs at a time; a new one stops the running
/// one, which calls its exit callback. Main thread only.
class DeterministicGaugeBar : public engine::Behaviour {
public:
    using Action = engine::Callback<void()>;

    float Ratio() const { return _ratio; }
    /// Shows `ratio` on the main and charging bars, and on the greyed bar for loading gadgets.
    void SetRatio(float ratio);
    bool IsRunning() const { return _barUpdate.IsRunning(); }
    bool IsMalusShown() const { return _malusAnimation; }
    const std::string& TerrainSprite() const;

    engine::Ref<engine::ui::RectTransform> bar;
    engine::Ref<engine::ui::CanvasGroup> barCanvas;
    engine::Ref<engine::ui::RectTransform> disabledBar;
    engine::Ref<engine::ui::CanvasGroup> disabledBarCanvas;
    engine::Ref<engine::ui::RectTransform> chargingBar;
    engine::Ref<engine::ui::CanvasGroup> chargingBarCanvas;
    std::vector<DeterministicTerrainToSprite> _terrainToSprites;
    engine::Ref<engine::ui::Image> _terrainImage;

    Action OnChargeRatioFull;
    Action OnGaugeEnter;
    Action OnGaugeKeep;
    Action OnGaugeExit;
    Action OnGaugeBoostEnter;
    Action OnGaugeBoostExit;
    Action OnGaugeMalusEnter;
    Action OnGaugeMalusExit;
    Action OnGaugeChargeEnter;
    Action OnGaugeChargeExit;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(DeterministicGaugeBar);

    void OnCharactersSetup(CharactersSetupEvent event);
    void OnCompetitorInit(deterministic::CompetitorInitEvent& event);
    void OnBonusEnter(deterministic::GadgetBonusSpeedEnterEvent& event);
    void OnBonusExit(deterministic::GadgetBonusSpeedExitEvent& event);
    void OnChargeTransferEnter(deterministic::GadgetChargeTransferEnterEvent& event);
    void OnChargeTransferExit(deterministic::GadgetChargeTransferExitEvent& event);
    void OnCharged(deterministic::GadgetChargedEvent& event);
    void Follow(Character* character);
    void Unfollow();
    void HideAll();
    float Progress() const;
    void ProcessRatio();
    void StartLaw(float start, float ratio, float totalDistance);
    void StartBar(Action enter, Action exit);
    void KillBarUpdate();
    engine::Routine BarUpdate(Action enter, Action exit);
    bool IsChainedEvolutive() const { return _doOverrideTotalDistance; }

    engine::Ref<Character> _character;
    engine::Ref<DeterministicCharacterMovement> _characterMovement;
    float _width = 0;
    float _ratio = 0;
    float _gadgetEnterStartDistance = 0;
    float _gadgetEnterRatio = 0;
    float _gadgetEnterTotalDistance = 1;
    float _gadgetExitRaceProgress = -1;
    bool _malusAnimation = false;
    float _overrideTotalDistance = -1;
    bool _doOverrideTotalDistance = false;
    bool _updateDisabledBar = false;
    std::shared_ptr<const deterministic::GadgetStateMachineData> _currentGadgetData;
    engine::Routine _barUpdate;
    Action _barUpdateEnter;
    Action _barUpdateExit;
};

/// A simpler bar for the gadget's real-time states: it samples the gadget's live values every
/// frame, on a routine of the component that runs it.
class ABarDisplayer {
public:
    virtual ~ABarDisplayer() = default;

    void Init(engine::Behaviour& runner, Character* character, GraphicsGadgetBehaviourUI* figures);
    void LaunchProgressBar();
    void StopBarRoutine();
    float BarMaxWidth() const { return _barMaxWidth; }
    bool IsRunning() const { return _barRoutine.IsRunning(); }

    engine::Ref<engine::ui::RectTransform> _bar;
    float _barMaxWidth = 0;
    bool _inverted = false;

protected:
    virtual float CurrentBarProgress() = 0;
    virtual engine::Routine LaunchBarRoutine() = 0;
    static engine::Routine ProgressRoutine(engine::Behaviour* runner, ABarDisplayer* self,
                                           float initial, float maximum);
    void SetInset(float inset);
    GadgetBehaviourData* Data() const;

    engine::Ref<Character> _character;
    engine::Ref<GraphicsGadgetBehaviourUI> _graphicsGadgetBehaviourUI;
    engine::Ref<engine::Behaviour> _fromComponent;
    engine::Routine _barRoutine;
};

/// Empties over the bonus distance, the bonus duration or the drained charge.
class AddSpeedBarDisplayer : public ABarDisplayer {
protected:
    float CurrentBarProgress() override;
    engine::Routine LaunchBarRoutine() override;

private:
    static engine::Routine DischargeRoutine(engine::Behaviour* runner, AddSpeedBarDisplayer* self,
                                            float maximum);
    float _startTime = 0;
};

/// Fills with the charge.
class ChargeBarDisplayer : public ABarDisplayer {
protected:
    float CurrentBarProgress() override;
    engine::Routine LaunchBarRoutine() override;
};

}  // namespace game
