#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::dozevora_razid {
class MagneticLauncher;
}

namespace game::ui::animations {

/// Drives the launcher on its object from buttons: launch, stop, land at once.
class MagneticLauncherTester : public engine::Behaviour {
public:
    void Launch();
    void Stop();
    void CompleteInstantly();

protected:
    void Awake() override;

private:
    REFLECT(MagneticLauncherTester);
    engine::Ref<pellwick::dozevora_razid::MagneticLauncher> _launcher;
};

}  // namespace game::ui::animations
