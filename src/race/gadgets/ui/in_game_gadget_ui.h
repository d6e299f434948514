#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/effects/effect.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace pellwick::statereset {
class StateResetter;
}

namespace game {

class ActivateGadgetUIEvent;
class Character;
class DeterministicGaugeBar;
class GadgetStackingUI;
class GraphicsGadgetBehaviourUI;
struct CharactersSetupEvent;
struct UseCountOverEvent;
namespace deterministic {
struct CompetitorInitEvent;
struct GadgetBonusSpeedEnterEvent;
struct GadgetBonusSpeedExitEvent;
}  // namespace deterministic

using pellwick::zeruvud::effects::EffectsList;

/// The player's gadget widget in a race: the uses left (or the unlimited mark), the bonus
/// gauge, the lock of a charging gadget, the boost steps and the stack arrows. It follows the
/// player racer's replayed timeline, and adopts the gadget behaviour's figures from the
/// game-wide bus. The player does not act on it. Main thread only.
class InGameGadgetUI : public engine::Behaviour {
public:
    /// Runs once: follows `character`, or the nearest racer above the widget.
    void Init(Character* character = nullptr);
    /// The gadget has neither uses, distance, duration nor a draining charge.
    bool IsHiddenUIGadget() const;
    /// Shows the adopted figures' uses left after what the gadget data has consumed.
    void UpdateUseCount(bool playEffects);
    void UpdateUseCount(bool playEffects, int32_t count);
    /// The hide effects a state UI played last; null once their owner is gone.
    EffectsList* PrevHideEffects() const { return _prevHideOwner ? _prevHideEffects : nullptr; }
    void SetPrevHideEffects(engine::Object* owner, EffectsList* effects) {
        _prevHideOwner = owner;
        _prevHideEffects = effects;
    }
    GraphicsGadgetBehaviourUI* Figures() const { return _graphicsGadgetBehaviourUI.Get(); }
    int32_t CurrentUseCount() const { return _currentUseCount; }
    int32_t PreviousUseCount() const { return _previousUseCount; }
    int32_t CurrentBoostIndex() const { return _currentBoostIndex; }
    const std::string& CurrentGaugeClip() const { return _currentGaugeClip; }

    bool _attachToPlayer = true;
    EffectsList _commonGadgetEffects;
    EffectsList _updateCountEffects;
    EffectsList _useCountOverEffects;
    engine::Ref<engine::ui::Text> _prevUseCountText;
    engine::Ref<engine::ui::Text> _useCountText;
    engine::Ref<engine::ui::CanvasGroup> _infinityCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _lockCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _useCountCanvasGroup;
    engine::Ref<engine::ui::RectTransform> _deactivatedBar;
    engine::Ref<GadgetStackingUI> gadgetStackingUI;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> _allCanvasGroups;
    engine::Ref<pellwick::statereset::StateResetter> _stateResetter;
    engine::Ref<DeterministicGaugeBar> _gaugeBar;
    std::vector<engine::Ref<engine::SceneObject>> _boostSpeeds;
    engine::Ref<engine::animation::ClipPlayer> _lockAnimation;
    std::string _lockStart, _lockEnd, _lockHidden;
    engine::Ref<engine::animation::ClipPlayer> _gaugeAnimation;
    std::string _gaugeInit, _gaugeEnter, _gaugeExit, _gaugeBoostEnter, _gaugeBoostExit,
        _gaugeMalusEnter, _gaugeMalusExit, _gaugeChargeEnter, _gaugeChargeExit;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(InGameGadgetUI);

    void OnActivateGadgetUI(ActivateGadgetUIEvent& event);
    void OnUseCountOver(UseCountOverEvent event);
    void OnCharactersSetup(CharactersSetupEvent event);
    void OnCompetitorInit(deterministic::CompetitorInitEvent& event);
    void OnBonusEnter(deterministic::GadgetBonusSpeedEnterEvent& event);
    void OnBonusExit(deterministic::GadgetBonusSpeedExitEvent& event);
    void UpdateDeterministicUseCount(bool playEffects, int32_t count);
    void UseCountOver();
    void EndLock();
    void ShowBoostMarks(int32_t count);
    void PlayGauge(const std::string& clip);
    void OnGaugeKeep();
    void OnGaugeEnter() { PlayGauge(_gaugeEnter); }
    void OnGaugeExit() { PlayGauge(_gaugeExit); }
    void OnGaugeBoostEnter() { PlayGauge(_gaugeBoostEnter); }
    void OnGaugeBoostExit() { PlayGauge(_gaugeBoostExit); }
    void OnGaugeMalusEnter() { PlayGauge(_gaugeMalusEnter); }
    void OnGaugeMalusExit() { PlayGauge(_gaugeMalusExit); }
    void OnGaugeChargeEnter() { PlayGauge(_gaugeChargeEnter); }
    void OnGaugeChargeExit() { PlayGauge(_gaugeChargeExit); }
    void Unfollow();

    engine::Ref<GraphicsGadgetBehaviourUI> _graphicsGadgetBehaviourUI;
    engine::Ref<Character> _character;
    engine::Ref<Character> _deterministicCharacter;
    bool _hasRemoveSpeedState = false;
    bool _isBoostGadget = false;
    engine::Ref<engine::Object> _prevHideOwner;
    EffectsList* _prevHideEffects = nullptr;
    bool _isInit = false;
    glm::vec2 _deactivatedBarOffsetMax{0, 0};
    int32_t _previousUseCount = -1;
    int32_t _currentUseCount = -1;
    int32_t _previousBoostIndex = 0;
    int32_t _currentBoostIndex = 0;
    std::string _currentGaugeClip;
};

}  // namespace game
