/*
 * Plays one emoji's animation as a coroutine and switches between its still image and its animated
 * model. Enabling the component either starts playback or shows the still frame; Play replaces a
 * running routine, and the routine takes the model path when a model player and an image are both
 * set, otherwise the frame-by-frame path. The in-race flag, set beforehand by the caller, drops
 * the pause after a clip and keeps the still image from being shown. The file also registers these
 * types for reflection and maps each basic face to its theme sprite.
 */
#include "collection/emoji_animation/emoji_animator.h"

#include <chrono>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "services/logging/zem_log.h"

namespace game {

using pellwick::logging::ZemLog;

REGISTER_TYPE(PlaybackType) {
    type.Value("REPEAT", PlaybackType::REPEAT);
    type.Value("ONE_TIME", PlaybackType::ONE_TIME);
}

REGISTER_TYPE(EmojiEnum) {
    type.Value("Smile", EmojiEnum::Smile);
    type.Value("Tongue", EmojiEnum::Tongue);
    type.Value("Love", EmojiEnum::Love);
    type.Value("Glasses", EmojiEnum::Glasses);
    type.Value("Angry", EmojiEnum::Angry);
    type.Value("Cry", EmojiEnum::Cry);
}

REGISTER_TYPE(EmojiAnimator::LinkedMaterial) {
    type.Field("image", &EmojiAnimator::LinkedMaterial::image);
    type.Field("material", &EmojiAnimator::LinkedMaterial::material);
}

REGISTER_TYPE(EmojiAnimator, engine::Behaviour) {
    using T = EmojiAnimator;
    type.FullName("Game.EmojiAnimator");
    type.Field("image", &T::image, engine::Optional);
    type.Field("defaultFrame", &T::defaultFrame, engine::Optional);
    type.Field("animationClip", &T::animationClip, engine::Optional);
    type.Field("animation", &T::animation, engine::Optional);
    type.Field("mojiAnimation", &T::mojiAnimation, engine::Optional);
    type.Field("mojiClip", &T::mojiClip, engine::Optional);
    type.Field("playbackType", &T::playbackType, engine::Optional);
    type.Field("frameRate", &T::frameRate, engine::Optional);
    type.Field("playAutomatically", &T::playAutomatically, engine::Optional);
    type.Field("defaultFrameOffset", &T::defaultFrameOffset, engine::Optional);
    type.Field("customScale", &T::customScale, engine::Optional);
    type.Field("endAnimDelay", &T::endAnimDelay, engine::Optional);
    type.Field("imageRectT", &T::imageRectT, engine::Optional);
    type.Field("animationRectT", &T::animationRectT, engine::Optional);
    type.Field("canvasRenderers", &T::canvasRenderers, engine::Optional);
    type.Field("linkedMaterials", &T::linkedMaterials, engine::Optional);
}

// The field names match the EmojiEnum names, but GetSprite pairs them by hand, so a new face needs
// an enum value, a field, a registration and a case there.
REGISTER_TYPE(EmojiTheme, engine::Object) {
    type.FullName("Game.EmojiTheme");
    type.Field("Smile", &EmojiTheme::Smile);
    type.Field("Tongue", &EmojiTheme::Tongue);
    type.Field("Love", &EmojiTheme::Love);
    type.Field("Glasses", &EmojiTheme::Glasses);
    type.Field("Angry", &EmojiTheme::Angry);
    type.Field("Cry", &EmojiTheme::Cry);
}

// The exporter has settings only; registering them lets the component be described like the
// others, without behaviour of its own.
REGISTER_TYPE(EmojiFrameExporter, engine::Behaviour) {
    using T = EmojiFrameExporter;
    type.FullName("Game.EmojiFrameExporter");
    type.Field("renderCamera", &T::renderCamera, engine::Optional);
    type.Field("parent", &T::parent, engine::Optional);
    type.Field("defaultImageMaterial", &T::defaultImageMaterial, engine::Optional);
    type.Field("noDepthTestUIMaterial", &T::noDepthTestUIMaterial, engine::Optional);
    type.Field("frameIndex", &T::frameIndex, engine::Optional);
    type.Field("customScale", &T::customScale, engine::Optional);
    type.Field("emojiModel", &T::emojiModel, engine::Optional);
}

namespace {

std::chrono::duration<double> Seconds(float seconds) {
    // Negative lengths become zero. A clip of 1 second with an `endAnimDelay` of -2 gives -1,
    // which is waited as 0.
    return std::chrono::duration<double>(seconds > 0 ? seconds : 0);
}

}  // namespace

engine::SceneObject* EmojiAnimator::ModelObject() const {
    engine::animation::ClipPlayer* model = mojiAnimation.Get();
    return model ? &model->GetSceneObject() : nullptr;
}

engine::SceneObject* EmojiAnimator::ImageObject() const {
    engine::ui::Image* still = image.Get();
    return still ? &still->GetSceneObject() : nullptr;
}

void EmojiAnimator::Start() {
    // Materials are given to the model's images, hidden ones included. The engine has no
    // shaders to find again by name: a material draws as it was made.
    for (const LinkedMaterial& link : linkedMaterials) {
        engine::ui::Image* target = link.image.Get();
        engine::render::Material* material = link.material.Get();
        // A link with either side missing is skipped, and that image keeps the material it has.
        if (target && material) target->SetMaterial(material);
    }
}

void EmojiAnimator::OnEnable() {
    // Playback shows and hides the objects itself, so the still-frame setup below is for
    // components that wait for a call to Play.
    if (playAutomatically) {
        Play();
        return;
    }
    // In a race the still image is left as it is; only the model is hidden.
    if (!_isInRace) {
        SetDefaultFrame();
        if (engine::SceneObject* still = ImageObject()) still->SetActive(true);
    }
    if (engine::SceneObject* model = ModelObject()) model->SetActive(false);
}

void EmojiAnimator::Play() {
    // The old routine is stopped even when the object turns out to be inactive, so after such a
    // call nothing is playing and no new routine begins.
    _playbackRoutine.Stop();
    if (!GetSceneObject().ActiveInHierarchy()) return;
    _playbackRoutine = PlayRoutine();
}

void EmojiAnimator::Stop() {
    // The routine goes first so that it can't start another clip after the players are stopped.
    // Completion is raised only inside the routine, so a stopped playback doesn't raise it, and
    // neither the image nor the model is shown or hidden here.
    _playbackRoutine.Stop();
    if (engine::animation::ClipPlayer* model = mojiAnimation.Get()) model->Stop();
    if (engine::animation::ClipPlayer* frames = animation.Get()) frames->Stop();
}

void EmojiAnimator::SetFrame(const std::string& sprite) {
    engine::ui::Image* still = image.Get();
    if (!still) return;
    still->SetSprite(sprite);
    const engine::render::Sprite* found = engine::render::SpriteLibrary::Shared().Find(sprite);
    engine::ui::RectTransform* rect = imageRectT ? imageRectT.Get() : &still->GetRectTransform();
    // A name the library doesn't know is still set on the image, but pivot and size keep their
    // earlier values.
    if (!found || !rect) return;
    rect->SetPivot(found->pivot);
    // The sprite's own size is scaled on each axis: 200 by 100 with a scale of 0.5 and 0.5 gives
    // 100 by 50. The frame animation's rectangle gets the same size, so both forms match.
    const glm::vec2 size{found->size.x * customScale.x, found->size.y * customScale.y};
    rect->SetSizeDelta(size);
    if (engine::ui::RectTransform* frames = animationRectT.Get()) frames->SetSizeDelta(size);
}

void EmojiAnimator::SetDefaultFrame() {
    if (defaultFrame.empty()) return;
    // This must come before the position is worked out, since it sets the pivot and size that are
    // read back below.
    SetFrame(defaultFrame);
    engine::ui::Image* still = image.Get();
    engine::ui::RectTransform* rect =
        imageRectT ? imageRectT.Get() : (still ? &still->GetRectTransform() : nullptr);
    if (!rect) return;
    const glm::vec2 pivot = rect->Pivot();
    const glm::vec2 size = rect->SizeDelta();
    // Each axis is the offset plus half the pivot's distance from the centre, times the size. With
    // pivot 0.75, size 100 and offset 3, that is 3 + 0.25 * 0.5 * 100 = 15.5. A centred pivot adds
    // nothing, leaving the plain offset.
    rect->SetAnchoredPosition({defaultFrameOffset.x + (pivot.x - 0.5f) * 0.5f * size.x,
                               (pivot.y - 0.5f) * 0.5f * size.y + defaultFrameOffset.y});
}

// Both paths play a clip, wait out its length and then either loop or finish. The routine has no
// signal from the player: the end of a clip is judged by time alone.
engine::Routine EmojiAnimator::PlayRoutine() {
    engine::animation::ClipPlayer* model = mojiAnimation.Get();
    if (model && image) {
        if (engine::SceneObject* still = ImageObject()) still->SetActive(false);
        model->GetSceneObject().SetActive(true);
        if (mojiClip.empty()) {
            ZemLog::Error(LOG_EMITTER,
                          "Moji clip is null in in " + GetSceneObject().Name() +
                              ". Please assign a valid AnimationClip to the MojiAnimator "
                              "component.");
            co_return;
        }
        while (true) {
            // The player may have gone during the wait, so the reference is tested afresh on each
            // round instead of using the `model` pointer taken at the start.
            if (!mojiAnimation) co_return;
            mojiAnimation->Play(mojiClip);
            // For a clip of 1.2 seconds and the default delay of 0.5, the wait is 1.7 seconds
            // outside a race and 1.2 in one.
            const float wait = engine::animation::ClipPlayer::ClipLength(mojiClip) +
                               (_isInRace ? 0.0f : endAnimDelay);
            co_await engine::WaitSeconds(Seconds(wait));
            // The type is read after the wait, so changing it during a clip takes effect when that
            // clip ends.
            if (playbackType != PlaybackType::ONE_TIME) continue;
            // Listeners run before the model is hidden and the still image returns, so they see
            // the objects as they were during playback. The player is tested again afterwards.
            animCompletedEvent.Invoke();
            if (mojiAnimation) {
                mojiAnimation->Stop();
                mojiAnimation->GetSceneObject().SetActive(false);
            }
            if (!_isInRace) {
                if (engine::SceneObject* still = ImageObject()) still->SetActive(true);
            }
            co_return;
        }
    }
    if (!_isInRace) SetDefaultFrame();
    while (true) {
        // With no player or no clip nothing is started, yet the wait and the one-time completion
        // event still follow.
        if (animation && !animationClip.empty()) animation->Play(animationClip);
        const float wait = engine::animation::ClipPlayer::ClipLength(animationClip) +
                           (_isInRace ? 0.0f : endAnimDelay);
        co_await engine::WaitSeconds(Seconds(wait));
        // On this path the in-race form covers a single clip: a repeating playback adds the pause
        // from its second round on.
        _isInRace = false;
        if (playbackType == PlaybackType::ONE_TIME) {
            animCompletedEvent.Invoke();
            co_return;
        }
    }
}

// The result refers to the theme's own string, so it lasts no longer than the theme and changes
// with it.
const std::string& EmojiTheme::GetSprite(EmojiEnum emoji) const {
    switch (emoji) {
        case EmojiEnum::Smile: return Smile;
        case EmojiEnum::Tongue: return Tongue;
        case EmojiEnum::Love: return Love;
        case EmojiEnum::Glasses: return Glasses;
        case EmojiEnum::Angry: return Angry;
        case EmojiEnum::Cry: return Cry;
    }
    // Reached only by a number cast to the enum that matches no face; 9, for example, throws
    // "Emoji of type 9 not implemented".
    throw std::invalid_argument(
        fmt::format("Emoji of type {0} not implemented", static_cast<int32_t>(emoji)));
}

}  // namespace game
