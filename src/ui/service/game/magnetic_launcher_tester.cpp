/*
 * Forwards launch, stop and finish requests to a magnetic launcher, and does nothing while there
 * is none.
 */
#include "ui/service/game/magnetic_launcher_tester.h"

#include "engine/reflect/type_registry.h"
#include "ui/service/magnetic/magnetic_launcher.h"

namespace game::ui::animations {

// A launcher set through the field wins; otherwise one is looked up on the same object.
void MagneticLauncherTester::Awake() {
    if (!_launcher) _launcher = GetComponent<pellwick::dozevora_razid::MagneticLauncher>();
}

void MagneticLauncherTester::Launch() {
    if (!_launcher) return;
    // Init runs before each AnimateItems, so a repeated launch sets the launcher up again.
    _launcher->Init();
    _launcher->AnimateItems();
}

void MagneticLauncherTester::Stop() {
    if (_launcher) _launcher->StopAndHideMovingItems();
}

void MagneticLauncherTester::CompleteInstantly() {
    if (_launcher) _launcher->InstantCompleteMovingItems();
}

REGISTER_TYPE(MagneticLauncherTester, engine::Behaviour) {
    type.FullName("Game.UI.Animations.MagneticLauncherTester");
    type.Field("_launcher", &MagneticLauncherTester::_launcher, engine::Optional);
    // Registered as methods so that they can be reached by name.
    type.Method("Launch", &MagneticLauncherTester::Launch);
    type.Method("Stop", &MagneticLauncherTester::Stop);
    type.Method("CompleteInstantly", &MagneticLauncherTester::CompleteInstantly);
}

}  // namespace game::ui::animations
