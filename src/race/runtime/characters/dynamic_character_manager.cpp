/*
 * Lends champ views, each drawn by its own camera into a temporary texture, and takes them back
 * into a pool. The manager builds that pool from one inactive template; a request takes a view,
 * resets its skin and, when a record is given, applies the champ, pose and size. Setting a size
 * also hooks the view to the shared camera signals, which switch the champ's layer around its own
 * camera's draw. Giving back goes through the view's Dispose, which drops hooks and texture before
 * the manager releases it. CharacterPower stands apart and sums four levels.
 */
#include "race/runtime/characters/dynamic_character_manager.h"

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/runtime/characters/champ_display.h"

namespace game {

REGISTER_TYPE(DynamicCharacterRenderer, engine::Behaviour) {
    type.Field("_camera", &DynamicCharacterRenderer::_camera);
    type.Field("_uiDisplayer", &DynamicCharacterRenderer::_uiDisplayer);
    type.Field("width", &DynamicCharacterRenderer::width);
    type.Field("height", &DynamicCharacterRenderer::height);
}

REGISTER_TYPE(DynamicCharacterManager, AMonoManager) {
    type.Field("_dynamicCharacterRenderer", &DynamicCharacterManager::_dynamicCharacterRenderer);
    type.Field("_dynamicCharacterParent", &DynamicCharacterManager::_dynamicCharacterParent);
}

REGISTER_TYPE(CharacterPower, engine::Behaviour) {
    type.Field("runLevel", &CharacterPower::runLevel);
    type.Field("swimLevel", &CharacterPower::swimLevel);
    type.Field("climbLevel", &CharacterPower::climbLevel);
    type.Field("flyLevel", &CharacterPower::flyLevel);
}

namespace {

void SetLayerRecursively(engine::SceneObject& root, int layer) {
    root.SetLayer(layer);
    // By index, as this runs around every draw of the character's camera: no list is made.
    const engine::Transform& transform = root.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        if (engine::Transform* child = transform.Child(i))
            SetLayerRecursively(child->GetSceneObject(), layer);
    }
}

}  // namespace

void DynamicCharacterRenderer::Awake() {
    // Clamped so that a negative lookup result becomes layer 0 and is never passed to SetLayer.
    _characterNoCollisionLayer = std::max(0, engine::Layers::NameToLayer("CharacterNoCollision"));
    _defaultLayer = std::max(0, engine::Layers::NameToLayer("Default"));
    _currentWidth = width;
    _currentHeight = height;
}

CharacterAnimator* DynamicCharacterRenderer::DisplayAnimator() const {
    engine::SceneObject* display = _uiDisplayer.Get();
    return display ? display->GetComponentInChildren<CharacterAnimator>(true) : nullptr;
}

void DynamicCharacterRenderer::SetResolution(int32_t newWidth, int32_t newHeight) {
    // Removing before adding is what keeps a repeated call from subscribing twice and walking the
    // champ's hierarchy twice per draw.
    RemoveHooks();
    engine::render::Camera::OnPreCull().Add(this, &DynamicCharacterRenderer::OnPreCull);
    engine::render::Camera::OnPostRender().Add(this, &DynamicCharacterRenderer::OnPostRender);
    _currentWidth = newWidth;
    _currentHeight = newHeight;
    // The old texture is returned before the next is requested, so a view holds at most one, and
    // resizing doesn't leak the previous one.
    if (_renderTexture) engine::render::Texture::ReleaseTemporary(_renderTexture);
    _renderTexture = engine::render::Texture::GetTemporary(newWidth, newHeight);
    if (engine::render::Camera* camera = _camera.Get()) camera->SetTargetTexture(_renderTexture);
}

AChampDisplay* DynamicCharacterRenderer::Display() const {
    return GetSceneObject().GetComponent<AChampDisplay>();
}

void DynamicCharacterRenderer::Initialize() {
    // A view comes back from another screen in the skin that screen showed, or still loading it.
    if (AChampDisplay* display = Display()) display->ResetSkin();
}

void DynamicCharacterRenderer::ReleaseRenderTexture() {
    if (_renderTexture) engine::render::Texture::ReleaseTemporary(_renderTexture);
    // Clearing the pointer lets OnDisable and Dispose both come through here without releasing the
    // same texture twice.
    _renderTexture.reset();
    if (engine::render::Camera* camera = _camera.Get()) camera->SetTargetTexture(nullptr);
}

void DynamicCharacterRenderer::RemoveHooks() {
    engine::render::Camera::OnPreCull().Remove(this, &DynamicCharacterRenderer::OnPreCull);
    engine::render::Camera::OnPostRender().Remove(this, &DynamicCharacterRenderer::OnPostRender);
}

void DynamicCharacterRenderer::Dispose() {
    // Stops a nested call that arrives while the manager is still releasing this view.
    if (_disposing) return;
    _disposing = true;
    RemoveHooks();
    ReleaseRenderTexture();
    // With no manager running, dropping the hooks and the texture is all that happens.
    if (auto* manager = RunningManager<DynamicCharacterManager>()) {
        manager->Dispose(*this);
    }
    _disposing = false;
}

// Disabling doesn't give the view back: it stays lent, but needs SetResolution again before it
// draws into a texture.
void DynamicCharacterRenderer::OnDisable() {
    RemoveHooks();
    ReleaseRenderTexture();
}

void DynamicCharacterRenderer::OnDestroy() { Dispose(); }

void DynamicCharacterRenderer::OnPreCull(engine::render::Camera& camera) {
    engine::SceneObject* display = _uiDisplayer.Get();
    // The signal is shared by the cameras, so a view must ignore draws that aren't its own.
    if (&camera == _camera.Get() && display) {
        SetLayerRecursively(*display, _characterNoCollisionLayer);
    }
}

void DynamicCharacterRenderer::OnPostRender(engine::render::Camera& camera) {
    engine::SceneObject* display = _uiDisplayer.Get();
    // Everything under the display lands on the default layer, whatever layer it had before the
    // draw.
    if (&camera == _camera.Get() && display) SetLayerRecursively(*display, _defaultLayer);
}

void DynamicCharacterManager::OnStart() {
    // Get may already have run this to build the pool early; a second pass would replace that pool
    // and lose track of the views lent from it.
    if (IsStarted()) return;
    engine::Transform* parent = _dynamicCharacterParent.Get();
    engine::SceneObject& made =
        engine::Addressables::Instantiate(_dynamicCharacterRenderer, parent);
    made.SetActive(false);
    _template = &made;
    _characterRendererPool = std::make_unique<pool::ComponentObjectPool<DynamicCharacterRenderer>>(
        made, parent, true, 3, 100);
    SetIsStarted(true);
}

DynamicCharacterRenderer& DynamicCharacterManager::Get() {
    if (!_characterRendererPool) OnStart();
    DynamicCharacterRenderer& view = _characterRendererPool->Get(_dynamicCharacterParent.Get());
    view.Initialize();
    // A lent view is active, and its champ display listens to the game's champ events while
    // it is.
    engine::Log::Info(fmt::format("[Get] champ view lent, {} out", LentCount()),
                      "DynamicCharacterManager");
    return view;
}

DynamicCharacterRenderer& DynamicCharacterManager::Get(const DynamicCharacterRendererParam& param) {
    DynamicCharacterRenderer& view = Get();
    // A record without a skin shows the player's own champ, which follows each skin equipped.
    if (AChampDisplay* display = view.Display())
        display->DisplayCharacter(param.skin, param.equipment, param.idleType, {});
    if (CharacterAnimator* animator = view.DisplayAnimator())
        animator->SetIdleState(param.idleType);
    // Both sides must be positive, or both are ignored: 512 by 0 gives the view's own size, 256 by
    // 256 unless its fields say otherwise.
    if (param.width > 0 && param.height > 0) {
        view.SetResolution(param.width, param.height);
    } else {
        // Needed even for the usual size, since a view that was given back has lost its texture
        // and camera hooks.
        view.ResetResolution();
    }
    return view;
}

bool DynamicCharacterManager::IsLent(const DynamicCharacterRenderer& renderer) const {
    if (!_characterRendererPool) return false;
    for (const auto& active : _characterRendererPool->ActiveObjects()) {
        if (active.Get() == &renderer) return true;
    }
    return false;
}

void DynamicCharacterManager::Dispose(DynamicCharacterRenderer& renderer) {
    // Makes giving back twice harmless, and also covers a missing pool, for which IsLent answers
    // false.
    if (!IsLent(renderer)) return;
    _characterRendererPool->Release(renderer);
    engine::Log::Info(fmt::format("[Dispose] champ view given back, {} out", LentCount()),
                      "DynamicCharacterManager");
}

size_t DynamicCharacterManager::LentCount() const {
    if (!_characterRendererPool) return 0;
    size_t count = 0;
    // Entries whose view no longer exists are skipped: three active entries with one empty count
    // as 2.
    for (const auto& active : _characterRendererPool->ActiveObjects()) count += active ? 1 : 0;
    return count;
}

void CharacterPower::SetCharacterPower(float run, float swim, float climb, float fly) {
    runLevel = run;
    swimLevel = swim;
    climbLevel = climb;
    flyLevel = fly;
    // Computed only here, so writing a level field directly leaves the total as it was. Levels
    // 1.5, 1, 0 and 0 sum to 2.5 and give 2, while a sum of 3.5 gives 4.
    powerLevel = engine::RoundToInt32(run + swim + climb + fly);
}

}  // namespace game
