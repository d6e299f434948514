#pragma once

#include <optional>
#include <string>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/time/random.h"

namespace engine {
class SceneObject;
class Transform;
namespace animation {
class Animator;
}  // namespace animation
namespace render {
class Camera;
class Texture;
}  // namespace render
namespace ui {
class Canvas;
class CanvasGroup;
class RawImage;
class Text;
class Typewriter;
}  // namespace ui
}  // namespace engine

namespace game::uiflow {
class SoundManager;
enum class ChampEmotionTag : int32_t;
}  // namespace game::uiflow

namespace game::tutorial {

class TutorialAnimatedStep;

/// The tutorial panel over every screen: a dimming background, a speech bubble that types its
/// text in, the coach rendered live into an image, and a tap prompt with the button that ends a
/// tap-to-continue step. The engine hands it the step to play; its animator has a state per
/// section (named after the section id) that follows the "tutorialStepIndex" parameter and
/// calls the show and hide operations below from its clips. Knows nothing of conditions or
/// saving. Main thread only.
class TutorialMainUI : public engine::Behaviour {
public:
    static constexpr const char* TUTORIAL_STEP_INDEX = "tutorialStepIndex";
    static constexpr const char* TUTORIAL_IDLE_STATE_NAME = "TutorialPanelIdle";
    static constexpr float FADE_DURATION = 0.3f;
    static constexpr int CHARACTER_TEXTURE_SIZE = 1024;
    static constexpr int32_t VOICE_SEED = 20814;

    /// Brings the panel up and plays the step; the section's own state replays only on a
    /// change of section.
    void PlayStep(TutorialAnimatedStep& step);
    /// Hides the panel and frees the character and its texture.
    void IdleState();

    // Called by the panel's clips.
    void DisplayTutorialCharacter();
    void HideTutorialCharacter();
    void DisplayDialogueText();
    void HideDialogueText();
    void PlayHelloVoice(int forcedIndex);
    void PlayHappyVoice(int forcedIndex);
    void PlayWonderVoice(int forcedIndex);
    void PlayExcitementVoice(int forcedIndex);
    void PlayTeachingVoice(int forcedIndex);
    void PlayChampVoice(uiflow::ChampEmotionTag emotion);

    /// The complete-step button's tap: the step's ask is done.
    void CompleteStep();

    TutorialAnimatedStep* CurrentStep() const { return _currentTutorialStep; }
    /// The loaded character, or null.
    engine::SceneObject* CharacterInstance() const { return _handle.Get(); }
    bool IsTapToContinueShown() const;

    engine::Ref<engine::ui::Canvas> selfCanvas;
    engine::Ref<engine::ui::Text> bubbleText;
    engine::Ref<engine::ui::Typewriter> typewriterByCharacter;
    engine::Ref<engine::SceneObject> tapToContinueGo;
    engine::Ref<engine::ui::CanvasGroup> tapToContinueCanvasGroup;
    engine::Ref<engine::SceneObject> completeStepButtonGo;
    engine::Ref<engine::ui::RawImage> tutorialCharacterRawImage;
    engine::Ref<engine::ui::Canvas> blackAlphaBackgroundCanvas;
    engine::Ref<engine::render::Camera> tutorialCharacterRenderCam;
    engine::Ref<engine::Transform> tutorialCharacterHolder;
    engine::Ref<engine::animation::Animator> animator;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TutorialMainUI);

    void DisableTapToContinue();
    void EnableTapToContinue();
    void OnTextShowed();
    void PlayStepAnimation(bool sectionChanged);
    void HandleBlackAlphaSortingOrder();
    void TryReleaseHandle();
    void ReleaseRenderTexture();
    void DestroyHolderChildren(const engine::SceneObject* keep);
    engine::Routine DisplayCharacterRoutine();
    void PlayVoice(int pool, int forcedIndex);
    /// `PlayChampVoice` as the clips call it, with the emotion's name ("Happy").
    void PlayChampVoiceNamed(const std::string& emotion);
    uiflow::SoundManager* Sound();

    TutorialAnimatedStep* _currentTutorialStep = nullptr;
    std::optional<std::string> _previousStepCharacterTemplateID;
    std::shared_ptr<engine::render::Texture> _renderTexture;
    engine::Ref<engine::SceneObject> _handle;
    engine::Ref<uiflow::SoundManager> _soundManager;
    engine::animation::Sequence _tapFade;
    engine::Routine _characterRoutine;
    /// The coach's own picks among the clips of a voice.
    engine::SubtractiveRandom _voiceRandom{VOICE_SEED};
};

}  // namespace game::tutorial
