/*
 * Turns a press and release of button 0 into one OnClicked call. LateUpdate stores the press
 * position, which doubles as the pending flag, and on release drops the press if the pointer moved
 * too far or is over the UI. Otherwise ClickAt casts a thin sphere into the scene and clicks the
 * nearest hit that carries an IClickableObject. Both ways of ending a press set the position back
 * to zero, or later presses would be ignored.
 */
#include "ui/service/input/click_detector.h"

#include <array>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/async/scheduler.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "ui/service/input/game_input.h"

namespace pellwick::input_system {

namespace {

constexpr size_t kMaxHits = 5;

IClickableObject* ClickableOn(engine::SceneObject& object) {
    for (engine::Component* component : object.Components()) {
        if (auto* clickable = dynamic_cast<IClickableObject*>(component)) return clickable;
    }
    return nullptr;
}

}  // namespace

engine::Task<void> ClickDetector::Initialize() {
    co_await engine::Delay(std::chrono::milliseconds(1000));
    engine::SceneObject::Create("ClickDetector").AddComponent<ClickDetector>();
}

void ClickDetector::Start() {
    engine::SceneObject::DontDestroyOnLoad(GetSceneObject());
    // Taken once at start, in pixels: a screen 1000 wide gives 15.
    _moveThreshold = 0.015f * engine::ui::Screen::Size().x;
}

bool ClickDetector::HasPendingPress() const {
    // Compares the squared length, so a press within 0.00001 pixels of the origin counts as none.
    return glm::dot(_touchedPosition, _touchedPosition) >= 1e-10f;
}

void ClickDetector::LateUpdate() {
    if (GameInput::GetMouseButtonDown(0) && !HasPendingPress() &&
        !GameInput::IsPointerOverUIElement(true)) {
        _touchedPosition = GameInput::MousePosition();
        return;
    }
    if (!HasPendingPress() || !GameInput::GetMouseButtonUp(0)) return;
    const glm::vec2 released = GameInput::MousePosition();
    const glm::vec2 moved = released - _touchedPosition;
    // Squared lengths spare a root: with a threshold of 15, a move of (9, 12) gives 225 >= 225 and
    // is already a drag.
    if (glm::dot(moved, moved) >= _moveThreshold * _moveThreshold ||
        GameInput::IsPointerOverUIElement(true)) {
        _touchedPosition = {0, 0};
        return;
    }
    ClickAt(released);
}

void ClickDetector::ClickAt(glm::vec2 point) {
    engine::render::Camera* camera = engine::render::Camera::Main();
    const glm::vec2 screen = engine::ui::Screen::Size();
    if (!camera || screen.x <= 0 || screen.y <= 0) {
        _touchedPosition = {0, 0};
        return;
    }
    // The ray through the pixel, from the near plane to the far one (pixels run down).
    const glm::mat4 inverse = glm::inverse(camera->ViewProjection(screen.x / screen.y));
    // Pixels to the -1..1 range: (400, 150) on an 800 by 600 screen becomes (0, 0.5).
    const float x = 2 * point.x / screen.x - 1;
    const float y = 1 - 2 * point.y / screen.y;
    glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1, 1);
    glm::vec4 farPoint = inverse * glm::vec4(x, y, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    const glm::vec3 origin(nearPoint);
    const glm::vec3 direction = glm::normalize(glm::vec3(farPoint) - origin);
    const auto hits =
        engine::physics::Physics::SphereCastAll(origin, 0.001f, direction, camera->farClip);
    IClickableObject* kept = nullptr;
    float nearest = 0;
    for (size_t i = 0; i < hits.size() && i < kMaxHits; ++i) {
        if (!hits[i].collider) continue;
        IClickableObject* clickable = ClickableOn(hits[i].collider->GetSceneObject());
        if (!clickable) continue;
        // Compares distances, so the order of the hits examined doesn't matter.
        if (!kept || hits[i].distance < nearest) {
            kept = clickable;
            nearest = hits[i].distance;
        }
    }
    // Cleared before the callback, so no member is touched once OnClicked has run.
    _touchedPosition = {0, 0};
    if (kept) kept->OnClicked();
}

REGISTER_TYPE(ClickDetector, engine::Behaviour) {
    type.FullName("Pellwick.InputSystem.ClickDetector");
}

}  // namespace pellwick::input_system
