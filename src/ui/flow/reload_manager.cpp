#include "ui/flow/reload_manager.h"

#include <string>

#include "engine/text/terms.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

engine::Signal<>& ReloadManager::reloadEvent() {
    static engine::Signal<> event;
    return event;
}

void ReloadManager::Reload() {
    uiflow::UIFlowManager::Reload();
    // The texts are read again in the language the player chose.
    const std::string language = engine::Terms::Language();
    engine::Terms::Reload();
    engine::Terms::SetLanguage(language);
    reloadEvent().Invoke();
}

}  // namespace game
