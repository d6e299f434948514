#pragma once

#include <glm/vec2.hpp>

#include "engine/async/task.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::input_system {

/// A 3D object that a short tap on it clicks.
class IClickableObject {
public:
    virtual ~IClickableObject() = default;
    virtual void OnClicked() = 0;
};

/// Turns a short tap on the 3D world (not on screen-space UI) into a click on the nearest
/// clickable object under it: press and release closer together than 0.015 screen widths.
/// Lives across scene loads once made.
class ClickDetector : public engine::Behaviour {
public:
    /// After a second, makes the one "ClickDetector" object.
    static engine::Task<void> Initialize();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    REFLECT(ClickDetector);
    bool HasPendingPress() const;
    void ClickAt(glm::vec2 point);

    float _moveThreshold = 15;
    glm::vec2 _touchedPosition{0, 0};  // (0, 0): no press pending
};

}  // namespace pellwick::input_system
