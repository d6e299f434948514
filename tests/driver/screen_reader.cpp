#include "driver/screen_reader.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace driver {

std::vector<OpenScreen> ScreenReader::OpenScreens() {
    // TODO(ui/flow): the open screens by UI id, from the flow's stack, in place of the active
    // root objects of the loaded scenes.
    std::vector<OpenScreen> screens;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (!root->ActiveInHierarchy()) continue;
            OpenScreen screen;
            screen.id = root->Path();
            // TODO(engine/ui): the visible texts and the tappable paths of the screen, from its
            // canvas's text components and hit testing.
            screens.push_back(std::move(screen));
        }
    }
    return screens;
}

bool ScreenReader::IsOpen(const std::string& id) {
    for (const OpenScreen& screen : OpenScreens()) {
        if (screen.id == id) return true;
    }
    return false;
}

bool ScreenReader::ShowsText(const std::string& text) {
    for (const OpenScreen& screen : OpenScreens()) {
        for (const std::string& shown : screen.texts) {
            if (shown == text) return true;
        }
    }
    return false;
}

}  // namespace driver
