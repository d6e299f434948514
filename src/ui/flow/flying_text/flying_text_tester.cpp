/*
 * Sends a numbered message to the displayer for each key press while the behaviour is enabled;
 * enabling and disabling add and remove the same handler.
 */
#include "ui/flow/flying_text/flying_text_tester.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/ui/event_system.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::uiflow {

void FlyingTextTester::OnEnable() {
    engine::ui::EventSystem::KeyPressed().Add(this, &FlyingTextTester::OnKeyPressed);
}

void FlyingTextTester::OnDisable() {
    engine::ui::EventSystem::KeyPressed().Remove(this, &FlyingTextTester::OnKeyPressed);
}

void FlyingTextTester::OnKeyPressed(const std::string&) {
    if (displayer) displayer->Show(fmt::format("[{0}] Oh you press a key, congrats", _count));
    // Counted even without a displayer, so the number shown is that of earlier presses, starting
    // at 0.
    ++_count;
}

REGISTER_TYPE(FlyingTextTester, engine::Behaviour) {
    type.Field("displayer", &FlyingTextTester::displayer);
}

}  // namespace game::uiflow
