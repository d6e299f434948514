#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
namespace animation {
class ClipPlayer;
}
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ElementRollUiController;
class EquipmentSlotUI;
class IslandSO;
class IslandTrophyTitle;
class RoadRewardView;

/// One slot of the spinning row of cups: its picture, lifted and scaled by where it stands.
class ElementToRoll : public engine::Behaviour {
public:
    void SetController(ElementRollUiController* controller) {
        _elementRollUiController = controller;
    }
    engine::ui::RectTransform& RectTransform() const;
    void SetSprite(const std::string& sprite);
    const std::string& Sprite() const;

    engine::Ref<engine::ui::Image> iconImage;
    engine::Ref<engine::Transform> holderTransform;
    glm::vec3 holderBaseScale{1, 1, 1};
    glm::vec3 holderBaseLocalPosition{0, 0, 0};

private:
    REFLECT(ElementToRoll);
    ElementRollUiController* _elementRollUiController = nullptr;
};

/// A row of cup pictures that spins like a slot machine and stops, slot 1 centred, on the cup
/// asked for.
class ElementRollUiController : public engine::Behaviour {
public:
    void Init(const std::vector<std::string>& sprites);
    /// Spins to `finalSprite`, adding it to the pictures when it is not among them.
    void Roll(const std::string& finalSprite);
    bool IsRolling() const { return _isRolling; }
    int32_t currentSpriteIndex() const { return _currentSpriteIndex; }
    /// A picture for a slot: never the one drawn just before (unless it is the only one left),
    /// and never the final one once it is locked (unless nothing else is left).
    std::string RandomSprite();
    void DebugAnimateRoll();

    std::vector<engine::Ref<ElementToRoll>> elementToRolls;
    float elementSpacing = 620;
    float outLimit = 850;
    float duration = 3;
    engine::animation::AnimationCurve speedCurve;
    float speedMultiplier = 10000;
    engine::animation::AnimationCurve xPositionToScaleCurve;
    engine::animation::AnimationCurve xPositionToYPositionCurve;
    float snapLimit = 70;
    float snapDuration = 1.2f;
    engine::Signal<> onCurrentElementChange;

protected:
    void Start() override;

private:
    REFLECT(ElementRollUiController);
    engine::Routine RollRoutine();
    void MoveAll(float dx, bool keepFinal);
    void Place(ElementToRoll& slot) const;
    void TellCentred();
    float X(const ElementToRoll& slot) const;

    std::vector<std::string> _randomSprites;
    std::string _finalSprite;
    std::string _previousRandomIcon;
    bool _finalSpriteLock = false;
    bool _isRolling = false;
    int32_t _currentSpriteIndex = -1;
    engine::Routine _roll;
};

/// The background illustration that follows the spinning row's centred cup.
class FixElementRollUiController : public engine::Behaviour {
public:
    void Init(const std::vector<std::string>& sprites, ElementRollUiController& row);

    engine::Ref<engine::ui::Image> image;

private:
    REFLECT(FixElementRollUiController);
    void OnRowChanged();
    std::vector<std::string> _sprites;
    engine::Ref<ElementRollUiController> _elementRollUiController;
};

/// One cup of the cycle's progress: to do, in progress or done, each a clip.
class ProgressIcon : public engine::Behaviour {
public:
    void SetDoneState(bool animated);
    void SetDoingState();
    void SetToDoState();
    float DoneAnimationTime() const;
    bool IsDone() const { return _isDone; }

    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string toDoStateClip;
    std::string doneAnimationClip;
    std::string doneStateClip;
    std::string doingStateClip;

private:
    REFLECT(ProgressIcon);
    void Play(const std::string& clip);
    bool _isDone = false;
};

/// The cycle's cups, done up to a count, the newly done ones one after the other.
class ProgressIconStateController : public engine::Behaviour {
public:
    void Set(int32_t count, bool animate);
    void Reset();

    std::vector<engine::Ref<ProgressIcon>> icons;
    float animationInterval = 0.1f;

private:
    REFLECT(ProgressIconStateController);
    engine::animation::Sequence _animationSequence;
};

/// A cup that is done or still to do.
class CupOnOff : public engine::Behaviour {
public:
    void SetIsDone(bool done);
    /// Plays the done clip and answers its length.
    float DoneAnimated();

    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string toDoStateClip;
    std::string doneAnimationClip;
    std::string doneStateClip;

private:
    REFLECT(CupOnOff);
};

/// The champion league's cups page after a race that reaches the island cycle, finishes an
/// island or a whole cycle: the island's cup and the count of cups won, the cycle's reward, then
/// a row of cups that spins to the next island's.
class ChampionLeagueCupsPage : public uiflow::AUIFlowBehaviour {
public:
    enum class CupsPageAnimState : int32_t {
        OpenFirstCup = 0,
        OpenValidIsland = 1,
        OpenValidCycle = 2,
        RollCups = 3
    };
    struct OpenParam {
        CupsPageAnimState animState = CupsPageAnimState::OpenFirstCup;
        bool showCurrentCup = false;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::ChampionLeagueCupsPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void AnimEventSpawnFeaturedGadgets();
    void AnimEventUpdateMegaCupIcon();
    void AnimEventUpdateMegaCupText();
    /// Shows the counter and the cups one cup short, then plays the island's opening.
    void DebugOpenAnimationSequence();
    void SetCupName(const IslandSO* island);
    void SetCupImage(const std::string& sprite);
    void SetCupBackgroundIllustration(const std::string& sprite);
    /// "n/m cups won".
    static std::string CupCounterText(int32_t count, int32_t total);

    engine::Ref<IslandTrophyTitle> cupTitleText;
    engine::Ref<engine::Transform> cupFeaturedGadgetHolder;
    engine::Ref<EquipmentSlotUI> featuredGadgetTemplate;
    engine::Ref<ElementRollUiController> elementRollUiController;
    engine::Ref<FixElementRollUiController> backgroundRollUiController;
    engine::Ref<engine::ui::Text> megaCountCountText;
    engine::Ref<ProgressIconStateController> cupIconStateController;
    engine::Ref<engine::ui::Button> tapToContinueButton;
    engine::Ref<engine::ui::Image> currentCupImage;
    engine::Ref<engine::ui::Image> currentBackgroundIllustrationImage;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string openFirstCupAnimationClip;
    std::string openAnimationClip;
    std::string cycleCompleteAnimationClip;
    std::string prepareRollAnimationClip;
    std::string selectCupAnimationClip;
    std::string closedAnimationClip;
    engine::Ref<RoadRewardView> cycleRewardResourceDisplayer;
    float equipmentSlotSpawnDuration = 0.2f;
    float equipmentSlotSpawnInterval = 0.1f;

private:
    REFLECT(ChampionLeagueCupsPage);
    static constexpr const char* LOG_EMITTER = "ChampionLeagueCupsPage";

    engine::Routine OpeningRoutine();
    engine::Routine DebugOpenRoutine();
    void PrepareUiData();
    void ShowCup(const IslandSO* island, int32_t count);
    void DestroyGadgetSlots();
    void SpawnFeaturedGadgets();
    void ShowTapButton(void (ChampionLeagueCupsPage::*action)());
    void OnTapRollWithoutPreparation();
    void OnTapRollWithPreparation();
    void OnTapClose();
    engine::Routine RollRoutine(bool withPreparation);
    engine::Task<void> PlayAndWait(std::string clip);

    int32_t _islandDoneCount = 0;
    int32_t _cycleIslandCount = 0;
    std::vector<std::string> _allIslandCupIcons;
    std::vector<std::string> _allIslandBackgroundIllustrations;
    std::vector<engine::Ref<EquipmentSlotUI>> _instantiatedEquipmentSlotUis;
    engine::Ref<IslandSO> _previousIslandSo;
    engine::Ref<IslandSO> _currentIslandSo;
    std::string _cycleRewardId;
    OpenParam _openParam;
    void (ChampionLeagueCupsPage::*_tapAction)() = nullptr;
    engine::Routine _opening;
};

}  // namespace game
