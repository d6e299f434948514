#include "driver/screen_reader.h"

#include <map>

#include "engine/base/stable_sort.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/rich_text.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text.h"

namespace driver {
namespace {

engine::SceneObject& RootOf(engine::SceneObject& object) {
    engine::Transform* top = &object.GetTransform();
    while (top->Parent()) top = top->Parent();
    return top->GetSceneObject();
}

struct ShownText {
    std::string text;
    engine::render::ClipRect area;
};

}  // namespace

std::vector<OpenScreen> ScreenReader::OpenScreens() {
    // Without a window nothing draws, so bring the layout up to date as drawing would.
    engine::ui::CanvasSystem::UpdateLayout();
    std::map<const engine::SceneObject*, std::vector<ShownText>> texts;
    for (const engine::ui::VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        const auto* text = dynamic_cast<const engine::ui::Text*>(shown.graphic);
        if (!text) continue;
        std::string plain = text->richText ? engine::text::RichText::Strip(text->GetText()) : text->GetText();
        if (plain.empty()) continue;
        texts[&RootOf(text->GetSceneObject())].push_back({std::move(plain), shown.area});
    }
    // TODO(ui/flow): the open screens by UI id, from the flow's stack, in place of the active
    // root objects of the loaded scenes.
    std::vector<OpenScreen> screens;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (!root->ActiveInHierarchy()) continue;
            OpenScreen screen;
            screen.id = root->Path();
            std::vector<ShownText>& shown = texts[root];
            engine::StableSort(shown, [](const ShownText& a, const ShownText& b) {
                return a.area.y0 != b.area.y0 ? a.area.y0 < b.area.y0 : a.area.x0 < b.area.x0;
            });
            for (ShownText& text : shown) screen.texts.push_back(std::move(text.text));
            // TODO(engine/ui): the tappable paths of the screen, once pointer events reach
            // the canvas's handlers.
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
