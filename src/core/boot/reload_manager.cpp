#include "core/boot/reload_manager.h"

#include <string>

#include "engine/text/terms.h"

namespace game {

engine::Signal<>& ReloadManager::reloadEvent() {
    static engine::Signal<> event;
    return event;
}

void ReloadManager::Reload() {
    // TODO(ui/flow): reload the UI flow's screens.
    // The texts are read again in the language the player chose.
    const std::string language = engine::Terms::Language();
    engine::Terms::Reload();
    engine::Terms::SetLanguage(language);
    reloadEvent().Invoke();
}

}  // namespace game
