#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// Gives a lightning bolt its own flicker speeds through its renderer's property block, so that
/// bolts sharing one look flicker apart. "_Settings" holds (flash speed, speed, 0, 0).
class LightingBolt : public engine::Behaviour {
public:
    static int Settings();

    float minSpeed = 0.1f;
    float maxSpeed = 1;
    float flashMinSpeed = 5;
    float flashMaxSpeed = 10;

protected:
    void Awake() override;

private:
    REFLECT(LightingBolt);
};

}  // namespace game
