#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "collection/halloffame/hof_events.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

namespace engine {
class SceneObject;
class Transform;
namespace render {
class Camera;
class Material;
class MeshRenderer;
class SpriteRenderer;
class Texture;
}  // namespace render
}  // namespace engine
namespace engine::ui {
class Canvas;
class Image;
class RawImage;
}  // namespace engine::ui

namespace game {

class DioramaUI;
class SilhouetteCropper;
class SilhouetteUI;

/// One silhouette slot of a diorama: its id within the frame, where it was cut from the scene
/// and the view that shows it.
struct SilhouetteRef {
    std::string id;
    engine::Ref<SilhouetteCropper> silhouetteCropper;
    engine::Ref<SilhouetteUI> silhouetteUI;
};

/// A camera and the size of the picture it draws.
struct CameraParam {
    engine::Ref<engine::render::Camera> camera;
    int32_t width = 0;
    int32_t height = 0;
};

/// Films a diorama's scene and its frame into two pictures of their own, made as the component
/// wakes and let go when it is destroyed. The sizes it is given are canvas units: the pictures
/// have as many pixels as the canvas they are shown on gives that size, and are made again when
/// its scale changes (a resized window).
class CollectionSetCameraSetup : public engine::Behaviour {
public:
    /// The most pixels a picture has on a side, however large the screen.
    static constexpr int MAX_PICTURE_PIXELS = 2048;

    /// Shows the scene's picture on `image`, now and whenever the pictures are made again.
    void ShowScene(engine::ui::RawImage& image);
    /// Shows the frame's picture on `image`, now and whenever the pictures are made again.
    void ShowFrame(engine::ui::RawImage& image);
    engine::render::Camera* WorldCamera() const;
    engine::render::Camera* UiCamera() const;
    engine::ui::RawImage* FrameImage() const { return frameImage.Get(); }
    engine::render::SpriteRenderer* FrameSpriteRenderer() const { return frameSpriteRenderer.Get(); }
    const std::shared_ptr<engine::render::Texture>& WorldRenderTexture() const {
        return worldRenderTexture;
    }
    const std::shared_ptr<engine::render::Texture>& UiRenderTexture() const {
        return uiRenderTexture;
    }

    CameraParam _worldCamera;
    CameraParam _uiCamera;
    engine::Ref<engine::ui::RawImage> frameImage;
    engine::Ref<engine::render::SpriteRenderer> frameSpriteRenderer;
    engine::Ref<engine::render::Camera> silhouetteSceneCamera;
    engine::Ref<engine::render::Camera> silhouetteFrameCamera;
    std::shared_ptr<engine::render::Texture> worldRenderTexture;
    std::shared_ptr<engine::render::Texture> uiRenderTexture;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    REFLECT(CollectionSetCameraSetup);

    /// Pixels per canvas unit on the root canvas that shows the scene's picture; 1 off any.
    float ShownScale();
    void MakePictures(float scale);

    engine::Ref<engine::ui::Canvas> _shownOn;
    float _madeAtScale = 0;
    std::vector<engine::Ref<engine::ui::RawImage>> _sceneImages;
    std::vector<engine::Ref<engine::ui::RawImage>> _frameImages;
};

/// Tilts the layers of a diorama's scene around its camera as the target rotation asks,
/// smoothly, at every fixed step.
class DioramaParallax : public engine::Behaviour {
public:
    struct ParallaxLayer {
        engine::Ref<engine::Transform> layer;
        float layerCoef = 1;
        bool blockingX = false;
        bool blockingY = false;
        bool keepOwnPivot = false;
        glm::quat startRotation{1, 0, 0, 0};
    };
    struct FrameLayer {
        engine::Ref<engine::Transform> layer;
        float layerCoef = 1;
        bool blockingX = false;
        bool blockingY = false;
    };

    void SetRotation(glm::vec2 target, bool bypassLimit);
    bool IsRotating() const;
    glm::vec2 Rotation() const { return _rotation; }
    glm::vec2 TargetRotation() const { return _targetRotation; }
    /// One smoothing step of `seconds`, then the layers follow.
    void Step(float seconds);

    engine::Ref<engine::Transform> sceneCameraTransform;
    engine::Ref<engine::Transform> bufferLayer;
    std::vector<ParallaxLayer> sceneLayers;
    std::vector<FrameLayer> frameLayers;
    float _maxRotation = 20;
    float _smoothTime = 0.017f;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    REFLECT(DioramaParallax);

    glm::vec2 _rotation{0, 0};
    glm::vec2 _targetRotation{0, 0};
    glm::vec2 _currentRotationVelocity{0, 0};
};

/// Turns its own object towards a target rotation, smoothly, at every fixed step.
class DioramaRotation : public engine::Behaviour {
public:
    void SetRotation(glm::vec2 target, bool bypassLimit);
    bool IsRotating() const;
    glm::vec2 Rotation() const { return _rotation; }
    glm::vec2 TargetRotation() const { return _targetRotation; }
    void Step(float seconds);

    float maxRotation = 20;
    float smoothTime = 0.017f;

protected:
    void FixedUpdate() override;

private:
    REFLECT(DioramaRotation);

    glm::vec2 _rotation{0, 0};
    glm::vec2 _targetRotation{0, 0};
    glm::vec2 _currentRotationVelocity{0, 0};
};

/// The drag that turns a diorama: while held, how far the pointer went from where it was
/// pressed gives the deflection; released, the deflection eases back to rest. Told on the
/// game's bus every frame.
class DioramaRotationInputController : public engine::Behaviour,
                                       public engine::ui::PointerDownHandler,
                                       public engine::ui::PointerUpHandler,
                                       public engine::ui::DragHandler {
public:
    static constexpr float BACK_TO_CENTER_SPEED = 13;

    void OnPointerDown(const engine::ui::PointerEvent& event) override;
    void OnPointerUp(const engine::ui::PointerEvent& event) override;
    void OnDrag(const engine::ui::PointerEvent& event) override;
    void EnableInput(bool value);
    /// One frame of `seconds`; `pointer` is where the pointer stands, in screen pixels, y up.
    void Step(float seconds, glm::vec2 pointer);
    glm::vec2 Delta() const { return _delta; }
    bool InputDown() const { return _inputDown; }

    float maxMove = 300;
    float sensibility = 17;

protected:
    void Update() override;
    void OnDisable() override;

private:
    REFLECT(DioramaRotationInputController);

    glm::vec2 _downPos{0, 0};
    glm::vec2 _pointer{0, 0};
    glm::vec2 _delta{0, 0};
    bool _inputDown = false;
};

/// Passes the drag's deflection to a diorama's rotation, and shows or hides a rotatable copy
/// of a frame when told to.
class DioramaRotationSetup : public engine::Behaviour {
public:
    void OnSetup(DioramaRotationSetupEvent event);
    void OnInput(DioramaRotationInputEvent event);
    bool Listening() const { return _listening; }

    engine::Ref<DioramaUI> dioramaUI;
    engine::Ref<DioramaRotation> dioramaRotation;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(DioramaRotationSetup);

    void OnGameManagerStartFinished();
    void Listen(bool on);

    bool _listening = false;
};

/// The scene side of a diorama: its silhouettes, its camera set-up and parallax, and the
/// frame's look before and after the reveal. Its scene is taken out of the interface as it
/// wakes and set far below the world, alone on the diorama layer, and goes with it.
class CollectionSetDiorama : public engine::Behaviour {
public:
    static constexpr const char* GREYSCALE_PROPERTY = "_GreyscaleCoef";
    /// The layer the scenes of dioramas stand on; only their cameras see it.
    static constexpr int DIORAMA_LAYER = 11;
    /// Where the scenes stand: far below the world, side by side.
    static constexpr float SCENE_DEPTH = -6000;
    static constexpr float SCENE_SPACING = 500;

    void Init();
    void Enable();
    void Disable();
    void PutFrameImage();
    void PrepareSilhouetteCropping();
    /// The id of the first silhouette of that cropper; none when no silhouette names it.
    std::optional<std::string> FindSilhouetteCropperId(const SilhouetteCropper* cropper) const;
    void UpdateRevealState(bool revealed);
    void RevealBackgroundAnim(float duration);

    const std::vector<SilhouetteRef>& SilhouetteRefs() const { return silhouetteRefs; }
    std::shared_ptr<engine::render::Texture> sceneRenderTexture() const;
    std::shared_ptr<engine::render::Texture> frameRenderTexture() const;
    DioramaParallax* Parallax() const { return parallax.Get(); }
    const std::string& BackgroundSprite() const { return backgroundSprite; }
    engine::render::Material* FrameMaterial() const { return _frameMaterial.Get(); }
    float FrameGreyscale() const;

    std::vector<SilhouetteRef> silhouetteRefs;
    engine::Ref<CollectionSetCameraSetup> cameraSetup;
    engine::Ref<DioramaParallax> parallax;
    std::string backgroundSprite;
    engine::Ref<engine::render::MeshRenderer> frameMeshRenderer;
    engine::Ref<engine::render::Material> basicFrameMat;
    engine::Ref<engine::render::Material> revealedFrameMat;
    engine::Ref<engine::ui::RawImage> frame;
    /// The 3D scene, taken out of the interface as the component wakes.
    engine::Ref<engine::SceneObject> sceneRoot;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(CollectionSetDiorama);

    engine::Routine RevealRoutine(float duration);

    engine::Ref<engine::render::Material> _frameMaterial;
    int _slot = -1;
    engine::Routine _reveal;
};

}  // namespace game
