/*
 * Films small 3D scenes into textures for the interface, turns them with a drag and fades their
 * frame image from grey to colour. The camera set-up draws the scene and its frame into two
 * textures and hands these to the images registered with it, again whenever the canvas scale
 * changes. A drag becomes a deflection that goes out on the game's bus; the relay sets it as the
 * target of a rotation, which eases towards it at fixed steps, and the parallax layers ease in the
 * same way. Each scene holds a slot in a shared set while it lives, so no two stand in the same
 * place. The reveal acts on a material that Init makes, so Init has to run before a fade can show.
 */
#include "collection/pages/diorama_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "collection/pages/diorama_ui.h"
#include "collection/pages/silhouette_ui.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/render_target_format.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {
namespace {

// Angles are in degrees: pitch turns about x, yaw about y, and there is no roll.
glm::quat Euler(float pitch, float yaw) {
    return glm::quat(glm::radians(glm::vec3(pitch, yaw, 0)));
}

// Limits each axis by itself, so with a limit of 20 the value (30, -25) becomes (20, -20) and a
// corner can lie further from the centre than the limit. The limit must not be negative, as
// std::clamp needs its low bound not above its high one.
glm::vec2 Clamped(glm::vec2 value, float limit) {
    return {std::clamp(value.x, -limit, limit), std::clamp(value.y, -limit, limit)};
}

// Changes the object itself and then everything below it, so a child's own earlier layer is lost.
void SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.GetTransform().Children())
        SetLayerRecursively(child->GetSceneObject(), layer);
}

/// The places the scenes of dioramas stand in, taken while they live.
std::set<int>& TakenSlots() {
    static std::set<int> slots;
    return slots;
}

// Takes the lowest free number: with 0, 1 and 3 taken it gives 2. Slots given back are used again,
// so the row of scenes grows no longer than the number alive at once needs. The caller must erase
// its slot when done.
int TakeSlot() {
    int slot = 0;
    while (TakenSlots().contains(slot)) ++slot;
    TakenSlots().insert(slot);
    return slot;
}

}  // namespace

// ---- Cameras ----------------------------------------------------------------------------------

engine::render::Camera* CollectionSetCameraSetup::WorldCamera() const { return _worldCamera.camera.Get(); }
engine::render::Camera* CollectionSetCameraSetup::UiCamera() const { return _uiCamera.camera.Get(); }

// The frame image has to be in the list before the pictures are made, because MakePictures is what
// puts the texture on it.
void CollectionSetCameraSetup::Awake() {
    if (engine::ui::RawImage* image = frameImage.Get()) _sceneImages.emplace_back(image);
    MakePictures(ShownScale());
    // Lays a silhouette camera exactly over the one it stands for. The pose and field of view are
    // copied once, here, so a later move of the main camera is not followed.
    const auto match = [](engine::render::Camera* copy, engine::render::Camera* of) {
        if (!copy || !of) return;
        copy->GetSceneObject().GetTransform().SetPosition(of->GetSceneObject().GetTransform().Position());
        copy->GetSceneObject().GetTransform().SetRotation(of->GetSceneObject().GetTransform().Rotation());
        copy->fieldOfView = of->fieldOfView;
    };
    match(silhouetteSceneCamera.Get(), WorldCamera());
    match(silhouetteFrameCamera.Get(), UiCamera());
}

void CollectionSetCameraSetup::LateUpdate() {
    // Comparing floats exactly works here because _madeAtScale holds the very value the pictures
    // were made with; a canvas at rest gives the same number again and nothing is remade.
    if (const float scale = ShownScale(); scale != _madeAtScale) MakePictures(scale);
}

// Climbs from the frame image to its root canvas and remembers it, so the climb is repeated only
// while no canvas is held. The loop goes on to the top of the tree, so the highest root canvas
// found is the one kept.
float CollectionSetCameraSetup::ShownScale() {
    if (!_shownOn) {
        const engine::ui::RawImage* image = frameImage.Get();
        for (engine::Transform* at = image ? &image->GetTransform() : nullptr; at; at = at->Parent()) {
            auto* canvas = at->GetSceneObject().GetComponent<engine::ui::Canvas>();
            if (canvas && canvas->IsRoot()) _shownOn = canvas;
        }
    }
    const engine::ui::Canvas* canvas = _shownOn.Get();
    // With no canvas yet, one unit counts as one pixel. LateUpdate asks again each frame and
    // remakes the pictures once a canvas with another scale is found.
    if (!canvas) return 1.0f;
    // The scale the canvas takes at the screen's size now: a resized window is laid out only
    // as the frame is drawn, after this frame's pictures were made.
    const auto* scaler = canvas->GetSceneObject().GetComponent<engine::ui::CanvasScaler>();
    // An enabled scaler is asked first, since the canvas's own factor may still be that of the
    // last layout.
    return scaler && scaler->Enabled() ? scaler->ScaleFor(engine::ui::Screen::Size())
                                       : canvas->ScaleFactor();
}

// Replaces both pictures and passes them on to their cameras and to the images in the two lists. A
// picture whose camera is missing is skipped and keeps its former value, null at first.
void CollectionSetCameraSetup::MakePictures(float scale) {
    using engine::render::TargetColor;
    using engine::render::TargetDepth;
    // Noted even if a camera is missing, so LateUpdate does not try again on the next frame at the
    // same scale.
    _madeAtScale = scale;
    const auto pixels = [scale](int32_t units) {
        const long wanted = std::lround(static_cast<double>(units) * scale);
        // 1024 units at scale 1.5 give 1536 pixels; at 2.5 they would give 2560 and are held to
        // 2048. The lower bound of 1 keeps a width or height of 0 from asking for an empty target.
        return static_cast<int>(std::clamp<long>(wanted, 1, MAX_PICTURE_PIXELS));
    };
    // The scene keeps its light in packed floats; the frame needs its alpha around the plaque.
    if (engine::render::Camera* world = WorldCamera()) {
        worldRenderTexture = engine::render::MakeRenderTarget(
            pixels(_worldCamera.width), pixels(_worldCamera.height),
            {TargetColor::PackedFloat, TargetDepth::Bits16});
        world->SetTargetTexture(worldRenderTexture);
    }
    if (engine::render::Camera* ui = UiCamera()) {
        uiRenderTexture = engine::render::MakeRenderTarget(
            pixels(_uiCamera.width), pixels(_uiCamera.height),
            {TargetColor::Rgba8, TargetDepth::Bits16});
        ui->SetTargetTexture(uiRenderTexture);
    }
    // Images destroyed since the last time must leave the lists first, because the loops below use
    // each entry without a check.
    std::erase_if(_sceneImages, [](const auto& image) { return !image; });
    std::erase_if(_frameImages, [](const auto& image) { return !image; });
    for (const auto& image : _sceneImages) image->SetTexture(worldRenderTexture);
    for (const auto& image : _frameImages) image->SetTexture(uiRenderTexture);
}

// Images are told apart by address, so showing the same one twice leaves a single entry. A call
// before Awake is fine too: the texture is still null then, but the entry is listed and gets its
// picture when the first ones are made.
void CollectionSetCameraSetup::ShowScene(engine::ui::RawImage& image) {
    if (std::ranges::find(_sceneImages, &image, [](const auto& ref) { return ref.Raw(); }) ==
        _sceneImages.end())
        _sceneImages.emplace_back(&image);
    image.SetTexture(worldRenderTexture);
}

void CollectionSetCameraSetup::ShowFrame(engine::ui::RawImage& image) {
    if (std::ranges::find(_frameImages, &image, [](const auto& ref) { return ref.Raw(); }) ==
        _frameImages.end())
        _frameImages.emplace_back(&image);
    image.SetTexture(uiRenderTexture);
}

// The cameras let go of the targets before the textures are dropped, so neither is left drawing
// into a picture that nobody shows. Others who hold a shared pointer to a texture keep it alive.
void CollectionSetCameraSetup::OnDestroy() {
    if (engine::render::Camera* world = WorldCamera()) world->SetTargetTexture(nullptr);
    if (engine::render::Camera* ui = UiCamera()) ui->SetTargetTexture(nullptr);
    worldRenderTexture.reset();
    uiRenderTexture.reset();
    engine::Behaviour::OnDestroy();
}

// The quoted names are what the type registry knows; renaming a C++ member does not change them,
// so the two must be kept in step by hand.
REGISTER_TYPE(CameraParam) {
    type.FullName("Game.HallOfFame.CameraParam");
    type.Field("camera", &CameraParam::camera);
    type.Field("width", &CameraParam::width);
    type.Field("height", &CameraParam::height);
}

REGISTER_TYPE(CollectionSetCameraSetup, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.CollectionSetCameraSetup");
    type.Field("_worldCamera", &CollectionSetCameraSetup::_worldCamera);
    type.Field("_uiCamera", &CollectionSetCameraSetup::_uiCamera, FieldFlags::Optional);
    type.Field("frameImage", &CollectionSetCameraSetup::frameImage, FieldFlags::Optional);
    type.Field("frameSpriteRenderer", &CollectionSetCameraSetup::frameSpriteRenderer, FieldFlags::Optional);
    type.Field("silhouetteSceneCamera", &CollectionSetCameraSetup::silhouetteSceneCamera,
               FieldFlags::Optional);
    type.Field("silhouetteFrameCamera", &CollectionSetCameraSetup::silhouetteFrameCamera,
               FieldFlags::Optional);
}

// ---- Parallax ---------------------------------------------------------------------------------

void DioramaParallax::Awake() {
    // Prepares each layer to turn about the camera by moving its pivot there without moving what
    // hangs below it. The buffer is a stopover: children go to it, the layer is placed, and the
    // children come back.
    engine::Transform* camera = sceneCameraTransform.Get();
    engine::Transform* buffer = bufferLayer.Get();
    for (ParallaxLayer& entry : sceneLayers) {
        engine::Transform* layer = entry.layer.Get();
        if (!layer) continue;
        // Without a camera or a buffer the pivot cannot be moved, so the layer turns about its
        // own, just as if keepOwnPivot were set.
        if (entry.keepOwnPivot || !camera || !buffer) {
            entry.startRotation = layer->Rotation();
            continue;
        }
        // The layer turns around the camera; its children keep where they stand.
        const std::vector<engine::Transform*> children = layer->Children();
        // The loop walks a copy of the list, since each change of parent alters the layer's own
        // children. Passing true keeps the child's place in the world.
        for (engine::Transform* child : children) child->SetParent(buffer, true);
        layer->SetPosition(camera->Position());
        layer->SetRotation(camera->Rotation());
        entry.startRotation = layer->Rotation();
        // Whatever is under the buffer goes to this layer, so the buffer has to be empty
        // beforehand: an object of its own would end up in the first layer handled.
        const std::vector<engine::Transform*> moved = buffer->Children();
        for (engine::Transform* child : moved) child->SetParent(layer, true);
    }
}

// Sets only the target; the layers move in later calls of Step. The limit applies to each axis
// separately.
void DioramaParallax::SetRotation(glm::vec2 target, bool bypassLimit) {
    _targetRotation = bypassLimit ? target : Clamped(target, _maxRotation);
}

// Tells whether the scene is tilted, not whether it is moving: held still at 10 degrees it gives
// true. The squared length is compared, so the threshold is 0.1 degrees from rest.
bool DioramaParallax::IsRotating() const {
    return _rotation.x * _rotation.x + _rotation.y * _rotation.y > 0.01f;
}

void DioramaParallax::Step(float seconds) {
    // The velocity is carried from one step to the next, which keeps the motion smooth when the
    // target changes midway.
    _rotation.x = engine::SmoothDamp(_rotation.x, _targetRotation.x, _currentRotationVelocity.x,
                                     _smoothTime, seconds);
    _rotation.y = engine::SmoothDamp(_rotation.y, _targetRotation.y, _currentRotationVelocity.y,
                                     _smoothTime, seconds);
    for (const ParallaxLayer& entry : sceneLayers) {
        engine::Transform* layer = entry.layer.Get();
        if (!layer) continue;
        // The x part of the rotation turns the layer sideways and the y part up or down, so
        // blockingX stops yaw and blockingY stops pitch. With a rotation of (10, 4) and a
        // coefficient of 0.5 the layer gets pitch 2 and yaw -5.
        const float pitch = entry.blockingY ? 0 : _rotation.y * entry.layerCoef;
        const float yaw = entry.blockingX ? 0 : -_rotation.x * entry.layerCoef;
        // Built from the start rotation each time, not from the current one, so rounding never
        // adds up and a rotation of zero brings the layer back exactly to where it began.
        layer->SetRotation(Euler(pitch, yaw) * entry.startRotation);
    }
    for (const FrameLayer& entry : frameLayers) {
        engine::Transform* layer = entry.layer.Get();
        if (!layer) continue;
        const float pitch = entry.blockingY ? 0 : _rotation.y * entry.layerCoef;
        const float yaw = entry.blockingX ? 0 : -_rotation.x * entry.layerCoef;
        // Frame layers have no start rotation: at rest they face straight along the world axes,
        // whatever turn they were given before.
        layer->SetRotation(Euler(pitch, yaw));
    }
}

void DioramaParallax::FixedUpdate() { Step(static_cast<float>(engine::Clock::FixedDeltaTime())); }

REGISTER_TYPE(DioramaParallax::ParallaxLayer) {
    using engine::FieldFlags;
    // The start rotation is not registered, because Awake takes it from the layer itself.
    type.FullName("Game.HallOfFame.ParallaxLayer");
    type.Field("layer", &DioramaParallax::ParallaxLayer::layer);
    type.Field("layerCoef", &DioramaParallax::ParallaxLayer::layerCoef, FieldFlags::Optional);
    type.Field("blockingX", &DioramaParallax::ParallaxLayer::blockingX, FieldFlags::Optional);
    type.Field("blockingY", &DioramaParallax::ParallaxLayer::blockingY, FieldFlags::Optional);
    type.Field("keepOwnPivot", &DioramaParallax::ParallaxLayer::keepOwnPivot, FieldFlags::Optional);
}

REGISTER_TYPE(DioramaParallax::FrameLayer) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.FrameLayer");
    type.Field("layer", &DioramaParallax::FrameLayer::layer);
    type.Field("layerCoef", &DioramaParallax::FrameLayer::layerCoef, FieldFlags::Optional);
    type.Field("blockingX", &DioramaParallax::FrameLayer::blockingX, FieldFlags::Optional);
    type.Field("blockingY", &DioramaParallax::FrameLayer::blockingY, FieldFlags::Optional);
}

REGISTER_TYPE(DioramaParallax, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaParallax");
    type.Field("sceneCameraTransform", &DioramaParallax::sceneCameraTransform, FieldFlags::Optional);
    type.Field("bufferLayer", &DioramaParallax::bufferLayer, FieldFlags::Optional);
    type.Field("sceneLayers", &DioramaParallax::sceneLayers, FieldFlags::Optional);
    type.Field("frameLayers", &DioramaParallax::frameLayers, FieldFlags::Optional);
    type.Field("_maxRotation", &DioramaParallax::_maxRotation, FieldFlags::Optional);
    type.Field("_smoothTime", &DioramaParallax::_smoothTime, FieldFlags::Optional);
}

// ---- Rotation ---------------------------------------------------------------------------------

void DioramaRotation::SetRotation(glm::vec2 target, bool bypassLimit) {
    _targetRotation = bypassLimit ? target : Clamped(target, maxRotation);
}

bool DioramaRotation::IsRotating() const {
    return _rotation.x * _rotation.x + _rotation.y * _rotation.y > 0.01f;
}

// Eases both axes towards the target and writes the result as the object's local rotation,
// replacing any turn it had. Here x turns with its own sign, where the parallax layers turn
// against it.
void DioramaRotation::Step(float seconds) {
    _rotation.x = engine::SmoothDamp(_rotation.x, _targetRotation.x, _currentRotationVelocity.x,
                                     smoothTime, seconds);
    _rotation.y = engine::SmoothDamp(_rotation.y, _targetRotation.y, _currentRotationVelocity.y,
                                     smoothTime, seconds);
    GetSceneObject().GetTransform().SetLocalRotation(Euler(_rotation.y, _rotation.x));
}

void DioramaRotation::FixedUpdate() { Step(static_cast<float>(engine::Clock::FixedDeltaTime())); }

REGISTER_TYPE(DioramaRotation, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaRotation");
    type.Field("maxRotation", &DioramaRotation::maxRotation, FieldFlags::Optional);
    type.Field("smoothTime", &DioramaRotation::smoothTime, FieldFlags::Optional);
}

// ---- Drag input -------------------------------------------------------------------------------

void DioramaRotationInputController::OnPointerDown(const engine::ui::PointerEvent& event) {
    // The sign of y is flipped so that up counts as positive, as Step expects. OnDrag must flip it
    // in the same way, or the difference between the two points would be wrong.
    _downPos = {event.position.x, -event.position.y};
    // Without this the next frame would measure from the new press to where the last drag ended,
    // and the diorama would jump.
    _pointer = _downPos;
    _inputDown = true;
}

void DioramaRotationInputController::OnPointerUp(const engine::ui::PointerEvent&) {
    _inputDown = false;
}

// Only notes the place; the deflection is worked out once a frame in Update, however many drag
// events arrive.
void DioramaRotationInputController::OnDrag(const engine::ui::PointerEvent& event) {
    _pointer = {event.position.x, -event.position.y};
}

// Switching the object off also stops Update, so no deflection is sent meanwhile, and OnDisable
// ends a press that was being held.
void DioramaRotationInputController::EnableInput(bool value) { GetSceneObject().SetActive(value); }

void DioramaRotationInputController::Step(float seconds, glm::vec2 pointer) {
    if (_inputDown) {
        const glm::vec2 moved = pointer - _downPos;
        // A maxMove of zero or less would divide by zero or turn the drag around, so 1 pixel is
        // used instead.
        const float move = maxMove > 0 ? maxMove : 1;
        // With the default values a drag of 150 pixels to the right gives -0.5 * 17 = -8.5, and
        // from 300 pixels on it stays at -17. On y the sign is kept: 75 pixels up give 4.25.
        _delta.x = std::clamp(-moved.x / move, -1.0f, 1.0f) * sensibility;
        _delta.y = std::clamp(moved.y / move, -1.0f, 1.0f) * sensibility;
    } else {
        // At 60 frames a second about 0.22 of what is left goes each frame. A frame longer than
        // 1/13 of a second is held to 1, so the deflection lands on zero and does not swing past
        // it.
        const float fraction = std::clamp(seconds * BACK_TO_CENTER_SPEED, 0.0f, 1.0f);
        _delta += (glm::vec2(0) - _delta) * fraction;
    }
    // Sent at rest as well, so listeners get a value each frame and need no separate notice of the
    // release.
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(DioramaRotationInputEvent{{}, _delta});
}

void DioramaRotationInputController::Update() {
    Step(static_cast<float>(engine::Clock::DeltaTime()), _pointer);
}

void DioramaRotationInputController::OnDisable() {
    // The release may not reach a disabled object; a press left standing would count as held when
    // the object comes back.
    _inputDown = false;
    engine::Behaviour::OnDisable();
}

REGISTER_TYPE(DioramaRotationInputController, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaRotationInputController");
    type.Field("maxMove", &DioramaRotationInputController::maxMove, FieldFlags::Optional);
    type.Field("sensibility", &DioramaRotationInputController::sensibility, FieldFlags::Optional);
}

// ---- The relay --------------------------------------------------------------------------------

void DioramaRotationSetup::Start() {
    engine::Behaviour::Start();
    // The copy is hidden by a scale of zero and not switched off, so it stays active until OnSetup
    // shows it.
    if (DioramaUI* copy = dioramaUI.Get()) copy->GetSceneObject().GetTransform().SetLocalScale(glm::vec3(0));
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // Frames are made long after the game started: a relay made then listens at once, where
    // waiting for the start's notice would leave it deaf for good.
    if (game->IsStarted())
        Listen(true);
    else
        game->onStartFinishedEvents.Add(this, &DioramaRotationSetup::OnGameManagerStartFinished);
}

void DioramaRotationSetup::OnGameManagerStartFinished() { Listen(true); }

void DioramaRotationSetup::Listen(bool on) {
    events::EventBus* bus = events::GameBus();
    // Makes a repeated call harmless: no listener is added twice or removed without having been
    // added. With no bus the flag stays as it was, so a later call can still do the work.
    if (!bus || on == _listening) return;
    if (on) {
        bus->AddListener(this, &DioramaRotationSetup::OnSetup);
        bus->AddListener(this, &DioramaRotationSetup::OnInput);
    } else {
        bus->RemoveListener(this, &DioramaRotationSetup::OnSetup);
        bus->RemoveListener(this, &DioramaRotationSetup::OnInput);
    }
    _listening = on;
}

// Showing fills the copy from the original named in the event; if that one is gone, the copy
// appears with what it held before. Hiding only sets the scale and leaves the contents.
void DioramaRotationSetup::OnSetup(DioramaRotationSetupEvent event) {
    DioramaUI* copy = dioramaUI.Get();
    if (!copy) return;
    copy->GetSceneObject().GetTransform().SetLocalScale(glm::vec3(event.show ? 1.0f : 0.0f));
    if (event.show) {
        if (DioramaUI* original = event.dioramaUi.Get()) copy->InitDuplicate(*original);
    }
}

void DioramaRotationSetup::OnInput(DioramaRotationInputEvent event) {
    DioramaRotation* rotation = dioramaRotation.Get();
    if (!rotation) return;
    // Cut to the rotation's own limit: at the defaults a deflection reaches 17 and passes under
    // the limit of 20 unchanged, while a sensibility of 25 would be held at 20.
    rotation->SetRotation(Clamped(event.delta, rotation->maxRotation), false);
}

// The start notice has to be withdrawn too, since a relay destroyed before the game has started
// would still be on that list.
void DioramaRotationSetup::OnDestroy() {
    Listen(false);
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Remove(this, &DioramaRotationSetup::OnGameManagerStartFinished);
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(DioramaRotationSetup, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaRotationSetup");
    type.Field("dioramaUI", &DioramaRotationSetup::dioramaUI, FieldFlags::Optional);
    type.Field("dioramaRotation", &DioramaRotationSetup::dioramaRotation, FieldFlags::Optional);
}

// ---- The diorama ------------------------------------------------------------------------------

void CollectionSetDiorama::Awake() {
    engine::SceneObject* scene = sceneRoot.Get();
    if (!scene) return;
    // Taken only when there is a scene, so a slot of -1 means there is nothing to give back.
    _slot = TakeSlot();
    engine::Transform& transform = scene->GetTransform();
    transform.SetParent(nullptr, false);
    // With no parent the local position is the world position: slot 2 stands at (1000, -6000, 0).
    // The spacing keeps neighbouring scenes out of each other's way.
    transform.SetLocalPosition({SCENE_SPACING * static_cast<float>(_slot), SCENE_DEPTH, 0});
    SetLayerRecursively(*scene, DIORAMA_LAYER);
    // The figures of a diorama hold their pose: a scene that does not turn draws its picture
    // once, and a page of dioramas at rest draws no frame.
    for (engine::animation::Animator* animator :
         scene->GetComponentsInChildren<engine::animation::Animator>(/*includeInactive=*/true))
        animator->SetEnabled(false);
}

// The scene is filmed only while its frame shows.
void CollectionSetDiorama::OnEnable() {
    // The scene no longer hangs below this object, so being switched on or off does not reach it
    // by itself and is passed on by hand.
    if (engine::SceneObject* scene = sceneRoot.Get()) scene->SetActive(true);
}

void CollectionSetDiorama::OnDisable() {
    if (engine::SceneObject* scene = sceneRoot.Get()) scene->SetActive(false);
}

void CollectionSetDiorama::OnDestroy() {
    // The fade writes to the frame's material, so it ends before that material is destroyed.
    _reveal.Stop();
    // Having been taken out of the hierarchy, the scene would outlive this object if it were not
    // destroyed here.
    if (engine::SceneObject* scene = sceneRoot.Get()) engine::Object::Destroy(scene);
    if (_slot >= 0) TakenSlots().erase(_slot);
    _slot = -1;
    if (engine::render::Material* copy = _frameMaterial.Get()) engine::Object::Destroy(copy);
    engine::Behaviour::OnDestroy();
}

// Gives the frame image a material of its own, owned here and destroyed in OnDestroy. A second
// call does nothing, as the copy exists already. Until it has run, the greyscale changes below
// have no material to act on and are skipped.
void CollectionSetDiorama::Init() {
    CollectionSetCameraSetup* setup = cameraSetup.Get();
    engine::ui::RawImage* image = setup ? setup->FrameImage() : nullptr;
    if (!image || _frameMaterial) return;
    // Each diorama shades its own picture.
    engine::render::Material* shared = image->GetMaterial();
    engine::render::Material& copy = shared ? shared->Clone() : engine::New<engine::render::Material>();
    _frameMaterial = &copy;
    image->SetMaterial(&copy);
}

void CollectionSetDiorama::Enable() { GetSceneObject().SetActive(true); }
void CollectionSetDiorama::Disable() { GetSceneObject().SetActive(false); }

// Goes through the camera set-up and does not set the texture directly, so the image also gets the
// new picture after a change of scale.
void CollectionSetDiorama::PutFrameImage() {
    CollectionSetCameraSetup* setup = cameraSetup.Get();
    if (engine::ui::RawImage* image = frame.Get(); image && setup) setup->ShowFrame(*image);
}

// Turns off the canvas the frame image is drawn on, so anything else on that canvas disappears
// with it; the objects themselves stay active.
void CollectionSetDiorama::PrepareSilhouetteCropping() {
    CollectionSetCameraSetup* setup = cameraSetup.Get();
    engine::ui::RawImage* image = setup ? setup->FrameImage() : nullptr;
    if (!image) return;
    if (engine::ui::Canvas* canvas = image->GetSceneObject().GetComponentInParent<engine::ui::Canvas>())
        canvas->SetEnabled(false);
}

std::optional<std::string> CollectionSetDiorama::FindSilhouetteCropperId(
    const SilhouetteCropper* cropper) const {
    for (const SilhouetteRef& ref : silhouetteRefs) {
        // A null cropper is refused first; otherwise it could match an entry whose own cropper is
        // empty.
        if (cropper && ref.silhouetteCropper.Raw() == cropper) return ref.id;
    }
    return std::nullopt;
}

// The texture is replaced when the canvas scale changes, so ask for it again when needed: a kept
// pointer holds the old picture. Null when there is no camera set-up.
std::shared_ptr<engine::render::Texture> CollectionSetDiorama::sceneRenderTexture() const {
    const CollectionSetCameraSetup* setup = cameraSetup.Get();
    return setup ? setup->WorldRenderTexture() : nullptr;
}

std::shared_ptr<engine::render::Texture> CollectionSetDiorama::frameRenderTexture() const {
    const CollectionSetCameraSetup* setup = cameraSetup.Get();
    return setup ? setup->UiRenderTexture() : nullptr;
}

// Gives 0, the value of a revealed frame, also while there is no material yet.
float CollectionSetDiorama::FrameGreyscale() const {
    const engine::render::Material* material = _frameMaterial.Get();
    return material ? material->greyscale : 0;
}

// Sets the end state at once, without a fade: greyscale 1 while hidden, 0 once revealed, and the
// matching material on the frame's mesh. It does not stop a fade that is running, which would go
// on writing its own values.
void CollectionSetDiorama::UpdateRevealState(bool revealed) {
    static const int greyscale = engine::render::MaterialPropertyBlock::PropertyToId(GREYSCALE_PROPERTY);
    if (engine::render::Material* material = _frameMaterial.Get()) {
        material->SetFloat(greyscale, revealed ? 0.0f : 1.0f);
        // The image is told that its material changed so that it is drawn again with the new
        // value.
        if (CollectionSetCameraSetup* setup = cameraSetup.Get(); setup && setup->FrameImage())
            setup->FrameImage()->SetMaterialDirty();
    }
    if (engine::render::MeshRenderer* renderer = frameMeshRenderer.Get())
        renderer->material = revealed ? revealedFrameMat : basicFrameMat;
}

// Starts from full grey and stops an earlier fade, so two routines never write to the same
// material. The fade touches only the image's material; the frame's mesh keeps basicFrameMat until
// UpdateRevealState(true) is called.
void CollectionSetDiorama::RevealBackgroundAnim(float duration) {
    UpdateRevealState(false);
    _reveal.Stop();
    _reveal = RevealRoutine(duration);
}

engine::Routine CollectionSetDiorama::RevealRoutine(float duration) {
    static const int greyscale = engine::render::MaterialPropertyBlock::PropertyToId(GREYSCALE_PROPERTY);
    // The frame time is read once, so the number of steps is fixed at the start: 0.5 seconds at
    // 0.02 a frame make 25 steps of 0.04 each.
    const double frame = engine::Clock::DeltaTime();
    // A frame time or duration of zero gives no steps; the loop is passed over and the image goes
    // straight to colour.
    const float steps = frame > 0 ? static_cast<float>(duration / frame) : 0.0f;
    const float step = steps > 0 ? 1.0f / steps : 1.0f;
    float coefficient = 1;
    for (int k = 0; static_cast<float>(k) < steps; ++k) {
        coefficient -= step;
        // Looked up anew on each pass, because the material or the camera set-up may be gone after
        // the wait for the next frame.
        if (engine::render::Material* material = _frameMaterial.Get()) {
            // A broken number of steps runs one pass more: 2.5 steps of 0.4 give 0.6, 0.2 and
            // -0.2, and the last is raised to 0.
            material->SetFloat(greyscale, std::max(0.0f, coefficient));
            if (CollectionSetCameraSetup* setup = cameraSetup.Get(); setup && setup->FrameImage())
                setup->FrameImage()->SetMaterialDirty();
        }
        co_await engine::NextFrame{};
    }
    if (engine::render::Material* material = _frameMaterial.Get()) {
        // Ends on exactly 0, whatever rounding the subtractions left, and covers the case where
        // the loop did not run.
        material->SetFloat(greyscale, 0);
        if (CollectionSetCameraSetup* setup = cameraSetup.Get(); setup && setup->FrameImage())
            setup->FrameImage()->SetMaterialDirty();
    }
}

REGISTER_TYPE(SilhouetteRef) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.SilhouetteRef");
    type.Field("id", &SilhouetteRef::id);
    type.Field("silhouetteCropper", &SilhouetteRef::silhouetteCropper, FieldFlags::Optional);
    type.Field("silhouetteUI", &SilhouetteRef::silhouetteUI, FieldFlags::Optional);
}

REGISTER_TYPE(CollectionSetDiorama, engine::Behaviour) {
    using engine::FieldFlags;
    // The material copy, the slot and the running fade are not registered: they are made while the
    // component lives.
    type.FullName("Game.HallOfFame.CollectionSetDiorama");
    type.Field("silhouetteRefs", &CollectionSetDiorama::silhouetteRefs, FieldFlags::Optional);
    type.Field("cameraSetup", &CollectionSetDiorama::cameraSetup, FieldFlags::Optional);
    type.Field("parallax", &CollectionSetDiorama::parallax, FieldFlags::Optional);
    type.Field("backgroundSprite", &CollectionSetDiorama::backgroundSprite, FieldFlags::Optional);
    type.Field("frameMeshRenderer", &CollectionSetDiorama::frameMeshRenderer, FieldFlags::Optional);
    type.Field("basicFrameMat", &CollectionSetDiorama::basicFrameMat, FieldFlags::Optional);
    type.Field("revealedFrameMat", &CollectionSetDiorama::revealedFrameMat, FieldFlags::Optional);
    type.Field("frame", &CollectionSetDiorama::frame, FieldFlags::Optional);
    type.Field("sceneRoot", &CollectionSetDiorama::sceneRoot, FieldFlags::Optional);
}

}  // namespace game
