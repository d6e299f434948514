#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace animation {
class ClipPlayer;
}
namespace render {
class Camera;
class Material;
}  // namespace render
namespace ui {
class Graphic;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace game {

/// How an emoji's animation plays: again and again until stopped, or once.
enum class PlaybackType : int32_t { REPEAT = 0, ONE_TIME = 1 };

/// The six basic faces of the themed emoji set.
enum class EmojiEnum : int32_t { Smile = 0, Tongue = 1, Love = 2, Glasses = 3, Angry = 4, Cry = 5 };

/// The animation of one emoji model, on the root of the model: a still frame on a UI image, an
/// animated model played by `mojiAnimation`, or a frame-by-frame image animation played by
/// `animation`, once or in a loop. Collection cards, reward screens and popups show it as it is;
/// a racer's bubble asks for the in-race form first (`SetInRaceAnimation`), which plays the clip
/// without the pause after it and leaves the still image hidden. Main thread only.
class EmojiAnimator : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "EmojiAnimator";

    /// An image of the model and the material it wears.
    struct LinkedMaterial {
        engine::Ref<engine::ui::Image> image;
        engine::Ref<engine::render::Material> material;
    };

    /// Starts playing from the beginning; a playback already running is stopped first.
    void Play();
    /// Stops the playback where it is.
    void Stop();
    bool IsPlaying() const { return _playbackRoutine.IsRunning(); }
    void SetInRaceAnimation() { _isInRace = true; }
    bool IsInRace() const { return _isInRace; }

    /// Shows the still frame, placed by its offset.
    void SetDefaultFrame();
    /// Shows a sprite as the still frame, sized by `customScale`.
    void SetFrame(const std::string& sprite);

    engine::ui::Image* EmojiImage() const { return image.Get(); }
    const std::vector<engine::Ref<engine::ui::Graphic>>& CanvasRenderers() const {
        return canvasRenderers;
    }
    engine::Signal<>& AnimCompletedEvent() { return animCompletedEvent; }
    const std::string& MojiClip() const { return mojiClip; }
    engine::animation::ClipPlayer* MojiAnimation() const { return mojiAnimation.Get(); }
    const std::string& DefaultFrame() const { return defaultFrame; }
    void SetDefaultFrameSprite(std::string sprite) { defaultFrame = std::move(sprite); }
    glm::vec2 CustomScale() const { return customScale; }
    void SetCustomScale(glm::vec2 scale) { customScale = scale; }

    engine::Ref<engine::ui::Image> image;
    /// The sprite of the still frame.
    std::string defaultFrame;
    /// The image animation: a clip address and the player that plays it.
    std::string animationClip;
    engine::Ref<engine::animation::ClipPlayer> animation;
    /// The animated model's player and clip.
    engine::Ref<engine::animation::ClipPlayer> mojiAnimation;
    std::string mojiClip;
    /// Raised when a one-time playback has ended.
    engine::Signal<> animCompletedEvent;
    PlaybackType playbackType = PlaybackType::REPEAT;
    /// Kept for the exporter; the game plays clips at their own rate.
    int32_t frameRate = 30;
    bool playAutomatically = true;
    glm::vec2 defaultFrameOffset{0, 0};
    glm::vec2 customScale{1, 1};
    /// Seconds of pause after each clip outside races.
    float endAnimDelay = 0.5f;
    engine::Ref<engine::ui::RectTransform> imageRectT;
    engine::Ref<engine::ui::RectTransform> animationRectT;
    std::vector<engine::Ref<engine::ui::Graphic>> canvasRenderers;
    std::vector<LinkedMaterial> linkedMaterials;

protected:
    void Start() override;
    void OnEnable() override;

private:
    REFLECT(EmojiAnimator);
    engine::Routine PlayRoutine();
    engine::SceneObject* ModelObject() const;
    engine::SceneObject* ImageObject() const;

    engine::Routine _playbackRoutine;
    bool _isInRace = false;
};

/// The sprites of the six basic faces, one theme of the themed emoji set. A data asset.
class EmojiTheme : public engine::Object {
public:
    /// The sprite of that face; a value outside the six is an error naming it.
    const std::string& GetSprite(EmojiEnum emoji) const;

    std::string Smile;
    std::string Tongue;
    std::string Love;
    std::string Glasses;
    std::string Angry;
    std::string Cry;

private:
    REFLECT(EmojiTheme);
};

/// The settings of the development tool that draws an emoji model's frames into pictures; the
/// game itself does nothing with it.
class EmojiFrameExporter : public engine::Behaviour {
public:
    engine::Ref<engine::render::Camera> renderCamera;
    engine::Ref<engine::ui::RectTransform> parent;
    engine::Ref<engine::render::Material> defaultImageMaterial;
    engine::Ref<engine::render::Material> noDepthTestUIMaterial;
    int32_t frameIndex = 1;
    glm::vec2 customScale{0.6f, 0.6f};
    engine::Ref<EmojiAnimator> emojiModel;

private:
    REFLECT(EmojiFrameExporter);
};

}  // namespace game
