#include "driver/screen_reader.h"

#include "driver/pointer.h"

#include <cmath>
#include <map>

#include "engine/base/stable_sort.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/rich_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace driver {
namespace {

/// The screen of the flow that holds `object`, while that screen is open.
engine::SceneObject* FlowScreenOf(engine::SceneObject& object) {
    for (engine::Transform* at = &object.GetTransform(); at; at = at->Parent()) {
        auto* element = at->GetSceneObject().GetComponent<game::uiflow::UIFlowElement>();
        if (!element) continue;
        const game::uiflow::UIConfig* config = element->GetUIConfig();
        if (config && config->State() == game::uiflow::UIConfig::StateEnum::OPENED)
            return &at->GetSceneObject();
        return nullptr;
    }
    return nullptr;
}

engine::SceneObject& RootOf(engine::SceneObject& object) {
    engine::Transform* top = &object.GetTransform();
    while (top->Parent()) top = top->Parent();
    return top->GetSceneObject();
}

bool Contains(const engine::render::ClipRect& outer, const engine::render::ClipRect& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
           outer.y1 >= inner.y1;
}

// Whether an opaque picture drawn later lies over the whole of the graphic.
bool Covered(const engine::ui::VisibleGraphic& shown,
             const std::vector<engine::ui::VisibleGraphic>& all) {
    for (const engine::ui::VisibleGraphic& other : all) {
        if (other.depth <= shown.depth || other.alpha < 0.99f) continue;
        if (!dynamic_cast<const engine::ui::Image*>(other.graphic)) continue;
        if (Contains(other.area, shown.area)) return true;
    }
    return false;
}

struct ShownText {
    std::string text;
    engine::render::ClipRect area;
};

// What a player reads of a text: rich-text tags are not shown.
std::string PlainText(const engine::ui::Text& text) {
    return text.RichText() ? engine::text::RichText::Strip(text.GetText()) : text.GetText();
}

void SortTopToBottom(std::vector<ShownText>& shown) {
    engine::StableSort(shown, [](const ShownText& a, const ShownText& b) {
        return a.area.y0 != b.area.y0 ? a.area.y0 < b.area.y0 : a.area.x0 < b.area.x0;
    });
}

// Whether a graphic shows a player something: a text at any opacity, a picture beyond an all
// but transparent hit area.
bool Shows(const engine::ui::VisibleGraphic& shown, const std::string& plainText) {
    if (dynamic_cast<const engine::ui::Text*>(shown.graphic)) return !plainText.empty();
    return shown.alpha >= 0.02f;
}

/// The flow's open screens by UI id, each with its texts and what can be tapped on it; the
/// scenes' roots follow them, with every text of theirs. A screen of the flow is open while its
/// config is and it draws something a player can see, a picture as well as a text: a veil
/// without words is open too.
std::vector<OpenScreen> OpenFlowScreens(
    std::map<engine::SceneObject*, std::vector<ShownText>>& flowTexts) {
    std::vector<OpenScreen> screens;
    for (auto& [object, shown] : flowTexts) {
        auto* element = object->GetComponent<game::uiflow::UIFlowElement>();
        OpenScreen screen;
        screen.id = game::uiflow::NameOf(element->GetUIConfig()->Id());
        SortTopToBottom(shown);
        for (ShownText& text : shown) screen.texts.push_back(text.text);
        screen.tappables = Pointer::Tappables(*object);
        screens.push_back(std::move(screen));
    }
    return screens;
}

}  // namespace

size_t ScreenReader::CountText(const std::string& wanted) {
    size_t count = 0;
    const auto visible = engine::ui::CanvasSystem::VisibleGraphics();
    for (const engine::ui::VisibleGraphic& shown : visible) {
        const auto* text = dynamic_cast<const engine::ui::Text*>(shown.graphic);
        if (!text || Covered(shown, visible)) continue;
        count += PlainText(*text) == wanted;
    }
    return count;
}

std::vector<OpenScreen> ScreenReader::OpenScreens() {
    std::map<const engine::SceneObject*, std::vector<ShownText>> texts;
    std::map<engine::SceneObject*, std::vector<ShownText>> flowTexts;
    const auto visible = engine::ui::CanvasSystem::VisibleGraphics();
    for (const engine::ui::VisibleGraphic& shown : visible) {
        if (Covered(shown, visible)) continue;
        const auto* text = dynamic_cast<const engine::ui::Text*>(shown.graphic);
        std::string plain = text ? PlainText(*text) : std::string();
        if (!Shows(shown, plain)) continue;
        engine::SceneObject& object = shown.graphic->GetSceneObject();
        if (engine::SceneObject* flowScreen = FlowScreenOf(object)) {
            std::vector<ShownText>& own = flowTexts[flowScreen];
            if (text) own.push_back({plain, shown.area});
        }
        if (text) texts[&RootOf(object)].push_back({std::move(plain), shown.area});
    }
    std::vector<OpenScreen> screens = OpenFlowScreens(flowTexts);
    // Objects kept across scene loads (a service's root of views) are screens too.
    std::vector<engine::Scene*> scenes = engine::SceneManager::LoadedScenes();
    scenes.push_back(&engine::SceneManager::PersistentScene());
    for (engine::Scene* scene : scenes) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (!root->ActiveInHierarchy()) continue;
            const bool kept = scene == scenes.back();
            if (kept && (root->GetHideFlags() != engine::HideFlags::None ||
                         !root->GetComponent<engine::ui::Canvas>()))
                continue;
            OpenScreen screen;
            screen.id = root->Path();
            std::vector<ShownText>& shown = texts[root];
            engine::StableSort(shown, [](const ShownText& a, const ShownText& b) {
                return a.area.y0 != b.area.y0 ? a.area.y0 < b.area.y0 : a.area.x0 < b.area.x0;
            });
            for (ShownText& text : shown) screen.texts.push_back(std::move(text.text));
            screen.tappables = Pointer::Tappables(*root);
            screens.push_back(std::move(screen));
        }
    }
    return screens;
}

uint64_t ScreenReader::Signature() {
    // FNV-1a over the drawn state, rounded to whole pixels and 1/256 of a colour channel.
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 1099511628211ull;
        }
    };
    const auto number = [&mix](float value) {
        mix(std::to_string(static_cast<long>(std::lround(value * 256))));
    };
    for (const engine::ui::VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        // Which graphic, by identity: a path would cost a string for every graphic drawn.
        const auto identity = reinterpret_cast<uintptr_t>(shown.graphic);
        mix(std::string_view(reinterpret_cast<const char*>(&identity), sizeof identity));
        for (const float edge : {shown.area.x0, shown.area.y0, shown.area.x1, shown.area.y1}) {
            mix(std::to_string(static_cast<long>(std::lround(edge))));
        }
        const engine::render::Color color = shown.graphic->GetColor();
        for (const float channel : {color.r, color.g, color.b, shown.alpha}) number(channel);
        if (const auto* text = dynamic_cast<const engine::ui::Text*>(shown.graphic))
            mix(text->GetText());
        if (const auto* image = dynamic_cast<const engine::ui::Image*>(shown.graphic))
            mix(image->SpriteName());
    }
    return hash;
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

bool ScreenReader::ShowsTextContaining(const std::string& part) {
    for (const OpenScreen& screen : OpenScreens()) {
        for (const std::string& shown : screen.texts) {
            if (shown.find(part) != std::string::npos) return true;
        }
    }
    return false;
}

}  // namespace driver
