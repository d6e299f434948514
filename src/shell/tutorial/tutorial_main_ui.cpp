/*
 * Shows one tutorial step at a time: PlayStep stores the step and drives the animator, whose clips
 * call back to show the text and the character and to play voices. The dialogue leads to the tap
 * prompt, and the button's tap goes to the manager, which picks the next step or sends the panel
 * to IdleState. The loaded character, its address and the render texture outlast a single step;
 * hiding and idling give them back through the same helpers, and destruction returns the instance
 * and the texture.
 */
#include "shell/tutorial/tutorial_main_ui.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/typewriter.h"
#include "shell/tutorial/tutorial_manager_anim.h"
#include "shell/tutorial/tutorial_step.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_components.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::tutorial {

REGISTER_TYPE(TutorialMainUI, engine::Behaviour) {
    using P = TutorialMainUI;
    type.FullName("Game.Tutorial.TutorialMainUI");
    type.Field("selfCanvas", &P::selfCanvas);
    type.Field("bubbleText", &P::bubbleText);
    type.Field("typewriterByCharacter", &P::typewriterByCharacter);
    type.Field("tapToContinueGo", &P::tapToContinueGo);
    type.Field("tapToContinueCanvasGroup", &P::tapToContinueCanvasGroup);
    type.Field("completeStepButtonGo", &P::completeStepButtonGo);
    type.Field("tutorialCharacterRawImage", &P::tutorialCharacterRawImage);
    type.Field("blackAlphaBackgroundCanvas", &P::blackAlphaBackgroundCanvas);
    type.Field("tutorialCharacterRenderCam", &P::tutorialCharacterRenderCam);
    type.Field("tutorialCharacterHolder", &P::tutorialCharacterHolder);
    type.Field("animator", &P::animator);
    // The clips reach these methods by the quoted names, so a name changed here must change in the
    // clips too.
    type.Method("DisplayTutorialCharacter", &P::DisplayTutorialCharacter);
    type.Method("HideTutorialCharacter", &P::HideTutorialCharacter);
    type.Method("DisplayDialogueText", &P::DisplayDialogueText);
    type.Method("HideDialogueText", &P::HideDialogueText);
    type.Method("PlayHelloVoice", &P::PlayHelloVoice);
    type.Method("PlayHappyVoice", &P::PlayHappyVoice);
    type.Method("PlayWonderVoice", &P::PlayWonderVoice);
    type.Method("PlayExcitementVoice", &P::PlayExcitementVoice);
    type.Method("PlayTeachingVoice", &P::PlayTeachingVoice);
    type.Method("PlayChampVoice", &P::PlayChampVoiceNamed);
    type.Method("CompleteStep", &P::CompleteStep);
}

namespace {

constexpr const char* LOG_EMITTER = "TutorialMainUI";

using uiflow::ChampEmotionTag;
using uiflow::PoolId;

}  // namespace

// The panel starts dark: the character's camera object stays off until a clip asks for the
// character, and the canvas until the first PlayStep.
void TutorialMainUI::Awake() {
    DisableTapToContinue();
    if (tutorialCharacterRawImage) tutorialCharacterRawImage->SetEnabled(false);
    if (tutorialCharacterRenderCam) tutorialCharacterRenderCam->GetSceneObject().SetActive(false);
    if (selfCanvas) selfCanvas->SetEnabled(false);
}

void TutorialMainUI::OnDestroy() {
    _tapFade.Kill();
    TryReleaseHandle();
    ReleaseRenderTexture();
    engine::Behaviour::OnDestroy();
}

void TutorialMainUI::PlayStep(TutorialAnimatedStep& step) {
    if (selfCanvas) selfCanvas->SetEnabled(true);
    // Compared before the pointer is replaced. Going from index 0 to 1 of "ChangeYourName" gives
    // false; the first step after IdleState gives true, since no step is current then.
    const bool sectionChanged =
        !_currentTutorialStep || _currentTutorialStep->SectionId() != step.SectionId();
    _currentTutorialStep = &step;
    DisableTapToContinue();
    PlayStepAnimation(sectionChanged);
    HandleBlackAlphaSortingOrder();
}

void TutorialMainUI::PlayStepAnimation(bool sectionChanged) {
    if (!animator || !_currentTutorialStep) return;
    if (sectionChanged) animator->Play(_currentTutorialStep->SectionId());
    // Set on both paths: inside a section the new index alone moves the animator on, while Play
    // would start the section's state over.
    animator->SetInteger(TUTORIAL_STEP_INDEX, _currentTutorialStep->Index());
}

// An order of 0 means no override, so the background sorts with its parent canvas; 50 would turn
// the override on and sort it at 50. The order is written in both cases, so no value from an
// earlier step stays behind.
void TutorialMainUI::HandleBlackAlphaSortingOrder() {
    if (!blackAlphaBackgroundCanvas || !_currentTutorialStep) return;
    const int order = _currentTutorialStep->GetTechnicalParameters().overrideSortingOrder;
    blackAlphaBackgroundCanvas->SetOverrideSorting(order != 0);
    blackAlphaBackgroundCanvas->SetSortingOrder(order);
}

void TutorialMainUI::IdleState() {
    _currentTutorialStep = nullptr;
    if (animator) animator->Play(TUTORIAL_IDLE_STATE_NAME);
    // Runs before the handle is released: the helper recognises the loaded character by the handle
    // and leaves it for TryReleaseHandle to return.
    DestroyHolderChildren(nullptr);
    // With the address kept, the next display of the same character would skip the load and show
    // an empty holder.
    _previousStepCharacterTemplateID.reset();
    TryReleaseHandle();
    ReleaseRenderTexture();
    DisableTapToContinue();
    _characterRoutine.Stop();
    if (tutorialCharacterRenderCam) tutorialCharacterRenderCam->GetSceneObject().SetActive(false);
    if (selfCanvas) selfCanvas->SetEnabled(false);
}

// Puts the step's translated text in the bubble and hides the prompt until the text has been
// typed. A step without tap-to-continue stops there and has to be ended by something other than
// the button.
void TutorialMainUI::DisplayDialogueText() {
    if (!_currentTutorialStep || !bubbleText) return;
    const std::string text =
        uiflow::Localize::TranslateWithTags(_currentTutorialStep->TutorialTextLocaKey());
    bubbleText->SetText(text);
    DisableTapToContinue();
    if (!_currentTutorialStep->TapToContinue()) return;
    // Nothing is typed for an empty text, so the prompt would never come and the step could
    // never be left.
    if (text.empty()) {
        EnableTapToContinue();
        return;
    }
    // The typewriter tells when the last character is out; without one the whole text is there at
    // once, and so is the prompt.
    if (typewriterByCharacter)
        typewriterByCharacter->onTextShowed.Add(this, &TutorialMainUI::OnTextShowed);
    else
        EnableTapToContinue();
}

// Serves one text and then unhooks itself, so each dialogue hooks it again. The bubble is checked
// because HideDialogueText may have emptied it in the meantime, and a prompt with no text must not
// appear.
void TutorialMainUI::OnTextShowed() {
    if (bubbleText && !bubbleText->GetText().empty()) EnableTapToContinue();
    if (typewriterByCharacter)
        typewriterByCharacter->onTextShowed.Remove(
            engine::Signal<>::Handler(this, &TutorialMainUI::OnTextShowed));
}

void TutorialMainUI::HideDialogueText() {
    if (bubbleText) bubbleText->SetText({});
    DisableTapToContinue();
}

// Fades the prompt from its present alpha to 1 over 0.3 seconds. The earlier fade is killed first,
// so that two never write the same alpha.
void TutorialMainUI::EnableTapToContinue() {
    _tapFade.Kill();
    if (tapToContinueCanvasGroup) {
        // The tween holds its own reference and checks it on each call, since the group may be
        // destroyed while the fade runs.
        const engine::Ref<engine::ui::CanvasGroup> group = tapToContinueCanvasGroup;
        _tapFade = engine::animation::Sequence::Create(*this)
                       .Append(engine::animation::Tweens::Float(
                           [group] { return group ? group->Alpha() : 0.0f; },
                           [group](float alpha) {
                               if (group) group->SetAlpha(alpha);
                           },
                           1.0f, FADE_DURATION))
                       .SetUnscaled();
    }
    if (tapToContinueGo) tapToContinueGo->SetActive(true);
    if (completeStepButtonGo) completeStepButtonGo->SetActive(true);
}

void TutorialMainUI::DisableTapToContinue() {
    // Killed before the alpha is cleared, or a running fade would raise it again.
    _tapFade.Kill();
    if (tapToContinueCanvasGroup) tapToContinueCanvasGroup->SetAlpha(0);
    if (tapToContinueGo) tapToContinueGo->SetActive(false);
    if (completeStepButtonGo) completeStepButtonGo->SetActive(false);
}

// The panel marks nothing itself: the manager marks the step as done and checks for the next one.
// If no running manager is registered, one on the same scene object is used.
void TutorialMainUI::CompleteStep() {
    auto* manager = RunningManager<TutorialManagerAnim>();
    if (!manager) manager = GetSceneObject().GetComponent<TutorialManagerAnim>();
    if (manager) manager->SetCurrentStepDone();
}

// Reads the button, which is switched on together with the fade, so this is true before the prompt
// is fully visible.
bool TutorialMainUI::IsTapToContinueShown() const {
    return completeStepButtonGo && completeStepButtonGo->ActiveSelf();
}

// The routine is kept in a member so that HideTutorialCharacter and IdleState can stop it.
void TutorialMainUI::DisplayTutorialCharacter() { _characterRoutine = DisplayCharacterRoutine(); }

// Prepares the camera and its texture, loads the character unless it is already the one shown, and
// only then turns the image on. A step without a character address leaves everything as it is.
engine::Routine TutorialMainUI::DisplayCharacterRoutine() {
    if (!_currentTutorialStep) co_return;
    // A copy, because the current step may change while the load is awaited.
    const std::string address = _currentTutorialStep->TutorialCharacterTemplateReference().address;
    if (address.empty()) co_return;
    // The texture is made once and reused by later steps until ReleaseRenderTexture drops it.
    if (!_renderTexture && tutorialCharacterRenderCam) {
        _renderTexture =
            engine::render::Texture::GetTemporary(CHARACTER_TEXTURE_SIZE, CHARACTER_TEXTURE_SIZE);
        tutorialCharacterRenderCam->SetTargetTexture(_renderTexture);
        tutorialCharacterRenderCam->SetEnabled(true);
        if (tutorialCharacterRawImage) {
            tutorialCharacterRawImage->SetTexture(_renderTexture);
            // Kept off until the end of the routine, so the image does not show a texture with no
            // character in it.
            tutorialCharacterRawImage->SetEnabled(false);
        }
    }
    if (tutorialCharacterRenderCam) tutorialCharacterRenderCam->GetSceneObject().SetActive(true);
    // An empty optional differs from every address, so the first display always loads. Two steps
    // in a row with the same address keep the same instance.
    if (_previousStepCharacterTemplateID != address) {
        TryReleaseHandle();
        _previousStepCharacterTemplateID = address;
        engine::Ref<engine::SceneObject> instance;
        try {
            instance =
                co_await engine::Addressables::InstantiateAsync(address, tutorialCharacterHolder);
        } catch (const std::exception& error) {
            engine::Log::Error(
                "[TutorialMainUI.DisplayTutorialCharacter] " + std::string(error.what()),
                LOG_EMITTER);
        }
        // Stored before the cleanup, which must spare the new character while it removes what else
        // the holder has.
        _handle = instance;
        DestroyHolderChildren(instance.Get());
    }
    if (tutorialCharacterRawImage) tutorialCharacterRawImage->SetEnabled(true);
}

void TutorialMainUI::HideTutorialCharacter() {
    // Stopped first, so the routine cannot switch the image on again after it is hidden.
    _characterRoutine.Stop();
    if (tutorialCharacterRenderCam) tutorialCharacterRenderCam->GetSceneObject().SetActive(false);
    if (tutorialCharacterRawImage) tutorialCharacterRawImage->SetEnabled(false);
    ReleaseRenderTexture();
    DestroyHolderChildren(nullptr);
    _previousStepCharacterTemplateID.reset();
    TryReleaseHandle();
}

void TutorialMainUI::DestroyHolderChildren(const engine::SceneObject* keep) {
    if (!tutorialCharacterHolder) return;
    for (engine::Transform* child : tutorialCharacterHolder->Children()) {
        engine::SceneObject& object = child->GetSceneObject();
        if (&object == keep) continue;
        if (&object == _handle.Get()) continue;  // given back through the asset system
        engine::Object::Destroy(&object);
    }
}

// The handle is emptied before the release, so a second call, or one after a failed release, does
// not return the same instance twice. A failure is only logged, which lets the callers finish
// their own cleanup.
void TutorialMainUI::TryReleaseHandle() {
    engine::Ref<engine::SceneObject> instance = std::exchange(_handle, {});
    if (!instance) return;
    try {
        engine::Addressables::ReleaseInstance(*instance);
    } catch (const std::exception& error) {
        engine::Log::Warning("[TutorialMainUI.TryReleaseHandle] " + std::string(error.what()),
                             LOG_EMITTER);
    }
}

void TutorialMainUI::ReleaseRenderTexture() {
    // An empty pointer means already released, so the hide, idle and destroy paths may each call
    // this in turn.
    if (!_renderTexture) return;
    engine::render::Texture::ReleaseTemporary(_renderTexture);
    _renderTexture.reset();
    if (tutorialCharacterRenderCam) {
        tutorialCharacterRenderCam->SetTargetTexture(nullptr);
        tutorialCharacterRenderCam->SetEnabled(false);
    }
    if (tutorialCharacterRawImage) tutorialCharacterRawImage->SetTexture(nullptr);
}

uiflow::SoundManager* TutorialMainUI::Sound() {
    // A manager once found is kept; a failed lookup is tried again on the next voice.
    if (!_soundManager) {
        _soundManager = RunningManager<uiflow::SoundManager>();
    }
    return _soundManager.Get();
}

// A negative index asks for a draw among the pool's clips, and an empty pool then plays nothing.
// An index of 0 or more is passed on as given, so a clip can name the exact sound.
void TutorialMainUI::PlayVoice(int pool, int forcedIndex) {
    auto* sound = Sound();
    if (!sound) return;
    if (forcedIndex < 0) {
        // The coach picks its own clip: a draw from the game's shared source would move every
        // later draw (chests, wheels) that players and replays count on.
        const int32_t size = sound->SoundPoolSize(PoolId(pool));
        if (size <= 0) return;
        forcedIndex = _voiceRandom.Next(size);
    }
    sound->PlaySfxInSoundPool(PoolId(pool), uiflow::SfxTag::PlayerSound, forcedIndex);
}

void TutorialMainUI::PlayHelloVoice(int forcedIndex) {
    PlayVoice(int(PoolId::ChampHello), forcedIndex);
}
void TutorialMainUI::PlayHappyVoice(int forcedIndex) {
    PlayVoice(int(PoolId::ChampHappy), forcedIndex);
}
void TutorialMainUI::PlayWonderVoice(int forcedIndex) {
    PlayVoice(int(PoolId::ChampWonder), forcedIndex);
}
void TutorialMainUI::PlayExcitementVoice(int forcedIndex) {
    PlayVoice(int(PoolId::ChampExciting), forcedIndex);
}
void TutorialMainUI::PlayTeachingVoice(int forcedIndex) {
    PlayVoice(int(PoolId::ChampTeaching), forcedIndex);
}

void TutorialMainUI::PlayChampVoice(ChampEmotionTag emotion) {
    switch (emotion) {
        case ChampEmotionTag::Happy:
            return PlayHappyVoice(-1);
        case ChampEmotionTag::Excitement:
            return PlayExcitementVoice(-1);
        case ChampEmotionTag::Wonder:
            return PlayWonderVoice(-1);
        case ChampEmotionTag::Teaching:
            return PlayTeachingVoice(-1);
        case ChampEmotionTag::Hello:
            return PlayHelloVoice(-1);
        default:
            return;  // the win, lose, disagreement and questioning voices are not the coach's
    }
}

// The match is exact: "Happy" plays a clip, "happy" logs a warning, and "Win" is known but stays
// silent, since PlayChampVoice has no case for it.
void TutorialMainUI::PlayChampVoiceNamed(const std::string& emotion) {
    static const std::pair<const char*, ChampEmotionTag> kNames[] = {
        {"Happy", ChampEmotionTag::Happy},
        {"Win", ChampEmotionTag::Win},
        {"Lose", ChampEmotionTag::Lose},
        {"Excitement", ChampEmotionTag::Excitement},
        {"Wonder", ChampEmotionTag::Wonder},
        {"Teaching", ChampEmotionTag::Teaching},
        {"Hello", ChampEmotionTag::Hello},
        {"Disagreement", ChampEmotionTag::Disagreement},
        {"Questioning", ChampEmotionTag::Questioning},
    };
    for (const auto& [name, tag] : kNames) {
        if (emotion == name) return PlayChampVoice(tag);
    }
    engine::Log::Warning("[TutorialMainUI.PlayChampVoice] unknown emotion " + emotion, LOG_EMITTER);
}

}  // namespace game::tutorial
