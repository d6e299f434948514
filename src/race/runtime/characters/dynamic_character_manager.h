#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/managers/manager.h"
#include "core/pooling/component_object_pool.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/runtime/characters/character_animator.h"

namespace engine {
class SceneObject;
class Transform;
namespace render {
class Camera;
class Texture;
}  // namespace render
}  // namespace engine

namespace game {

class AChampDisplay;
class Equipment;
class SkinDto;

/// What a borrowed champ view shows, and at what size; a size of 0 or less is the view's own.
struct DynamicCharacterRendererParam {
    std::shared_ptr<const SkinDto> skin;
    std::shared_ptr<Equipment> equipment;
    int32_t width = 0;
    int32_t height = 0;
    IdleType idleType = IdleType::IDLE;
};

/// A champ rendered into a texture by its own camera, for a screen to show: only this view's
/// champ is on the camera's layer while the camera draws. Borrowed from `DynamicCharacterManager`
/// and given back with `Dispose` when the screen closes.
class DynamicCharacterRenderer : public engine::Behaviour {
public:
    /// Draws into a temporary texture of that size; each camera hook is held once however often
    /// it is called.
    void SetResolution(int32_t width, int32_t height);
    void ResetResolution() { SetResolution(width, height); }
    void Initialize();
    void ReleaseRenderTexture();
    /// Gives the view back to its manager; its hooks and texture go.
    void Dispose();

    const std::shared_ptr<engine::render::Texture>& RenderTexture() const { return _renderTexture; }
    engine::SceneObject* UIDisplayer() const { return _uiDisplayer.Get(); }
    CharacterAnimator* DisplayAnimator() const;
    /// What puts the view's champ on screen; null for a view without one.
    AChampDisplay* Display() const;
    int32_t CurrentWidth() const { return _currentWidth; }
    int32_t CurrentHeight() const { return _currentHeight; }
    engine::render::Camera* ViewCamera() const { return _camera.Get(); }

    engine::Ref<engine::render::Camera> _camera;
    /// The champ shown; it and everything below it move to the view's layer while its camera
    /// draws.
    engine::Ref<engine::SceneObject> _uiDisplayer;
    int32_t width = 256;
    int32_t height = 256;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(DynamicCharacterRenderer);
    void OnPreCull(engine::render::Camera& camera);
    void OnPostRender(engine::render::Camera& camera);
    void RemoveHooks();

    std::shared_ptr<engine::render::Texture> _renderTexture;
    int _characterNoCollisionLayer = 0;
    int _defaultLayer = 0;
    int32_t _currentWidth = 256;
    int32_t _currentHeight = 256;
    bool _disposing = false;
};

/// Lends rendered champs to screens: `Get` hands one out, `Dispose` takes it back for reuse.
class DynamicCharacterManager : public AMonoManager {
public:
    DynamicCharacterRenderer& Get();
    DynamicCharacterRenderer& Get(const DynamicCharacterRendererParam& param);
    /// Back to the pool; a view that is not lent is left alone.
    void Dispose(DynamicCharacterRenderer& renderer);
    bool IsLent(const DynamicCharacterRenderer& renderer) const;
    /// How many views screens hold now.
    size_t LentCount() const;

    /// The prefab address of a view.
    std::string _dynamicCharacterRenderer = "race/characters/champ_view";
    engine::Ref<engine::Transform> _dynamicCharacterParent;

protected:
    void OnStart() override;

private:
    REFLECT(DynamicCharacterManager);

    std::unique_ptr<pool::ComponentObjectPool<DynamicCharacterRenderer>> _characterRendererPool;
    engine::Ref<engine::SceneObject> _template;
};

/// Four terrain power levels summed into one power level.
class CharacterPower : public engine::Behaviour {
public:
    /// The power level is the sum rounded to the nearest integer, halves to even.
    void SetCharacterPower(float run, float swim, float climb, float fly);
    int32_t PowerLevel() const { return powerLevel; }

    float runLevel = 0;
    float swimLevel = 0;
    float climbLevel = 0;
    float flyLevel = 0;
    int32_t powerLevel = 0;

private:
    REFLECT(CharacterPower);
};

}  // namespace game
